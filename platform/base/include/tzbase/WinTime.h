// Local time and the 64-bit C runtime time functions.
#pragma once

#include <ctime>

#include <tzbase/WinTypes.h>

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;      // 1..12
    WORD wDayOfWeek;  // 0 = Sunday
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
typedef SYSTEMTIME* LPSYSTEMTIME;

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
typedef FILETIME* LPFILETIME;

// The local time (TZ) with milliseconds.
void GetLocalTime(LPSYSTEMTIME st);
// The same in UTC.
void GetSystemTime(LPSYSTEMTIME st);

typedef int64_t __time64_t;

__time64_t _time64(__time64_t* out);
// 0 on success; EINVAL (and every field of *result set to -1) for a null pointer or a time that
// cannot be converted.
errno_t _localtime64_s(struct tm* result, const __time64_t* time);
errno_t localtime_s(struct tm* result, const time_t* time);
errno_t _gmtime64_s(struct tm* result, const __time64_t* time);
// mktime with 64-bit time; -1 when the fields cannot be represented.
__time64_t _mktime64(struct tm* fields);
