#include "TradeWndServices.h"

#include <thread>

#include <tzbase/CodePage.h>

#include "CDataStorageQuotes.h"
#include "CHttpClient.h"
#include "CTradeWndPrompt.h"
#include "TzCfg.h"

namespace {

TradeWndServices& Installed() {
    static TradeWndServices installed;
    return installed;
}

}  // namespace

const TradeWndServices& GetTradeWndServices() {
    static CTradeApiService trade;
    static CTradeCfgApiService cfg;
    static CDataStorageQuotes quotes;
    static CTradeWndPrompt prompt;
    static TradeWndServices current;
    const TradeWndServices& in = Installed();
    current.trade = in.trade ? in.trade : &trade;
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

CTradeSysModel::KeyFetcher HttpKeyFetcher() {
    return [](std::function<void(std::string)> done) {
        HttpKeyFetcher(TzCfg().GetKeyUrl())(std::move(done));
    };
}

CTradeSysModel::KeyFetcher HttpKeyFetcher(const std::string& keyUrl) {
    return [keyUrl](std::function<void(std::string)> done) {
        // Without a key address there is nothing to ask: the answer is "none", so the window
        // reports the failure and a later notice may fetch again.
        if (keyUrl.empty()) {
            done(std::string());
            return;
        }
        const std::string url = keyUrl + "?token=" + TradeSession::Token();
        std::thread([url, done] {
            CHttpClient http;
            CString reply;
            const int rc =
                http.HttpPost(CString(tzbase::Utf8ToWide(url).c_str()), CString(), reply);
            done(rc == 0 ? tzbase::WideToUtf8(reply.GetString()) : std::string());
        }).detach();
    };
}
