/*
 * Decides what one browser's events mean for the windows around it. Navigations and titles are
 * sent to the control's parent, whose answer can cancel a navigation, while unused keys are posted
 * to the control itself. Own links pass a stricter test first, which compares the page's origin
 * with those of the configured addresses. Focus reports from the page set m_inputFocus, which in
 * turn holds back keys.
 */
#include "CWebClient.h"

#include "CUrlHandle.h"
#include "TzCfg.h"

#include <cwctype>

namespace {

std::wstring Lower(std::wstring text) {
    for (auto& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

}  // namespace

CWebClient::CWebClient(HWND control) : m_control(control) {}

// Looked up on each event instead of being stored, so a control that has no parent at that moment
// gives null and the callers skip the message.
HWND CWebClient::ParentWindow() const {
    CWnd* control = CWnd::FromHandle(m_control);
    CWnd* parent = control ? control->GetParent() : nullptr;
    return parent ? parent->m_hWnd : nullptr;
}

void CWebClient::OnAfterCreated() {
    // Set before the message, because the control's handler fits the browser only when HasBrowser
    // is already true.
    m_hasBrowser = true;
    if (m_control) ::SendMessage(m_control, WM_NEWBROWSERCREATED, 0, 0);
}

bool CWebClient::IsOwnLink(const std::wstring& url) {
    if (url.size() < 5) return false;
    std::wstring prefix = Lower(url.substr(0, 5));
    return prefix == L"gw://" || prefix == L"gm://";
}

std::wstring CWebClient::OriginOf(const std::wstring& url) {
    size_t sep = url.find(L"://");
    if (sep == std::wstring::npos) return std::wstring();
    std::wstring scheme = Lower(url.substr(0, sep));
    if (scheme != L"http" && scheme != L"https") return std::wstring();
    size_t start = sep + 3;
    size_t end = url.find_first_of(L"/?#", start);
    std::wstring authority =
        Lower(url.substr(start, end == std::wstring::npos ? end : end - start));
    size_t at = authority.rfind(L'@');
    if (at != std::wstring::npos) authority.erase(0, at + 1);
    if (authority.empty()) return std::wstring();
    std::wstring defaultPort = scheme == L"http" ? L":80" : L":443";
    // The default port's colon is part of the comparison, so "host:8080" keeps its port. An
    // authority of ":80" alone is not longer than the port and stays as it is.
    if (authority.size() > defaultPort.size() &&
        authority.compare(authority.size() - defaultPort.size(), defaultPort.size(), defaultPort) ==
            0)
        authority.erase(authority.size() - defaultPort.size());
    return scheme + L"://" + authority;
}

bool CWebClient::IsSecureOrLoopbackOrigin(const std::wstring& origin) {
    if (origin.rfind(L"https://", 0) == 0) return true;
    if (origin.rfind(L"http://", 0) != 0) return false;
    std::wstring host = origin.substr(7);
    // A bracketed IPv6 host has colons of its own, so it is cut after ']' and not at the first
    // colon: "[::1]:8080" gives "[::1]". Without a ']' the result is empty and matches nothing.
    if (!host.empty() && host[0] == L'[')
        host = host.substr(0, host.find(L']') + 1);
    else
        host = host.substr(0, host.find(L':'));
    return host == L"127.0.0.1" || host == L"localhost" || host == L"[::1]";
}

bool CWebClient::IsTrustedPage(const std::wstring& pageUrl) {
    std::wstring origin = OriginOf(pageUrl);
    // A page on plain http elsewhere could be anyone's on the way.
    if (origin.empty() || !IsSecureOrLoopbackOrigin(origin)) return false;
    for (int type = CUrlHandle::footRoll; type <= CUrlHandle::orvelcom; ++type) {
        std::string address;
        CUrlHandle::GetUrlByType(address, static_cast<CUrlHandle::URL_TYPE>(type));
        if (!address.empty() && OriginOf(TzCfg::UTF8toUNICODE(address)) == origin) return true;
    }
    return false;
}

bool CWebClient::OnBeforeBrowse(const std::wstring& url, bool mainFrame,
                                const std::wstring& pageUrl) {
    HWND parent = ParentWindow();
    if (!parent) return false;
    // Focus reports are taken before the frame and page test, so an input field in an inner frame
    // counts too. They are cancelled because they carry a state and lead to no page.
    if (IsOwnLink(url)) {
        if (url.find(L"inputType?status=focus") != std::wstring::npos) {
            m_inputFocus = true;
            return true;
        }
        if (url.find(L"inputType?status=blur") != std::wstring::npos) {
            m_inputFocus = false;
            return true;
        }
        if (!mainFrame || !IsTrustedPage(pageUrl)) return true;
    }
    // The text lives only during this synchronous call, so a host that needs it later has to copy
    // it. An empty address arrives as null, and any answer but 1 lets the navigation go on.
    WPARAM text = url.empty() ? 0 : reinterpret_cast<WPARAM>(url.c_str());
    return ::SendMessage(parent, WM_BROWSERBEFORENAVIGATE, text, 0) == 1;
}

void CWebClient::OnTitleChange(const std::wstring& title) {
    HWND parent = ParentWindow();
    if (!parent) return;
    WPARAM text = title.empty() ? 0 : reinterpret_cast<WPARAM>(title.c_str());
    ::SendMessage(parent, WM_BROWSERTITLECHANGE, text, 0);
}

bool CWebClient::OnKeyEvent(KeyEventType type, int keyCode, bool afterScript) {
    // The page's scripts see the key first, and typing in an input field stays in the page. False
    // leaves the key with the engine.
    if (type != KEYEVENT_RAWKEYDOWN || !afterScript || m_inputFocus) return false;
    // A modal popup's page gives its host Esc alone, which closes the popup; no other key may
    // reach the windows behind it.
    if (m_inModal && keyCode != VK_ESCAPE) return false;
    ::PostMessage(m_control, WM_KEYDOWN, static_cast<WPARAM>(keyCode), 0);
    return true;
}
