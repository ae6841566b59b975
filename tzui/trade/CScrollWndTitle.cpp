#include "CScrollWndTitle.h"

#include <XXXMS_MEMDC.h>

#include <tzwin/CPaintDC.h>

#include "CTScrollWnd.h"
#include "TradeDraw.h"
#include "TzCfg.h"

BEGIN_MESSAGE_MAP(CScrollWndTitle, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CScrollWndTitle::OnPaint() {
    CPaintDC dc(this);
    CRect c;
    GetClientRect(&c);
    XXXMS_MEMDC mem(&dc, &c);
    mem.FillSolidRect(&c, 0xFFFFFF);
    const LOGFONTW font = TzCfg().GetFontStyle((EmFontStyle)3);
    // The titles stand on a line a little above the header's bottom; a box of the bare font
    // height would cut the tops of the glyphs.
    const int bottom = c.bottom - CTScrollWnd::kHeaderGap / 2;
    const struct {
        const wchar_t* text;
        int left, right;
    } titles[] = {{L"合约代码", 15, 90}, {L"止损", 92, 180}, {L"止盈", 180, 294}};
    for (int g = 0; g < 3; ++g) {
        const int x = c.left + m_dx + g * CTScrollWnd::kCellWidth;
        for (const auto& t : titles)
            DrawTextGdiPlus(t.text, CRect(x + t.left, c.top, x + t.right, bottom), font.lfHeight,
                            font.lfFaceName, 0, 2, 400, &mem, 0);
    }
}
