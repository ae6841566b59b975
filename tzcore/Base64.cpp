/*
 * Turns bytes into Base64 text and back, holding three bytes or four characters at a time in one
 * 24-bit value. Both directions write straight into the caller's buffer without knowing its size,
 * so it must have room for the ending zero too.
 */
#include "Base64.h"

namespace {
// Index 64, past the 64 digits, is the padding character.
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
}

int Base64::Base64_Encode(char* out, const char* data, unsigned len) {
    unsigned o = 0;
    const unsigned char* d = reinterpret_cast<const unsigned char*>(data);
    for (unsigned i = 0; i < len; i += 3) {
        unsigned v = static_cast<unsigned>(d[i]) << 16;
        if (i + 1 < len) v |= static_cast<unsigned>(d[i + 1]) << 8;
        if (i + 2 < len) v |= d[i + 2];
        out[o++] = Encode_GetChar((v >> 18) & 63);
        out[o++] = Encode_GetChar((v >> 12) & 63);
        // Padding stands for missing input bytes: the single byte 0x4D gives 19, 16, 64, 64, hence
        // "TQ==".
        out[o++] = Encode_GetChar(i + 1 < len ? (v >> 6) & 63 : 64);
        out[o++] = Encode_GetChar(i + 2 < len ? v & 63 : 64);
    }
    out[o] = '\0';
    return static_cast<int>(o);
}

int Base64::Base64_Decode(char* out, const char* text, unsigned len) {
    unsigned o = 0;
    for (unsigned i = 0; i < len; i += 4) {
        char c[4];
        for (unsigned k = 0; k < 4; ++k) c[k] = i + k < len ? text[i + k] : '=';
        unsigned char b[4];
        for (unsigned k = 0; k < 4; ++k) {
            unsigned char v = Decode_GetByte(c[k]);
            // Padding adds zero bits; n below decides how many bytes count.
            b[k] = v == 64 ? 0 : v;
        }
        unsigned v = (static_cast<unsigned>(b[0]) << 18) | (static_cast<unsigned>(b[1]) << 12) |
                     (static_cast<unsigned>(b[2]) << 6) | b[3];
        // "TQ==" starts at 2, loses one for the last '=', and yields one byte.
        unsigned n = c[2] == '=' ? 2 : 3;
        if (c[3] == '=') --n;
        unsigned char bytes[3] = {static_cast<unsigned char>(v >> 16),
                                  static_cast<unsigned char>(v >> 8),
                                  static_cast<unsigned char>(v)};
        for (unsigned k = 0; k < n; ++k) out[o++] = static_cast<char>(bytes[k]);
    }
    out[o] = '\0';
    return static_cast<int>(o);
}

char Base64::Encode_GetChar(unsigned char value) {
    return kAlphabet[value > 64 ? 64 : value];
}

unsigned char Base64::Decode_GetByte(char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c - 'A');
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 26);
    if (c >= '0' && c <= '9') return static_cast<unsigned char>(c - '0' + 52);
    if (c == '+') return 62;
    if (c == '/') return 63;
    if (c == '=') return 64;
    // Any other character, line breaks included, counts as zero bits instead of ending the
    // decoding.
    return 0;
}
