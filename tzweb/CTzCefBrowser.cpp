/*
 * Ties one browser engine to a child window. OnCreate makes the client, then the backend, and
 * gives the backend the start address; the client reports HasBrowser once the engine has its
 * browser, and page calls such as loading, fitting and going back wait for that. Addresses of page
 * types come from CUrlHandle. When no browser can be made the window still exists, painted in the
 * skin's fill, and the calls do nothing.
 */
#include "CTzCefBrowser.h"

#include "CLog.h"
#include "CUrlParameter.h"
#include "CWebEngineBackend.h"
#include "TzCfg.h"

#include <mutex>

IMPLEMENT_DYNAMIC(CTzCefBrowser, CWnd)

BEGIN_MESSAGE_MAP(CTzCefBrowser, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SHOWWINDOW()
ON_WM_DESTROY()
ON_MESSAGE(WM_NEWBROWSERCREATED, &CTzCefBrowser::OnNewBrowserCreated)
ON_MESSAGE(WM_BROWSERTITLECHANGE, &CTzCefBrowser::OnBrowserTitleChange)
ON_MESSAGE(WM_CEFBROWSERGOBACK, &CTzCefBrowser::OnCefBrowserGoBack)
END_MESSAGE_MAP()

namespace {

std::mutex g_factoryMutex;
CTzCefBrowser::BackendFactory& Factory() {
    // Never deleted, so the factory stays usable however late in the process's shutdown it is
    // asked for.
    static auto* f = new CTzCefBrowser::BackendFactory;
    return *f;
}

std::wstring UrlOfType(CUrlHandle::URL_TYPE type) {
    std::string url;
    CUrlHandle::GetUrlByType(url, type);
    return TzCfg::UTF8toUNICODE(url);
}

}  // namespace

CTzCefBrowser::CTzCefBrowser() = default;

CTzCefBrowser::~CTzCefBrowser() {
    // The window goes first because OnDestroy still uses both objects to stop and close the
    // browser. The backend then goes before the client it reports to.
    if (m_hWnd) DestroyWindow();
    m_backend.reset();
    m_client.reset();
}

void CTzCefBrowser::GlobInit() {
    if (!CWebEngineBackend::EngineReady())
        tz_log::CLog::GetInstance().OutputA(
            3, "tzui", "browser: the engine was readied too late; own links are not its schemes");
}

void CTzCefBrowser::SetBackendFactory(BackendFactory factory) {
    std::lock_guard<std::mutex> lock(g_factoryMutex);
    Factory() = std::move(factory);
}

void CTzCefBrowser::SetMainURL(LPCWSTR url) {
    // The round trip through GBK means a character that GBK lacks does not survive in the start
    // address; Load below keeps its text unchanged. Null becomes an empty address.
    m_strMainUrl = CString(TzCfg::GBKtoUNICODE(TzCfg::UNICODEtoGBK(url ? url : L"")));
}

void CTzCefBrowser::SetMainURL(CUrlHandle::URL_TYPE type) {
    std::string url;
    CUrlHandle::GetUrlByType(url, type);
    m_strMainUrl = CString(TzCfg::GBKtoUNICODE(url));
}

void CTzCefBrowser::Load(const std::wstring& url) {
    // There is no client until OnCreate, so earlier calls leave the start address alone. Once
    // there is one, the address is kept even if no browser exists to load it.
    if (!m_client) return;
    if (m_backend && m_client->HasBrowser()) m_backend->Load(url);
    m_strMainUrl = CString(url);
}

void CTzCefBrowser::Navigate(CUrlHandle::URL_TYPE type, std::string param) {
    if (!m_client) return;
    std::string url;
    CUrlHandle::GetUrlByType(url, type);
    // The contract goes into the page's address as one escaped component: "Au(T+D)" must not
    // reach the server as "Au(T D)", nor a '&' or '#' of it change the address.
    if (type == CUrlHandle::f10)
        url += PercentEncode(
            param, eUrlParseDigit | eUrlParseLower | eUrlParseUpper | eUrlParseUnreserved);
    Load(TzCfg::UTF8toUNICODE(url));
}

void CTzCefBrowser::Navigate(std::string url) {
    if (!m_client) return;
    Load(TzCfg::UTF8toUNICODE(url));
}

void CTzCefBrowser::Reload() {
    if (m_client && m_backend && m_client->HasBrowser()) m_backend->Reload();
}

bool CTzCefBrowser::IsSetUrl() {
    return !m_strMainUrl.IsEmpty();
}

void CTzCefBrowser::SetInModalFlag() {
    if (m_client) m_client->SetInModalFlag();
}

bool CTzCefBrowser::CanGoBack() {
    return m_client && m_backend && m_client->HasBrowser() && m_backend->CanGoBack();
}

void CTzCefBrowser::SetCookie(std::string value) {
    // A backend is enough here, without HasBrowser, so the cookie can be handed over while the
    // browser is still being made.
    if (!m_client || !m_backend) return;
    BrowserCookie cookie;
    cookie.name = UrlOfType(CUrlHandle::cookieName);
    cookie.domain = UrlOfType(CUrlHandle::cookieDomain);
    cookie.site = UrlOfType(CUrlHandle::cookieUrl);
    cookie.value = TzCfg::UTF8toUNICODE(value);
    cookie.path = L"/";
    // A session credential: never readable by page scripts, and never sent in the clear when the
    // site speaks https.
    cookie.httpOnly = true;
    cookie.secure = CWebClient::OriginOf(cookie.site).rfind(L"https://", 0) == 0;
    m_backend->SetCookie(cookie);
}

void CTzCefBrowser::DeleteCookie() {
    if (!m_client || !m_backend) return;
    std::wstring site = UrlOfType(CUrlHandle::cookieUrl);
    m_backend->DeleteCookie(site, UrlOfType(CUrlHandle::cookieName));
    m_backend->DeleteCookie(site, L"PHPSESSID");
}

void CTzCefBrowser::SetEnglishInPut() {
    if (m_client && m_backend && m_client->HasBrowser()) m_backend->SetEnglishInput();
}

int CTzCefBrowser::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    // A backend left from an earlier window goes before its client is replaced, since it may still
    // point to that client.
    m_backend.reset();
    m_client = std::make_unique<CWebClient>(m_hWnd);
    {
        // The lock is held while the factory runs, so a factory must not call SetBackendFactory.
        std::lock_guard<std::mutex> lock(g_factoryMutex);
        m_backend = Factory() ? Factory()() : std::make_unique<CWebEngineBackend>();
    }
    CRect rect;
    GetClientRect(&rect);
    // Create may report the browser before it returns, which sends WM_NEWBROWSERCREATED back to
    // this window; m_client and m_backend are therefore already set.
    if (!m_backend || !m_backend->Create(this, rect, m_strMainUrl.GetString(), m_client.get())) {
        tz_log::CLog::GetInstance().OutputA(3, "tzui", "browser: no browser could be made");
        m_backend.reset();
    }
    return 0;
}

// Called on WM_SIZE and again on WM_NEWBROWSERCREATED, because sizes that arrive before the
// browser exists are passed over here.
void CTzCefBrowser::Resize() {
    if (!m_client || !m_backend || !m_client->HasBrowser()) return;
    CRect rect;
    GetClientRect(&rect);
    m_backend->Fit(rect);
}

void CTzCefBrowser::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    Resize();
}

COLORREF CTzCefBrowser::SkinColor(const char* name, COLORREF fallback) {
    const COLORREF c = TzCfg().GetColor(name);
    // Pure black is also 0, so a skin that names it gets the fallback as well.
    return c == 0 ? fallback : c;  // 0: the skin names no such colour
}

void CTzCefBrowser::OnPaint() {
    // Needed even when the engine paints: it validates the update region, without which Windows
    // would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (m_client && m_backend && m_client->HasBrowser()) {
        m_backend->Repaint();
        return;
    }
    // No page to show: the terminal's dark page fill, not a blank.
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, SkinColor("bg1", RGB(20, 23, 28)));
}

BOOL CTzCefBrowser::OnEraseBkgnd(CDC*) {
    // Claims the background is erased, which avoids a flash before OnPaint or the engine covers
    // the whole area.
    return TRUE;
}

void CTzCefBrowser::OnDestroy() {
    CWnd::OnDestroy();
    if (m_client && m_backend && m_client->HasBrowser()) {
        m_backend->Stop();
        m_backend->Close();
    }
}

BOOL CTzCefBrowser::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // The engine's child window notifies its parent, this control, so the backend is asked first
    // and the base class gets what it does not claim.
    if (header && m_backend && m_backend->OnNotify(header, pResult)) return TRUE;
    return CWnd::OnNotify(wParam, lParam, pResult);
}

LRESULT CTzCefBrowser::OnNewBrowserCreated(WPARAM, LPARAM) {
    Resize();
    return 0;
}

LRESULT CTzCefBrowser::OnBrowserTitleChange(WPARAM wParam, LPARAM lParam) {
    // Sent, not posted, because wParam points to text that need only live for the length of the
    // call.
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_BROWSERTITLECHANGE, wParam, lParam);
    return 0;
}

LRESULT CTzCefBrowser::OnCefBrowserGoBack(WPARAM, LPARAM) {
    // The host posts this message, so the history may have changed by the time it arrives and is
    // checked again.
    if (m_client && m_backend && m_client->HasBrowser() && m_backend->CanGoBack())
        m_backend->GoBack();
    return 0;
}
