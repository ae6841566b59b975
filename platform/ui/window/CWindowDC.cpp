#include <tzwin/CWindowDC.h>

#include <tzwin/private/QtPaint.h>
#include <tzwin/private/WndDCPrivate.h>

#include "WndPrivate.h"

#include <QPainter>

CWindowDC::CWindowDC(CWnd* pWnd) : CWndDC(pWnd, kKeepPainterState | kShowAtEnd) {
    QPainter* painter = m_lent->painter;
    if (!painter) return;
    painter->resetTransform();
    painter->setClipRect(QRect(QPoint(0, 0), pWnd->Private()->widget->size()));
    tzwin::AttachPainter(this, painter);
}
