// The sizes and colours of the system the layer stands in for: the frame and caption it draws,
// the face colour of dialogs, and the screen assumed when Qt reports none.
#pragma once

#include <tzbase/Windows.h>

#include <QRect>

namespace tzwin {

constexpr int kCaptionHeight = 23;    // SM_CYCAPTION
constexpr int kThickFrameWidth = 4;   // SM_CXFRAME: WS_THICKFRAME
constexpr int kDialogFrameWidth = 3;  // WS_DLGFRAME, WS_EX_DLGMODALFRAME
constexpr int kBorderWidth = 1;       // SM_CXBORDER: WS_BORDER
constexpr int kIconSize = 32;         // SM_CXICON
constexpr DWORD kHoverTime = 400;     // ms: HOVER_DEFAULT of TrackMouseEvent
constexpr int kFallbackScreenWidth = 1920;
constexpr int kFallbackScreenHeight = 1080;

constexpr COLORREF kFaceColour = RGB(240, 240, 240);  // dialogs and top-level backgrounds
constexpr COLORREF kWindowColour = RGB(255, 255, 255);
constexpr COLORREF kFrameColour = RGB(100, 100, 100);
constexpr COLORREF kCaptionColour = RGB(0, 120, 215);
constexpr COLORREF kCaptionTextColour = RGB(255, 255, 255);

// The primary screen and its work area (the fallback screen when there is none).
QRect PrimaryScreenRect();
QRect PrimaryWorkArea();
// The work area of the screen that holds the centre of r (the primary one when none does).
QRect WorkAreaAt(const QRect& r);
// r moved (not resized) to lie inside the work area of its screen: a window larger than the area
// keeps its left and top edges on the area's, so that its caption and close button stay reachable.
QRect InsideWorkArea(const QRect& r);

// True when no real display exists (tests).
bool IsOffscreenPlatform();

}  // namespace tzwin
