#include "TradeWndServices.h"

#include <atomic>
#include <memory>

#include <tzbase/CodePage.h>

#include "CConsumerThread.h"
#include "CDataStorageQuotes.h"
#include "CHttpClient.h"
#include "CTradeWndPrompt.h"
#include "TzCfg.h"
#include "TraderSeams.h"
#include "trade/CTradeCfgApiSource.h"

namespace {

TradeWndServices& Installed() {
    static TradeWndServices installed;
    return installed;
}

}  // namespace

const TradeWndServices& GetTradeWndServices() {
    static CTradeCfgApiSource cfg;
    static CDataStorageQuotes quotes;
    static CTradeWndPrompt prompt;
    static TradeWndServices current;
    const TradeWndServices& in = Installed();
    // The trade client the trader pages use too (the real one unless a test replaced it).
    current.trade = in.trade ? in.trade : GetTraderSeams().api;
    current.cfg = in.cfg ? in.cfg : &cfg;
    current.quotes = in.quotes ? in.quotes : &quotes;
    current.prompt = in.prompt ? in.prompt : &prompt;
    current.post = in.post ? in.post : DefaultTradeUiPoster();
    current.fetcher = in.fetcher ? in.fetcher : HttpKeyFetcher();
    return current;
}

TradeWndServices SetTradeWndServices(const TradeWndServices& services) {
    TradeWndServices previous = Installed();
    Installed() = services;
    return previous;
}

namespace {

// The key fetches of one fetcher, one at a time on its own thread (started by the first). The
// last copy of the fetcher to go cancels the fetch in progress and joins the thread: no answer
// comes after it, and none goes to a window that is gone.
class KeyFetches {
public:
    KeyFetches() : m_worker([](std::function<void()> fetch) { fetch(); }) {}
    ~KeyFetches() {
        m_cancel = true;
        m_worker.Stop();
    }
    KeyFetches(const KeyFetches&) = delete;
    KeyFetches& operator=(const KeyFetches&) = delete;

    // Without a key address there is nothing to ask: the answer is "none" at once, so the window
    // reports the failure and a later notice may fetch again.
    void Fetch(const std::string& keyUrl, std::function<void(std::string)> done) {
        if (keyUrl.empty()) {
            done(std::string());
            return;
        }
        const std::string url = keyUrl + "?token=" + TradeSession::Token();
        m_worker.Start();
        m_worker.Push([this, url, done = std::move(done)] {
            CHttpClient http;
            http.SetCancel(&m_cancel);
            CString reply;
            const int rc =
                http.HttpPost(CString(tzbase::Utf8ToWide(url).c_str()), CString(), reply);
            if (!m_cancel.load()) done(rc == 0 ? tzbase::WideToUtf8(reply.GetString()) : "");
        });
    }

private:
    std::atomic<bool> m_cancel{false};
    CConsumerThread<std::function<void()>> m_worker;
};

}  // namespace

CTradeSysModel::KeyFetcher HttpKeyFetcher() {
    auto fetches = std::make_shared<KeyFetches>();
    return [fetches](std::function<void(std::string)> done) {
        fetches->Fetch(TzCfg().GetKeyUrl(), std::move(done));
    };
}

CTradeSysModel::KeyFetcher HttpKeyFetcher(const std::string& keyUrl) {
    auto fetches = std::make_shared<KeyFetches>();
    return [fetches, keyUrl](std::function<void(std::string)> done) {
        fetches->Fetch(keyUrl, std::move(done));
    };
}
