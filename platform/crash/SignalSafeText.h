// Internal: text built in a caller's fixed buffer with async-signal-safe means only, for the
// fault handler. Nothing here allocates, locks or calls the C library's formatting.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tzcrash {

class SignalSafeText {
public:
    SignalSafeText(char* buffer, size_t capacity) : m_buffer(buffer), m_capacity(capacity) {}

    void Add(const char* text);
    void Add(const char* text, size_t length);
    void AddChar(char c) { Add(&c, 1); }
    void AddDec(int64_t value);
    // At least width digits, zero-padded.
    void AddPadded(uint64_t value, int width);
    // "0x" and at least digits hexadecimal digits.
    void AddHex(uint64_t value, int digits = 1);

    const char* Data() const { return m_buffer; }
    size_t Size() const { return m_size; }
    // True when something did not fit (the text is then cut).
    bool Overflowed() const { return m_overflow; }
    void Clear() {
        m_size = 0;
        m_overflow = false;
    }
    // Zero-terminates (within the capacity) and returns the text; false when cut.
    bool Terminate();

    // Writes everything, retrying after interruptions; false on an error.
    static bool WriteAll(int fd, const void* data, size_t length);
    // Writes the text to fd and clears it; false on an error.
    bool Flush(int fd);

private:
    char* m_buffer;
    size_t m_capacity;
    size_t m_size = 0;
    bool m_overflow = false;
};

}  // namespace tzcrash
