#pragma once

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include <google/protobuf/message.h>

// Byte strings written as lists of numbers, and shown in hex when a comparison fails.
inline std::string Bytes(std::initializer_list<unsigned int> bytes) {
    std::string s;
    for (unsigned int b : bytes) {
        s.push_back(static_cast<char>(b));
    }
    return s;
}

// The bytes as lowercase hex pairs separated by blanks, for readable failures.
inline std::string Hex(const std::string& bytes) {
    std::string out;
    char buf[4];
    for (unsigned char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02x", c);
        if (!out.empty()) out += ' ';
        out += buf;
    }
    return out;
}

// The bytes of a message (also one that lacks required fields) in hex.
inline std::string Hex(const google::protobuf::Message& m) {
    return Hex(m.SerializePartialAsString());
}

// Hex pairs ("10 ff 01") to bytes.
inline std::string Bytes(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size();) {
        if (hex[i] == ' ') {
            ++i;
            continue;
        }
        out += static_cast<char>(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16));
        i += 2;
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
