/*
 * Checks CString and the Windows-style text functions that tzbase/Windows.h offers. Fmt drives the
 * format tests: each expectation formats into a new CString and compares it with a literal, so no
 * state passes from one line to the next. The editing, buffer and bounded-copy tests work the
 * other way, changing one string or array step by step, so their lines depend on the order they
 * stand in. Cut and refused input is checked along with the normal cases, by return value and by
 * what is left in the buffer.
 */
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>

#include <tzbase/Windows.h>

namespace {

// Arguments pass by reference straight into Format, so CString and std::wstring objects can be
// handed to %s without calling GetString or c_str first.
template <typename... Args>
CString Fmt(LPCWSTR format, const Args&... args) {
    CString s;
    s.Format(format, args...);
    return s;
}

TEST(CStringFormat, WideConventionsAndCommonSpecifiers) {
    CString version(L"3.1");
    std::wstring name(L"黄金");
    EXPECT_EQ(Fmt(L"%s-更新", L"v2"), L"v2-更新");
    EXPECT_EQ(Fmt(L"正在下载新版本%s,请耐心等待.", version), L"正在下载新版本3.1,请耐心等待.");
    EXPECT_EQ(Fmt(L"[%s]", name), L"[黄金]");
    EXPECT_EQ(Fmt(L"%c%c", L'黄', L'A'), L"黄A");
    // In a wide format a plain %s takes wide text, while %hs and %S take narrow text, which is
    // widened into the result.
    EXPECT_EQ(Fmt(L"%hs|%S", "abc", "def"), L"abc|def");
    EXPECT_EQ(Fmt(L"%ls", L"wide"), L"wide");
    EXPECT_EQ(Fmt(L"%d", -42), L"-42");
    EXPECT_EQ(Fmt(L"%lld", 1234567890123LL), L"1234567890123");
    EXPECT_EQ(Fmt(L"%I64d", -1234567890123LL), L"-1234567890123");
    // This is 2^64 - 1, the largest unsigned 64-bit value; a signed reading would print -1.
    EXPECT_EQ(Fmt(L"%llu", 18446744073709551615ULL), L"18446744073709551615");
    // 4000000000 is above INT_MAX, so it comes out right only if %u reads it as unsigned.
    EXPECT_EQ(Fmt(L"%ld|%u", 7L, 4000000000u), L"7|4000000000");
    // Windows' long is 32 bits: %ld takes LONG and DWORD values.
    EXPECT_EQ(Fmt(L"%ld|%lu|%lx|%ld", (LONG)-3, (DWORD)4000000000u, 255L, -9L),
              L"-3|4000000000|ff|-9");
    EXPECT_EQ(Fmt(L"%s%s//v%s-%04d%02d%02d-%02d%02d%02d-%ld-%ld.dmp", L"/tmp/", L"Varesto", L"1.0",
                  2024, 1, 2, 3, 4, 5, (DWORD)4321, (DWORD)8765),
              L"/tmp/Varesto//v1.0-20240102-030405-4321-8765.dmp");
    // 2.5 lies exactly between 2 and 3 and rounds to the even digit, giving 2.
    EXPECT_EQ(Fmt(L"%.2f|%.0f|%.2lf|%+.2f", 3.14159, 2.5, 1.005e3, 1.5), L"3.14|2|1005.00|+1.50");
    EXPECT_EQ(Fmt(L"%02d-%02d-%02d", 7, 8, 9), L"07-08-09");
    EXPECT_EQ(Fmt(L"%04d%02d%02d", 2024, 1, 2), L"20240102");
    EXPECT_EQ(Fmt(L"%d%%", 50), L"50%");
    EXPECT_EQ(Fmt(L"%x|%02x|%02X", 255, 10, 171), L"ff|0a|AB");
    EXPECT_EQ(Fmt(L"%-5s|%5s", L"ab", L"cd"), L"ab   |   cd");
    EXPECT_EQ(Fmt(L"[%s]   [FileName: %s]   [MINIDUMP_TYPE: %d]", L"t", L"f.dmp", 2),
              L"[t]   [FileName: f.dmp]   [MINIDUMP_TYPE: 2]");
}

// Each builder is formatted twice. With 3 digits, "%%.%df" first becomes "%.3f", which then turns
// 2.5 into "2.500"; "%%%%" shrinks to "%%" and then to a single percent sign.
TEST(CStringFormat, FormatsBuiltAtRunTime) {
    struct Case {
        LPCWSTR builder;
        int digits;
        double value;
        LPCWSTR expected;
    } cases[] = {
        {L"%%.%df", 3, 2.5, L"2.500"},
        {L"%%.%df%%%%", 2, 12.345, L"12.35%"},
        {L"%%+.%df%%%%", 1, 0.25, L"+0.2%"},
        {L"%%0.%df", 0, 7.6, L"8"},
    };
    // The built format is printed on failure, which tells a wrong first pass from a wrong second
    // one.
    for (const Case& c : cases) {
        CString format = Fmt(c.builder, c.digits);
        EXPECT_EQ(Fmt(format, c.value), c.expected) << format.GetString();
    }
}

// 5000 letters and two brackets make 5002 characters, so a long result must not be cut at some
// fixed buffer size. The same string is then reused: Format replaces the old text, while
// AppendFormat adds to it.
TEST(CStringFormat, LongResultsAndAppending) {
    std::wstring big(5000, L'x');
    CString s = Fmt(L"<%s>", big);
    EXPECT_EQ(s.GetLength(), 5002);
    s.Format(L"%d", 1);
    s.AppendFormat(L"+%s=%d", L"1", 2);
    EXPECT_EQ(s, L"1+1=2");
}

// The rewriting maps Windows conventions to those of the C library, where %s means narrow text
// even in a wide format: a bare %s becomes %ls, %hs becomes %s and %I64d becomes %lld. "%%s"
// stays, because its percent sign is literal, and flags, widths and positions such as 1$ are kept.
// In the narrow case %ld shrinks to %d for the 32-bit long, but the l of %lld and %lf is left
// alone.
TEST(CStringFormat, FormatRewriting) {
    EXPECT_EQ(tzbase::AdaptWideFormat(L"%s %5.2ls %hs %c %I64d %S %%s %-3d %1$s"),
              L"%ls %5.2ls %s %lc %lld %s %%s %-3d %1$ls");
    EXPECT_EQ(tzbase::AdaptNarrowFormat("%s %S %C %I64u %ws %ld %lld %lf"),
              "%s %ls %lc %llu %ls %d %lld %lf");
}

TEST(CString, PiecesAndSearches) {
    CString s(L"C:\\skin\\img0\\logo.png");
    int slash = s.ReverseFind(L'\\');
    EXPECT_EQ(s.Mid(slash + 1), L"logo.png");
    EXPECT_EQ(s.Left(2), L"C:");
    EXPECT_EQ(s.Right(3), L"png");
    // Positions count from 0: "C:" and the backslash take 0 to 2, "skin" 3 to 6, the next
    // backslash 7, so "img" starts at 8.
    EXPECT_EQ(s.Find(L"img"), 8);
    EXPECT_EQ(s.Find(L'\\', 3), 7);
    EXPECT_EQ(s.Find(L"nothing"), -1);
    EXPECT_EQ(s.ReverseFind(L'/'), -1);
    // Out-of-range arguments are clamped, never fatal.
    EXPECT_EQ(s.Left(-1), L"");
    EXPECT_EQ(s.Left(100), s);
    // Only the start is moved to 0; the count of 2 still holds.
    EXPECT_EQ(s.Mid(-5, 2), L"C:");
    EXPECT_EQ(s.Mid(100), L"");
    EXPECT_EQ(s.Right(100), s);
    // Reading past the end gives the terminator character.
    EXPECT_EQ(s.GetAt(1000), L'\0');
    EXPECT_EQ(s[0], L'C');
    EXPECT_EQ(s[(size_t)1], L':');
}

TEST(CString, Editing) {
    CString s(L"a-b-c");
    // Inserted text is not searched again: the two dashes become four, and the count is of
    // matches, not of characters written.
    EXPECT_EQ(s.Replace(L"-", L"--"), 2);
    EXPECT_EQ(s, L"a--b--c");
    EXPECT_EQ(s.Replace(L'-', L'+'), 4);
    EXPECT_EQ(s.Remove(L'+'), 4);
    EXPECT_EQ(s, L"abc");
    // An empty search text matches nothing, so the string stays as it is.
    EXPECT_EQ(s.Replace(L"", L"x"), 0);
    s.Insert(1, L"XY");
    // "abc" has become "aXYbc"; Delete without a count removes one character.
    s.Delete(0);
    EXPECT_EQ(s, L"XYbc");
    s.SetAt(0, L'z');
    EXPECT_EQ(s, L"zYbc");

    CString t(L" \t 黄金 \r\n");
    // The first two trims work on copies, so t still has blanks at both ends for the check after
    // them.
    EXPECT_EQ(CString(t).TrimLeft(), L"黄金 \r\n");
    EXPECT_EQ(CString(t).TrimRight(), L" \t 黄金");
    EXPECT_EQ(t.Trim(), L"黄金");
    EXPECT_EQ(CString(L"xxaxx").Trim(L'x'), L"a");
    // The argument is a set of characters to strip from both ends, not a piece of text to match.
    EXPECT_EQ(CString(L"[a]").Trim(L"[]"), L"a");
}

TEST(CString, CaseMapping) {
    // ASCII letters change; other letters (full-width Latin, Greek, CJK) keep their form.
    CString s(L"abcXYZ-ｂ黄é");
    EXPECT_EQ(CString(s).MakeUpper(), L"ABCXYZ-ｂ黄é");
    EXPECT_EQ(CString(s).MakeLower(), L"abcxyz-ｂ黄é");
    EXPECT_EQ(tzbase::ToUpperChar(L'q'), L'Q');
    EXPECT_EQ(CString(L"Abc").CompareNoCase(L"aBC"), 0);
    EXPECT_LT(CString(L"abc").CompareNoCase(L"ABD"), 0);
    EXPECT_GT(CString(L"b").Compare(L"a"), 0);
}

TEST(CString, OperatorsAndUseAsKey) {
    CString a(L"黄"), b(L"金");
    EXPECT_EQ(a + b, L"黄金");
    EXPECT_EQ(a + L"x", L"黄x");
    EXPECT_EQ(L"x" + a, L"x黄");
    EXPECT_EQ(a + L'!', L"黄!");
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a == CString(L"黄"));
    CString c;
    EXPECT_TRUE(c.IsEmpty());
    c += a;
    c += L'-';
    c += b;
    EXPECT_EQ(c, L"黄-金");
    c.Empty();
    EXPECT_EQ(c.GetLength(), 0);
    EXPECT_STREQ((LPCWSTR)a, L"黄");

    // Used as a map key, CString has to order by content: "b" goes in first, yet "a" comes out
    // first, and a key built separately finds the same entry.
    std::map<CString, int> m;
    m[L"b"] = 2;
    m[L"a"] = 1;
    EXPECT_EQ(m.begin()->first, L"a");
    EXPECT_EQ(m[CString(L"b")], 2);
}

TEST(CString, BufferAccessAndTokens) {
    CString s;
    LPWSTR p = s.GetBuffer(31);
    wcscpy(p, L"filled by a C function");
    // Without a length, ReleaseBuffer takes the text up to the terminator that wcscpy wrote.
    s.ReleaseBuffer();
    EXPECT_EQ(s, L"filled by a C function");
    p = s.GetBuffer(0);
    // GetBuffer keeps the present text, so a terminator at index 6 cuts it to "filled".
    p[6] = 0;
    s.ReleaseBuffer();
    EXPECT_EQ(s, L"filled");
    s.GetBuffer(10);
    // An explicit length sets the new end without looking for a terminator.
    s.ReleaseBuffer(3);
    EXPECT_EQ(s, L"fil");
    // Read-only use without ReleaseBuffer leaves the string as it was.
    EXPECT_EQ(wcslen(s.GetBuffer()), 3u);
    EXPECT_EQ(s.GetLength(), 3);
    EXPECT_EQ(s, L"fil");

    // Empty pieces are skipped, so the leading, doubled and trailing separators add nothing. The
    // end shows in pos turning -1, which is why the loop tests pos after each call and not the
    // token.
    CString list(L",a,,b;c,");
    int pos = 0;
    std::wstring got;
    for (CString t = list.Tokenize(L",;", pos); pos != -1; t = list.Tokenize(L",;", pos))
        got += t.GetString(), got += L'|';
    EXPECT_EQ(got, L"a|b|c|");
}

// Blanks and a sign may lead; reading then stops at the first character that doesn't fit. "0x1F"
// therefore gives 0, text without digits gives 0, and a value too large for int is held at
// INT_MAX.
TEST(StrUtil, LeadingNumbers) {
    struct IntCase {
        LPCWSTR text;
        int value;
    } ints[] = {{L"123abc", 123}, {L"  -42", -42},           {L"+7", 7}, {L"abc", 0}, {L"", 0},
                {L"0x1F", 0},     {L"99999999999", INT_MAX}, {L"3.9", 3}};
    for (const IntCase& c : ints) EXPECT_EQ(_wtoi(c.text), c.value) << c.text;
    EXPECT_EQ(_wtoi(nullptr), 0);
    EXPECT_EQ(_wtoi64(L"1234567890123x"), 1234567890123LL);
    EXPECT_EQ(_atoi64("-9876543210"), -9876543210LL);
    EXPECT_DOUBLE_EQ(_wtof(L"3.5e2x"), 350.0);
    EXPECT_DOUBLE_EQ(_wtof(L" -0.25"), -0.25);
    EXPECT_DOUBLE_EQ(_wtof(L"abc"), 0.0);
    // A comma does not count as a decimal point, so reading stops after the 1.
    EXPECT_DOUBLE_EQ(_wtof(L"1,5"), 1.0);
}

TEST(StrUtil, CaseInsensitiveComparisons) {
    EXPECT_EQ(_stricmp("Quote", "qUOTE"), 0);
    EXPECT_LT(_stricmp("a", "B"), 0);
    EXPECT_GT(_stricmp("abc", "ab"), 0);
    // The limit of 3 ends the comparison before x and y would differ.
    EXPECT_EQ(_strnicmp("ABCx", "abcy", 3), 0);
    EXPECT_EQ(_wcsicmp(L"Tz黄", L"tZ黄"), 0);
    // Folding covers ASCII letters, so the full-width forms of b and B stay different.
    EXPECT_NE(_wcsicmp(L"ｂ", L"Ｂ"), 0);
}

TEST(StrUtil, BoundedFormattingCutsInsteadOfAborting) {
    char small[8];
    // An array of 8 holds 7 characters and the terminator. The return value counts what was kept,
    // not the 10 characters that were asked for.
    EXPECT_EQ(sprintf_s(small, "%s", "0123456789"), 7);
    EXPECT_STREQ(small, "0123456");
    EXPECT_EQ(sprintf_s(small, sizeof(small), "%.2lf", 3.14159), 4);
    EXPECT_STREQ(small, "3.14");
    wchar_t wide[6];
    // Two characters of text leave room for three digits, so 1234 loses its last one.
    EXPECT_EQ(swprintf_s(wide, L"%s%d", L"黄金", 1234), 5);
    EXPECT_STREQ(wide, L"黄金123");
    CString arg(L"ab");
    EXPECT_EQ(swprintf_s(wide, 6, L"%s", arg), 2);
    EXPECT_STREQ(wide, L"ab");

    // Unlike sprintf_s above, this call reports a cut as -1, though the start of the text is still
    // in the buffer.
    EXPECT_EQ(_snprintf_s(small, _TRUNCATE, "%d", 123456789), -1);
    EXPECT_STREQ(small, "1234567");
    // Here the count of 3 sets the limit, before the array size does.
    EXPECT_EQ(_snprintf_s(small, sizeof(small), 3, "%d", 123456789), -1);
    EXPECT_STREQ(small, "123");
    EXPECT_EQ(_snprintf_s(small, _TRUNCATE, "%d", 12), 2);

    EXPECT_EQ(strcpy_s(small, "0123456789"), STRUNCATE);
    EXPECT_STREQ(small, "0123456");
    EXPECT_EQ(strcpy_s(small, "ok"), 0);
    // "ok+more" is 7 characters and fills the array exactly, which is why appending "!" next
    // reports a cut.
    EXPECT_EQ(strcat_s(small, "+more"), 0);
    EXPECT_STREQ(small, "ok+more");
    EXPECT_EQ(strcat_s(small, "!"), STRUNCATE);
    EXPECT_EQ(wcscpy_s(wide, L"黄金"), 0);
    EXPECT_STREQ(wide, L"黄金");
}

TEST(StrUtil, IntegerToText) {
    char buf[16];
    EXPECT_EQ(_itoa_s(-123, buf, 10), 0);
    EXPECT_STREQ(buf, "-123");
    EXPECT_EQ(_itoa_s(255, buf, 16), 0);
    EXPECT_STREQ(buf, "ff");
    // In base 16 a negative number shows its 32-bit pattern, without a minus sign.
    EXPECT_EQ(_itoa_s(-1, buf, 16), 0);
    EXPECT_STREQ(buf, "ffffffff");
    EXPECT_EQ(_itoa_s(5, buf, 1), EINVAL);
    char tiny[3];
    // 1234 needs 5 characters with its terminator. Digits are not cut as text is: the call fails
    // and leaves an empty string.
    EXPECT_EQ(_itoa_s(1234, tiny, 10), ERANGE);
    EXPECT_STREQ(tiny, "");
    wchar_t w[8];
    EXPECT_EQ(_itow_s(42, w, 10), 0);
    EXPECT_STREQ(w, L"42");
}

}  // namespace
