/*
 * Paints the column titles over a plain background, with each cell worked out afresh from the
 * current widths and scroll offset.
 */
#include "CTradeScrollWndTitle.h"

#include <XXXMS_MEMDC.h>

#include <tzwin/CPaintDC.h>

#include "TradeDraw.h"
#include "TzCfg.h"

BEGIN_MESSAGE_MAP(CTradeScrollWndTitle, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CRect CTradeScrollWndTitle::TitleRect(int i) const {
    if (i < 0 || i >= (int)m_titles.size()) return CRect();
    CRect c;
    GetClientRect(&c);
    int x = c.left + m_dx;
    // A title without a width counts as 0 wide. With widths 100 and 50 and m_dx = -20, title 1
    // runs from 80 to 130.
    for (int k = 0; k < i; ++k) x += k < (int)m_widths.size() ? m_widths[k] : 0;
    const int w = i < (int)m_widths.size() ? m_widths[i] : 0;
    const int shift = i == 4 ? 10 : 0;
    return CRect(x + shift, c.top, x + shift + w, c.bottom);
}

void CTradeScrollWndTitle::OnPaint() {
    CPaintDC dc(this);
    CRect c;
    GetClientRect(&c);
    XXXMS_MEMDC mem(&dc, &c);
    // OnEraseBkgnd paints nothing, so this fill must cover the whole client area.
    mem.FillSolidRect(&c, 0xF5F3F1);
    const LOGFONTW font = TzCfg().GetFontStyle((EmFontStyle)3);
    for (int i = 0; i < (int)m_titles.size(); ++i)
        DrawTextGdiPlus(m_titles[i].GetString(), TitleRect(i), font.lfHeight, font.lfFaceName, 0, 1,
                        400, &mem, 0);
}
