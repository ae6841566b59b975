#include <tzwin/CPaintDC.h>

#include <tzwin/private/QtPaint.h>
#include <tzwin/private/WndDCPrivate.h>

#include "WndPrivate.h"

#include <QPainter>

CPaintDC::CPaintDC(CWnd* pWnd) : CWndDC(pWnd, kKeepPainterState), m_ps{} {
    QPainter* painter = m_lent->painter;
    if (!painter) return;
    tzwin::WndPrivate* d = pWnd->Private();
    QRegion rgn;
    if (d->nativePaintTarget) {  // a native control's own paint: the whole control
        rgn = QRegion(d->nativePaintTarget->rect());
    } else if (d->inPaint) {
        rgn = d->paintRegion;
    } else {  // a paint DC outside WM_PAINT validates what is invalid
        rgn = d->invalid;
        d->invalid = QRegion();
    }
    painter->setClipRegion(rgn);
    QRect b = rgn.boundingRect();
    m_ps.rcPaint = RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
    tzwin::AttachPainter(this, painter);
    if (d->eraseNeeded && !d->nativePaintTarget) {
        d->eraseNeeded = false;
        m_ps.fErase = ::SendMessage(m_hWnd, WM_ERASEBKGND, (WPARAM)GetSafeHdc(), 0) ? FALSE : TRUE;
    }
}
