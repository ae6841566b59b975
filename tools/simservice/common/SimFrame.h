// Length-prefixed framing of the local service: a 4-byte big-endian length of the body, then the
// body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class SimFrame {
public:
    // The frame for one body: prefix and bytes.
    static std::string Encode(const std::string& body);
    // The prefix alone, for hand-made frames (any length, also ones no body matches).
    static std::string Prefix(uint32_t length);
    static uint32_t DecodePrefix(const unsigned char* four);
    // Blocking helpers over a socket; false when the peer closed or an error occurred.
    static bool ReadExact(int fd, void* buf, size_t n);
    static bool WriteAll(int fd, const void* buf, size_t n);
};
