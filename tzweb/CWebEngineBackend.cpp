/*
 * Drives a native web view by named string operations and turns its notifications back into calls
 * on the client. Create makes the child window, sends the settings a page depends on, starts the
 * first load and then tells the client. Arguments with several values travel as one string, a
 * field a line, and navigation events come back in the same form. OnNotify takes those events, and
 * for a navigation the client's answer decides whether it is cancelled. The client pointer is not
 * owned and is dropped before the view goes, so late events find nobody.
 */
#include "CWebEngineBackend.h"

#include "CTzCefBrowser.h"
#include "CWebClient.h"

#include <tzwebview/WebView.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {
// Runs when the library is loaded, so that the schemes are the engine's before any application
// object exists.
const bool g_engineReady = tzwebview::Prepare({"gw", "gm"});

// The three lines of a navigation event: main frame flag, page address, requested address.
bool SplitNavigation(const std::wstring& text, bool* mainFrame, std::wstring* page,
                     std::wstring* url) {
    size_t first = text.find(L'\n');
    // A missing first break must not be searched past: npos + 1 wraps to 0.
    size_t second = first == std::wstring::npos ? first : text.find(L'\n', first + 1);
    // With fewer than three lines the outputs stay untouched.
    if (second == std::wstring::npos) return false;
    *mainFrame = text.compare(0, first, L"1") == 0;
    *page = text.substr(first + 1, second - first - 1);
    *url = text.substr(second + 1);
    return true;
}
}  // namespace

std::wstring CWebEngineBackend::SkinColours() {
    std::wstring text;
    for (COLORREF c : {CTzCefBrowser::SkinColor("bg1", RGB(20, 23, 28)),
                       CTzCefBrowser::SkinColor("bg5", RGB(24, 27, 33)),
                       CTzCefBrowser::SkinColor("L3", RGB(58, 64, 75)),
                       CTzCefBrowser::SkinColor("L7", RGB(78, 84, 96))}) {
        wchar_t hex[16];
        // A COLORREF keeps red in its lowest byte, so the channels are taken out singly: RGB(20,
        // 23, 28) gives "#14171c".
        std::swprintf(hex, 16, L"#%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
        // The break goes between colours, with none at the end.
        if (!text.empty()) text += L'\n';
        text += hex;
    }
    return text;
}

CWebEngineBackend::CWebEngineBackend() = default;
CWebEngineBackend::~CWebEngineBackend() {
    // m_view is destroyed after this body, and an event it sends then must not reach the client.
    m_client = nullptr;
}

bool CWebEngineBackend::EngineReady() {
    return g_engineReady;
}

bool CWebEngineBackend::Create(CWnd* control, const RECT& rect, const std::wstring& startUrl,
                               CWebClient* client) {
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP;
    if (!m_view.Create(tzwebview::kWebViewKind, style, rect, control, kViewId)) return false;
    // Set only once the window exists, so after a failed creation the client is neither kept nor
    // told.
    m_client = client;
    m_view.Invoke(L"userAgentSuffix", UserAgentSuffix());
    m_view.Invoke(L"skin", SkinColours().c_str());
    // The suffix and the colours went first, so that the first page already has them.
    if (!startUrl.empty()) m_view.Invoke(L"load", startUrl.c_str());
    client->OnAfterCreated();
    return true;
}

void CWebEngineBackend::Load(const std::wstring& url) {
    m_view.Invoke(L"load", url.c_str());
}
void CWebEngineBackend::Reload() {
    m_view.Invoke(L"reload");
}
void CWebEngineBackend::Stop() {
    m_view.Invoke(L"stop");
}
void CWebEngineBackend::GoBack() {
    m_view.Invoke(L"back");
}
bool CWebEngineBackend::CanGoBack() {
    CString answer;
    // A failed operation counts as no history.
    return m_view.Invoke(L"canGoBack", nullptr, &answer) && answer == L"1";
}
void CWebEngineBackend::Fit(const RECT& rect) {
    if (m_view.m_hWnd)
        m_view.MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                          TRUE);
}
void CWebEngineBackend::Repaint() {
    if (m_view.m_hWnd) m_view.Invalidate(FALSE);
}
void CWebEngineBackend::Close() {
    // Dropped first, so that events during the destruction end in OnNotify without a client.
    m_client = nullptr;
    if (m_view.m_hWnd) m_view.DestroyWindow();
}

void CWebEngineBackend::SetCookie(const BrowserCookie& cookie) {
    // One field a line: a field with a line break in it would shift the others.
    for (const std::wstring* field :
         {&cookie.site, &cookie.name, &cookie.value, &cookie.domain, &cookie.path})
        if (field->find_first_of(L"\r\n") != std::wstring::npos) return;
    std::wstring fields = cookie.site + L'\n' + cookie.name + L'\n' + cookie.value + L'\n' +
                          cookie.domain + L'\n' + cookie.path + L'\n' +
                          (cookie.secure ? L"1" : L"0") + L'\n' + (cookie.httpOnly ? L"1" : L"0");
    m_view.Invoke(L"setCookie", fields.c_str());
}

void CWebEngineBackend::DeleteCookie(const std::wstring& site, const std::wstring& name) {
    // Searching the joined text checks both fields at once.
    if ((site + name).find_first_of(L"\r\n") != std::wstring::npos) return;
    m_view.Invoke(L"deleteCookie", (site + L'\n' + name).c_str());
}

void CWebEngineBackend::SetEnglishInput() {
    if (m_view.m_hWnd) ImmAssociateContextEx(m_view.m_hWnd, nullptr, IACE_CHILDREN);
}

bool CWebEngineBackend::OnNotify(const NMHDR* header, LRESULT* result) {
    // Without the window test, a header with a null sender would match a view that has no window.
    if (!m_view.m_hWnd || header->hwndFrom != m_view.m_hWnd || header->code != NVN_EVENT)
        return false;
    auto* nm = reinterpret_cast<const NMNATIVEVIEW*>(header);
    *result = 0;
    // The event is still claimed; result 0 lets a navigation go on.
    if (!m_client) return true;
    // A std::wstring cannot be built from a null pointer, so null becomes empty.
    std::wstring event = nm->event ? nm->event : L"";
    std::wstring text = nm->text ? nm->text : L"";
    if (event == L"navigate") {
        bool mainFrame = false;
        std::wstring page, url;
        if (!SplitNavigation(text, &mainFrame, &page, &url)) {
            *result = 1;  // not understood: not followed
            return true;
        }
        *result = m_client->OnBeforeBrowse(url, mainFrame, page) ? 1 : 0;
    } else if (event == L"title") {
        m_client->OnTitleChange(text);
    } else if (event == L"keyDown") {
        // The text is the key code in decimal: "116" is VK_F5, and text without a number gives 0.
        m_client->OnKeyEvent(CWebClient::KEYEVENT_RAWKEYDOWN,
                             static_cast<int>(std::wcstol(text.c_str(), nullptr, 10)), true);
    }
    return true;
}
