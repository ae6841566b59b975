/*
 * Draws the face of an order button as two lines of text, each centred across the button, in one
 * font and in a colour picked from the button's state. Without a device context it draws nothing.
 */
#include "CTabVeneerBtn.h"

#include <algorithm>
#include <cstdlib>

#include "TradeDraw.h"

void CTabVeneerBtn::CustomDraw(CDC* pDC) {
    if (!pDC) return;
    CRect r;
    GetClientRect(&r);
    r.top += 6;
    r.bottom -= 3;
    const COLORREF colour =
        IsButtonEnabled() ? GetStateTextColor(GetState()) : GetDisabledTextColor();
    const LOGFONTW& font = GetLogFont();
    const std::wstring price = m_price.GetString(), action = m_action.GetString();
    SIZE s1 = MeasureTextGdiPlus(price, font.lfHeight, font.lfFaceName, font.lfWeight, pDC);
    SIZE s2 = MeasureTextGdiPlus(action, font.lfHeight, font.lfFaceName, font.lfWeight, pDC);
    // The measure is the text's outline; a line takes the font's whole height.
    const int line = std::abs((int)font.lfHeight) + 4;
    s1.cy = std::max<LONG>(s1.cy, line);
    s2.cy = std::max<LONG>(s2.cy, line);
    // In a client area 59 high the margins leave 50. With a font height of -16 each line takes 20
    // unless it measures higher, so half of 50 - 40 - 3, cut to 3, plus the top of 6 puts the
    // first line at 9.
    const int y1 = (int)((r.bottom - r.top - s1.cy - s2.cy - 3) * 0.5) + r.top;
    const int y2 = (int)((r.bottom - r.top - s1.cy - s2.cy - 3) * 0.5) + s1.cy + 5;
    const int x1 = (int)((r.right - r.left - s1.cx) * 0.5);
    const int x2 = (int)((r.right - r.left - s2.cx) * 0.5);
    DrawTextGdiPlus(price, CRect(x1, y1, r.right, y1 + s1.cy + 2), font.lfHeight, font.lfFaceName,
                    0, 0, font.lfWeight, pDC, colour);
    DrawTextGdiPlus(action, CRect(x2, y2, r.right, y2 + s2.cy + 2), font.lfHeight, font.lfFaceName,
                    0, 0, font.lfWeight, pDC, colour);
}
