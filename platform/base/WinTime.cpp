/*
 * Fills Win32 and C run-time time structures from the system clock and the C library. Results go
 * into the caller's structure, and the checked conversions report failure by returning EINVAL.
 */
#include <tzbase/WinTime.h>

#include <sys/time.h>

#include <cerrno>
#include <cstring>

namespace {

void Fill(LPSYSTEMTIME st, const struct tm& t, long milliseconds) {
    // tm counts years from 1900 and months from 0, so tm_year 100 and tm_mon 0 become 2000 and 1.
    st->wYear = (WORD)(t.tm_year + 1900);
    st->wMonth = (WORD)(t.tm_mon + 1);
    st->wDayOfWeek = (WORD)t.tm_wday;
    st->wDay = (WORD)t.tm_mday;
    st->wHour = (WORD)t.tm_hour;
    st->wMinute = (WORD)t.tm_min;
    st->wSecond = (WORD)t.tm_sec;
    st->wMilliseconds = (WORD)milliseconds;
}

void Now(LPSYSTEMTIME st, bool local) {
    if (!st) return;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    time_t seconds = now.tv_sec;
    struct tm t;
    memset(&t, 0, sizeof(t));
    if (local)
        localtime_r(&seconds, &t);
    else
        gmtime_r(&seconds, &t);
    // Seconds and milliseconds come from the same clock reading, so they agree at a second
    // boundary. The division cuts: 987654321 ns gives 987.
    Fill(st, t, now.tv_nsec / 1000000);
}

// Marks every listed field as -1, so a failed conversion leaves no stale time behind.
void Invalidate(struct tm* result) {
    result->tm_sec = result->tm_min = result->tm_hour = -1;
    result->tm_mday = result->tm_mon = result->tm_year = -1;
    result->tm_wday = result->tm_yday = result->tm_isdst = -1;
}

}  // namespace

void GetLocalTime(LPSYSTEMTIME st) {
    Now(st, true);
}
void GetSystemTime(LPSYSTEMTIME st) {
    Now(st, false);
}

__time64_t _time64(__time64_t* out) {
    __time64_t now = (__time64_t)time(nullptr);
    if (out) *out = now;
    return now;
}

errno_t _localtime64_s(struct tm* result, const __time64_t* time) {
    if (!result) return EINVAL;
    // Zero, the epoch itself, is accepted; only negative times are refused.
    if (!time || *time < 0) {
        Invalidate(result);
        return EINVAL;
    }
    time_t t = (time_t)*time;
    if (!localtime_r(&t, result)) {
        Invalidate(result);
        return EINVAL;
    }
    return 0;
}

errno_t localtime_s(struct tm* result, const time_t* time) {
    // Null is passed on before the dereference below, so it gets the same handling as in the
    // 64-bit function.
    if (!time) return _localtime64_s(result, nullptr);
    __time64_t t = (__time64_t)*time;
    return _localtime64_s(result, &t);
}

errno_t _gmtime64_s(struct tm* result, const __time64_t* time) {
    if (!result) return EINVAL;
    if (!time || *time < 0) {
        Invalidate(result);
        return EINVAL;
    }
    time_t t = (time_t)*time;
    if (!gmtime_r(&t, result)) {
        Invalidate(result);
        return EINVAL;
    }
    return 0;
}

__time64_t _mktime64(struct tm* fields) {
    if (!fields) return -1;
    // Reads the fields as local time. mktime also normalises them in place, so the caller's
    // structure may change, and it returns -1 when the time cannot be represented.
    return (__time64_t)mktime(fields);
}
