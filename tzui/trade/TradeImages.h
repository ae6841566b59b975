// The images of the trade windows, from the skin: a short path ("img0/TradeLock/lock.png") names
// a file below the skin folder (CWidgetSkin::ImagePath), read once through the image cache.
#pragma once

#include <tzwin/Gdiplus.h>

// Null when the file is missing or unreadable.
Gdiplus::Image* TradeImage(const char* relative);
