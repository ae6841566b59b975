/*
 * Appends text and numbers to a fixed buffer one character at a time. Characters past the capacity
 * are dropped and set an overflow flag that lasts until Clear, which Flush also calls after
 * writing.
 */
#include "SignalSafeText.h"

#include <unistd.h>

#include <cerrno>

namespace tzcrash {

void SignalSafeText::Add(const char* text) {
    if (!text) return;
    size_t n = 0;
    while (text[n]) ++n;
    Add(text, n);
}

void SignalSafeText::Add(const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        if (m_size >= m_capacity) {
            m_overflow = true;
            return;
        }
        m_buffer[m_size++] = text[i];
    }
}

void SignalSafeText::AddDec(int64_t value) {
    // Negating as unsigned keeps the smallest int64_t well defined: it gives 2^63, which the
    // signed type cannot hold.
    uint64_t magnitude =
        value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    if (value < 0) AddChar('-');
    AddPadded(magnitude, 1);
}

void SignalSafeText::AddPadded(uint64_t value, int width) {
    // Digits come out lowest first and are added in reverse: 7 with width 3 is stored as 7, 0, 0
    // and added as 007.
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value && n < 24);
    while (n < width && n < 24) digits[n++] = '0';
    while (n > 0) AddChar(digits[--n]);
}

void SignalSafeText::AddHex(uint64_t value, int digits) {
    static const char kHex[] = "0123456789abcdef";
    char out[16];
    int n = 0;
    do {
        out[n++] = kHex[value & 0xF];
        value >>= 4;
    } while (value && n < 16);
    while (n < digits && n < 16) out[n++] = '0';
    Add("0x", 2);
    while (n > 0) AddChar(out[--n]);
}

bool SignalSafeText::Terminate() {
    if (m_size < m_capacity) {
        m_buffer[m_size] = 0;
    } else if (m_capacity > 0) {
        // A full buffer gives up its last character for the zero and counts as cut.
        m_buffer[m_capacity - 1] = 0;
        m_overflow = true;
    }
    return !m_overflow;
}

bool SignalSafeText::WriteAll(int fd, const void* data, size_t length) {
    const char* p = static_cast<const char*>(data);
    while (length > 0) {
        ssize_t n = ::write(fd, p, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        // After a partial write the loop goes on with the rest.
        p += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

bool SignalSafeText::Flush(int fd) {
    bool ok = WriteAll(fd, m_buffer, m_size) && !m_overflow;
    Clear();
    return ok;
}

}  // namespace tzcrash
