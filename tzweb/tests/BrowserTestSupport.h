// What the browser tests share: a program folder of the test's own whose cfg/urlCfg.json gives the
// page addresses, and a host window that records what the control tells it.
#pragma once

#include "CTzCefBrowser.h"
#include "TzCfg.h"

#include <tzwin/Afx.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace browsertest {

// A temporary program folder; TzCfg reads its cfg/ folder until the object goes.
class TempProgramDir {
public:
    TempProgramDir() {
        char tmpl[] = "/tmp/tzweb-test-XXXXXX";
        m_root = mkdtemp(tmpl) ? std::string(tmpl) + "/" : std::string();
        std::filesystem::create_directories(m_root + "cfg");
        m_oldBase = TzCfg::BaseDirectory();
        TzCfg::SetBaseDirectory(m_root);
    }
    ~TempProgramDir() {
        TzCfg::SetBaseDirectory(m_oldBase);
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    std::string Root() const { return m_root; }
    void Write(const std::string& relative, const std::string& text) const {
        std::filesystem::path p(m_root + relative);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    // urlCfg.json with the same address online and for tests, for each {name, address}.
    void WriteUrlCfg(const std::vector<std::pair<std::string, std::string>>& pages) const {
        std::string json = "{";
        for (const auto& [name, url] : pages) {
            if (json.size() > 1) json += ",";
            json += "\"" + name + "\":{\"url\":\"" + url + "\",\"testUrl\":\"" + url + "\"}";
        }
        json += ",\"defaultWidthAndHeight\":{\"width\":\"640\",\"height\":\"480\"}}";
        Write("cfg/urlCfg.json", json);
    }

private:
    std::string m_root;
    std::string m_oldBase;
};

// A top-level window hosting one control, answering 32870 as the terminal's hosts do (1 for the
// program's own links, else 0) unless `answer` is set, and recording the addresses, the titles and
// the keys that reach it.
class Host : public CWnd {
public:
    LRESULT answer = -1;
    std::vector<std::wstring> navigations;  // "" for a null address
    std::vector<std::wstring> titles;
    std::vector<UINT> keys;  // WM_KEYDOWN seen on the way to the control

    LRESULT OnNavigate(WPARAM wParam, LPARAM) {
        std::wstring url = wParam ? reinterpret_cast<LPCWSTR>(wParam) : L"";
        navigations.push_back(url);
        if (answer != -1) return answer;
        return CWebClient::IsOwnLink(url) ? 1 : 0;
    }
    LRESULT OnTitle(WPARAM wParam, LPARAM) {
        titles.push_back(wParam ? reinterpret_cast<LPCWSTR>(wParam) : L"");
        return 0;
    }
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_KEYDOWN) keys.push_back(static_cast<UINT>(msg->wParam));
        return FALSE;
    }
    DECLARE_MESSAGE_MAP()
};

}  // namespace browsertest
