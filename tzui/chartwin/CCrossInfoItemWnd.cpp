/*
 * Paints the rows of a cross-hair item from the values held in a lua_calculator. SetCalculator
 * stores the calculator and invalidates the window; OnPaint then asks ValueText for each row's
 * text and looks the number up again to choose its colour. A value the calculator lacks leaves its
 * place blank.
 */
#include "CCrossInfoItemWnd.h"

#include "ChartColors.h"
#include "ChartFormats.h"
#include "CWidgetSkin.h"
#include "TzCfg.h"
#include "XXXMS_MEMDC.h"

#include <tzbase/CodePage.h>

#include <cstdio>

BEGIN_MESSAGE_MAP(CCrossInfoItemWnd, CWnd)
END_MESSAGE_MAP()

CCrossInfoItemWnd::CCrossInfoItemWnd(std::vector<Row> rows) : m_rows(std::move(rows)) {}

// Callers get a clone, so changing it does not alter what is shown until it is handed back through
// SetCalculator.
std::shared_ptr<lua_calculator> CCrossInfoItemWnd::GetCalculator() const {
    return m_calc ? m_calc->clone() : create_lua_calculator();
}

void CCrossInfoItemWnd::SetCalculator(std::shared_ptr<lua_calculator> calc) {
    m_calc = std::move(calc);
    if (GetSafeHwnd()) Invalidate(TRUE);
}

std::wstring CCrossInfoItemWnd::ValueText(const Row& row) const {
    if (!m_calc) return {};
    double d = 0;
    int64_t i = 0;
    const bool isDouble = m_calc->get(row.variable, d);
    // The integer lookup runs only when the double one fails. An integer is kept in i as well, so
    // dates and times are formatted without a detour through double.
    const bool isInt = !isDouble && m_calc->get(row.variable, i);
    if (!isDouble && !isInt) return {};
    if (isInt) d = static_cast<double>(i);
    char buf[64];
    switch (row.format) {
        case Format::Date:
            return tzbase::Utf8ToWide(FormatDateYMD(isInt ? i : static_cast<int64_t>(d)));
        case Format::Time:
            return tzbase::Utf8ToWide(FormatTimeHM(isInt ? i : static_cast<int64_t>(d)));
        case Format::Price:
            std::snprintf(buf, sizeof buf, "%.2f", d);
            break;
        case Format::Percent:
            std::snprintf(buf, sizeof buf, "%.2f%%", d);
            break;
        case Format::Whole:
            std::snprintf(buf, sizeof buf, "%.0f", d);
            break;
        case Format::Amount:
            // Large amounts are shortened by size, whatever their sign: 250000000 becomes 2.50亿,
            // 123456 becomes 12万 and 9999 stays 9999. Rounding comes after the choice of unit, so
            // 99999999 reads 10000万.
            if (d >= 1e8 || d <= -1e8)
                std::snprintf(buf, sizeof buf, "%.2f亿", d / 1e8);
            else if (d >= 1e4 || d <= -1e4)
                std::snprintf(buf, sizeof buf, "%.0f万", d / 1e4);
            else
                std::snprintf(buf, sizeof buf, "%.0f", d);
            break;
    }
    return tzbase::Utf8ToWide(buf);
}

BOOL CCrossInfoItemWnd::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CCrossInfoItemWnd::OnPaint() {
    CPaintDC dc(this);
    CRect c;
    GetClientRect(&c);
    XXXMS_MEMDC mem(&dc, c);
    // This fill has to cover the whole client area because OnEraseBkgnd leaves the background
    // alone.
    mem.FillSolidRect(&c, GetChartColorBg8());
    TzCfg cfg;
    const COLORREF text = cfg.GetColor("T1");
    const COLORREF up = cfg.GetColor("T3"), down = cfg.GetColor("T2");
    // The dialog is 80 pixels wide: a label and its value share a row in a small font.
    LOGFONTW lf = CWidgetSkin::FontStyle(5);
    // A negative height asks for the character height in pixels, not the cell height.
    lf.lfHeight = -11;
    Gdiplus::Graphics g(mem.GetSafeHdc());
    Gdiplus::Font font(mem.GetSafeHdc(), &lf);
    Gdiplus::StringFormat left(Gdiplus::StringFormatFlagsNoWrap);
    left.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    Gdiplus::StringFormat right(Gdiplus::StringFormatFlagsNoWrap);
    right.SetAlignment(Gdiplus::StringAlignmentFar);
    right.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    Gdiplus::SolidBrush labelBrush(CWidgetSkin::ToGdi(text));
    int y = c.top + 2;
    for (const Row& row : m_rows) {
        const Gdiplus::RectF box(
            static_cast<Gdiplus::REAL>(c.left + 3), static_cast<Gdiplus::REAL>(y),
            static_cast<Gdiplus::REAL>(c.Width() - 6), static_cast<Gdiplus::REAL>(kRowHeight));
        const std::wstring value = ValueText(row);
        // A date row has no label drawn; its value takes the label's place at the left.
        const bool dateOnly = row.format == Format::Date;
        if (!dateOnly) g.DrawString(row.label, -1, &font, box, &left, &labelBrush);
        COLORREF ink = text;
        double d = 0;
        // Zero, or a variable that cannot be read as a double, keeps the normal text colour.
        if (row.signColour && m_calc && m_calc->get(row.variable, d))
            ink = d > 0 ? up : d < 0 ? down : text;
        Gdiplus::SolidBrush valueBrush(CWidgetSkin::ToGdi(ink));
        g.DrawString(value.c_str(), -1, &font, box, dateOnly ? &left : &right, &valueBrush);
        // Rows start 2 pixels down, and RowsHeight adds 4 in all: five rows end at 2 + 85 = 87 of
        // 89 pixels.
        y += kRowHeight;
    }
}

// The parent is told that its caption was pressed, which makes Windows start its own move loop.
// The message is posted, so that loop begins after this handler has returned.
void CCrossInfoItemWnd::OnLButtonDown(UINT nFlags, CPoint point) {
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
    CWnd::OnLButtonDown(nFlags, point);
}
