#include <tzwin/CWindowDC.h>

#include "WndPrivate.h"

#include <QPainter>

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
    tzwin::WndPrivate* d = pWnd ? pWnd->Private() : nullptr;
    if (!d || !d->widget) return;
    m_pPainter = d->AcquirePainter();
    m_pPainter->save();
    m_pPainter->resetTransform();
    m_pPainter->setClipRect(QRect(QPoint(0, 0), d->widget->size()));
    AttachPainter(m_pPainter);
}

CWindowDC::~CWindowDC() {
    if (!m_pPainter) return;
    DetachPainter();
    CWnd* w = CWnd::FromHandle(m_hWnd);
    tzwin::WndPrivate* d = w ? w->Private() : nullptr;
    if (!d || !m_pPainter->isActive()) return;  // destroyed while painting
    m_pPainter->restore();
    bool onBacking = m_pPainter != d->nativePainter.get();
    d->ReleasePainter(m_pPainter);
    if (onBacking && d->widget) d->widget->update();
}
