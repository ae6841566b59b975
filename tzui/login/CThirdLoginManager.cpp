/*
 * Runs a browser login from the UI thread's Start to a single result callback on a worker. Start
 * ends the previous login, builds the address with a new session id, fills a Session and launches
 * the worker, which polls with the same id until an answer is accepted, a request fails or Stop is
 * called. Manager and worker share the Session through a shared_ptr. Its stopped flag, changed
 * only under the lock, decides whether the worker or Stop ends the login first.
 */
#include "CThirdLoginManager.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include <openssl/rand.h>

#include <tzbase/CodePage.h>
#include <tzbase/Process.h>
#include <tznet/CHttpClient.h>

#include "UserHttp.h"

// What one login's worker shares with the manager.
struct CThirdLoginManager::Session {
    std::mutex lock;
    // Cuts the wait between polls short, so that Stop need not sit out a whole interval.
    std::condition_variable wake;
    // Guarded by lock: a callback runs under it, so Stop waits for a running one.
    bool stopped = false;
    Callback callback;
    // Read by the transfer without the lock.
    std::atomic<bool> cancel{false};
    // Set before the worker starts, then read only by it.
    std::string pollUrl;
    // Starts as the stored user record; the worker parses poll answers into it and hands it to the
    // callback, also on failure.
    TUserInfo user;
    int pollMs = 1000;
};

namespace {

// A poll answer is one small JSON object.
constexpr int64_t kMaxPollAnswerBytes = 64 << 10;

// The cast to unsigned char matters: tolower is undefined for negative char values, which UTF-8
// bytes above 127 can be.
std::string Lower(const std::string& s) {
    std::string out;
    for (char c : s) out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return out;
}

}  // namespace

CThirdLoginManager::CThirdLoginManager() : CThirdLoginManager(LoadThirdLoginConfig()) {}

CThirdLoginManager::CThirdLoginManager(ThirdLogin config, UrlOpener opener)
    : m_config(std::move(config)), m_opener(std::move(opener)) {
    if (!m_opener) m_opener = [](const std::string& url) { return tzbase::OpenUrlInBrowser(url); };
}

CThirdLoginManager::~CThirdLoginManager() {
    // Destroying a std::thread that is still joinable terminates the program, so the worker is
    // joined here.
    Stop();
}

std::string CThirdLoginManager::MakeSid() {
    unsigned char bytes[16];
    // Without random bytes the id is empty. Start then opens no browser, and the worker reports
    // the failure after its first wait.
    if (RAND_bytes(bytes, sizeof bytes) != 1) return std::string();
    static const char kHex[] = "0123456789abcdef";
    std::string sid;
    for (unsigned char b : bytes) {
        // High half first: the byte 0xA7 becomes "a7", so 16 bytes give 32 digits.
        sid.push_back(kHex[b >> 4]);
        sid.push_back(kHex[b & 15]);
    }
    return sid;
}

// The redirect address and every value are percent-encoded, so neither the configuration nor
// the sid can add parameters; the sid also serves as the request's state.
std::string CThirdLoginManager::BuildWxUrl() {
    // Each build replaces m_sid, so the poll address must be made after the login address, as
    // Start does; otherwise the two would carry different ids.
    m_sid = MakeSid();
    std::string redirect = m_config.requrl + "/cas/weixin.jsp?data=0_" + m_sid;
    std::string url = m_config.weixin.thridurl + EscapeQueryValue(m_config.weixin.id) +
                      "&response_type=code&scope=snsapi_login&state=" + m_sid +
                      "&redirect_uri=" + EscapeQueryValue(redirect) + "#wechat_redirect";
    url = EscapeUrlBytes(url);
    m_wxUrl = tzbase::Utf8ToWide(url);
    return url;
}

std::string CThirdLoginManager::BuildWbUrl() {
    m_sid = MakeSid();
    std::string url =
        m_config.weibo.thridurl + EscapeQueryValue(m_config.weibo.id) +
        "&response_type=code&redirect_uri=" + EscapeQueryValue(m_config.requrl + "/cas/weibo.jsp") +
        "&state=0_" + m_sid;
    url = EscapeUrlBytes(url);
    m_wbUrl = tzbase::Utf8ToWide(url);
    return url;
}

std::string CThirdLoginManager::BuildQqUrl() {
    m_sid = MakeSid();
    std::string url = m_config.qq.thridurl + EscapeQueryValue(m_config.qq.id) +
                      "&response_type=token&scope=all&state=" + m_sid + "&redirect_uri=" +
                      EscapeQueryValue(m_config.requrl + "/cas/qq.jsp?data=0_" + m_sid);
    url = EscapeUrlBytes(url);
    m_qqUrl = tzbase::Utf8ToWide(url);
    return url;
}

void CThirdLoginManager::Start(const CString& kind, Callback callback) {
    // Comes before the kind is examined, so an unknown kind also ends a running login. It is
    // needed as well because assigning to m_worker while it is joinable would terminate the
    // program.
    Stop();
    std::string k = Lower(tzbase::WideToUtf8(std::wstring(kind.GetString())));
    std::string url;
    if (k == "wx")
        url = BuildWxUrl();
    else if (k == "wb")
        url = BuildWbUrl();
    else if (k == "qq")
        url = BuildQqUrl();
    else
        return;
    auto session = std::make_shared<Session>();
    session->callback = std::move(callback);
    session->pollUrl = m_config.rspurl + "?sid=" + m_sid;
    session->pollMs = m_pollMs;
    TzCfg().GetUserInfo(session->user);
    m_session = session;
    // A failed opening shows in the first poll (an empty address fails there too).
    if (!m_sid.empty()) m_opener(url);
    m_worker = std::thread(&CThirdLoginManager::ThirdLoginThreadProc, session);
}

bool CThirdLoginManager::Stop() {
    // Leaves m_session empty, so IsStopped returns true afterwards and a second Stop returns
    // false.
    std::shared_ptr<Session> session = std::move(m_session);
    bool stopped = false;
    if (session) {
        // This block releases the lock before the join below; the worker needs the lock to see the
        // flag and leave, so joining while holding it would deadlock.
        std::lock_guard<std::mutex> lock(session->lock);
        session->cancel = true;
        session->wake.notify_all();
        // False when the worker had already delivered its result by itself.
        stopped = !session->stopped;
        session->stopped = true;
    }
    // The transfer watches the cancel flag, so the worker ends soon.
    if (m_worker.joinable()) m_worker.join();
    return stopped;
}

bool CThirdLoginManager::IsStopped() const {
    if (!m_session) return true;
    std::lock_guard<std::mutex> lock(m_session->lock);
    return m_session->stopped;
}

void CThirdLoginManager::ThirdLoginThreadProc(std::shared_ptr<Session> s) {
    tznet::CHttpClient client;
    tznet::HttpOptions options = client.DefaultOptions();
    options.proxy = UserProxy();
    options.cancel = &s->cancel;
    options.secureOrLoopbackOnly = true;
    options.maxBodyBytes = kMaxPollAnswerBytes;
    bool usable =
        IsSecureOrLoopbackUrl(s->pollUrl) && s->pollUrl.find("?sid=") + 5 < s->pollUrl.size();
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(s->lock);
            if (s->stopped) return;
            // The wait comes before the request, so the first poll is one interval after the
            // start. The predicate keeps a spurious wake-up from ending the wait early.
            s->wake.wait_for(lock, std::chrono::milliseconds(s->pollMs),
                             [&s] { return s->stopped; });
            if (s->stopped) return;
        }
        tznet::HttpResponse r;
        // Sent without holding the lock, so Stop can set the cancel flag during the transfer.
        if (usable) r = client.Request("POST", s->pollUrl, std::string(), options);
        std::lock_guard<std::mutex> lock(s->lock);
        // Stop may have come during the transfer; its answer is then dropped without a callback.
        if (s->stopped) return;
        if (!usable || !r.completed) {
            s->stopped = true;
            s->callback(s->user, false, CString(FailureText()));
            return;
        }
        std::string message;
        // Zero ends the login; any other value goes round again. There is no limit on the number
        // of polls.
        if (ParseThirdLoginResult(r.body, s->user, message) == 0) {
            s->stopped = true;
            s->callback(s->user, true, CString(tzbase::Utf8ToWide(message).c_str()));
            return;
        }
    }
}
