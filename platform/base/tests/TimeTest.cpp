/*
 * Checks CTime and the C-runtime time functions from tzbase/Windows.h. Most checks compare fields
 * built and read in the same local zone, so they hold wherever the tests run. Fixed epoch values
 * and UTC hours depend on the zone and are compared only when InShanghai says so.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <tzbase/Windows.h>

namespace {

// Looks at the TZ variable alone; with it unset, the zone-bound checks are skipped even on a
// machine set to that zone.
bool InShanghai() {
    const char* tz = getenv("TZ");
    return tz && strcmp(tz, "Asia/Shanghai") == 0;
}

TEST(CTime, FieldsAndFormatsOfALocalTime) {
    CTime t(2024, 1, 2, 3, 4, 5, 0);
    if (InShanghai()) {
        EXPECT_EQ(t.GetTime(), 1704135845);
    }
    EXPECT_EQ(t.GetYear(), 2024);
    EXPECT_EQ(t.GetMonth(), 1);
    EXPECT_EQ(t.GetDay(), 2);
    EXPECT_EQ(t.GetHour(), 3);
    EXPECT_EQ(t.GetMinute(), 4);
    EXPECT_EQ(t.GetSecond(), 5);
    // Days count from Sunday as 1, so Tuesday is 3.
    EXPECT_EQ(t.GetDayOfWeek(), 3);  // Tuesday
    struct {
        LPCWSTR format;
        LPCWSTR expected;
    } cases[] = {
        {L"%Y-%m-%d %H:%M:%S", L"2024-01-02 03:04:05"},
        {L"%Y/%m/%d", L"2024/01/02"},
        {L"%H:%M", L"03:04"},
        {L"\t%m/%d %H:%M:%S", L"\t01/02 03:04:05"},
        {L"%Y%m%d%H%M%S", L"20240102030405"},
        {L"%Y.%m.%d", L"2024.01.02"},
        {L"%d", L"02"},
        {L"日期%Y年", L"日期2024年"},
    };
    for (const auto& c : cases) EXPECT_EQ(t.Format(c.format), c.expected) << c.format;
    if (InShanghai()) {
        // Shanghai is 8 hours ahead of UTC, so 03:04 there is 19:04 on the day before.
        EXPECT_EQ(t.FormatGmt(L"%H:%M"), L"19:04");
    }
    EXPECT_EQ(t.Format(L""), L"");
}

TEST(CTime, CurrentTimeMatchesTheClock) {
    // The clock may tick between calls, so the time is bracketed by two readings and not compared
    // for equality.
    __time64_t before = _time64(nullptr);
    CTime now = CTime::GetCurrentTime();
    __time64_t after = _time64(nullptr);
    EXPECT_GE(now.GetTime(), before);
    EXPECT_LE(now.GetTime(), after);
    EXPECT_TRUE(CTime(before) <= now);
}

TEST(RuntimeTime, LocaltimeAndMktimeRoundTrip) {
    __time64_t t = 1704135845;
    struct tm fields;
    ASSERT_EQ(_localtime64_s(&fields, &t), 0);
    fields.tm_isdst = 0;
    EXPECT_EQ(_mktime64(&fields), t);
    if (InShanghai()) {
        EXPECT_EQ(fields.tm_hour, 3);
    }

    time_t plain = (time_t)t;
    struct tm other;
    EXPECT_EQ(localtime_s(&other, &plain), 0);
    EXPECT_EQ(other.tm_min, fields.tm_min);

    // Failures: an errno-style code and fields that print as -1.
    EXPECT_EQ(_localtime64_s(&fields, nullptr), EINVAL);
    EXPECT_EQ(fields.tm_year, -1);
    EXPECT_EQ(fields.tm_mday, -1);
    // Times before 1970 are refused, not converted.
    __time64_t negative = -5;
    EXPECT_EQ(_localtime64_s(&fields, &negative), EINVAL);
    EXPECT_EQ(_localtime64_s(nullptr, &t), EINVAL);
}

TEST(RuntimeTime, GetLocalTimeFillsEveryField) {
    SYSTEMTIME st;
    // Every 16-bit field starts at 65535, so the upper limits below catch one that was left
    // unwritten.
    memset(&st, 0xFF, sizeof(st));
    GetLocalTime(&st);
    EXPECT_GE(st.wYear, 2024);
    EXPECT_GE(st.wMonth, 1);
    EXPECT_LE(st.wMonth, 12);
    EXPECT_LE(st.wDayOfWeek, 6);
    EXPECT_GE(st.wDay, 1);
    EXPECT_LE(st.wHour, 23);
    EXPECT_LE(st.wMinute, 59);
    // 60 leaves room for a leap second.
    EXPECT_LE(st.wSecond, 60);
    EXPECT_LE(st.wMilliseconds, 999);
    CTime fromSt(st, 0);
    // Two seconds allow for the dropped milliseconds and the time passed between the readings.
    EXPECT_LE(std::llabs(fromSt.GetTime() - _time64(nullptr)), 2);
}

}  // namespace
