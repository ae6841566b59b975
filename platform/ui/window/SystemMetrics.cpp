/*
 * Answers the Windows questions about screen sizes, work areas and monitors from Qt's list of
 * screens and the layer's own constants. The window-placement helpers and the Windows functions
 * share the same primary-screen rectangles, which fall back to a fixed size when Qt has no screen.
 * Monitor handles are made from positions in Qt's screen list and turned back into screens on use.
 */
#include "SystemMetrics.h"

#include "WndPrivate.h"

#include <tzwin/private/QtConvert.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tzwin {

QRect PrimaryScreenRect() {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, kFallbackScreenWidth, kFallbackScreenHeight);
}

QRect PrimaryWorkArea() {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : PrimaryScreenRect();
}

QRect WorkAreaAt(const QRect& r) {
    // The centre decides, so a window across two screens belongs to one of them; a centre in a gap
    // between screens gives the primary work area.
    QScreen* s = QGuiApplication::screenAt(r.center());
    return s ? s->availableGeometry() : PrimaryWorkArea();
}

QRect InsideWorkArea(const QRect& r) {
    const QRect area = WorkAreaAt(r);
    QRect out = r;
    // Right and bottom are corrected first, so that left and top win. With an area of x 0 to 1919,
    // a window 2000 wide at x 50 ends at 2049; moving its right edge to 1919 puts its left at -80,
    // and the later step moves that to 0.
    if (out.right() > area.right()) out.moveRight(area.right());
    if (out.bottom() > area.bottom()) out.moveBottom(area.bottom());
    if (out.left() < area.left()) out.moveLeft(area.left());
    if (out.top() < area.top()) out.moveTop(area.top());
    return out;
}

bool IsOffscreenPlatform() {
    return QGuiApplication::platformName() == QLatin1String("offscreen") ||
           QGuiApplication::platformName() == QLatin1String("minimal");
}

}  // namespace tzwin

int GetSystemMetrics(int nIndex) {
    QRect g = tzwin::PrimaryScreenRect();
    QRect a = tzwin::PrimaryWorkArea();
    switch (nIndex) {
        case SM_CXSCREEN:
            return g.width();
        case SM_CYSCREEN:
            return g.height();
        case SM_CXFULLSCREEN:
            return a.width();
        case SM_CYFULLSCREEN:
            // The work area less one caption: a height of 1040 gives 1040 - 23 = 1017.
            return a.height() - tzwin::kCaptionHeight;
        case SM_CXFRAME:
        case SM_CYFRAME:
            return tzwin::kThickFrameWidth;
        case SM_CXBORDER:
        case SM_CYBORDER:
            return tzwin::kBorderWidth;
        case SM_CXICON:
        case SM_CYICON:
            return tzwin::kIconSize;
        case SM_CYCAPTION:
            return tzwin::kCaptionHeight;
        default:
            return 0;
    }
}

BOOL SystemParametersInfo(UINT uiAction, UINT, void* pvParam, UINT) {
    if (uiAction != SPI_GETWORKAREA || !pvParam) return FALSE;
    *static_cast<RECT*>(pvParam) = tzwin::ToRECT(tzwin::PrimaryWorkArea());
    return TRUE;
}

namespace {
// A monitor handle is the screen's index plus one, not a pointer, so that null can mean no
// monitor. It holds only as long as Qt's screen list keeps its order.
QScreen* ScreenOf(HMONITOR h) {
    auto screens = QGuiApplication::screens();
    uintptr_t i = reinterpret_cast<uintptr_t>(h);
    if (i == 0 || i > (uintptr_t)screens.size()) return nullptr;
    return screens[(int)i - 1];
}
HMONITOR MonitorOf(QScreen* s) {
    int i = QGuiApplication::screens().indexOf(s);
    return i < 0 ? nullptr : reinterpret_cast<HMONITOR>((uintptr_t)i + 1);
}
}  // namespace

HMONITOR MonitorFromWindow(HWND hWnd, DWORD dwFlags) {
    CWnd* w = CWnd::FromHandle(hWnd);
    QScreen* s = (w && tzwin::WidgetOf(w)) ? tzwin::WidgetOf(w)->screen() : nullptr;
    // Every flag but MONITOR_DEFAULTTONULL falls back to the primary screen, not to the nearest
    // one. With no screen, MonitorOf finds no index and returns null.
    if (!s && dwFlags != MONITOR_DEFAULTTONULL) s = QGuiApplication::primaryScreen();
    return MonitorOf(s);
}
HMONITOR MonitorFromPoint(POINT pt, DWORD dwFlags) {
    QScreen* s = QGuiApplication::screenAt(QPoint(pt.x, pt.y));
    if (!s && dwFlags != MONITOR_DEFAULTTONULL) s = QGuiApplication::primaryScreen();
    return MonitorOf(s);
}
BOOL GetMonitorInfo(HMONITOR hMonitor, LPMONITORINFO lpmi) {
    QScreen* s = ScreenOf(hMonitor);
    // A handle past the end of the current screen list fails here, and lpmi is left untouched.
    if (!s || !lpmi) return FALSE;
    lpmi->rcMonitor = tzwin::ToRECT(s->geometry());
    lpmi->rcWork = tzwin::ToRECT(s->availableGeometry());
    lpmi->dwFlags = s == QGuiApplication::primaryScreen() ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}
