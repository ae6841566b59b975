/*
 * Builds a GDI+ font from height, face and weight for each text call and draws or measures with
 * it, keeping nothing between calls. Two widths exist: Measure takes the bounds of the glyph
 * outlines, while LineWidthGdiPlus asks for the layout width that DrawString works with. GDI+ must
 * have been started before any of these functions runs.
 */
#include "GdiPlusText.h"

#include <cmath>
#include <cstring>

#include <tzwin/Gdiplus.h>

using namespace Gdiplus;

namespace {

LOGFONTW MakeFont(int height, const std::wstring& face, int weight) {
    LOGFONTW lf;
    std::memset(&lf, 0, sizeof lf);
    lf.lfHeight = height;
    lf.lfWeight = weight;
    // Cut to 31 characters so that the terminator copied below still fits lfFaceName.
    const std::wstring f = face.substr(0, LF_FACESIZE - 1);
    std::wmemcpy(lf.lfFaceName, f.c_str(), f.size() + 1);
    return lf;
}

// Lays the text out as a path and takes its bounds; spaces at the ends add no outline, and
// fractions are dropped, so 41.8 becomes 41.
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

// A device context's anti-aliased graphics with a font of the height, face and weight.
struct TextGraphics {
    TextGraphics(HDC hdc, int height, const std::wstring& face, int weight)
        : lf(MakeFont(height, face, weight)), g(hdc), font(hdc, &lf) {
        g.SetTextRenderingHint(TextRenderingHintAntiAlias);
    }
    // Declared first because members are initialised in this order and font reads lf through its
    // address.
    const LOGFONTW lf;
    Graphics g;
    Font font;
};

}  // namespace

int DrawTextGdiPlus(const std::wstring& text, const RECT& rect, int fontHeight,
                    const std::wstring& face, int hAlign, int vAlign, int weight, CDC* dc,
                    COLORREF colour) {
    if (!dc || !dc->GetSafeHdc()) return 0;
    TextGraphics t(dc->GetSafeHdc(), fontHeight, face, weight);
    StringFormat format;
    format.SetAlignment((StringAlignment)hAlign);
    format.SetLineAlignment((StringAlignment)vAlign);
    SolidBrush brush(Color(255, GetRValue(colour), GetGValue(colour), GetBValue(colour)));
    t.g.DrawString(text.c_str(), (INT)text.size(), &t.font,
                   RectF((REAL)rect.left, (REAL)rect.top, (REAL)(rect.right - rect.left),
                         (REAL)(rect.bottom - rect.top)),
                   &format, &brush);
    // This is the outline's width; size a rectangle with LineWidthGdiPlus instead, or the text may
    // wrap.
    return (int)Measure(text, t.font, &format).cx;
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
    TextGraphics t(dc->GetSafeHdc(), fontHeight, face, weight);
    StringFormat format;
    RectF box;
    // The empty layout rectangle sets no limit, so the text is not wrapped for width; a width of
    // 41.2 is returned as 42.
    t.g.MeasureString(text.c_str(), (INT)text.size(), &t.font, RectF(), &format, &box);
    return (int)std::ceil(box.Width);
}

void DrawLineGdiPlus(HDC hdc, COLORREF colour, POINT from, POINT to) {
    if (!hdc) return;
    Graphics g(hdc);
    Pen pen(Color(255, GetRValue(colour), GetGValue(colour), GetBValue(colour)));
    g.DrawLine(&pen, (INT)from.x, (INT)from.y, (INT)to.x, (INT)to.y);
}
