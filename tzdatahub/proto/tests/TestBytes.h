#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>

// Byte strings written as lists of numbers, and shown in hex when a comparison fails.
inline std::string Bytes(std::initializer_list<unsigned int> bytes) {
    std::string s;
    for (unsigned int b : bytes) {
        s.push_back(static_cast<char>(b));
    }
    return s;
}

inline std::string Hex(const std::string& bytes) {
    std::string out;
    char buf[4];
    for (unsigned char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02x ", c);
        out += buf;
    }
    return out;
}

inline std::string Varint(unsigned long long v) {
    std::string s;
    do {
        unsigned char b = v & 0x7f;
        v >>= 7;
        s.push_back(static_cast<char>(v ? (b | 0x80) : b));
    } while (v);
    return s;
}

// A length-delimited field of a number below 16.
inline std::string LenField(int number, const std::string& content) {
    return std::string(1, static_cast<char>(number << 3 | 2)) + Varint(content.size()) + content;
}
