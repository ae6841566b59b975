#include <tzwin/CClientDC.h>

#include <tzwin/private/QtPaint.h>
#include <tzwin/private/WndDCPrivate.h>

CClientDC::CClientDC(CWnd* pWnd) : CWndDC(pWnd, kShowAtEnd) {
    if (m_lent->painter) tzwin::AttachPainter(this, m_lent->painter);
}
