/*
 * Keeps the funds and the risk degree behind the trading window's title, and reacts to notices of
 * the trade service. Queries go out through the trade source with a handler that posts the answer
 * to the UI thread, where OnAnswer reads it, updates m_funds and fires the title hook. A failure
 * passes through FundsFailed, which either marks the figures as stale or hands a lost session to
 * OnNotice. OnNotice asks about a new login or starts a key fetch, and a usable key ends in a
 * fresh round of queries.
 */
#include "CTradeSysModel.h"

#include <cmath>
#include <cstdlib>
#include <cwchar>

#include <rapidjson/document.h>
#include <tzbase/CodePage.h>

#include "trade.pb.h"

#ifndef IDOK
#define IDOK 1
#endif

namespace {

constexpr int64_t kErrUserNotLogin = 7000;
constexpr int64_t kErrInfoNotOk = 7001;
constexpr int64_t kErrNoSecurityKey = 141;

std::wstring Money(double v) {
    wchar_t text[64];
    std::swprintf(text, 64, L"%.2f", v);
    return text;
}

// One fund or risk answer read on the delivery thread.
struct Delivery {
    int msgId = 0;
    TradeReply reply;
    std::vector<FundRecord> funds;
    bool haveRisk = false;
    double risk = 0;  // percent, two decimals
};

}  // namespace

CTradeSysModel::CTradeSysModel(ITradeSource& trade, ITradePrompt& prompt, TradeUiPoster post,
                               KeyFetcher fetcher, Hooks hooks)
    : m_trade(trade),
      m_prompt(prompt),
      m_post(std::move(post)),
      m_fetcher(std::move(fetcher)),
      m_hooks(std::move(hooks)),
      m_alive(std::make_shared<CTradeSysModel*>(this)) {}

// Withdraws the callbacks of the queries that were sent. An answer already posted to the UI thread
// is past that point: it is dropped because m_alive goes with the model and the weak pointers to
// it expire.
CTradeSysModel::~CTradeSysModel() {
    for (uint64_t serial : m_pending) m_trade.DelCallback(serial);
}

// Copies the poster and a weak pointer into the callback instead of this, since it runs on another
// thread and may outlive the model. The weak pointer is locked only inside the posted task, on the
// thread that also destroys the model, so the model cannot vanish between the check and the call.
MsgCallback CTradeSysModel::Handler(int expected) {
    std::weak_ptr<CTradeSysModel*> weak = m_alive;
    TradeUiPoster post = m_post;
    return [weak, post, expected](std::shared_ptr<tzproto::BaseMsg> answer) {
        post([weak, answer, expected] {
            if (auto self = weak.lock()) (*self)->OnAnswer(answer, expected);
        });
    };
}

void CTradeSysModel::ReqQueryAccount() {
    // Both requests are made while the list is built, funds first; the loop then keeps only the
    // serials of requests that were really sent.
    for (uint64_t serial : {m_trade.FundQuery(Handler(tzproto::Msg_RspFundQuery)),
                            m_trade.RiskQuery(Handler(tzproto::Msg_RspRiskQuery))})
        if (ITradeSource::IsSent(serial)) m_pending.push_back(serial);
}

void CTradeSysModel::OnRefreshMoney(uint32_t now) {
    m_stamp = now;
    ReqQueryAccount();
}

void CTradeSysModel::OnTimer(uint32_t now) {
    // Zero means no follow-up query is due. The unsigned difference survives the wrap of the tick
    // count: a stamp of 0xFFFFFF00 and a now of 744 give 256 + 744 = 1000, so the query goes out.
    // A further refresh within the second moves the stamp and restarts the wait.
    if (m_stamp != 0 && (uint32_t)(now - m_stamp) >= 1000) {
        m_stamp = 0;
        ReqQueryAccount();
    }
}

void CTradeSysModel::OnAnswer(const std::shared_ptr<tzproto::BaseMsg>& answer, int expected) {
    if (expected == tzproto::Msg_RspFundQuery) {
        tzproto::TradeRspFundQuery rsp;
        const TradeReply reply = ReadTradeReply(answer, expected, rsp);
        if (!reply.ok()) return FundsFailed(reply);
        for (const auto& r : rsp.fundquery()) {
            FundRecord& f = m_funds[r.currencyid()];
            // The fund answer carries no risk degree, so the one from the last risk answer is
            // saved before the record is overwritten and put back as its last field.
            const double risk = f.RiskDegree;
            f = FundRecord{
                r.currencyid(), r.currbal(),    r.currcanuse(), r.currcanget(),   r.exchfrozbal(),
                r.posimargin(), r.stormargin(), r.exchfare(),   r.floatsurplus(), risk};
            if (m_hooks.fundsChanged) m_hooks.fundsChanged(r.currcanuse());
        }
        m_fundsStale.clear();
        if (m_hooks.titleChanged) m_hooks.titleChanged();
    } else if (expected == tzproto::Msg_RspRiskQuery) {
        tzproto::TradeRspRiskQuery rsp;
        const TradeReply reply = ReadTradeReply(answer, expected, rsp);
        if (!reply.ok()) {
            // The risk degree is one of the title's figures: a failure marks them as the funds'.
            if (reply.status != TradeReply::Status::Refused) FundsFailed(reply);
            return;
        }
        if (rsp.riskquery_size() == 0) return;
        // The degree comes as a fraction in text and the last record counts. The cast cuts to two
        // decimals of a percent without rounding: "0.12345" gives 1234.5, then 1234, then 12.34.
        const double risk =
            (double)(int64_t)(std::atof(
                                  rsp.riskquery(rsp.riskquery_size() - 1).riskdegree().c_str()) *
                              10000) /
            100.0;
        auto it = m_funds.find("1");
        if (it != m_funds.end()) it->second.RiskDegree = risk;
        if (m_hooks.titleChanged) m_hooks.titleChanged();
    }
}

void CTradeSysModel::FundsFailed(const TradeReply& reply) {
    // A lost session is a matter for the login question, not for the stale mark, so it leaves here
    // with the figures unmarked.
    if (reply.status == TradeReply::Status::HeadError && IsSessionError(reply.code)) {
        OnNotice(reply.code, tzbase::Utf8ToWide(reply.message));
        return;
    }
    // The figures shown stay, marked as not refreshed, until a fund answer comes.
    m_fundsStale = FailureReason(reply);
    if (m_hooks.titleChanged) m_hooks.titleChanged();
}

void CTradeSysModel::SetMarketFloating(std::optional<double> floating) {
    // Two unknown values also compare equal, so the title is repainted only on a real change.
    if (floating == m_marketFloating) return;
    m_marketFloating = floating;
    if (m_hooks.titleChanged) m_hooks.titleChanged();
}

double CTradeSysModel::ShownFloating() const {
    if (m_marketFloating) return *m_marketFloating;
    auto it = m_funds.find("1");
    return it == m_funds.end() ? 0 : it->second.FloatSurplus;
}

std::wstring CTradeSysModel::CaptionValue(const std::wstring& caption) const {
    auto it = m_funds.find("1");
    if (it == m_funds.end()) return L"";
    const FundRecord& f = it->second;
    if (caption == L"余额") return Money(f.CurrBal);
    if (caption == L"可用保证金" || caption == L"可用资金") return Money(f.CurrCanUse);
    if (caption == L"可提资金") return Money(f.CurrCanGet);
    if (caption == L"交易冻结资金") return Money(f.ExchFrozBal);
    if (caption == L"持仓保证金") return Money(f.PosiMargin);
    if (caption == L"仓储费保证金") return Money(f.StorMargin);
    if (caption == L"交易手续费") return Money(f.ExchFare);
    if (caption == L"动态权益") return Money(f.CurrBal + ShownFloating());
    if (caption == L"浮动盈亏") return Money(ShownFloating());
    if (caption == L"风险度") {
        // With balance and floating profit equal to within 1e-7 a dash stands in for the
        // percentage; this also covers an account where both are zero.
        if (std::fabs(f.CurrBal - f.FloatSurplus) <= 1e-7) return L"-";
        wchar_t text[64];
        std::swprintf(text, 64, L"%.2f%%", f.RiskDegree);
        return text;
    }
    return L"";
}

void CTradeSysModel::OnNotice(int64_t code, const std::wstring& text) {
    if (!m_notices) return;
    if (code == kErrUserNotLogin || code == kErrInfoNotOk) {
        // 7001: the server no longer knows the session (it restarted): every later request would
        // be refused too, so the trader is told at once and led to the trade login, as for 7000.
        m_notices = false;
        // Notices are already off when the question opens, so the refusals of other queries cannot
        // stack up more questions. They stay off afterwards, for key notices too.
        const std::wstring question =
            code == kErrUserNotLogin
                ? std::wstring(L"用户异地登录，是否重新登录?")
                : L"交易会话已失效" + (text.empty() ? std::wstring() : L"（" + text + L"）") +
                      L"，请重新登录交易。是否重新登录?";
        if (m_prompt.Ask(question, L"提示", 1) == IDOK) {
            if (m_hooks.reLogin) m_hooks.reLogin();
        } else if (m_hooks.close) {
            m_hooks.close();
        }
        return;
    }
    if (code != kErrNoSecurityKey || !m_fetcher) return;
    // Several queries fail together without a key: one fetch serves them all.
    if (m_fetching) return;
    m_fetching = true;
    std::weak_ptr<CTradeSysModel*> weak = m_alive;
    TradeUiPoster post = m_post;
    m_fetcher([weak, post](std::string body) {
        post([weak, body] {
            if (auto self = weak.lock()) (*self)->OnKeyAnswer(body);
        });
    });
}

void CTradeSysModel::OnKeyAnswer(const std::string& body) {
    // Cleared before the body is examined, so that every early return below leaves a later notice
    // free to fetch again.
    m_fetching = false;
    rapidjson::Document doc;
    doc.Parse(body.c_str());
    if (doc.HasParseError() || !doc.IsObject()) {
        if (m_hooks.notice) m_hooks.notice(L"秘钥获取失败，先登录行情在登录交易");
        return;
    }
    // An answer without an integer code counts as code 0 and is then judged by its key and vector
    // alone.
    const int code = doc.HasMember("code") && doc["code"].IsInt() ? doc["code"].GetInt() : 0;
    if (code != 0) {
        const std::string message = doc.HasMember("message") && doc["message"].IsString()
                                        ? doc["message"].GetString()
                                        : std::string();
        if (m_hooks.notice) m_hooks.notice(tzbase::Utf8ToWide(message));
        return;
    }
    std::string key, iv;
    if (doc.HasMember("result") && doc["result"].IsObject()) {
        const auto& result = doc["result"];
        if (result.HasMember("key") && result["key"].IsString()) key = result["key"].GetString();
        if (result.HasMember("ivParameter") && result["ivParameter"].IsString())
            iv = result["ivParameter"].GetString();
    }
    // A key or vector that is not 16 bytes is no key.
    if (key.size() != 16 || iv.size() != 16) {
        if (m_hooks.notice) m_hooks.notice(L"秘钥获取失败，先登录行情在登录交易");
        return;
    }
    // The key must be set before the queries are repeated, or they would go out without it.
    if (m_hooks.setKey) m_hooks.setKey(key, iv);
    // The queries that failed for want of the key go out again.
    ReqQueryAccount();
}
