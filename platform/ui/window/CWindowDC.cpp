#include <tzwin/CWindowDC.h>

#include "WndPrivate.h"

#include <QPainter>

CWindowDC::CWindowDC(CWnd* pWnd) : CWndDC(pWnd, kKeepPainterState | kShowAtEnd) {
    if (!m_pPainter) return;
    m_pPainter->resetTransform();
    m_pPainter->setClipRect(QRect(QPoint(0, 0), pWnd->Private()->widget->size()));
    AttachPainter(m_pPainter);
}
