/*
 * Fills its window with one browser child and decides what becomes of each address that browser is
 * about to open. OnCreate builds the browser, OnSize keeps it at the full client area, and
 * OnDestroy destroys and deletes it. Own links are recorded and posted on to the owner's window,
 * while the result tells the browser whether to go on.
 */
#include "CRollNews.h"

#include "CCefPopupWndManager.h"
#include "CTzCefBrowser.h"
#include "CWebClient.h"
#include "TzCfg.h"

BEGIN_MESSAGE_MAP(CRollNews, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_DESTROY()
ON_MESSAGE(WM_BROWSERBEFORENAVIGATE, &CRollNews::OnBrowserBeforeNavigate)
END_MESSAGE_MAP()

CRollNews::CRollNews(CWnd* owner) : m_pOwner(owner) {}

// DestroyWindow runs OnDestroy, which deletes the browser and clears the pointer, so the delete
// that follows then acts on null.
CRollNews::~CRollNews() {
    if (m_hWnd) DestroyWindow();
    delete m_pBrowser;
}

int CRollNews::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    m_pBrowser = new CTzCefBrowser();
    m_pBrowser->SetMainURL(CUrlHandle::footRoll);
    m_pBrowser->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kBrowserId);
    return 0;
}

void CRollNews::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    CRgn rgn;
    rgn.CreateRoundRectRgn(0, 0, cx, cy, 2, 2);
    SetWindowRgn(&rgn, TRUE);
    if (m_pBrowser && m_pBrowser->GetSafeHwnd()) m_pBrowser->MoveWindow(0, 0, cx, cy, TRUE);
}

void CRollNews::OnPaint() {
    CRect rc;
    GetClientRect(&rc);
    ValidateRect(&rc);  // the browser covers the window
}

void CRollNews::OnDestroy() {
    CWnd::OnDestroy();
    if (m_pBrowser && m_pBrowser->GetSafeHwnd()) m_pBrowser->DestroyWindow();
    delete m_pBrowser;
    m_pBrowser = nullptr;
}

LRESULT CRollNews::OnBrowserBeforeNavigate(WPARAM wParam, LPARAM) {
    const wchar_t* url = reinterpret_cast<const wchar_t*>(wParam);
    // A null or foreign address returns 0 and leaves the last recorded link as it was.
    if (!url || !CWebClient::IsOwnLink(url)) return 0;
    // Recorded before the owner is checked, so GetLastLink reports the link even when there is no
    // owner window to post to.
    m_strLastLink = TzCfg::UNICODEtoUTF8(url);
    if (m_pOwner && m_pOwner->GetSafeHwnd())
        CCefPopupWndManager::PostOpen(m_pOwner->GetSafeHwnd(), m_strLastLink);
    return 1;  // an own link never loads in the strip
}
