#pragma once

// AES-128-CBC, MD5 and Base64 helpers.
//
// The AES key and the initialisation vector used when none is given are
// settings: they start with the values every build has used, so saved files
// stay readable, and can be replaced through SetAesKey/SetAesIv or the
// environment variables TZ_AES_KEY (32 hexadecimal digits) and TZ_AES_IV
// (16 characters), read once at first use.
class crpty {
public:
    // Enciphers (deciphers) in place the whole 16-byte blocks aligned to the
    // end of the buffer; the first len % 16 bytes are left as they are, and
    // a buffer shorter than 16 bytes is not changed. vector: 16 bytes, or
    // null for the configured one; it is never modified.
    static void EncrptyAES(unsigned char* data, int len, const unsigned char* vector);
    static void DecrptyAES(unsigned char* data, int len, const unsigned char* vector);

    // The same with an explicit key and vector (16 bytes each).
    static void EncrptyAESWithKey(unsigned char* data, int len, const unsigned char* key,
                                  const unsigned char* vector);
    static void DecrptyAESWithKey(unsigned char* data, int len, const unsigned char* key,
                                  const unsigned char* vector);

    static void MD5Data(const unsigned char* data, int len, unsigned char digest[16]);
    static void MD5String(const char* text, unsigned char digest[16]);
    // 1 with the digest of the file, 0 (digest zeroed) when it cannot be read.
    static int MD5File(const char* path, unsigned char digest[16]);

    // Characters written (no terminator), 0 when the output is too small.
    static int Base64Encode(const unsigned char* data, int len, char* out, int outSize);
    // Bytes written; stops at the first '='; 0 for a character outside the
    // alphabet or an output that is too small.
    static int Base64Decode(const char* text, int len, unsigned char* out, int outSize);

    static void SetAesKey(const unsigned char key[16]);
    static void SetAesIv(const unsigned char iv[16]);
};
