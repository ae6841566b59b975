// A point in time (seconds since 1970, 64-bit) with local-time fields and strftime formatting.
#pragma once

#include <tzbase/WinTypes.h>
#include <tzbase/WinTime.h>
#include <tzbase/CString.h>

class CTime {
public:
    CTime() = default;
    CTime(__time64_t t) : m_time(t) {}
    // Local time; dst -1 lets the C library decide, 0 is standard time.
    CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);
    CTime(const SYSTEMTIME& st, int dst = -1);

    static CTime GetCurrentTime();

    __time64_t GetTime() const { return m_time; }
    // Local-time fields. GetDayOfWeek: 1 = Sunday .. 7 = Saturday.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;
    // false when the time cannot be converted.
    bool GetLocalTm(struct tm* out) const;
    bool GetAsSystemTime(SYSTEMTIME& st) const;

    // strftime conventions ("%Y-%m-%d %H:%M:%S"), local time / UTC.
    CString Format(LPCWSTR format) const;
    CString FormatGmt(LPCWSTR format) const;

    bool operator==(CTime o) const { return m_time == o.m_time; }
    bool operator!=(CTime o) const { return m_time != o.m_time; }
    bool operator<(CTime o) const { return m_time < o.m_time; }
    bool operator<=(CTime o) const { return m_time <= o.m_time; }
    bool operator>(CTime o) const { return m_time > o.m_time; }
    bool operator>=(CTime o) const { return m_time >= o.m_time; }

private:
    __time64_t m_time = 0;
};
