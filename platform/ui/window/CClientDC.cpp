#include <tzwin/CClientDC.h>

#include "WndPrivate.h"

#include <QPainter>

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
    tzwin::WndPrivate* d = pWnd ? pWnd->Private() : nullptr;
    if (!d || !d->widget) return;
    m_pPainter = d->AcquirePainter();
    AttachPainter(m_pPainter);
}

CClientDC::~CClientDC() {
    if (!m_pPainter) return;
    DetachPainter();
    CWnd* w = CWnd::FromHandle(m_hWnd);
    tzwin::WndPrivate* d = w ? w->Private() : nullptr;
    if (!d || !m_pPainter->isActive()) return;  // destroyed while painting
    bool onBacking = m_pPainter != d->nativePainter.get();
    d->ReleasePainter(m_pPainter);
    if (onBacking && d->widget) d->widget->update();
}
