// Text through the device context: DrawText flags, TextOut, measurement and font mapping.
#include "PaintTestSupport.h"

#include <tzwin/CDC.h>
#include <tzwin/FontMapper.h>
#include <tzwin/private/QtFontMapper.h>

#include <QFontInfo>

#include <cstring>

#include <gtest/gtest.h>

using painttest::MemoryDC;
using tzwin::QtFontMapper;

namespace {

// InkBox counts what differs from this colour, so a fresh MemoryDC has to start out white for the
// measured boxes to mean anything.
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The sign of height chooses its meaning: negative asks for an em of that many pixels, positive
// for a cell height, and 0 leaves the size to the mapper's default.
LOGFONTW MakeLogFont(const wchar_t* face, LONG height, LONG weight = FW_NORMAL) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = GB2312_CHARSET;
    // Copying one character less than the array holds leaves the last element zero from lf{}, so a
    // face name that is cut short is still terminated.
    wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt needs its application object before fonts can be used, so this comes ahead of the
        // font.
        painttest::EnsureApp();
        // The 12-pixel em is repeated as a literal in the tests below (the internal leading, the
        // width of one ideograph); changing it here means changing it there.
        LOGFONTW lf = MakeLogFont(L"Microsoft YaHei", -12);
        font.CreateFontIndirect(&lf);
    }
    CFont font;
};

}  // namespace

TEST_F(TextTest, DrawTextAlignsInsideTheRectangle) {
    // The box is 100 wide and 40 high with its centre at (60, 30). Right and bottom are exclusive,
    // so its last pixel is (109, 49).
    const CRect box(10, 10, 110, 50);
    struct Case {
        UINT format;
        char h;  // l, c, r
        char v;  // t, c, b
    } cases[] = {
        {DT_LEFT | DT_SINGLELINE, 'l', 't'},
        {DT_CENTER | DT_SINGLELINE, 'c', 't'},
        {DT_RIGHT | DT_SINGLELINE, 'r', 't'},
        {DT_LEFT | DT_SINGLELINE | DT_VCENTER, 'l', 'c'},
        {DT_CENTER | DT_SINGLELINE | DT_VCENTER, 'c', 'c'},
        {DT_RIGHT | DT_SINGLELINE | DT_VCENTER, 'r', 'c'},
        {DT_LEFT | DT_SINGLELINE | DT_BOTTOM, 'l', 'b'},
        {DT_RIGHT | DT_SINGLELINE | DT_BOTTOM, 'r', 'b'},
        // Vertical centring needs DT_SINGLELINE, as in GDI.
        {DT_RIGHT | DT_VCENTER, 'r', 't'},
    };
    for (const Case& c : cases) {
        // Each case gets its own bitmap; otherwise the ink of the case before would widen the
        // measured box.
        MemoryDC m(120, 60);
        m.dc.SelectObject(&font);
        m.dc.SetBkMode(TRANSPARENT);
        m.dc.SetTextColor(RGB(0, 0, 0));
        // DrawText takes a pointer it may write through, so it gets a copy and box stays fit for
        // the next case.
        CRect rc = box;
        int height = m.dc.DrawText(L"Wg8", -1, &rc, c.format);
        EXPECT_GT(height, 0);
        QRect ink = painttest::InkBox(m.Image(), kWhite);
        ASSERT_FALSE(ink.isEmpty()) << c.format;
        EXPECT_TRUE(QRect(10, 10, 100, 40).contains(ink)) << c.format;
        CSize extent = m.dc.GetTextExtent(L"Wg8", 3);
        const int cellTop = ink.top() - 2;  // ink starts a little below the cell
        switch (c.h) {
            case 'l':
                EXPECT_LE(ink.left() - box.left, 2) << c.format;
                break;
            case 'r':
                // QRect::right() is the last column inside, while box.right is one past it, hence
                // the -1: the ink has to reach column 107 or beyond.
                EXPECT_LE(box.right - 1 - ink.right(), 2) << c.format;
                break;
            default:
                EXPECT_LE(std::abs((ink.left() + ink.right()) / 2 - 60), 2) << c.format;
        }
        switch (c.v) {
            case 't':
                // With cellTop two above the ink, this accepts ink starting no lower than row 16.
                EXPECT_LE(std::abs(cellTop - box.top), 4) << c.format;
                break;
            case 'b':
                EXPECT_LE(box.bottom - 1 - ink.bottom(), 5) << c.format;
                // A cell standing on the bottom edge starts at 50 - extent.cy. For a cell 17 high
                // that is row 33, and the ink may not start above it.
                EXPECT_GT(ink.top(), box.top + 40 - extent.cy - 1) << c.format;
                break;
            default:
                EXPECT_LE(std::abs((ink.top() + ink.bottom()) / 2 - 30), 3) << c.format;
        }
    }
}

TEST_F(TextTest, CalcRectWordBreakEllipsisAndPrefix) {
    MemoryDC m(200, 100);
    m.dc.SelectObject(&font);
    // The size of one unwrapped line is the yardstick for the heights below, so they hold whatever
    // font metrics are in use.
    CSize one = m.dc.GetTextExtent(L"abc", 3);

    CRect calc(0, 0, 0, 0);
    int h = m.dc.DrawText(L"abc", -1, &calc, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(calc, CRect(0, 0, one.cx, one.cy));
    EXPECT_EQ(h, one.cy);
    // This has to run before the ellipsis text is drawn into the same bitmap further down.
    EXPECT_EQ(painttest::InkBox(m.Image(), kWhite), QRect());  // nothing drawn

    // Three lines by line ends; wrapping a long text in a narrow box gives more lines.
    CRect lines(0, 0, 200, 0);
    EXPECT_EQ(m.dc.DrawText(L"a\nb\r\nc", -1, &lines, DT_CALCRECT), 3 * one.cy);
    CRect narrow(0, 0, 60, 0);
    m.dc.DrawText(L"one two three four five six", -1, &narrow, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_GE(narrow.Height(), 3 * one.cy);
    // The width passed in is the wrapping limit and comes back unchanged; only the height grows.
    EXPECT_EQ(narrow.Width(), 60);
    CRect chinese(0, 0, 40, 0);
    // There are no spaces here, so lines must break between ideographs: nine of about 12 pixels
    // need some 108, and the box offers 40.
    m.dc.DrawText(L"上海黄金交易所行情", -1, &chinese, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_GE(chinese.Height(), 2 * one.cy);

    // The end ellipsis keeps the text inside the box.
    CRect box(0, 0, 50, 20);
    m.dc.SetBkMode(TRANSPARENT);
    // DT_NOCLIP matters: with clipping on, the ink would end at the box edge even if the text had
    // not been shortened.
    m.dc.DrawText(L"a very long text that does not fit", -1, &box,
                  DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
    QRect ink = painttest::InkBox(m.Image(), kWhite);
    EXPECT_FALSE(ink.isEmpty());
    EXPECT_LE(ink.right(), 49);

    // "&&" is one ampersand; without DT_NOPREFIX a lone '&' disappears.
    CRect p1(0, 0, 0, 0), p2(0, 0, 0, 0), p3(0, 0, 0, 0);
    m.dc.DrawText(L"a&b", -1, &p1, DT_CALCRECT | DT_SINGLELINE);
    m.dc.DrawText(L"ab", -1, &p2, DT_CALCRECT | DT_SINGLELINE);
    m.dc.DrawText(L"a&b", -1, &p3, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(p1.Width(), p2.Width());
    EXPECT_GT(p3.Width(), p2.Width());
}

TEST_F(TextTest, DrawTextClipsToTheRectangleUnlessNoClip) {
    for (UINT extra : {0u, static_cast<UINT>(DT_NOCLIP)}) {
        MemoryDC m(120, 40);
        m.dc.SelectObject(&font);
        m.dc.SetBkMode(TRANSPARENT);
        CRect rc(10, 10, 30, 18);  // narrower and lower than the text
        m.dc.DrawText(L"1234567.89", -1, &rc, DT_LEFT | DT_SINGLELINE | extra);
        QRect ink = painttest::InkBox(m.Image(), kWhite);
        ASSERT_FALSE(ink.isEmpty());
        if (extra) {
            // Column 30 is the first one outside the rectangle, so ink beyond it shows that the
            // clip was really off.
            EXPECT_GT(ink.right(), 30);
        } else {
            EXPECT_TRUE(QRect(10, 10, 20, 8).contains(ink))
                << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
        }
    }
}

TEST_F(TextTest, ChineseTextRendersVisibleGlyphs) {
    MemoryDC m(160, 40);
    m.dc.SelectObject(&font);
    m.dc.SetBkMode(TRANSPARENT);
    m.dc.SetTextColor(RGB(0, 0, 0));
    CRect rc(4, 4, 156, 36);
    m.dc.DrawText(L"黄金 白银 行情", -1, &rc, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    CSize extent = m.dc.GetTextExtent(L"黄金 白银 行情", -1);
    EXPECT_GT(extent.cx, 6 * 10);  // six ideographs of about one em each
    // The rectangle spans rows 4 to 36 and so shares its centre, row 20, with the 40-row bitmap. A
    // cell 17 high therefore starts at row 11 by either reckoning.
    QRect textBox(4, (40 - extent.cy) / 2, extent.cx, extent.cy);
    EXPECT_GT(painttest::DarkPixels(m.Image(), textBox), 80);
    // Each ideograph has ink of its own.
    int em = 12;
    EXPECT_GT(painttest::DarkPixels(m.Image(), QRect(4, textBox.top(), em, extent.cy)), 10);
    painttest::SaveImage(m.Image(), QStringLiteral("chinese-text.png"));
}

TEST_F(TextTest, TextOutAlignmentAndOpaqueBackground) {
    MemoryDC m(100, 40);
    m.dc.SelectObject(&font);
    m.dc.SetBkColor(RGB(0, 255, 0));
    m.dc.SetBkMode(OPAQUE);
    CSize extent = m.dc.GetTextExtent(L"12.5", 4);
    m.dc.TextOut(10, 5, L"12.5", 4);
    EXPECT_EQ(m.Pixel(10, 5), RGB(0, 255, 0));
    // The background fills exactly the measured extent: this is its last pixel, and the next check
    // takes the first column past it.
    EXPECT_EQ(m.Pixel(10 + extent.cx - 1, 5 + extent.cy - 1), RGB(0, 255, 0));
    EXPECT_EQ(m.Pixel(10 + extent.cx, 5), kWhite);

    // A second bitmap keeps the first green cell out of the ink box.
    MemoryDC r(100, 40);
    r.dc.SelectObject(&font);
    r.dc.SetBkColor(RGB(0, 255, 0));
    r.dc.SetTextAlign(TA_RIGHT | TA_BOTTOM);
    r.dc.TextOut(90, 30, L"12.5", 4);
    // The opaque ground counts as ink, so the box is the whole cell and not just the glyphs. The
    // reference point (90, 30) is its exclusive lower right corner.
    EXPECT_EQ(painttest::InkBox(r.Image(), kWhite),
              QRect(90 - extent.cx, 30 - extent.cy, extent.cx, extent.cy));
}

TEST_F(TextTest, MetricsFollowTheLogFont) {
    MemoryDC m(10, 10);
    m.dc.SelectObject(&font);
    TEXTMETRICW tm{};
    ASSERT_TRUE(m.dc.GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_GE(tm.tmHeight, 14);
    EXPECT_LE(tm.tmHeight, 20);
    EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 12);
    EXPECT_EQ(m.dc.GetTextExtent(L"A", 1).cy, tm.tmHeight);
    wchar_t face[LF_FACESIZE];
    m.dc.GetTextFace(LF_FACESIZE, face);
    // The name asked for comes back, not the installed family that FontMapperTest expects it to be
    // mapped to.
    EXPECT_STREQ(face, L"Microsoft YaHei");

    // A positive height is the cell: ascent + descent.
    LOGFONTW cell = MakeLogFont(L"Microsoft Yahei", 20);
    CFont cellFont;
    cellFont.CreateFontIndirect(&cell);
    m.dc.SelectObject(&cellFont);
    m.dc.GetTextMetrics(&tm);
    EXPECT_LE(std::abs(tm.tmHeight - 20), 1);

    // The record is kept as given.
    LOGFONTW back{};
    cellFont.GetLogFont(&back);
    // A bytewise comparison also covers the face array behind the terminator, which MakeLogFont
    // leaves zeroed.
    EXPECT_EQ(std::memcmp(&back, &cell, sizeof(LOGFONTW)), 0);
}

TEST(FontMapperTest, WindowsFacesMapToInstalledFonts) {
    // This test has no fixture, so it has to set up the application itself.
    painttest::EnsureApp();
    struct Case {
        const char* face;
        const char* family;
    } cases[] = {
        {"微软雅黑", "Noto Sans CJK SC"},
        {"Microsoft Yahei", "Noto Sans CJK SC"},
        {"Microsoft YaHei", "Noto Sans CJK SC"},
        {"宋体", "Noto Sans CJK SC"},
        {"SimSun", "Noto Sans CJK SC"},
        {"SimHei", "Noto Sans CJK SC"},
        {"MS Shell Dlg", "DejaVu Sans"},
        {"Tahoma", "DejaVu Sans"},
        {"Arial", "DejaVu Sans"},
        {"", "DejaVu Sans"},
        {"Courier New", "DejaVu Sans Mono"},
    };
    for (const Case& c : cases) {
        QString family = QtFontMapper::MapFaceName(QString::fromUtf8(c.face));
        EXPECT_EQ(family, QString::fromUtf8(c.family)) << c.face;
        CString face(QString::fromUtf8(c.face).toStdWString().c_str());
        EXPECT_EQ(std::wstring(FontMapper::MapFaceName(face).GetString()),
                  QString::fromUtf8(c.family).toStdWString())
            << c.face;
        QFont f = QtFontMapper::FromFace(QString::fromUtf8(c.face), 12);
        // QFontInfo reports the font actually matched rather than the one requested, so this fails
        // on a machine without these families.
        EXPECT_EQ(QFontInfo(f).family(), QString::fromUtf8(c.family)) << c.face;  // installed
    }

    LOGFONTW lf = MakeLogFont(L"宋体", -14, FW_BOLD);
    lf.lfItalic = 1;
    QFont f = QtFontMapper::FromLogFont(lf);
    EXPECT_EQ(f.pixelSize(), 14);
    EXPECT_EQ(f.weight(), QFont::Bold);
    EXPECT_TRUE(f.italic());
    LOGFONTW zero{};
    // An all-zero record has height 0, which selects the default size.
    EXPECT_EQ(QtFontMapper::FromLogFont(zero).pixelSize(), FontMapper::kDefaultPixelSize);
    EXPECT_EQ(QtFontMapper::FromLogFont(MakeLogFont(L"Arial", 0, 100)).weight(), QFont::Thin);

    CFont point;
    // CreatePointFont counts in tenths of a point, so 90 is 9 pt, and 9 * 96 / 72 gives the 12
    // pixels.
    point.CreatePointFont(90, L"MS Shell Dlg");  // 9 pt at 96 dpi = 12 px
    EXPECT_EQ(tzwin::GetQFont(point).pixelSize(), 12);
}
