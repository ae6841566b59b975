#include <tzwin/CClientDC.h>

CClientDC::CClientDC(CWnd* pWnd) : CWndDC(pWnd, kShowAtEnd) {
    if (m_pPainter) AttachPainter(m_pPainter);
}
