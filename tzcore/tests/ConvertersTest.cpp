/*
 * Converts text between UTF-8, GBK and wide strings and checks both the result pointer and Len,
 * which does not count the terminator.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "AnsiToUtf.h"
#include "UnicodeToUtf8.h"
#include "Utf8ToUnicode.h"
#include "UtfToAnsi.h"

TEST(Converters, Utf8AndUtf16) {
    const char* utf8 = "\xE9\xBB\x84\xE9\x87\x91\xE5\xBB\xB6";  // 黄金延
    Utf8ToUnicode wide(utf8);
    EXPECT_EQ(wide.Len(), 3);
    EXPECT_STREQ(static_cast<const wchar_t*>(wide), L"黄金延");
    UnicodeToUtf8 back(static_cast<const wchar_t*>(wide));
    // Three characters of three UTF-8 bytes each.
    EXPECT_EQ(back.Len(), 9);
    EXPECT_STREQ(static_cast<const char*>(back), utf8);

    // The explicit length 5 keeps the NUL inside the string, so it is the converter that cuts
    // there.
    Utf8ToUnicode fromString(std::string("ab\0cd", 5));
    EXPECT_EQ(fromString.Len(), 2) << "stops at the first NUL";
}

TEST(Converters, AnsiIsGbk) {
    UtfToAnsi gbk(L"中文");
    // GBK uses two bytes for each of these two characters.
    EXPECT_EQ(gbk.Len(), 4);
    EXPECT_STREQ(static_cast<const char*>(gbk), "\xD6\xD0\xCE\xC4");
    AnsiToUtf wide(std::string("\xD6\xD0\xCE\xC4"));
    EXPECT_EQ(wide.Len(), 2);
    EXPECT_STREQ(static_cast<const wchar_t*>(wide), L"中文");
}

// Null input gives a null pointer, empty input a valid pointer to an empty string; Len is 0 for
// both. Reset replaces the earlier result, even with null.
TEST(Converters, NullEmptyAndReset) {
    Utf8ToUnicode none(static_cast<const char*>(nullptr));
    EXPECT_EQ(static_cast<const wchar_t*>(none), nullptr);
    EXPECT_EQ(none.Len(), 0);
    UtfToAnsi def;
    EXPECT_EQ(static_cast<const char*>(def), nullptr);
    UnicodeToUtf8 empty(L"");
    ASSERT_NE(static_cast<const char*>(empty), nullptr);
    EXPECT_STREQ(static_cast<const char*>(empty), "");
    EXPECT_EQ(empty.Len(), 0);

    AnsiToUtf r("abc");
    r.Reset("xy");
    EXPECT_STREQ(static_cast<const wchar_t*>(r), L"xy");
    EXPECT_EQ(r.Len(), 2);
    r.Reset(static_cast<const char*>(nullptr));
    EXPECT_EQ(static_cast<const wchar_t*>(r), nullptr);
}
