#pragma once

// Base64 with the standard alphabet and '=' padding, into caller buffers.
class Base64 {
public:
    // out needs 4 * ceil(len / 3) + 1 bytes; zero-terminated; returns the
    // number of characters.
    int Base64_Encode(char* out, const char* data, unsigned len);
    // Reads groups of four characters (a short last group counts its missing
    // characters as '='); zero-terminated; returns the number of bytes.
    int Base64_Decode(char* out, const char* text, unsigned len);

private:
    char Encode_GetChar(unsigned char value);
    unsigned char Decode_GetByte(char c);
};
