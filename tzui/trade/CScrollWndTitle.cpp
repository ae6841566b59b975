#include "CScrollWndTitle.h"

#include <XXXMS_MEMDC.h>

#include <tzwin/CPaintDC.h>

#include "CTScrollWnd.h"
#include "TradeDraw.h"
#include "TradeSkin.h"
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
    // The titles in the font of the codes and numbers under them, a little bolder.
    const LOGFONTW font = TradeSkin::Font("TradeSystem", "NormalFont");
    // The titles stand on a line a little above the header's bottom; a box of the bare font
    // height would cut the tops of the glyphs.
    const int bottom = c.bottom - CTScrollWnd::kHeaderGap / 2;
    const struct {
        const wchar_t* text;
        int left, right;
    } titles[] = {{L"合约代码", 15, CTScrollWnd::kStopLeft},
                  {L"止损", CTScrollWnd::kStopLeft, CTScrollWnd::kTakeLeft},
                  {L"止盈", CTScrollWnd::kTakeLeft, CTScrollWnd::kCellWidth}};
    for (int g = 0; g < 3; ++g) {
        const int x = c.left + m_dx + g * CTScrollWnd::kCellWidth;
        for (const auto& t : titles)
            DrawTextGdiPlus(t.text, CRect(x + t.left, c.top, x + t.right, bottom), font.lfHeight,
                            font.lfFaceName, 0, 2, 700, &mem, 0);
    }
}
