/*
 * Converts between a count of seconds, m_time, and calendar fields through the C runtime's time
 * functions. No broken-down time is stored: each getter converts m_time again by way of
 * GetLocalTm. A failed conversion shows as 0, false or an empty string, depending on the return
 * type.
 */
#include <tzbase/CTime.h>

#include <cstring>
#include <cwchar>
#include <vector>

namespace {

CString FormatTm(const struct tm& t, LPCWSTR format) {
    if (!format || !*format) return CString();
    // wcsftime gives 0 both for "did not fit" and for an empty result: grow a few times.
    for (size_t size = 128; size <= 65536; size *= 4) {
        // The sizes tried are 128, 512, 2048, 8192 and 32768 characters; if none yields text, the
        // result is empty.
        std::vector<wchar_t> buffer(size);
        size_t n = wcsftime(buffer.data(), size, format, &t);
        if (n > 0) return CString(buffer.data(), (int)n);
    }
    return CString();
}

}  // namespace

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst) {
    struct tm t;
    memset(&t, 0, sizeof(t));
    // struct tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = dst;
    // The fields are read as local time, and out-of-range ones are carried over: month 13 becomes
    // January of the next year.
    m_time = _mktime64(&t);
}

CTime::CTime(const SYSTEMTIME& st, int dst)
    : CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, dst) {}

CTime CTime::GetCurrentTime() {
    return CTime(_time64(nullptr));
}

bool CTime::GetLocalTm(struct tm* out) const {
    return out && _localtime64_s(out, &m_time) == 0;
}

static int Field(const CTime& time, int tm::*field, int offset) {
    struct tm t;
    // The offset is added only on success, so a failed year lookup gives 0 and not 1900.
    return time.GetLocalTm(&t) ? t.*field + offset : 0;
}

int CTime::GetYear() const {
    return Field(*this, &tm::tm_year, 1900);
}
int CTime::GetMonth() const {
    return Field(*this, &tm::tm_mon, 1);
}
int CTime::GetDay() const {
    return Field(*this, &tm::tm_mday, 0);
}
int CTime::GetHour() const {
    return Field(*this, &tm::tm_hour, 0);
}
int CTime::GetMinute() const {
    return Field(*this, &tm::tm_min, 0);
}
int CTime::GetSecond() const {
    return Field(*this, &tm::tm_sec, 0);
}
int CTime::GetDayOfWeek() const {
    // tm_wday starts at 0 for Sunday, so Sunday is returned as 1. GetAsSystemTime stores the same
    // field without the offset.
    return Field(*this, &tm::tm_wday, 1);
}

bool CTime::GetAsSystemTime(SYSTEMTIME& st) const {
    struct tm t;
    // On failure st is left untouched.
    if (!GetLocalTm(&t)) return false;
    st.wYear = (WORD)(t.tm_year + 1900);
    st.wMonth = (WORD)(t.tm_mon + 1);
    st.wDayOfWeek = (WORD)t.tm_wday;
    st.wDay = (WORD)t.tm_mday;
    st.wHour = (WORD)t.tm_hour;
    st.wMinute = (WORD)t.tm_min;
    st.wSecond = (WORD)t.tm_sec;
    st.wMilliseconds = 0;
    return true;
}

CString CTime::Format(LPCWSTR format) const {
    struct tm t;
    if (!GetLocalTm(&t)) return CString();
    return FormatTm(t, format);
}

CString CTime::FormatGmt(LPCWSTR format) const {
    struct tm t;
    if (_gmtime64_s(&t, &m_time) != 0) return CString();
    return FormatTm(t, format);
}
