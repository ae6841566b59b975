/*
 * Maps Win32 cursor calls onto Qt cursor shapes. A cursor handle is just the numeric value of its
 * id, so nothing is loaded or freed, and the shape is looked up when the cursor is set.
 */
#include "Cursor.h"

#include "MessageQueue.h"
#include "WndPrivate.h"

#include <QWidget>

namespace {

HCURSOR g_currentCursor = nullptr;

struct CursorShape {
    LPCWSTR id;
    Qt::CursorShape shape;
};
const CursorShape kShapes[] = {
    {IDC_ARROW, Qt::ArrowCursor},     {IDC_IBEAM, Qt::IBeamCursor},
    {IDC_WAIT, Qt::WaitCursor},       {IDC_CROSS, Qt::CrossCursor},
    {IDC_SIZEWE, Qt::SizeHorCursor},  {IDC_SIZENS, Qt::SizeVerCursor},
    {IDC_SIZEALL, Qt::SizeAllCursor}, {IDC_HAND, Qt::PointingHandCursor},
};

HCURSOR CursorOf(LPCWSTR id) {
    return reinterpret_cast<HCURSOR>(reinterpret_cast<uintptr_t>(id));
}

}  // namespace

namespace tzwin {

Qt::CursorShape CursorShapeOf(HCURSOR c) {
    for (const CursorShape& s : kShapes)
        if (CursorOf(s.id) == c) return s.shape;
    // Null and ids outside the table fall back to the arrow.
    return Qt::ArrowCursor;
}

}  // namespace tzwin

HCURSOR LoadCursor(HINSTANCE, LPCWSTR lpCursorName) {
    return CursorOf(lpCursorName ? lpCursorName : IDC_ARROW);
}

HCURSOR SetCursor(HCURSOR hCursor) {
    HCURSOR old = g_currentCursor;
    g_currentCursor = hCursor;
    // The cursor goes on the widget whose message is being handled; outside a message the handle
    // is only remembered.
    const MSG* m = tzwin::CurrentMessage();
    if (m) {
        if (CWnd* w = CWnd::FromHandle(m->hwnd))
            if (tzwin::WidgetOf(w)) tzwin::WidgetOf(w)->setCursor(tzwin::CursorShapeOf(hCursor));
    }
    return old;
}

HICON LoadIcon(HINSTANCE, LPCWSTR lpIconName) {
    // The added bit keeps the handle non-null even for a null name; id 5 becomes 0x10005.
    return reinterpret_cast<HICON>(reinterpret_cast<uintptr_t>(lpIconName) | 0x10000);
}

BOOL GetCursorPos(LPPOINT lpPoint) {
    if (!lpPoint) return FALSE;
    // Reports the recorded position, the same record SetCursorPos writes.
    QPoint p = tzwin::LastCursorPos();
    lpPoint->x = p.x();
    lpPoint->y = p.y();
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    tzwin::SetLastCursorPos(QPoint(x, y));
    return TRUE;
}
