// One external-account login at a time (WeChat, Weibo, QQ): builds the service's authorisation
// address with a fresh session id, opens it in the user's browser and polls the login server for
// the result on a worker thread.
//
// Threads: construction, Start, Stop, IsStopped and destruction belong to the UI thread. The
// callback runs on the worker, exactly once per login that was not stopped first, and must only
// post the result to the window. Stop cancels a request in progress and joins the worker (the
// transfer notices the cancel within about a second); no callback comes after Stop has returned.
// Stop must not be called from the callback.
// Ownership: the manager owns its worker; the destructor stops it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <tzbase/CString.h>

#include "ThirdLogin.h"
#include "TzCfg.h"

class CThirdLoginManager {
public:
    using Callback = std::function<void(TUserInfo user, bool ok, CString message)>;
    // Opens an address in the user's browser; true when it was handed over.
    using UrlOpener = std::function<bool(const std::string& url)>;

    // Reads the configuration file; the opener defaults to the desktop's browser.
    CThirdLoginManager();
    explicit CThirdLoginManager(ThirdLogin config, UrlOpener opener = UrlOpener());
    ~CThirdLoginManager();
    CThirdLoginManager(const CThirdLoginManager&) = delete;
    CThirdLoginManager& operator=(const CThirdLoginManager&) = delete;

    // kind "wx", "wb" or "qq" in any case; another kind does nothing. The record the polls
    // update starts as the stored user record.
    void Start(const CString& kind, Callback callback);
    // True when a running login was stopped.
    bool Stop();
    bool IsStopped() const;

    // A session id from the system's random source: 32 hexadecimal digits.
    static std::string MakeSid();
    std::string BuildWxUrl();
    std::string BuildWbUrl();
    std::string BuildQqUrl();
    const std::string& Sid() const { return m_sid; }

    // The wait between polls (1000 ms; tests shorten it).
    void SetPollInterval(int milliseconds) { m_pollMs = milliseconds; }

    static const wchar_t* FailureText() { return L"第三方登录失败！"; }

    struct Session;

private:
    static void ThirdLoginThreadProc(std::shared_ptr<Session> session);

    ThirdLogin m_config;
    UrlOpener m_opener;
    std::string m_sid;
    std::wstring m_wxUrl, m_wbUrl, m_qqUrl;
    int m_pollMs = 1000;
    std::shared_ptr<Session> m_session;
    std::thread m_worker;  // the poller of m_session; joined by Stop
};
