#include "TradeDraw.h"

#include <ReadableColour.h>

#include "TzCfg.h"

namespace {

// The font of layout style 2 (read once).
const LOGFONTW& ConfirmationFont() {
    static const LOGFONTW font = TzCfg().GetFontStyle((EmFontStyle)2);
    return font;
}

}  // namespace

std::vector<std::wstring>& ConfirmationLines() {
    static std::vector<std::wstring> lines;
    return lines;
}

COLORREF OrderActionColour(const std::wstring& action) {
    // The board's own action texts ("买多", "卖空") take the colours of opening long and short.
    if (action == L"开多" || action == L"买入" || action == L"买多") return TzCfg().GetColor("T3");
    if (action == L"开空" || action == L"卖出" || action == L"卖空") return TzCfg().GetColor("T2");
    // A close is drawn in the skin's text colour, which the dark skin makes a light grey: on the
    // box's white it takes the box's own black text instead.
    if (action == L"平仓" || action == L"卖平" || action == L"买平")
        return ReadableOn(TzCfg().GetColor("T1"), kConfirmationBack, RGB(0, 0, 0));
    return RGB(255, 0, 0);
}

void DrawOrderConfirmation(CDC* dc, int left, int top, int right, int bottom) {
    const auto& lines = ConfirmationLines();
    if (lines.size() < 4) return;
    const LOGFONTW& f = ConfirmationFont();
    const int y = (bottom - top) / 2 + top - 35;
    const RECT first{left + 60, y, right, y + 25};
    const int w1 = DrawTextGdiPlus(lines[0] + L" " + lines[1], first, f.lfHeight, f.lfFaceName, 0,
                                   1, 400, dc, 0);
    const RECT second{left + 68 + w1, y, right, y + 25};
    const int w2 = DrawTextGdiPlus(lines[2], second, f.lfHeight, f.lfFaceName, 0, 1, 400, dc,
                                   OrderActionColour(lines[2]));
    const RECT third{left + 68 + w1 + w2 + 4, y, right, y + 25};
    DrawTextGdiPlus(lines[3], third, f.lfHeight, f.lfFaceName, 0, 1, 400, dc, 0);
}

void DrawFundsShortage(CDC* dc, int left, int top, int right, int bottom) {
    const LOGFONTW& f = ConfirmationFont();
    const int y = (bottom - top) / 2 + top - 35;
    const RECT r{left + 60, y, right, y + 25};
    DrawTextGdiPlus(L"您的可用资金不足，请及时转账", r, f.lfHeight, f.lfFaceName, 0, 1, 400, dc, 0);
}
