#pragma once

#include <cstdint>
#include <string>

// Request serials of the trade and configuration clients. The number comes from one counter of
// the process (shared by both clients), seeded from the time of day at first use and increased
// by one for every request, so no two requests of a process share a serial; it never exceeds the
// 16 digits the serial text carries and is never 0. The serial text is 20 characters: the last
// four characters of the user id (padded in front with '0'), then the number in 16 digits.
class CReqSerial {
public:
    explicit CReqSerial(const std::string& userId);

    std::string GetSerialText() const { return m_serialText; }
    uint64_t GetSerial() const { return m_serial; }

    static constexpr uint64_t kSerialLimit = 10000000000000000ULL;  // 10^16

private:
    std::string m_userId;
    std::string m_serialText;
    uint64_t m_serial = 0;
};

// The number a serial text stands for: the digits after its first four characters, read up to
// the first character that is not a digit; 0 when there are none.
uint64_t ReqSerialFromText(const std::string& text);
