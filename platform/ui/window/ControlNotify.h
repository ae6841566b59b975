// Helpers shared by the native-control wrappers.
#pragma once

#include "WndPrivate.h"

namespace tzwin {

// WM_COMMAND (id, code) from ctl to its parent.
inline void NotifyParentCommand(CWnd* ctl, UINT code) {
    CWnd* parent = ctl ? ctl->GetParent() : nullptr;
    if (!parent) return;
    ::SendMessage(parent->m_hWnd, WM_COMMAND, MAKEWPARAM(ctl->GetDlgCtrlID(), code),
                  (LPARAM)ctl->m_hWnd);
}

// The Qt event waiting for the default processing of message is handled here instead: it must
// not reach the widget.
inline void SwallowNative(CWnd* w, UINT message) {
    WndPrivate* d = w->Private();
    if (d && d->nativeEvent && d->nativeForMessage == message) d->nativeDone = true;
}

inline bool NativePending(CWnd* w, UINT message) {
    WndPrivate* d = w->Private();
    return d && d->nativeEvent && !d->nativeDone && d->nativeForMessage == message;
}

inline QString ToQ(LPCWSTR s) {
    return s ? QString::fromWCharArray(s) : QString();
}

inline LRESULT CopyText(const QString& q, WPARAM wParam, LPARAM lParam) {
    auto* buf = reinterpret_cast<wchar_t*>(lParam);
    int n = (int)wParam;
    if (!buf || n <= 0) return 0;
    std::wstring w = q.toStdWString();
    int len = std::min<int>(n - 1, (int)w.size());
    wmemcpy(buf, w.data(), len);
    buf[len] = 0;
    return len;
}

}  // namespace tzwin
