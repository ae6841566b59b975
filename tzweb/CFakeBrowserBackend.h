// A browser without an engine, for tests of the control and its hosts: it records what the
// control asks of it, and plays the engine's part on demand (navigations, titles, keys).
//
// Threads: the UI thread.
#pragma once

#include "CBrowserBackend.h"
#include "CWebClient.h"

#include <string>
#include <utility>
#include <vector>

class CFakeBrowserBackend : public CBrowserBackend {
public:
    // What the control asked for, in order.
    struct Record {
        bool created = false;
        bool closed = false;
        std::wstring startUrl;
        std::vector<std::wstring> loads;
        int reloads = 0;
        int stops = 0;
        int backs = 0;
        int englishInputs = 0;
        RECT fitted{};
        std::vector<BrowserCookie> cookiesSet;
        std::vector<std::pair<std::wstring, std::wstring>> cookiesDeleted;  // site, name
    };

    // record outlives the backend (the control owns the backend); refuse makes Create fail.
    explicit CFakeBrowserBackend(Record* record, bool refuse = false)
        : m_record(record), m_refuse(refuse) {}

    // The engine's part: a navigation of a frame from the page at pageUrl; true when the control
    // let it proceed.
    bool Navigate(const std::wstring& url, bool mainFrame = true,
                  const std::wstring& pageUrl = std::wstring());
    void Title(const std::wstring& title);
    // A key event; true when the control took it.
    bool Key(CWebClient::KeyEventType type, int keyCode, bool afterScript);
    void SetCanGoBack(bool can) { m_canGoBack = can; }

    bool Create(CWnd* control, const RECT& rect, const std::wstring& startUrl,
                CWebClient* client) override;
    void Load(const std::wstring& url) override { m_record->loads.push_back(url); }
    void Reload() override { ++m_record->reloads; }
    void Stop() override { ++m_record->stops; }
    void GoBack() override { ++m_record->backs; }
    bool CanGoBack() override { return m_canGoBack; }
    void Fit(const RECT& rect) override { m_record->fitted = rect; }
    void Repaint() override {}
    void Close() override;
    void SetCookie(const BrowserCookie& cookie) override { m_record->cookiesSet.push_back(cookie); }
    void DeleteCookie(const std::wstring& site, const std::wstring& name) override {
        m_record->cookiesDeleted.emplace_back(site, name);
    }
    void SetEnglishInput() override { ++m_record->englishInputs; }

private:
    Record* m_record;
    bool m_refuse;
    bool m_canGoBack = false;
    CWebClient* m_client = nullptr;
};
