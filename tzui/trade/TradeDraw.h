// GDI+ text and lines of the trade windows, and the two content painters of the order
// confirmation box (the order's lines, the funds shortage). UI thread only.
#pragma once

#include <string>
#include <vector>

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

// The lines of the order being confirmed: name, price, action, lots. UI thread only.
std::vector<std::wstring>& ConfirmationLines();
// The colour of an order's action line (opening long T3, opening short T2, closing T1, a lock
// or anything else pure red).
COLORREF OrderActionColour(const std::wstring& action);

// Content painters of the confirmation box (the box's content rectangle).
void DrawOrderConfirmation(CDC* dc, int left, int top, int right, int bottom);
void DrawFundsShortage(CDC* dc, int left, int top, int right, int bottom);
