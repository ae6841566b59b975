/*
 * Paints chart panes onto a device context, with Draw choosing the pane's method from its kind.
 * The helpers here supply what panes share: pens, frames, grid lines, scale labels and marker
 * images. Solid lines reuse the one pen object pPen, whose GDI pen is rebuilt for each line or for
 * each BeginPen and EndPen pair. Those pairs also share a single slot for the pen they replace, so
 * they cannot be nested. The frame and scale helpers place n + 1 rows, or three for an indicator,
 * by a common spacing formula, which keeps lines and labels of equal areas aligned.
 */
#include "CDrawEngine.h"

#include "ChartColors.h"
#include "ChartFormats.h"
#include "ChartPaint.h"

#include "CImageOpt.h"
#include "CWidgetSkin.h"
#include "TzCfg.h"

#include <algorithm>
#include <set>
#include <vector>

using chartpaint::Px;

CDrawEngine::CDrawEngine() {
    // Holds no GDI pen yet; BeginPen and PenLine create one in the style and colour they need. The
    // fall and rise brushes, by contrast, take their colours once, here.
    pPen = new CPen();
    pNullBrush = new CBrush();
    pNullBrush->CreateStockObject(NULL_BRUSH);
    pFallBrush = new CBrush(GetChartColorK8());
    pRiseBrush = new CBrush(GetChartColorK7());
}

CDrawEngine::~CDrawEngine() {
    Release();
}

// Can run more than once, because the pointers are cleared and deleting null does nothing. The
// drawing helpers need pPen, so none of them may follow. pOldPen and pOldBrush are only forgotten,
// since they belong to the device context.
void CDrawEngine::Release() {
    delete pPen;
    delete pFallBrush;
    delete pRiseBrush;
    delete pNullBrush;
    pPen = nullptr;
    pFallBrush = nullptr;
    pRiseBrush = nullptr;
    pNullBrush = nullptr;
    pOldPen = nullptr;
    pOldBrush = nullptr;
    for (Gdiplus::Image* img : m_skinMarks) CImageOpt::DelImage(img);
    m_skinMarks.clear();
    m_skinMarksLoaded = false;
}

// Prefers the record's own images when it has at least four, and otherwise loads the skin's on
// first use and keeps them until Release. The returned reference is to one of these two lists, so
// it must not be held past a Release or a change of the record.
const std::vector<Gdiplus::Image*>& CDrawEngine::MarkImages(const DrawDisplayInfo& d) {
    if (d.vecMarkImages.size() >= 4) return d.vecMarkImages;
    if (!m_skinMarksLoaded) {
        // In the order of the display record: each arrow points from its label to the bar.
        m_skinMarksLoaded = true;
        const TMaxMinIcon icon = TzCfg().GetMaxMinIcon();
        for (const std::string* path :
             {&icon.leftup, &icon.rightup, &icon.rightdown, &icon.leftdown})
            m_skinMarks.push_back(
                path->empty() ? nullptr : CImageOpt::AddImage(CWidgetSkin::ImagePath(*path)));
    }
    return m_skinMarks;
}

bool CDrawEngine::Draw(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc) {
    // The pane and the context are checked here for all kinds, while `contexts` is handed on
    // unchecked. An unknown kind reports false and draws nothing.
    if (!pane || !dc) return false;
    switch (kind) {
        case DrawContext::Kline:
            return DrawKlinePane(contexts, pane, kind, dc);
        case DrawContext::MinPrice:
            return DrawMinPricePane(contexts, pane, kind, dc);
        case DrawContext::KlineMa:
            return DrawKlineMaPane(contexts, pane, kind, dc);
        case DrawContext::KlineBoll:
            return DrawKlineBollPane(contexts, pane, kind, dc);
        case DrawContext::Vol:
            return DrawVolPane(contexts, pane, kind, dc);
        case DrawContext::Macd:
            return DrawMacdPane(contexts, pane, kind, dc);
        case DrawContext::Kdj:
            return DrawKdjPane(contexts, pane, kind, dc);
        case DrawContext::Rsi:
            return DrawRsiPane(contexts, pane, kind, dc);
        case DrawContext::Cr:
            return DrawCrPane(contexts, pane, kind, dc);
        case DrawContext::Psy:
            return DrawPsyPane(contexts, pane, kind, dc);
        case DrawContext::Wr:
            return DrawWrPane(contexts, pane, kind, dc);
        case DrawContext::Dma:
            return DrawDmaPane(contexts, pane, kind, dc);
        case DrawContext::Trix:
            return DrawTrixPane(contexts, pane, kind, dc);
        case DrawContext::Bias:
            return DrawBiasPane(contexts, pane, kind, dc);
        case DrawContext::Brar:
            return DrawBrarPane(contexts, pane, kind, dc);
        case DrawContext::Cci:
            return DrawCciPane(contexts, pane, kind, dc);
        case DrawContext::Dmi:
            return DrawDmiPane(contexts, pane, kind, dc);
        case DrawContext::MinAvgLine:
            // This method and DrawDateAxis take no kind, and their panes are tested here for a
            // width or height of zero or less.
            return CRect(*pane).IsRectEmpty() ? false : DrawMinAverageLine(contexts, pane, dc);
        case DrawContext::MinVol:
            return DrawMinVolume(contexts, pane, kind, dc);
        case DrawContext::MinMacd:
            return DrawMinMacdPane(contexts, pane, kind, dc);
        case DrawContext::MinKdj:
            return DrawMinKdjPane(contexts, pane, kind, dc);
        case DrawContext::MinRsi:
            return DrawMinRsiPane(contexts, pane, kind, dc);
        case DrawContext::MinCr:
            return DrawMinCrPane(contexts, pane, kind, dc);
        case DrawContext::MinPsy:
            return DrawMinPsyPane(contexts, pane, kind, dc);
        case DrawContext::MinWr:
            return DrawMinWrPane(contexts, pane, kind, dc);
        case DrawContext::MinDma:
            return DrawMinDmaPane(contexts, pane, kind, dc);
        case DrawContext::MinTrix:
            return DrawMinTrixPane(contexts, pane, kind, dc);
        case DrawContext::MinBias:
            return DrawMinBiasPane(contexts, pane, kind, dc);
        case DrawContext::MinBrar:
            return DrawMinBrarPane(contexts, pane, kind, dc);
        case DrawContext::MinCci:
            return DrawMinCciPane(contexts, pane, kind, dc);
        case DrawContext::MinDmi:
            return DrawMinDmiPane(contexts, pane, kind, dc);
        case DrawContext::DateAxis:
            return CRect(*pane).IsRectEmpty() ? false : DrawDateAxis(contexts, pane, dc);
        case DrawContext::MinTimeAxis:
            return DrawMinTimeAxis(contexts, pane, kind, dc);
        default:
            return false;
    }
}

// ---- Pens ----------------------------------------------------------------------------------

void CDrawEngine::BeginPen(CDC* dc, int style, COLORREF clr) {
    pPen->DeleteObject();
    pPen->CreatePen(style, 1, clr);
    pOldPen = dc->SelectObject(pPen);
}

void CDrawEngine::EndPen(CDC* dc) {
    // The old pen goes back first, since GDI does not delete a pen that is still selected into a
    // context.
    dc->SelectObject(pOldPen);
    pPen->DeleteObject();
}

// Builds, uses and drops a pen for one line. The previous pen is kept in a local variable, so
// pOldPen is left alone. LineTo leaves out the end pixel (x2, y2).
void CDrawEngine::PenLine(CPen* pen, CDC* dc, int style, COLORREF clr, int x1, int y1, int x2,
                          int y2) {
    if (!pen || !dc) return;
    pen->DeleteObject();
    pen->CreatePen(style, 1, clr);
    CPen* old = dc->SelectObject(pen);
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
    dc->SelectObject(old);
    pen->DeleteObject();
}

// Uses the caller's pen object, unlike DrawSolidLine. GDI draws PS_DOT only with pens one pixel
// wide, which is the width PenLine creates.
void CDrawEngine::DrawDotLine(float x1, float y1, float x2, float y2, CDC* dc, CPen* pen,
                              COLORREF clr) {
    PenLine(pen, dc, PS_DOT, clr, Px(x1), Px(y1), Px(x2), Px(y2));
}

void CDrawEngine::DrawSolidLine(float x1, float y1, float x2, float y2, CDC* dc, COLORREF clr) {
    PenLine(pPen, dc, PS_SOLID, clr, Px(x1), Px(y1), Px(x2), Px(y2));
}

// Draws with whatever pen the context has selected, so the caller sets it up beforehand.
void DrawSegment(float x1, float y1, float x2, float y2, CDC* dc) {
    if (!dc) return;
    dc->MoveTo(Px(x1), Px(y1));
    dc->LineTo(Px(x2), Px(y2));
}

// ---- Frames and value scales -----------------------------------------------------------------

void CDrawEngine::ClearTitleStrip(RECT strip, CDC* dc, int flag) {
    if (!dc) return;
    // Reaches beyond the strip on three sides: with a flag, a strip from x = 100 to 500 is cleared
    // from 90 to 573, and without one from 20. FillRect leaves out the bottom row, so a frame line
    // at strip.bottom is not erased.
    CRect rc(strip.left - (flag ? 10 : 80), strip.top - 5, strip.right + 73, strip.bottom);
    CBrush brush(GetChartColorBg2());
    dc->FillRect(&rc, &brush);
}

void CDrawEngine::DrawIndicatorFrame(CPen* pen, RECT pane, CDC* dc) {
    if (!pen || !dc) return;
    const COLORREF clr = GetChartColorLine();
    ClearTitleStrip(RECT{pane.left, pane.top - 15, pane.right, pane.top}, dc, 1);
    PenLine(pen, dc, PS_SOLID, clr, pane.left, pane.top, pane.left, pane.bottom);
    PenLine(pen, dc, PS_SOLID, clr, pane.right, pane.top, pane.right, pane.bottom);
    PenLine(pen, dc, PS_SOLID, clr, pane.left, pane.top, pane.right, pane.top);
    PenLine(pen, dc, PS_SOLID, clr, pane.left, pane.bottom, pane.right, pane.bottom);
    const float y0 = static_cast<float>(pane.top) + 5;
    // Works out to half the distance from y0 to the bottom. With top 100 and bottom 207, y0 is 105
    // and the spacing (102 - 2) * 0.5 + 1 = 51, giving rows 105, 156 and 207.
    const float spacing = ((static_cast<float>(pane.bottom) - y0) - 2) * 0.5f + 1;
    for (int i = 0; i < 3; ++i) {
        const int y = Px(y0 + static_cast<float>(i) * spacing);
        PenLine(pen, dc, PS_SOLID, clr, pane.left, y, pane.right, y);
    }
}

void CDrawEngine::DrawKlineFrame(CPen* pen, RECT pane, CDC* dc, int n) {
    if (!pen || !dc || n < 0) return;
    const COLORREF clr = GetChartColorLine();
    ClearTitleStrip(RECT{pane.left, pane.top - 15, pane.right, pane.top}, dc, 1);
    PenLine(pen, dc, PS_SOLID, clr, pane.left, pane.top, pane.left, pane.bottom);
    PenLine(pen, dc, PS_SOLID, clr, pane.right, pane.top, pane.right, pane.bottom);
    PenLine(pen, dc, PS_SOLID, clr, pane.left, pane.top, pane.right, pane.top);
    PenLine(pen, dc, PS_SOLID, clr, pane.left, pane.bottom, pane.right, pane.bottom);
    const float y0 = static_cast<float>(pane.top) + 18;
    const float fn = static_cast<float>(n);
    // The rows keep 18 pixels clear at top and bottom. For a pane from 100 to 336 and n = 4, the
    // spacing is (200 - 4) / 4 + 1 = 50 and the rows run from 118 to 318. With n = 0 the division
    // is skipped and one row is drawn at y0.
    const float spacing = n > 0 ? (((static_cast<float>(pane.bottom) - 18) - y0) - fn) / fn + 1 : 0;
    for (int i = 0; i <= n; ++i) {
        const int y = Px(y0 + static_cast<float>(i) * spacing);
        PenLine(pen, dc, PS_SOLID, clr, pane.left, y, pane.right, y);
    }
}

bool CDrawEngine::DrawTipFrame(RECT pane, CDC* dc) {
    if (!dc) return true;
    BeginPen(dc, PS_SOLID, GetChartColorBorder());
    // Rectangle also fills its inside with the selected brush; the null brush leaves what is
    // already painted there.
    pOldBrush = dc->SelectObject(pNullBrush);
    // Rectangle leaves out its right and bottom edges, so the + 1 puts the lower border on row
    // pane.bottom.
    dc->Rectangle(pane.left - 10, pane.top - 5, pane.right + 73, pane.bottom + 1);
    dc->SelectObject(pOldBrush);
    EndPen(dc);
    return true;
}

// Labels the middle and the top of the range; the bottom value gets no label. A range from 20 to
// 80 gives 50 halfway down and 80 at the pane's top, both as whole numbers because the range spans
// at least 10.
void DrawValueLabels(RECT pane, CDC* dc, double topValue, double bottomValue) {
    if (!dc) return;
    const int h = pane.bottom - pane.top;
    // Whole numbers only where the range is wide enough for them to mean something; a narrow
    // range (TRIX, MACD, BIAS around 1) keeps two decimals.
    const bool whole = topValue >= 1 && topValue - bottomValue >= 10;
    std::vector<TextItemSpec> items;
    for (int i = 1; i <= 2; ++i) {
        // In a pane lower than 24 pixels the two labels would crowd each other, so only the top
        // one is kept.
        if (i == 1 && h < 24) continue;
        const double value = (topValue - bottomValue) * 0.5 * i + bottomValue;
        const std::wstring text =
            whole ? FormatInt(Px(value)) : FormatFloat2(static_cast<float>(value));
        const float y = (static_cast<float>(h - 2) * 0.5f + 1) * static_cast<float>(2 - i) +
                        static_cast<float>(pane.top);
        items.push_back(chartpaint::MakeText(text, GetChartColorT1(),
                                             static_cast<float>(pane.right + 10), y, 100, 20));
    }
    chartpaint::PaintTexts(dc, items, chartpaint::Shift::HalfAndSixth);
}

// Appends the labels to the item's text group instead of painting them. Row i counts values from
// the bottom and positions from the top: with 100 to 110, n = 4 and a height of 200, i = 0 is 100
// at rc.top + 200 and i = 4 is 110 at rc.top. DrawHGrid spaces its lines the same way, so equal
// areas and n match.
void AddPriceScaleLabels(const std::shared_ptr<CDrawItem>& item, RECT rc, float topValue,
                         float bottomValue, int n) {
    if (!item || n + 1 <= 0) return;
    const float fn = static_cast<float>(n);
    const float valueStep = n > 0 ? (topValue - bottomValue) / fn : 0;
    const float spacing = n > 0 ? (static_cast<float>(rc.bottom - rc.top) - fn) / fn + 1 : 0;
    // Rows too close for their labels are labelled every k-th, from the top down.
    LOGFONTW font;
    LoadChartFont(&font);
    const int k = chartpaint::ScaleRowStep(spacing, font);
    for (int i = 0; i <= n; ++i) {
        // Counting from n keeps the top row labelled: with n = 4 and k = 2, rows 4, 2 and 0 get a
        // label.
        if ((n - i) % k != 0) continue;
        const std::wstring text =
            FormatPriceOfCurObj(bottomValue + static_cast<float>(i) * valueStep, "fmt_price");
        item->textGroup.vecLabels.push_back(chartpaint::MakeText(
            text, GetChartColorT1(), static_cast<float>(rc.right + 10),
            static_cast<float>(rc.top) + static_cast<float>(n - i) * spacing, 73, 20));
    }
}

// Makes a one-pixel border from two fills, so a 10 by 6 box has an 8 by 4 inside. A fill colour
// with transparency would blend with the border colour beneath it. The brush is left set to the
// fill colour.
void FillBorderedBox(Gdiplus::Graphics* g, Gdiplus::SolidBrush* brush, Gdiplus::ARGB fill,
                     Gdiplus::ARGB border, float x, float y, float width, float height) {
    if (!g || !brush) return;
    brush->SetColor(Gdiplus::Color(border));
    g->FillRectangle(brush, x, y, width, height);
    brush->SetColor(Gdiplus::Color(fill));
    g->FillRectangle(brush, x + 1, y + 1, width - 2, height - 2);
}

// ---- Horizontal grid ---------------------------------------------------------------------------

void CDrawEngine::DrawHGrid(CPen* pen, RECT pane, CDC* dc, int n) {
    if (!pen || !dc || n + 1 <= 0) return;
    const COLORREF clr = GetChartColorLine();
    const float top = static_cast<float>(pane.top);
    const float fn = static_cast<float>(n);
    const float spacing = n > 0 ? ((static_cast<float>(pane.bottom) - top) - fn) / fn + 1 : 0;
    for (int i = 0; i <= n; ++i) {
        const int y = Px(static_cast<float>(i) * spacing + top);
        PenLine(pen, dc, PS_SOLID, clr, pane.left, y, pane.right, y);
    }
}
