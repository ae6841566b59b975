/*
 * Opens a CWndDC on the Window area of pWnd.
 */
#include <tzwin/CWindowDC.h>

CWindowDC::CWindowDC(CWnd* pWnd) : CWndDC(pWnd, Area::Window) {}
