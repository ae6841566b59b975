#include <tzwin/CWndDC.h>

#include "WndPrivate.h"

#include <tzwin/private/QtConvert.h>
#include <tzwin/private/QtPaint.h>

#include <QPainter>

CWndDC::CWndDC(CWnd* pWnd, Area area) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr), m_area(area) {
    tzwin::WndPrivate* d = pWnd ? pWnd->Private() : nullptr;
    if (!d || !d->widget) return;
    QPainter* p = d->AcquirePainter();
    m_borrowed = true;
    // The painter's state is restored at the end when this DC changes more than the client clip.
    if (m_area != Area::Client) p->save();
    if (m_area == Area::Window) {
        p->resetTransform();
        p->setClipRect(QRect(QPoint(0, 0), d->widget->size()));
    } else if (m_area == Area::Paint) {
        QRegion rgn;
        if (d->nativePaintTarget) {  // a native control's own paint: the whole control
            rgn = QRegion(d->nativePaintTarget->rect());
        } else if (d->inPaint) {
            rgn = d->paintRegion;
        } else {  // a paint DC outside WM_PAINT validates what is invalid
            rgn = d->invalid;
            d->invalid = QRegion();
        }
        p->setClipRegion(rgn);
        m_paintBounds = tzwin::ToRECT(rgn.boundingRect());
        if (d->eraseNeeded && !d->nativePaintTarget) {
            d->eraseNeeded = false;
            m_eraseWanted = true;
        }
    }
    // A paint DC in WM_PAINT draws inside the region the widget shows next; a native control's
    // painting is on the control itself. Every other device on the backing asks for it to be shown.
    const bool shown = d->nativePaintTarget || (m_area == Area::Paint && d->inPaint);
    tzwin::AttachPainter(this, p, shown ? nullptr : d);
}

CWndDC::~CWndDC() {
    if (!m_borrowed) return;
    CWnd* w = CWnd::FromHandle(m_hWnd);
    tzwin::WndPrivate* d = w ? w->Private() : nullptr;
    if (!d) {  // the window died while this lived: its painter is gone, do not touch it
        ForgetPainter();
        return;
    }
    QPainter* p = tzwin::DetachPainter(this);
    if (!p || !p->isActive()) return;  // ended with the window's teardown
    if (m_area != Area::Client) p->restore();
    bool onBacking = p != d->nativePainter.get();
    d->ReleasePainter(p);
    if (m_area != Area::Paint && onBacking && d->widget) d->widget->update();
}
