#include "CCefPopupWnd.h"

#include <algorithm>

#include <tzwin/DialogTemplate.h>
#include <tzwin/ResourceScope.h>

#include "CUrlHandle.h"
#include "CUrlParameter.h"
#include "CTzCefBrowser.h"
#include "TzCfg.h"

namespace {

bool StartsWith(const std::string& s, const char* prefix) {
    return s.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

}  // namespace

BEGIN_MESSAGE_MAP(CCefPopupWnd, CPopupWindow)
ON_MESSAGE(WM_BROWSERBEFORENAVIGATE, &CCefPopupWnd::OnBeforeNavigate)
ON_MESSAGE(WM_BROWSERTITLECHANGE, &CCefPopupWnd::OnTitleChange)
END_MESSAGE_MAP()

void CCefPopupWnd::RegisterTemplate() {
    tzwin::RegisterEmptyDialogTemplate("tzui", IDD, 400, 300,
                                       WS_POPUP | WS_BORDER | WS_CLIPCHILDREN);
}

// The dialog takes its template from the module whose scope is active while it is constructed:
// the temporary scope of tzui lives until the base constructor has returned.
CCefPopupWnd::CCefPopupWnd(UINT nIDTemplate, const std::string& url, CWnd* pParent)
    : CPopupWindow((RegisterTemplate(), tzwin::ResourceScope("tzui"), nIDTemplate), pParent),
      m_page(ResolvePage(url)) {
    m_url = m_page.url;
}

CCefPopupWnd::Page CCefPopupWnd::ResolvePage(const std::string& link) {
    Page page;
    std::string scheme = link.substr(0, 5);
    for (char& c : scheme) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    if (scheme != "gw://" && scheme != "gm://") {
        page.url = link;
        return page;
    }
    auto result = std::make_unique<URL_HANDLE_RESULT>();
    CUrlHandle().GetParam(link, *result);
    page.url = TzCfg::UNICODEtoUTF8(result->url);
    page.width = result->width;
    page.height = result->height;
    page.title = result->title;
    return page;
}

bool CCefPopupWnd::IsWebAddress(const std::string& url) {
    std::string head = url.substr(0, 8);
    for (char& c : head) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

CCefPopupWnd::~CCefPopupWnd() = default;

BOOL CCefPopupWnd::OnInitDialog() {
    CPopupWindow::OnInitDialog();
    if (!m_page.title.empty()) SetTitleText(CString(m_page.title.c_str()));
    if (m_page.width > 0 && m_page.height > 0) {
        // The page keeps its size; the title bar comes on top of it (the frame's pixel on each
        // side is the window's border).
        CRect window, client;
        GetWindowRect(&window);
        GetClientRect(&client);
        SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0,
                     m_page.width + window.Width() - client.Width(),
                     m_page.height + GetTitleHeight() + window.Height() - client.Height(),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    m_browser = std::make_unique<CTzCefBrowser>();
    m_browser->SetMainURL(TzCfg::UTF8toUNICODE(m_url).c_str());
    if (m_browser->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, PageRect(), this, kBrowserId))
        m_browser->SetInModalFlag();
    else
        m_browser.reset();
    CenterWindow();
    // The popup itself has the keyboard until the user clicks into the page: Esc closes it.
    SetFocus();
    return FALSE;
}

CRect CCefPopupWnd::PageRect() {
    CRect rc;
    GetClientRect(&rc);
    // Inside the one-pixel frame, below the title bar.
    return CRect(1, GetTitleHeight(), std::max(1, static_cast<int>(rc.right) - 1),
                 std::max(GetTitleHeight(), static_cast<int>(rc.bottom) - 1));
}

void CCefPopupWnd::OnSize(UINT nType, int cx, int cy) {
    CPopupWindow::OnSize(nType, cx, cy);
    if (m_browser && m_browser->GetSafeHwnd()) {
        CRect page = PageRect();
        m_browser->MoveWindow(&page, TRUE);
    }
}

void CCefPopupWnd::OnDestroy() {
    if (m_browser && m_browser->GetSafeHwnd()) m_browser->DestroyWindow();
    m_browser.reset();
    CPopupWindow::OnDestroy();
}

LRESULT CCefPopupWnd::OnTitleChange(WPARAM wParam, LPARAM) {
    // A title given with the link stays; otherwise the page names the popup.
    const wchar_t* text = reinterpret_cast<const wchar_t*>(wParam);
    if (text && m_page.title.empty()) SetTitleText(CString(text));
    return 0;
}

LRESULT CCefPopupWnd::OnBeforeNavigate(WPARAM wParam, LPARAM) {
    const wchar_t* text = reinterpret_cast<const wchar_t*>(wParam);
    if (!text) return 0;
    return HandleNavigation(text) ? 1 : 0;
}

bool CCefPopupWnd::HandleNavigation(const std::wstring& wurl) {
    std::string url = TzCfg::UNICODEtoUTF8(wurl);
    if (!StartsWith(url, "gw://") && !StartsWith(url, "gm://")) return false;
    std::string rest = url.substr(5);
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    std::string target = rest.substr(0, rest.find('?'));
    if (!target.empty() && target.back() == '/') target.pop_back();
    std::string params = rest.find('?') == std::string::npos ? "" : rest.substr(rest.find('?') + 1);
    // The only own link a popup's page has is "login" (the sign-up page names the new user);
    // every other one is kept from loading and reaches no window.
    if (target == "login") {
        CUrlParameter p(params, true);
        std::string user;
        p.GetString("user", user);
        m_user = TzCfg::UNICODEtoGBK(TzCfg::UTF8toUNICODE(user));
        if (m_hWnd) EndDialog(IDOK);
    }
    return true;
}
