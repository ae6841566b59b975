// The trading window without its controls: the funds and risk shown in its title, the money
// refresh (at once and a second later), and the trade-service notices (a remote login or a
// session the server no longer knows, both leading to the trade login; a missing trade key,
// fetched again once while a fetch is under way, then the queries sent again). A fund query that
// fails marks the figures as not refreshed until a fund answer comes.
//
// Threads: every member runs on the UI thread. Answers are read on the trade client's delivery
// thread and handed to the UI thread by the poster; the key is fetched by the injected fetcher,
// which answers through the poster too. Answers arriving after the model was destroyed are
// dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TradeReply.h"
#include "TradeServices.h"

struct FundRecord {
    std::string CurrencyId;
    double CurrBal = 0, CurrCanUse = 0, CurrCanGet = 0, ExchFrozBal = 0, PosiMargin = 0,
           StorMargin = 0, ExchFare = 0, FloatSurplus = 0;
    double RiskDegree = 0;  // percent
};

class CTradeSysModel {
public:
    // Fetches the key service's answer body (asynchronously); the callback may run on any
    // thread, an empty body meaning no answer.
    using KeyFetcher = std::function<void(std::function<void(std::string body)>)>;

    struct Hooks {
        std::function<void(double currCanUse)> fundsChanged;  // the global "CurrCanUse"
        std::function<void()> titleChanged;                   // repaint the title
        std::function<void()> reLogin;                        // WM_TRADE_RELOGIN to the main window
        std::function<void()> close;                          // IDCANCEL to the window
        std::function<void(const std::string& key, const std::string& iv)> setKey;
        std::function<void(const std::wstring& text)> notice;
    };

    CTradeSysModel(ITradeSource& trade, ITradePrompt& prompt, TradeUiPoster post,
                   KeyFetcher fetcher, Hooks hooks);
    ~CTradeSysModel();
    CTradeSysModel(const CTradeSysModel&) = delete;
    CTradeSysModel& operator=(const CTradeSysModel&) = delete;

    void ReqQueryAccount();
    // WM_TRADE_REFRESH_MONEY at the tick count now; OnTimer runs every second.
    void OnRefreshMoney(uint32_t now);
    void OnTimer(uint32_t now);
    // WM_TRADE_NOTIFY_ERROR.
    void OnNotice(int64_t code, const std::wstring& text);

    const std::map<std::string, FundRecord>& Funds() const { return m_funds; }
    // The positions' profit at the latest prices, none when it is not known: while known, the
    // title's 浮动盈亏 and 动态权益 follow it (the market) in place of the last fund answer's.
    void SetMarketFloating(std::optional<double> floating);
    // The floating profit the title shows.
    double ShownFloating() const;
    // The text shown after a title caption (entry "1"; empty without it).
    std::wstring CaptionValue(const std::wstring& caption) const;
    bool NoticesEnabled() const { return m_notices; }
    bool FetchingKey() const { return m_fetching; }

    // Why the funds were not refreshed by the last query, empty once a fund answer came: the
    // figures shown are those of an earlier answer.
    const std::wstring& FundsStale() const { return m_fundsStale; }

private:
    MsgCallback Handler(int expected);
    void OnAnswer(const std::shared_ptr<tzproto::BaseMsg>& answer, int expected);
    void FundsFailed(const TradeReply& reply);
    void OnKeyAnswer(const std::string& body);

    ITradeSource& m_trade;
    ITradePrompt& m_prompt;
    TradeUiPoster m_post;
    KeyFetcher m_fetcher;
    Hooks m_hooks;
    std::shared_ptr<CTradeSysModel*> m_alive;

    std::map<std::string, FundRecord> m_funds;
    std::optional<double> m_marketFloating;
    bool m_notices = true;
    bool m_fetching = false;
    uint32_t m_stamp = 0xFFFFFFFF;
    std::wstring m_fundsStale;
    std::vector<uint64_t> m_pending;
};
