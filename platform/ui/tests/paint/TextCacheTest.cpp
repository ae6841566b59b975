// Text drawn from the cache of laid-out lines gives the same pixels as text laid out anew on every
// call: the same cells drawn twice, then again with other fonts, colours, flags and texts.
#include "PaintTestSupport.h"

#include <tzwin/CDC.h>
#include <tzwin/Gdiplus.h>
#include <tzwin/private/TextLayoutCache.h>
#include <tzwin/private/TextPixelCache.h>

#include <QImage>
#include <QPainter>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

using painttest::MemoryDC;
using tzwin::TextLayoutCache;
using tzwin::TextPixelCache;

namespace {

constexpr int kCellW = 150;
constexpr int kCellH = 44;

const wchar_t* const kTexts[] = {
    L"1234.56",
    L"黄金T+D",
    L"Au(T+D) 白银 +0.35%",
    L"&File && Edit",
    L"tab\there\tand",
    L"one two three four five six seven",
    L"a very long text that must be cut at the end",
    L"C:\\quotes\\history\\au9999.csv",
    L"",
    L"  lead and trail  ",
    L"עברית abc 123",
    L"line one\nline two\r\nthree",
};

const UINT kFormats[] = {
    DT_LEFT | DT_SINGLELINE | DT_VCENTER,
    DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX,
    DT_CENTER | DT_WORDBREAK,
    DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS,
    DT_LEFT | DT_EXPANDTABS | DT_HIDEPREFIX,
    DT_LEFT | DT_SINGLELINE | DT_PATH_ELLIPSIS,
    DT_RIGHT | DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP,
};

struct FontCase {
    const wchar_t* face;
    LONG height;
    LONG weight;
    BYTE italic;
    BYTE underline;
    BYTE quality;
};

// Plain, bold, italic, a cell height, unsmoothed, underlined (drawn as text), and one too large for
// Qt's glyph cache (drawn as outlines).
const FontCase kFonts[] = {
    {L"Microsoft YaHei", -12, FW_NORMAL, 0, 0, DEFAULT_QUALITY},
    {L"微软雅黑", -12, FW_BOLD, 0, 0, DEFAULT_QUALITY},
    {L"Tahoma", -13, FW_NORMAL, 1, 0, DEFAULT_QUALITY},
    {L"SimSun", 20, FW_NORMAL, 0, 0, DEFAULT_QUALITY},
    {L"Microsoft YaHei", -12, FW_NORMAL, 0, 0, NONANTIALIASED_QUALITY},
    {L"Arial", -14, FW_NORMAL, 0, 1, DEFAULT_QUALITY},
    {L"Microsoft YaHei", -70, FW_NORMAL, 0, 0, DEFAULT_QUALITY},
};

void MakeFont(CFont* font, const FontCase& f) {
    LOGFONTW lf{};
    lf.lfHeight = f.height;
    lf.lfWeight = f.weight;
    lf.lfItalic = f.italic;
    lf.lfUnderline = f.underline;
    lf.lfQuality = f.quality;
    wcsncpy(lf.lfFaceName, f.face, LF_FACESIZE - 1);
    font->CreateFontIndirect(&lf);
}

// Renders paint into a fresh image, with the cache on or off (off: every call lays its text out
// and draws it through QPainter::drawText, as before there was a cache).
QImage Render(int width, int height, bool cached, const std::function<void(CDC&)>& paint) {
    TextLayoutCache::SetEnabled(cached);
    MemoryDC m(width, height, RGB(250, 250, 245));
    paint(m.dc);
    QImage image = m.Image().copy();
    TextLayoutCache::SetEnabled(true);
    return image;
}

// Where two images differ: the first pixel and the count, or "" when they are the same.
std::string Difference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return "sizes differ";
    int count = 0;
    QPoint first;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y) && count++ == 0) first = QPoint(x, y);
        }
    }
    if (count == 0) return "";
    return std::to_string(count) + " pixels differ, first at " + std::to_string(first.x()) + "," +
           std::to_string(first.y()) + " (cell column " + std::to_string(first.x() / kCellW) +
           ", row " + std::to_string(first.y() / kCellH) + ")";
}

// How the cached renderings differ from the uncached one: the first (text not yet kept), the
// second (kept, drawn as text) and the third (drawn from its glyphs); "" when all match.
std::string CachedDifference(int width, int height, const std::function<void(CDC&)>& paint,
                             QImage* last = nullptr) {
    const QImage reference = Render(width, height, false, paint);
    const char* const names[] = {"first", "second", "third"};
    std::string out;
    for (const char* name : names) {
        QImage cached = Render(width, height, true, paint);
        std::string d = Difference(cached, reference);
        if (!d.empty() && out.empty()) out = std::string(name) + " drawing: " + d;
        if (last) *last = cached;
    }
    return out;
}

// Every text in every format, one cell each; pass changes the colours and the background mode.
void PaintCells(CDC& dc, CFont& font, int pass) {
    CFont* old = dc.SelectObject(&font);
    dc.SetBkMode(pass == 0 ? TRANSPARENT : OPAQUE);
    dc.SetBkColor(RGB(200, 230, 255));
    int row = 0;
    for (const wchar_t* text : kTexts) {
        int column = 0;
        for (UINT format : kFormats) {
            dc.SetTextColor(pass == 0 ? RGB(0, 0, 0) : RGB(200, 0, 40 * column));
            CRect cell(column * kCellW + 2, row * kCellH + 2, (column + 1) * kCellW - 2,
                       (row + 1) * kCellH - 2);
            dc.DrawText(text, -1, &cell, format);
            ++column;
        }
        ++row;
    }
    dc.SelectObject(old);
}

class TextCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        painttest::EnsureApp();
        TextLayoutCache::Clear();
    }
    void TearDown() override {
        TextLayoutCache::SetEnabled(true);
        TextPixelCache::SetEnabled(true);
    }
};

}  // namespace

TEST_F(TextCacheTest, DrawTextFromTheCacheMatchesLayingOutAnew) {
    const int width = kCellW * static_cast<int>(std::size(kFormats));
    const int height = kCellH * static_cast<int>(std::size(kTexts));
    int fontIndex = 0;
    // The cache is kept from font to font, so each font finds the lines of the one before.
    for (const FontCase& f : kFonts) {
        CFont font;
        MakeFont(&font, f);
        for (int pass = 0; pass < 2; ++pass) {
            QImage last;
            EXPECT_EQ(CachedDifference(
                          width, height, [&](CDC& dc) { PaintCells(dc, font, pass); }, &last),
                      "")
                << "font " << fontIndex << " pass " << pass;
            if (fontIndex == 0 && pass == 1) {
                painttest::SaveImage(last, QStringLiteral("text-cache-cells.png"));
            }
        }
        ++fontIndex;
    }
    EXPECT_GT(TextLayoutCache::Size(), 0u);
}

TEST_F(TextCacheTest, TextOutAndMeasuresMatchUnderOffsetsAndAlignments) {
    CFont font;
    MakeFont(&font, kFonts[0]);
    struct Case {
        POINT viewport;
        UINT align;
        int x, y;
        const wchar_t* text;
        UINT options;  // ExtTextOut options, or -1u for TextOut
    } cases[] = {
        {{0, 0}, TA_LEFT | TA_TOP, 4, 4, L"8899.01 黄金", ~0u},
        {{-3, 5}, TA_LEFT | TA_TOP, 0, 0, L"offscreen left", ~0u},
        {{7, -2}, TA_RIGHT | TA_BASELINE, 150, 30, L"-12.50%", ~0u},
        {{0, 0}, TA_CENTER | TA_BOTTOM, 80, 40, L"居中 centre", ~0u},
        {{2, 3}, TA_LEFT | TA_TOP, 10, 8, L"clipped text runs long", ETO_CLIPPED | ETO_OPAQUE},
        {{0, 0}, TA_LEFT | TA_TOP, 10, 8, L"", ETO_OPAQUE},
    };
    for (const Case& c : cases) {
        auto paint = [&](CDC& dc) {
            dc.SelectObject(&font);
            dc.SetViewportOrg(c.viewport.x, c.viewport.y);
            dc.SetTextAlign(c.align);
            dc.SetBkColor(RGB(255, 255, 0));
            dc.SetTextColor(RGB(0, 0, 160));
            const int n = static_cast<int>(std::wcslen(c.text));
            if (c.options == ~0u) {
                dc.TextOut(c.x, c.y, c.text, n);
            } else {
                CRect box(8, 6, 90, 30);
                dc.ExtTextOut(c.x, c.y, c.options, &box, c.text, n, nullptr);
            }
        };
        EXPECT_EQ(CachedDifference(160, 48, paint), "")
            << std::wstring(c.text).size() << " chars, viewport " << c.viewport.x;
    }

    // Measures are the same with and without the cache, and a changed font or box width is
    // measured anew.
    MemoryDC m(10, 10);
    CFont bold;
    MakeFont(&bold, kFonts[1]);
    const UINT calcFormats[] = {DT_CALCRECT | DT_WORDBREAK,
                                DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS};
    for (const wchar_t* text : kTexts) {
        for (CFont* f : {&font, &bold}) {
            m.dc.SelectObject(f);
            for (int width : {40, 60, 120}) {
                for (UINT format : calcFormats) {
                    TextLayoutCache::SetEnabled(false);
                    const CSize expected = m.dc.GetTextExtent(text, -1);
                    CRect calcExpected(0, 0, width, 0);
                    m.dc.DrawText(text, -1, &calcExpected, format);
                    TextLayoutCache::SetEnabled(true);
                    for (int time = 0; time < 3; ++time) {
                        EXPECT_EQ(m.dc.GetTextExtent(text, -1), expected);
                        CRect calc(0, 0, width, 0);
                        m.dc.DrawText(text, -1, &calc, format);
                        EXPECT_EQ(calc, calcExpected) << "width " << width;
                    }
                }
            }
        }
    }
}

TEST_F(TextCacheTest, MeasureStringFromTheCacheMatchesForEveryLayout) {
    using namespace Gdiplus;
    MemoryDC m(10, 10);
    Graphics g(m.dc.GetSafeHdc());
    LOGFONTW lf{};
    lf.lfHeight = -13;
    wcscpy(lf.lfFaceName, L"微软雅黑");
    Font font(m.dc.GetSafeHdc(), &lf);
    const wchar_t* const text = L"上海黄金交易所 行情 报价 延期合约  ";
    struct Case {
        SizeF size;
        INT flags;
        StringTrimming trimming;
        bool typographic;
    } cases[] = {
        {SizeF(0, 0), 0, StringTrimmingNone, false},
        {SizeF(60, 0), 0, StringTrimmingNone, false},
        {SizeF(90, 0), 0, StringTrimmingNone, false},
        {SizeF(90, 20), 0, StringTrimmingNone, false},
        {SizeF(90, 20), StringFormatFlagsLineLimit, StringTrimmingNone, false},
        {SizeF(90, 40), StringFormatFlagsNoWrap, StringTrimmingEllipsisCharacter, false},
        {SizeF(90, 40), StringFormatFlagsNoWrap, StringTrimmingEllipsisPath, false},
        {SizeF(0, 0), StringFormatFlagsMeasureTrailingSpaces, StringTrimmingNone, false},
        {SizeF(90, 0), 0, StringTrimmingNone, true},
    };
    for (const Case& c : cases) {
        StringFormat format(c.typographic ? StringFormat::GenericTypographic() : nullptr);
        format.SetFormatFlags(c.flags);
        format.SetTrimming(c.trimming);
        auto measure = [&](INT* fitted, INT* lines) {
            SizeF size;
            g.MeasureString(text, -1, &font, c.size, &format, &size, fitted, lines);
            return std::make_pair(size.Width, size.Height);
        };
        TextLayoutCache::SetEnabled(false);
        INT fitted = 0, lines = 0;
        const auto expected = measure(&fitted, &lines);
        TextLayoutCache::SetEnabled(true);
        for (int time = 0; time < 3; ++time) {
            INT f = 0, l = 0;
            EXPECT_EQ(measure(&f, &l), expected)
                << "layout " << c.size.Width << "x" << c.size.Height;
            EXPECT_EQ(f, fitted);
            EXPECT_EQ(l, lines);
        }
    }
}

TEST_F(TextCacheTest, DrawStringFromTheCacheMatchesAtFractionalPositions) {
    using namespace Gdiplus;
    struct Case {
        RectF layout;
        StringAlignment align;
        INT flags;
        StringTrimming trimming;
        REAL dx, dy;  // world translation
        REAL angle;   // world rotation (drawn as text)
        const wchar_t* text;
    } cases[] = {
        {RectF(3.3f, 4.7f, 140, 30), StringAlignmentNear, 0, StringTrimmingNone, 0, 0, 0,
         L"开盘 1234.56"},
        {RectF(-2.6f, 10.2f, 120, 0), StringAlignmentCenter, 0, StringTrimmingNone, 0.5f, 0.25f, 0,
         L"上海黄金交易所 行情 报价 延期"},
        {RectF(10, 10, 0, 0), StringAlignmentFar, 0, StringTrimmingNone, 100.3f, 1.1f, 0,
         L"right of 110.3"},
        {RectF(5, 5, 60, 20), StringAlignmentNear, StringFormatFlagsNoWrap,
         StringTrimmingEllipsisCharacter, 0, 0, 0, L"上海黄金交易所延期合约"},
        {RectF(20, 20, 100, 40), StringAlignmentNear, 0, StringTrimmingNone, 0, 0, 15, L"turned"},
    };
    LOGFONTW lf{};
    lf.lfHeight = -13;
    lf.lfWeight = FW_NORMAL;
    wcscpy(lf.lfFaceName, L"微软雅黑");
    for (const Case& c : cases) {
        auto paint = [&](CDC& dc) {
            Graphics g(dc.GetSafeHdc());
            Font font(dc.GetSafeHdc(), &lf);
            SolidBrush ink(Color(255, 20, 40, 120));
            StringFormat format;
            format.SetAlignment(c.align);
            format.SetFormatFlags(c.flags);
            format.SetTrimming(c.trimming);
            g.SetTextRenderingHint(TextRenderingHintAntiAlias);
            g.TranslateTransform(c.dx, c.dy);
            g.RotateTransform(c.angle);
            g.DrawString(c.text, -1, &font, c.layout, &format, &ink);
        };
        EXPECT_EQ(CachedDifference(200, 80, paint), "")
            << "layout x " << c.layout.X << " translation " << c.dx;
    }
}

TEST_F(TextCacheTest, DrawStringMatchesWhereTheTextStartsLeftOfTheDevice) {
    // Qt cuts the pen point to 1/64 pixel toward zero; left of the device edge that is rightward,
    // so every glyph must be placed from the cut point, not cut on its own.
    using namespace Gdiplus;
    LOGFONTW lf{};
    lf.lfHeight = -12;
    wcscpy(lf.lfFaceName, L"Microsoft YaHei");
    for (int step = 0; step < 48; ++step) {
        const REAL x = -4.0f - step * 0.0131f;
        auto paint = [&](CDC& dc) {
            Graphics g(dc.GetSafeHdc());
            Font font(dc.GetSafeHdc(), &lf);
            SolidBrush ink(Color(255, 0, 0, 0));
            g.DrawString(L"1111.11 8888", -1, &font, PointF(x, 2.5f),
                         StringFormat::GenericTypographic(), &ink);
        };
        EXPECT_EQ(CachedDifference(90, 20, paint), "") << "x " << x;
    }
}

TEST_F(TextCacheTest, KeepsTextsSeenTwiceUpToItsBoundAndLaysOutAgainWhatItDropped) {
    MemoryDC m(120, 30);
    CFont font;
    MakeFont(&font, kFonts[0]);
    m.dc.SelectObject(&font);
    // A text is kept from the second time it is measured.
    const CSize first = m.dc.GetTextExtent(L"first 1.00", -1);
    EXPECT_EQ(TextLayoutCache::Size(), 0u);
    EXPECT_EQ(m.dc.GetTextExtent(L"first 1.00", -1), first);
    EXPECT_EQ(TextLayoutCache::Size(), 1u);
    for (size_t i = 0; i < TextLayoutCache::kMaxEntries + 10; ++i) {
        const std::wstring text = std::to_wstring(i);
        m.dc.GetTextExtent(text.c_str(), -1);
        m.dc.GetTextExtent(text.c_str(), -1);
    }
    EXPECT_EQ(TextLayoutCache::Size(), TextLayoutCache::kMaxEntries);
    // The oldest entry went; the text is measured again the same.
    EXPECT_EQ(m.dc.GetTextExtent(L"first 1.00", -1), first);
}

TEST_F(TextCacheTest, AnotherThreadLaysItsTextOutItselfAndLeavesTheCacheAlone) {
    CFont font;
    MakeFont(&font, kFonts[0]);
    auto paint = [&](CDC& dc) {
        dc.SelectObject(&font);
        dc.SetBkMode(TRANSPARENT);
        CRect box(2, 2, 118, 26);
        dc.DrawText(L"黄金 1234.56", -1, &box, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
    };
    const QImage reference = Render(120, 28, false, paint);
    for (int time = 0; time < 3; ++time) Render(120, 28, true, paint);
    const std::size_t kept = TextLayoutCache::Size();
    ASSERT_GT(kept, 0u);

    // A worker painting the same text into a memory device of its own.
    QImage painted;
    bool inUse = true;
    std::thread worker([&] {
        inUse = TextLayoutCache::InUse();
        MemoryDC m(120, 28, RGB(250, 250, 245));
        for (int time = 0; time < 3; ++time) {
            m.dc.SelectObject(&font);
            m.dc.SetBkMode(TRANSPARENT);
            m.dc.GetTextExtent(L"worker 1.00", -1);
        }
        paint(m.dc);
        painted = m.Image().copy();
    });
    worker.join();
    EXPECT_FALSE(inUse);
    EXPECT_EQ(Difference(painted, reference), "");
    EXPECT_EQ(TextLayoutCache::Size(), kept);
}

namespace {

// A device that draws text straight into its pixels where it can, beside one with the same clip
// whose painter blends every glyph (the kept pixels off while it paints).
// Either over a memory bitmap or lent a window-like painter (moved, clipped) on an RGB32 image.
class DevicePair {
public:
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 120;

    // The clip: the rectangles' union, in device pixels.
    DevicePair(bool lent, std::initializer_list<QRect> area, CPoint origin) {
        QRegion clip;
        for (const QRect& r : area) clip += r;
        if (!lent) {
            CRgn rgn;
            tzwin::CreateFromQRegion(&rgn, clip);
            for (auto& m : m_memory) {
                m = std::make_unique<MemoryDC>(kWidth, kHeight);
                m->dc.SelectClipRgn(&rgn);
                m->dc.SetViewportOrg(origin.x, origin.y);
            }
            return;
        }
        // The painter moves by (7, 4); its clip is given in its coordinates.
        for (int i = 0; i < 2; ++i) {
            m_images[i] = QImage(kWidth, kHeight, QImage::Format_RGB32);
            m_images[i].fill(Qt::white);
            m_painters[i] = std::make_unique<QPainter>(&m_images[i]);
            m_painters[i]->translate(7, 4);
            m_painters[i]->setClipRegion(clip.translated(-7, -4));
            m_lent[i] = std::make_unique<CDC>();
            tzwin::AttachPainter(m_lent[i].get(), m_painters[i].get());
            m_lent[i]->SetViewportOrg(origin.x, origin.y);
        }
    }
    ~DevicePair() {
        for (auto& dc : m_lent) {
            if (dc) tzwin::DetachPainter(dc.get());
        }
    }
    // The painted device first: both then draw each line the same way, through drawText on its
    // first two drawings and from its glyph runs later.
    void Paint(const std::function<void(CDC&)>& paint) {
        TextPixelCache::SetEnabled(false);
        paint(m_lent[1] ? *m_lent[1] : m_memory[1]->dc);
        TextPixelCache::SetEnabled(true);
        paint(m_lent[0] ? *m_lent[0] : m_memory[0]->dc);
    }
    std::string Difference() const {
        return ::Difference(m_lent[0] ? m_images[0] : m_memory[0]->Image(),
                            m_lent[1] ? m_images[1] : m_memory[1]->Image());
    }

private:
    std::unique_ptr<MemoryDC> m_memory[2];
    QImage m_images[2];
    std::unique_ptr<QPainter> m_painters[2];
    std::unique_ptr<CDC> m_lent[2];
};

// Grid-like cells on alternating rows, the selected row moving with the round; then texts over
// two backgrounds, over a line, cut by their boxes, opaque, partly off the device, clipped.
void PaintGrid(CDC& dc, CFont& font, int round) {
    // Each once, so that both devices draw every line the same way in each round.
    const wchar_t* const texts[] = {
        L"1234.56", L"黄金T+D", L"-0.35%",  L"Au(T+D) 白银", L"8899.01",  L"0", L"  ", L"iiiWWW",
        L"550.10",  L"白银",    L"+12.00%", L"Ag(T+D)",      L"99999999", L"1", L"W",  L"mT+D 7"};
    const UINT formats[] = {DT_LEFT | DT_SINGLELINE | DT_VCENTER, DT_CENTER | DT_SINGLELINE,
                            DT_RIGHT | DT_SINGLELINE | DT_VCENTER, DT_RIGHT | DT_BOTTOM};
    CFont* old = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    for (int row = 0; row < 4; ++row) {
        const bool selected = row == round % 4;
        const COLORREF back =
            selected ? RGB(20, 60, 140) : (row % 2 ? RGB(235, 240, 250) : RGB(250, 250, 245));
        dc.FillSolidRect(0, row * 24, DevicePair::kWidth, 24, back);
        for (int col = 0; col < 4; ++col) {
            dc.SetTextColor(selected          ? RGB(255, 255, 255)
                            : (row + col) % 3 ? RGB(230, 40, 40)
                                              : RGB(20, 160, 60));
            CRect cell(col * 75 + 2, row * 24, (col + 1) * 75 - 2, (row + 1) * 24);
            dc.DrawText(texts[row * 4 + col], -1, &cell, formats[col]);
        }
    }
    dc.SetTextColor(RGB(0, 0, 0));
    dc.FillSolidRect(0, 96, 150, 24, RGB(255, 255, 255));
    dc.FillSolidRect(150, 96, 150, 24, RGB(255, 240, 200));
    CRect across(95, 96, 205, 120);
    dc.DrawText(L"跨越 1234.56", -1, &across, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    CPen pen(PS_SOLID, 1, RGB(120, 120, 120));
    CPen* oldPen = dc.SelectObject(&pen);
    dc.MoveTo(150, 108);
    dc.LineTo(200, 108);
    dc.SelectObject(oldPen);
    CRect lined(150, 96, 200, 120);
    dc.DrawText(L"线上 77", -1, &lined, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    CRect narrow(205, 98, 245, 118);
    dc.DrawText(L"a long text cut by its box", -1, &narrow, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(RGB(255, 255, 0));
    dc.TextOut(-6, 100, L"8899.01", 7);
    dc.SetBkMode(TRANSPARENT);
    CRect box(250, 98, 290, 118);
    dc.ExtTextOut(252, 100, ETO_CLIPPED | ETO_OPAQUE, &box, L"clipped 12.5", 12, nullptr);
    dc.SelectObject(old);
}

}  // namespace

// Text drawn again on a background of one colour is copied from pixels the raster engine drew
// before; the pictures must be those the engine draws from the same glyph runs, on the first
// drawings (laid out, then kept), the second from glyphs (pixels made) and later ones (copied), on
// a memory bitmap and through a lent painter, in one clip rectangle and in several (a grid's
// changed rows), with the fonts of the cache tests.
TEST_F(TextCacheTest, DirectTextDrawsWhatThePainterDraws) {
    struct Case {
        const char* name;
        bool lent;
        std::initializer_list<QRect> area;  // the clip, in device pixels
        CPoint origin;                      // the viewport origin
    } cases[] = {
        {"memory, whole device", false, {{0, 0, DevicePair::kWidth, DevicePair::kHeight}}, {0, 0}},
        {"memory, clip and origin", false, {{4, 3, 276, 107}}, {3, -2}},
        {"memory, rows", false, {{0, 5, 300, 20}, {0, 53, 300, 18}, {20, 94, 200, 30}}, {0, 0}},
        {"lent painter on RGB32", true, {{10, 6, 280, 110}}, {-2, 1}},
        {"lent painter, rows", true, {{10, 6, 280, 20}, {40, 50, 120, 60}}, {1, 2}},
    };
    for (const Case& c : cases) {
        // Not the largest font: Qt draws it as outlines, its pixels never copied, and not always
        // the same way from one drawing to the next.
        for (int fontIndex = 0; fontIndex + 1 < static_cast<int>(std::size(kFonts)); ++fontIndex) {
            const FontCase& f = kFonts[fontIndex];
            SCOPED_TRACE(std::string(c.name) + ", font " + std::to_string(fontIndex));
            TextLayoutCache::Clear();
            CFont font;
            MakeFont(&font, f);
            DevicePair pair(c.lent, c.area, c.origin);
            for (int round = 0; round < 5; ++round) {
                pair.Paint([&](CDC& dc) { PaintGrid(dc, font, round); });
                EXPECT_EQ(pair.Difference(), "") << "round " << round;
            }
            // Underlined text is drawn as text, never from glyphs.
            if (!f.underline) {
                EXPECT_GT(TextPixelCache::Bytes(), 0u);
            }
        }
    }
}

// Kept pixels are bounded; a line whose pixels went is drawn again the same.
TEST_F(TextCacheTest, KeepsTextPixelsUpToTheirBound) {
    CFont font;
    MakeFont(&font, {L"Microsoft YaHei", -56, FW_NORMAL, 0, 0, DEFAULT_QUALITY});  // 0.1 MB a line
    auto paint = [&](CDC& dc, int i) {
        dc.FillSolidRect(0, 0, 700, 110, RGB(250, 250, 245));
        dc.SelectObject(&font);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(20, 40, 120));
        const std::wstring text = L"bound " + std::to_wstring(i) + L" 8888";
        dc.TextOut(4, 4, text.c_str(), static_cast<int>(text.size()));
    };
    MemoryDC direct(700, 110);
    for (int i = 0; i < 260; ++i) {
        for (int time = 0; time < 3; ++time) paint(direct.dc, i);
        ASSERT_LE(TextPixelCache::Bytes(), TextPixelCache::kMaxBytes);
    }
    EXPECT_GT(TextPixelCache::Bytes(), TextPixelCache::kMaxBytes / 2);
    const QImage reference = Render(700, 110, false, [&](CDC& dc) { paint(dc, 0); });
    for (int time = 0; time < 3; ++time) {
        MemoryDC again(700, 110, RGB(250, 250, 245));
        paint(again.dc, 0);
        EXPECT_EQ(Difference(again.Image(), reference), "") << "time " << time;
    }
}
