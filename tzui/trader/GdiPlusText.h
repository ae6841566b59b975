// GDI+ text and lines of the trade windows (the trading panel and the trade login, query and
// transfer pages): text drawn and measured in a font given by height, face and weight. UI
// thread only.
#pragma once

#include <string>

#include <tzwin/CDC.h>

// Draws text into the rectangle (hAlign/vAlign: 0 near, 1 centre, 2 far) and returns its
// measured width; 0 without a device context.
int DrawTextGdiPlus(const std::wstring& text, const RECT& rect, int fontHeight,
                    const std::wstring& face, int hAlign, int vAlign, int weight, CDC* dc,
                    COLORREF colour);
// Width and height of the text's outline in the font.
SIZE MeasureTextGdiPlus(const std::wstring& text, int fontHeight, const std::wstring& face,
                        int weight, CDC* dc);
// The width a rectangle of DrawTextGdiPlus needs to hold the text on one line (rounded up).
int LineWidthGdiPlus(const std::wstring& text, int fontHeight, const std::wstring& face, int weight,
                     CDC* dc);
void DrawLineGdiPlus(HDC hdc, COLORREF colour, POINT from, POINT to);
