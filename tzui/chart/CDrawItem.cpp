/*
 * Sets up the chart's item and text records and repacks GDI colours into the opaque ARGB GDI+
 * takes.
 */
#include "CDrawItem.h"

#include <cstring>

TextItemSpec::TextItemSpec() {
    std::memset(&font, 0, sizeof(font));
}

CDrawItem::CDrawItem(int kind) : nKind(kind) {}

CDrawItem::~CDrawItem() = default;

Gdiplus::ARGB ChartArgb(COLORREF clr) {
    return 0xFF000000u | (static_cast<Gdiplus::ARGB>(GetRValue(clr)) << 16) |
           (static_cast<Gdiplus::ARGB>(GetGValue(clr)) << 8) | GetBValue(clr);
}
