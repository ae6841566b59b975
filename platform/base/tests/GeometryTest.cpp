/*
 * Checks the rectangle, colour, record, debug output and socket start-up parts of tzbase/Windows.h
 * against fixed values. The geometry, colour and record tests use only local data and do not
 * depend on each other. The last two tests change hooks that live outside the test, the debug sink
 * and the forced start-up failure, and reset them before ending so that later tests find normal
 * behaviour.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include <tzbase/Windows.h>

namespace {

TEST(CRect, RightAndBottomEdgesAreExclusive) {
    CRect r(10, 20, 110, 70);
    EXPECT_EQ(r.Width(), 100);
    EXPECT_EQ(r.Height(), 50);
    EXPECT_FALSE(r.IsRectEmpty());
    EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
    // (109, 69) is the last point inside, since right = 110 and bottom = 70 are already outside.
    EXPECT_TRUE(r.PtInRect(CPoint(109, 69)));
    EXPECT_FALSE(r.PtInRect(CPoint(110, 50)));
    EXPECT_FALSE(r.PtInRect(CPoint(50, 70)));
    EXPECT_FALSE(r.PtInRect(CPoint(9, 20)));
    EXPECT_TRUE(CRect(5, 5, 5, 9).IsRectEmpty());
    // A right edge left of the left edge gives a width of -1, which counts as empty just like
    // zero.
    EXPECT_TRUE(CRect(5, 5, 4, 9).IsRectEmpty());
    EXPECT_EQ(r.CenterPoint(), CPoint(60, 45));
    EXPECT_EQ(r.TopLeft(), CPoint(10, 20));
    EXPECT_EQ(r.BottomRight(), CPoint(110, 70));
    EXPECT_EQ(r.Size(), CSize(100, 50));
}

TEST(CRect, MovingGrowingAndCombining) {
    CRect r(0, 0, 10, 10);
    r.DeflateRect(1, 2);
    EXPECT_EQ(r, CRect(1, 2, 9, 8));
    r.InflateRect(1, 2);
    EXPECT_EQ(r, CRect(0, 0, 10, 10));
    // Four arguments shrink left, top, right and bottom separately: 0+1, 0+2, 10-3, 10-4.
    r.DeflateRect(1, 2, 3, 4);
    EXPECT_EQ(r, CRect(1, 2, 7, 6));
    r.OffsetRect(10, -2);
    EXPECT_EQ(r, CRect(11, 0, 17, 4));
    // Moving keeps the size: 17-11 = 6 wide and 4-0 = 4 high.
    r.MoveToXY(0, 0);
    EXPECT_EQ(r, CRect(0, 0, 6, 4));

    CRect out;
    EXPECT_TRUE(out.IntersectRect(CRect(0, 0, 10, 10), CRect(5, 5, 20, 20)));
    EXPECT_EQ(out, CRect(5, 5, 10, 10));
    // Touching edges do not overlap (exclusive edges).
    EXPECT_FALSE(out.IntersectRect(CRect(0, 0, 10, 10), CRect(10, 0, 20, 10)));
    // A failed intersection must clear the target, not leave the earlier (5, 5, 10, 10) in it.
    EXPECT_TRUE(out.IsRectNull());
    EXPECT_TRUE(out.UnionRect(CRect(0, 0, 1, 1), CRect(5, 5, 6, 8)));
    EXPECT_EQ(out, CRect(0, 0, 6, 8));
    EXPECT_TRUE(out.UnionRect(CRect(), CRect(2, 2, 3, 3)));  // empty ones do not count
    EXPECT_EQ(out, CRect(2, 2, 3, 3));
    EXPECT_EQ(CRect(0, 0, 4, 4) & CRect(2, 2, 8, 8), CRect(2, 2, 4, 4));
    EXPECT_EQ(CRect(0, 0, 4, 4) + CPoint(1, 1), CRect(1, 1, 5, 5));

    RECT raw = CRect(1, 2, 3, 4);
    const CRect copy(raw);
    LPCRECT p = copy;
    EXPECT_EQ(p->right, 3);
}

TEST(Colour, ColorrefAndArgb) {
    COLORREF c = RGB(0x1E, 0x91, 0xF5);
    // A COLORREF holds red in the lowest byte, so the components read backwards in hex: F5, 91,
    // 1E.
    EXPECT_EQ(c, 0x00F5911Eu);
    EXPECT_EQ(GetRValue(c), 0x1E);
    EXPECT_EQ(GetGValue(c), 0x91);
    EXPECT_EQ(GetBValue(c), 0xF5);

    Gdiplus::Color fromRef;
    // ARGB has blue lowest, so the conversion swaps red and blue and sets alpha to 0xFF.
    fromRef.SetFromCOLORREF(c);
    EXPECT_EQ(fromRef.GetValue(), 0xFF1E91F5u);  // opaque ARGB
    EXPECT_EQ(fromRef.ToCOLORREF(), c);
    Gdiplus::Color argb(0x801E91F5);
    EXPECT_EQ(argb.GetA(), 0x80);
    EXPECT_EQ(argb.GetR(), 0x1E);
    EXPECT_EQ(argb.GetG(), 0x91);
    EXPECT_EQ(argb.GetB(), 0xF5);
    EXPECT_EQ(Gdiplus::Color(1, 2, 3, 4).GetValue(), 0x01020304u);
    EXPECT_EQ(Gdiplus::Color(2, 3, 4).GetValue(), 0xFF020304u);
}

TEST(Records, FontRecordAndConstants) {
    static_assert(offsetof(LOGFONTW, lfItalic) == 20, "five LONGs first");
    static_assert(offsetof(LOGFONTW, lfFaceName) == 28, "then eight bytes");
    // sizeof does not evaluate its operand, so the null pointer is never dereferenced.
    static_assert(sizeof(((LOGFONTW*)nullptr)->lfFaceName) / sizeof(WCHAR) == 32, "32 WCHARs");
    LOGFONT lf = {};
    lf.lfWeight = FW_BOLD;
    wcscpy(lf.lfFaceName, L"微软雅黑");
    EXPECT_EQ(std::wstring(lf.lfFaceName), L"微软雅黑");
    EXPECT_EQ(FW_NORMAL, 400);
    EXPECT_EQ(FW_SEMIBOLD, 600);
    EXPECT_EQ(FW_HEAVY, 900);
    EXPECT_EQ(DT_LEFT | DT_VCENTER, 4);
    // 0x01 | 0x04 | 0x20 = 0x25.
    EXPECT_EQ(DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0x25);
    EXPECT_EQ(DT_RIGHT | DT_VCENTER | DT_SINGLELINE, 0x26);
    static_assert(sizeof(WPARAM) == sizeof(void*) && sizeof(LPARAM) == sizeof(void*), "");
    static_assert((LPARAM)-1 < 0 && (WPARAM)-1 > 0, "LPARAM signed, WPARAM unsigned");
    EXPECT_EQ(LOWORD(MAKELPARAM(7, 9)), 7);
    EXPECT_EQ(HIWORD(MAKELPARAM(7, 9)), 9);
    EXPECT_NE(INVALID_HANDLE_VALUE, (HANDLE) nullptr);
    char bytes[7];
    ZeroMemory(bytes, sizeof(bytes));
    EXPECT_EQ(_countof(bytes), 7u);
    EXPECT_EQ(bytes[6], 0);
    unsigned __int64 big = 1ULL << 40;
    EXPECT_EQ(big >> 40, 1u);
}

TEST(DebugOutput, GoesToTheSinkOrStandardError) {
    std::string got;
    // The sink holds a reference to got, so it has to be removed before got goes out of scope.
    tzbase::SetDebugOutputSink([&](const std::string& s) { got += s; });
    OutputDebugStringA("123\r\n");
    OutputDebugStringW(L"黄金");
    tzbase::SetDebugOutputSink(nullptr);
    // Both calls append to one string: the CR LF arrives unchanged and the wide text as UTF-8,
    // three bytes per character.
    EXPECT_EQ(got, "123\r\n\xE9\xBB\x84\xE9\x87\x91");
    OutputDebugStringA("");  // standard error again; nothing to see
}

TEST(Platform, WsaStartupSucceedsUnlessTheTestHookFailsIt) {
    WSADATA data;
    EXPECT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    EXPECT_EQ(data.wVersion, MAKEWORD(2, 2));
    // A nonzero value becomes the result of WSAStartup, and 0 restores success.
    tzbase::SetWsaStartupFailure(10091);
    EXPECT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 10091);
    tzbase::SetWsaStartupFailure(0);
    EXPECT_EQ(WSACleanup(), 0);
}

}  // namespace
