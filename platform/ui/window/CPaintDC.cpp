/*
 * Fills m_ps for painting; fErase stays TRUE when the WM_ERASEBKGND handler returns zero.
 */
#include <tzwin/CPaintDC.h>

#include <tzwin/CWnd.h>

CPaintDC::CPaintDC(CWnd* pWnd) : CWndDC(pWnd, Area::Paint), m_ps{} {
    m_ps.rcPaint = m_paintBounds;
    if (m_eraseWanted)
        m_ps.fErase = ::SendMessage(m_hWnd, WM_ERASEBKGND, (WPARAM)GetSafeHdc(), 0) ? FALSE : TRUE;
}
