/*
 * Builds a window DC limited to the client area through CWndDC.
 */
#include <tzwin/CClientDC.h>

CClientDC::CClientDC(CWnd* pWnd) : CWndDC(pWnd, Area::Client) {}
