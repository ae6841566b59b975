#include "TradeDraw.h"

#include <cmath>
#include <cstring>
#include <memory>

#include <tzwin/Gdiplus.h>

#include "TzCfg.h"

using namespace Gdiplus;

namespace {

LOGFONTW MakeFont(int height, const std::wstring& face, int weight) {
    LOGFONTW lf;
    std::memset(&lf, 0, sizeof lf);
    lf.lfHeight = height;
    lf.lfWeight = weight;
    const std::wstring f = face.substr(0, LF_FACESIZE - 1);
    std::wmemcpy(lf.lfFaceName, f.c_str(), f.size() + 1);
    return lf;
}

SIZE Measure(const std::wstring& text, const Font& font, const StringFormat* format) {
    FontFamily family;
    font.GetFamily(&family);
    GraphicsPath path;
    path.AddString(text.c_str(), (INT)text.size(), &family, font.GetStyle(), font.GetSize(),
                   PointF(0, 0), format);
    RectF bounds;
    path.GetBounds(&bounds);
    return SIZE{(LONG)bounds.Width, (LONG)bounds.Height};
}

// The font of layout style 2 (read once).
const LOGFONTW& ConfirmationFont() {
    static const LOGFONTW font = TzCfg().GetFontStyle((EmFontStyle)2);
    return font;
}

}  // namespace

int DrawTextGdiPlus(const std::wstring& text, const RECT& rect, int fontHeight,
                    const std::wstring& face, int hAlign, int vAlign, int weight, CDC* dc,
                    COLORREF colour) {
    if (!dc || !dc->GetSafeHdc()) return 0;
    Graphics g(dc->GetSafeHdc());
    g.SetTextRenderingHint(TextRenderingHintAntiAlias);
    const LOGFONTW lf = MakeFont(fontHeight, face, weight);
    Font font(dc->GetSafeHdc(), &lf);
    StringFormat format;
    format.SetAlignment((StringAlignment)hAlign);
    format.SetLineAlignment((StringAlignment)vAlign);
    SolidBrush brush(Color(255, GetRValue(colour), GetGValue(colour), GetBValue(colour)));
    g.DrawString(text.c_str(), (INT)text.size(), &font,
                 RectF((REAL)rect.left, (REAL)rect.top, (REAL)(rect.right - rect.left),
                       (REAL)(rect.bottom - rect.top)),
                 &format, &brush);
    return (int)Measure(text, font, &format).cx;
}

SIZE MeasureTextGdiPlus(const std::wstring& text, int fontHeight, const std::wstring& face,
                        int weight, CDC* dc) {
    if (!dc || !dc->GetSafeHdc()) return SIZE{0, 0};
    const LOGFONTW lf = MakeFont(fontHeight, face, weight);
    Font font(dc->GetSafeHdc(), &lf);
    return Measure(text, font, nullptr);
}

int LineWidthGdiPlus(const std::wstring& text, int fontHeight, const std::wstring& face, int weight,
                     CDC* dc) {
    if (!dc || !dc->GetSafeHdc()) return 0;
    Graphics g(dc->GetSafeHdc());
    g.SetTextRenderingHint(TextRenderingHintAntiAlias);
    const LOGFONTW lf = MakeFont(fontHeight, face, weight);
    Font font(dc->GetSafeHdc(), &lf);
    StringFormat format;
    RectF box;
    g.MeasureString(text.c_str(), (INT)text.size(), &font, RectF(), &format, &box);
    return (int)std::ceil(box.Width);
}

void DrawLineGdiPlus(HDC hdc, COLORREF colour, POINT from, POINT to) {
    if (!hdc) return;
    Graphics g(hdc);
    Pen pen(Color(255, GetRValue(colour), GetGValue(colour), GetBValue(colour)));
    g.DrawLine(&pen, (INT)from.x, (INT)from.y, (INT)to.x, (INT)to.y);
}

std::vector<std::wstring>& ConfirmationLines() {
    static std::vector<std::wstring> lines;
    return lines;
}

COLORREF OrderActionColour(const std::wstring& action) {
    // The board's own action texts ("买多", "卖空") take the colours of opening long and short.
    if (action == L"开多" || action == L"买入" || action == L"买多") return TzCfg().GetColor("T3");
    if (action == L"开空" || action == L"卖出" || action == L"卖空") return TzCfg().GetColor("T2");
    if (action == L"平仓" || action == L"卖平" || action == L"买平") return TzCfg().GetColor("T1");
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
