/*
 * Stands in for a browser engine: Create keeps the client, and Navigate, Title and Key then pass a
 * test's events to it until Close drops it. Requests of the control are written to the test's
 * Record.
 */
#include "CFakeBrowserBackend.h"

bool CFakeBrowserBackend::Create(CWnd*, const RECT&, const std::wstring& startUrl,
                                 CWebClient* client) {
    if (m_refuse) return false;
    m_record->created = true;
    m_record->startUrl = startUrl;
    m_client = client;
    // Comes after m_client is set, because the client messages the control at once and the control
    // calls Fit before Create has returned.
    client->OnAfterCreated();
    return true;
}

void CFakeBrowserBackend::Close() {
    m_record->closed = true;
    m_client = nullptr;
}

bool CFakeBrowserBackend::Navigate(const std::wstring& url, bool mainFrame,
                                   const std::wstring& pageUrl) {
    // With no client, before Create or after Close, nobody can object and the navigation counts as
    // let through.
    return !m_client || !m_client->OnBeforeBrowse(url, mainFrame, pageUrl);
}

void CFakeBrowserBackend::Title(const std::wstring& title) {
    if (m_client) m_client->OnTitleChange(title);
}

bool CFakeBrowserBackend::Key(CWebClient::KeyEventType type, int keyCode, bool afterScript) {
    return m_client && m_client->OnKeyEvent(type, keyCode, afterScript);
}
