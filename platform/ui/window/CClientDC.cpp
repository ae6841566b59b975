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
    if (!d || !d->painter || !d->painter->isActive()) return;
    d->ReleasePainter();
    if (d->widget) d->widget->update();
}
