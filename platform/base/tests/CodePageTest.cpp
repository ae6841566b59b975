#include <gtest/gtest.h>

#include <string>

#include <tzbase/Windows.h>

namespace {

const char kGoldGbk[] = "\xBB\xC6\xBD\xF0";  // 黄金
const wchar_t kGold[] = L"黄金";

TEST(CodePage, GbkBytesOfGoldForEveryAnsiCodePage) {
    for (UINT cp : {(UINT)CP_ACP, (UINT)CP_THREAD_ACP, (UINT)CP_OEMCP, 936u}) {
        char bytes[16] = {};
        // -1: the result counts the terminating zero.
        EXPECT_EQ(WideCharToMultiByte(cp, 0, kGold, -1, bytes, sizeof(bytes), nullptr, nullptr), 5)
            << cp;
        EXPECT_EQ(std::string(bytes), kGoldGbk) << cp;

        wchar_t wide[16] = {};
        EXPECT_EQ(MultiByteToWideChar(cp, 0, kGoldGbk, -1, wide, 16), 3) << cp;
        EXPECT_EQ(std::wstring(wide), kGold) << cp;
    }
}

TEST(CodePage, Win32LengthConventions) {
    // Size queries: a zero output size asks for the length, nothing is written.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, kGold, -1, nullptr, 0, nullptr, nullptr), 5);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, kGoldGbk, -1, nullptr, 0), 3);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xE9\xBB\x84\xE9\x87\x91", -1, nullptr, 0), 3);

    // An explicit length converts exactly that much and adds no zero.
    wchar_t wide[8];
    for (wchar_t& c : wide) c = L'#';
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, kGoldGbk, 2, wide, 8), 1);
    EXPECT_EQ(wide[0], L'黄');
    EXPECT_EQ(wide[1], L'#');
    char bytes[8] = {};
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, kGold, 1, bytes, 8, nullptr, nullptr), 3);
    EXPECT_EQ(std::string(bytes), "\xE9\xBB\x84");

    // Too small an output: 0 and ERROR_INSUFFICIENT_BUFFER.
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, kGold, -1, bytes, 4, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, kGoldGbk, -1, wide, 2), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);

    // Bad arguments.
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, kGoldGbk, 0, wide, 8), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "a", -1, wide, 8), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

TEST(CodePage, Utf8RoundTripIncludingCharactersOutsideTheBasicPlane) {
    const std::wstring text = L"A黄\U0001F600z";
    std::string utf8 = tzbase::WideToUtf8(text);
    EXPECT_EQ(utf8, "A\xE9\xBB\x84\xF0\x9F\x98\x80z");
    EXPECT_EQ(tzbase::Utf8ToWide(utf8), text);
    EXPECT_EQ(tzbase::GbkToUtf8Bytes(kGoldGbk), "\xE9\xBB\x84\xE9\x87\x91");
    EXPECT_EQ(tzbase::Utf8ToGbkBytes("\xE9\xBB\x84\xE9\x87\x91"), kGoldGbk);
    // Zeros inside an explicit length are characters like any other.
    EXPECT_EQ(tzbase::GbkToWide(std::string("a\0b", 3)), std::wstring(L"a\0b", 3));
    // UTF-16LE: U+4E0A holds a line-feed byte; the emoji becomes a surrogate pair.
    EXPECT_EQ(tzbase::WideToUtf16Le(L"A\u4E0A\U0001F600"),
              std::string("A\0\x0A\x4E\x3D\xD8\x00\xDE", 8));
}

TEST(CodePage, InvalidInputGivesTheDocumentedReplacements) {
    // Undecodable bytes: U+FFFD each; the rest still converts.
    EXPECT_EQ(tzbase::GbkToWide("a\xFF"
                                "b"),
              L"a\uFFFDb");
    EXPECT_EQ(tzbase::Utf8ToWide("a\xC3"), L"a\uFFFD");
    EXPECT_EQ(tzbase::Utf8ToWide("\xC0\xAF"), L"\uFFFD\uFFFD");  // overlong
    // Characters GBK cannot hold: '?', and the caller learns it.
    BOOL used = FALSE;
    char bytes[8] = {};
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"\U0001F600", 1, bytes, 8, nullptr, &used), 1);
    EXPECT_EQ(bytes[0], '?');
    EXPECT_TRUE(used);
    // Strict decoding fails instead.
    wchar_t wide[8];
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, "\xFF", 1, wide, 8), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_UNICODE_TRANSLATION);
}

TEST(CodePage, StringsConvertNarrowTextAsGbk) {
    EXPECT_EQ(CString(kGoldGbk), kGold);
    CString s;
    s = kGoldGbk;
    s += "\xD2\xF8";  // 银
    EXPECT_EQ(s, L"黄金银");
    EXPECT_EQ(CStringA(kGold).str(), kGoldGbk);
    EXPECT_EQ(CString(CStringA(kGoldGbk)), kGold);
}

}  // namespace
