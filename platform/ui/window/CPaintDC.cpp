#include <tzwin/CPaintDC.h>

#include "WndPrivate.h"

#include <tzwin/private/QtConvert.h>

#include <QPainter>

CPaintDC::CPaintDC(CWnd* pWnd) : CWndDC(pWnd, kKeepPainterState), m_ps{} {
    if (!m_pPainter) return;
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
    m_pPainter->setClipRegion(rgn);
    m_ps.rcPaint = tzwin::ToRECT(rgn.boundingRect());
    AttachPainter(m_pPainter);
    if (d->eraseNeeded && !d->nativePaintTarget) {
        d->eraseNeeded = false;
        m_ps.fErase = ::SendMessage(m_hWnd, WM_ERASEBKGND, (WPARAM)GetSafeHdc(), 0) ? FALSE : TRUE;
    }
}
