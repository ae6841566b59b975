#include <tzwin/CPaintDC.h>

#include "WndPrivate.h"

#include <QPainter>

CPaintDC::CPaintDC(CWnd* pWnd) : m_ps{}, m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
    tzwin::WndPrivate* d = pWnd ? pWnd->Private() : nullptr;
    if (!d || !d->widget) return;
    QRegion rgn;
    if (d->nativePaintTarget) {  // a native control's own paint: the whole control
        rgn = QRegion(d->nativePaintTarget->rect());
    } else if (d->inPaint) {
        rgn = d->paintRegion;
    } else {  // a paint DC outside WM_PAINT validates what is invalid
        rgn = d->invalid;
        d->invalid = QRegion();
    }
    m_pPainter = d->AcquirePainter();
    m_pPainter->save();
    m_pPainter->setClipRegion(rgn);
    QRect b = rgn.boundingRect();
    m_ps.rcPaint = RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
    AttachPainter(m_pPainter);
    if (d->eraseNeeded && !d->nativePaintTarget) {
        d->eraseNeeded = false;
        m_ps.fErase = ::SendMessage(m_hWnd, WM_ERASEBKGND, (WPARAM)GetSafeHdc(), 0) ? FALSE : TRUE;
    }
}

CPaintDC::~CPaintDC() {
    if (!m_pPainter) return;
    DetachPainter();
    CWnd* w = CWnd::FromHandle(m_hWnd);
    tzwin::WndPrivate* d = w ? w->Private() : nullptr;
    if (!d || !m_pPainter->isActive()) return;  // destroyed while painting
    m_pPainter->restore();
    d->ReleasePainter(m_pPainter);
}
