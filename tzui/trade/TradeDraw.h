// The two content painters of the order confirmation box (the order's lines, the funds
// shortage), over the GDI+ text of the trade windows. UI thread only.
#pragma once

#include <string>
#include <vector>

#include <tzwin/CDC.h>

#include "GdiPlusText.h"

// The lines of the order being confirmed: name, price, action, lots. UI thread only.
std::vector<std::wstring>& ConfirmationLines();
// The confirmation box's content background.
constexpr COLORREF kConfirmationBack = 0xFFFFFF;
// The colour of an order's action line (opening long T3, opening short T2, closing T1 where it
// reads on the box's background and black where it does not, a lock or anything else pure red).
COLORREF OrderActionColour(const std::wstring& action);

// Content painters of the confirmation box (the box's content rectangle).
void DrawOrderConfirmation(CDC* dc, int left, int top, int right, int bottom);
void DrawFundsShortage(CDC* dc, int left, int top, int right, int bottom);
