/*
 * Encrypts and decrypts buffers in place with AES-128-CBC, computes MD5 digests of memory, strings
 * and files, and converts to and from Base64. The AES entry points all end in RunCbc, which takes
 * the key and vector from the caller or from one process-wide AesSettings object. That object
 * reads its environment overrides on first use, and its mutex guards later changes by SetAesKey
 * and SetAesIv. The digest and Base64 functions share no state with it.
 */
#include "crpty.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace {

struct AesSettings {
    unsigned char key[16] = {0x3a, 0x7c, 0x51, 0x9e, 0x02, 0xd4, 0x68, 0xb3,
                             0x1f, 0xe5, 0x47, 0x8a, 0xc6, 0x2d, 0x90, 0x5b};
    unsigned char iv[16] = {'t', 'z', 't', 'e', 'r', 'm', '-', 'i',
                            'v', '-', '0', 'x', '2', '0', '1', '6'};
    std::mutex mutex;

    AesSettings() {
        if (const char* k = std::getenv("TZ_AES_KEY")) ParseHexKey(k);
        // The vector is taken as 16 raw characters, not as hex like the key; any other length
        // leaves the built-in one.
        if (const char* v = std::getenv("TZ_AES_IV"))
            if (std::strlen(v) == 16) std::memcpy(iv, v, 16);
    }

    void ParseHexKey(const char* text) {
        if (std::strlen(text) != 32) return;
        // Decoded into a local array first, so a bad pair halfway through leaves the present key
        // whole. The pair '1f' becomes the byte 31.
        unsigned char k[16];
        for (int i = 0; i < 16; ++i) {
            char pair[3] = {text[2 * i], text[2 * i + 1], 0};
            char* end = nullptr;
            unsigned long b = std::strtoul(pair, &end, 16);
            if (end != pair + 2) return;
            k[i] = static_cast<unsigned char>(b);
        }
        std::memcpy(key, k, 16);
    }
};

AesSettings& Settings() {
    static AesSettings s;
    return s;
}

void RunCbc(unsigned char* data, int len, const unsigned char* vector, bool encrypt,
            const unsigned char* givenKey = nullptr) {
    if (!data || len < 16) return;
    unsigned char key[16], iv[16];
    {
        // Key and vector are copied under the lock, so a concurrent SetAesKey cannot mix two keys
        // and the cipher itself runs unlocked. The lock is needed even with a given key, since the
        // vector may still be the shared one.
        AesSettings& s = Settings();
        std::lock_guard<std::mutex> lock(s.mutex);
        std::memcpy(key, givenKey ? givenKey : s.key, 16);
        std::memcpy(iv, vector ? vector : s.iv, 16);
    }
    // Only whole blocks are processed and the remainder stays unchanged at the front: of 37 bytes
    // the first 5 are skipped and 32 are processed. Decryption must be given the same length to
    // find the same blocks.
    int skip = len % 16;
    unsigned char* p = data + skip;
    int n = len - skip;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (ctx) {
        int outl = 0;
        // With padding off the output is exactly as long as the input, which working in place
        // requires, and decryption does not hold back the last block.
        if (EVP_CipherInit_ex(ctx, EVP_aes_128_cbc(), nullptr, key, iv, encrypt ? 1 : 0) == 1 &&
            EVP_CIPHER_CTX_set_padding(ctx, 0) == 1)
            EVP_CipherUpdate(ctx, p, &outl, p, n);
        EVP_CIPHER_CTX_free(ctx);
    }
    // No copy of the key outlives the call (a crash dump or a swapped page could show it).
    OPENSSL_cleanse(key, sizeof key);
    OPENSSL_cleanse(iv, sizeof iv);
}

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int DecodeChar(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

void crpty::EncrptyAES(unsigned char* data, int len, const unsigned char* vector) {
    RunCbc(data, len, vector, true);
}

void crpty::DecrptyAES(unsigned char* data, int len, const unsigned char* vector) {
    RunCbc(data, len, vector, false);
}

void crpty::EncrptyAESWithKey(unsigned char* data, int len, const unsigned char* key,
                              const unsigned char* vector) {
    if (key) RunCbc(data, len, vector, true, key);
}

void crpty::DecrptyAESWithKey(unsigned char* data, int len, const unsigned char* key,
                              const unsigned char* vector) {
    if (key) RunCbc(data, len, vector, false, key);
}

void crpty::MD5Data(const unsigned char* data, int len, unsigned char digest[16]) {
    unsigned int n = 16;
    // Cleared first so that a failed digest reads as zeros.
    std::memset(digest, 0, 16);
    EVP_Digest(data, len > 0 ? static_cast<size_t>(len) : 0, digest, &n, EVP_md5(), nullptr);
}

void crpty::MD5String(const char* text, unsigned char digest[16]) {
    MD5Data(reinterpret_cast<const unsigned char*>(text),
            text ? static_cast<int>(std::strlen(text)) : 0, digest);
}

int crpty::MD5File(const char* path, unsigned char digest[16]) {
    std::memset(digest, 0, 16);
    if (!path) return 0;
    FILE* f = std::fopen(path, "rb");
    if (!f) return 0;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    bool ok = ctx && EVP_DigestInit_ex(ctx, EVP_md5(), nullptr) == 1;
    unsigned char buf[1024];
    size_t n;
    while (ok && (n = std::fread(buf, 1, sizeof buf, f)) > 0)
        ok = EVP_DigestUpdate(ctx, buf, n) == 1;
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart.
    if (ok && std::ferror(f)) ok = false;
    std::fclose(f);
    unsigned int len = 16;
    if (ok) ok = EVP_DigestFinal_ex(ctx, digest, &len) == 1;
    EVP_MD_CTX_free(ctx);
    if (!ok) {
        std::memset(digest, 0, 16);
        return 0;
    }
    return 1;
}

int crpty::Base64Encode(const unsigned char* data, int len, char* out, int outSize) {
    if (len < 0 || !out) return 0;
    long long need = 4LL * ((len + 2) / 3);
    // Both bounds must hold: for 3 bytes the first asks for 6, for 4 bytes the second asks for 8.
    // No terminator is written; the caller uses the returned length.
    if (outSize < (4LL * len) / 3 + 2 || outSize < need) return 0;
    int o = 0;
    for (int i = 0; i < len; i += 3) {
        // Three bytes form 24 bits, cut into four groups of six. The single byte 0x4D gives the
        // indexes 19 and 16 and two fillers: 'TQ=='.
        unsigned v = static_cast<unsigned>(data[i]) << 16;
        if (i + 1 < len) v |= static_cast<unsigned>(data[i + 1]) << 8;
        if (i + 2 < len) v |= data[i + 2];
        out[o++] = kAlphabet[(v >> 18) & 63];
        out[o++] = kAlphabet[(v >> 12) & 63];
        out[o++] = i + 1 < len ? kAlphabet[(v >> 6) & 63] : '=';
        out[o++] = i + 2 < len ? kAlphabet[v & 63] : '=';
    }
    return o;
}

int crpty::Base64Decode(const char* text, int len, unsigned char* out, int outSize) {
    if (len < 0 || !out || !text) return 0;
    if (outSize < (3LL * len) / 4 + 2) return 0;
    int o = 0;
    unsigned acc = 0;
    int bits = 0;
    for (int i = 0; i < len; ++i) {
        if (text[i] == '=') break;
        int v = DecodeChar(text[i]);
        // Line breaks and spaces are refused too. Bytes decoded earlier stay in out, so 0 means
        // its content must not be used.
        if (v < 0) return 0;
        acc = (acc << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            // 'TQ' gathers 12 bits with the value 1232; shifted right by 4 that is 0x4D. The bits
            // left over at the end are dropped.
            out[o++] = static_cast<unsigned char>((acc >> bits) & 0xFF);
        }
    }
    return o;
}

void crpty::SetAesKey(const unsigned char key[16]) {
    // Settings reads the environment before the new key is stored, so this call overrides it. A
    // cipher call that has already copied its key is not affected.
    AesSettings& s = Settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::memcpy(s.key, key, 16);
}

void crpty::SetAesIv(const unsigned char iv[16]) {
    AesSettings& s = Settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::memcpy(s.iv, iv, 16);
}
