#include <tzwin/CWndDC.h>

#include "WndPrivate.h"

#include <QPainter>

CWndDC::CWndDC(CWnd* pWnd, unsigned flags) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr), m_flags(flags) {
    tzwin::WndPrivate* d = pWnd ? pWnd->Private() : nullptr;
    if (!d || !d->widget) return;
    m_pPainter = d->AcquirePainter();
    if (m_flags & kKeepPainterState) m_pPainter->save();
}

CWndDC::~CWndDC() {
    if (!m_pPainter) return;
    CWnd* w = CWnd::FromHandle(m_hWnd);
    tzwin::WndPrivate* d = w ? w->Private() : nullptr;
    if (!d) {  // the window died while this lived: its painter is gone, do not touch it
        ForgetPainter();
        return;
    }
    DetachPainter();
    if (!m_pPainter->isActive()) return;  // ended with the window's teardown
    if (m_flags & kKeepPainterState) m_pPainter->restore();
    bool onBacking = m_pPainter != d->nativePainter.get();
    d->ReleasePainter(m_pPainter);
    if ((m_flags & kShowAtEnd) && onBacking && d->widget) d->widget->update();
}
