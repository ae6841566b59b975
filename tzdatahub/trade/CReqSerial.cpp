/*
 * Draws request numbers from one atomic counter, formats them behind a user id prefix, and reads
 * the number back out of such a text.
 */
#include "trade/CReqSerial.h"

#include <atomic>
#include <chrono>
#include <cstdio>

namespace {
// One second after midnight UTC the seed is 1,000,000 * 1000 + 1 = 1,000,000,001.
uint64_t FirstSerial() {
    using namespace std::chrono;
    auto us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    uint64_t sinceMidnight = static_cast<uint64_t>(us) % (86400ULL * 1000000ULL);
    // At most 8.64e13 at start: the counter has room for 10^15 requests before the limit.
    return sinceMidnight * 1000ULL + 1;
}

uint64_t NextSerial() {
    static std::atomic<uint64_t> counter{FirstSerial()};
    uint64_t n = counter.fetch_add(1, std::memory_order_relaxed);
    // The remainder keeps the number within 16 digits; 0 becomes 1 because ReqSerialFromText uses
    // 0 for "no number".
    n %= CReqSerial::kSerialLimit;
    return n == 0 ? 1 : n;
}
}  // namespace

CReqSerial::CReqSerial(const std::string& userId) : m_userId(userId), m_serial(NextSerial()) {
    // "123456" gives the prefix "3456", and "ab" gives "00ab".
    std::string prefix = userId.size() >= 4 ? userId.substr(userId.size() - 4)
                                            : std::string(4 - userId.size(), '0') + userId;
    char digits[24];
    std::snprintf(digits, sizeof digits, "%016llu", static_cast<unsigned long long>(m_serial));
    m_serialText = prefix + digits;
}

uint64_t ReqSerialFromText(const std::string& text) {
    if (text.size() <= 4) return 0;
    uint64_t n = 0;
    // Reads 19 digits at most: 10^19 - 1 still fits in 64 unsigned bits, so n cannot overflow.
    for (size_t i = 4; i < text.size() && i < 4 + 19; ++i) {
        char c = text[i];
        if (c < '0' || c > '9') break;
        n = n * 10 + static_cast<uint64_t>(c - '0');
    }
    return n;
}
