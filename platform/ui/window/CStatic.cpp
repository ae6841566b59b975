/*
 * Shows a static text control as a QLabel. The base class's creation calls the Native hook, which
 * turns the style bits into alignment, wrapping and mouse behaviour once. Later text changes
 * arrive as WM_SETTEXT, which updates the label before the default handling runs.
 */
#include <tzwin/CStatic.h>

#include "ControlNotify.h"

#include <tzwin/private/NativeControl.h>

#include <QLabel>

IMPLEMENT_DYNAMIC(CStatic, CWnd)

CStatic::~CStatic() {
    if (m_hWnd) DestroyWindow();
}

BOOL CStatic::Create(LPCWSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                     UINT nID) {
    return CWnd::Create(L"STATIC", lpszText, dwStyle, rect, pParentWnd, nID);
}

struct CStatic::Native : tzwin::NativeControl {
    QWidget* CreateWidget(CWnd* wnd, QWidget* parent) const override;
};

const tzwin::NativeControl* CStatic::GetNativeControl() const {
    static const Native native;
    return &native;
}

QWidget* CStatic::Native::CreateWidget(CWnd* wnd, QWidget* parent) const {
    auto* self = static_cast<CStatic*>(wnd);
    DWORD s = self->Private()->style;
    auto* l = new QLabel(QString::fromWCharArray(self->Private()->text.GetString()), parent);
    Qt::Alignment a = Qt::AlignLeft;
    // The low two bits choose the horizontal alignment. Style 0x202, for instance, is
    // SS_CENTERIMAGE with SS_RIGHT: right-aligned, centred vertically and kept on one line.
    switch (s & 0x3) {
        case SS_CENTER:
            a = Qt::AlignHCenter;
            break;
        case SS_RIGHT:
            a = Qt::AlignRight;
            break;
        default:
            break;
    }
    a |= (s & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
    l->setAlignment(a);
    l->setWordWrap(!(s & SS_CENTERIMAGE));
    // Without SS_NOTIFY a static is transparent to the mouse: clicks reach the window beneath.
    if (!(s & SS_NOTIFY)) l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

LRESULT CStatic::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETTEXT) {
        if (auto* l = qobject_cast<QLabel*>(tzwin::WidgetOf(this)))
            l->setText(tzwin::ToQ(reinterpret_cast<LPCWSTR>(lParam)));
    }
    // The message goes on even after the label took the text, because the label is only the
    // display.
    return CWnd::DefWindowProc(message, wParam, lParam);
}

HICON CStatic::SetIcon(HICON hIcon) {
    // Swaps the handle only: the previous icon goes back to the caller, and neither one is
    // destroyed.
    HICON old = m_icon;
    m_icon = hIcon;
    return old;
}
