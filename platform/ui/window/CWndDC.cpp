#include <tzwin/CWndDC.h>

#include <tzwin/private/QtPaint.h>
#include <tzwin/private/WndDCPrivate.h>

#include "WndPrivate.h"

#include <QPainter>

CWndDC::CWndDC(CWnd* pWnd, unsigned flags) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr), m_flags(flags) {
    tzwin::WndPrivate* d = pWnd ? pWnd->Private() : nullptr;
    if (!d || !d->widget) return;
    m_lent->painter = d->AcquirePainter();
    if (m_flags & kKeepPainterState) m_lent->painter->save();
}

CWndDC::~CWndDC() {
    QPainter* painter = m_lent->painter;
    if (!painter) return;
    CWnd* w = CWnd::FromHandle(m_hWnd);
    tzwin::WndPrivate* d = w ? w->Private() : nullptr;
    if (!d) {  // the window died while this lived: its painter is gone, do not touch it
        ForgetPainter();
        return;
    }
    tzwin::DetachPainter(this);
    if (!painter->isActive()) return;  // ended with the window's teardown
    if (m_flags & kKeepPainterState) painter->restore();
    bool onBacking = painter != d->nativePainter.get();
    d->ReleasePainter(painter);
    if ((m_flags & kShowAtEnd) && onBacking && d->widget) d->widget->update();
}
