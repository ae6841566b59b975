// The right-hand information window: the quote panel of the current instrument, a 30-pixel
// title bar "逐笔成交" with a button to the deal-detail page, and the instrument's latest ticks.
// It follows the first favourite at start and the "rightinfoWnd" command ("Obj") afterwards,
// and holds the instrument's static, dynamic, order-book and tick subscriptions.
//
// Threads: answers arrive on data-centre threads (or inside ReqQuote on the UI thread). The
// callback copies the message into the window's mailbox, through a weak reference, whose first
// answer of a batch posts WM_RIGHTINFO_UPDATE while the window lives; everything else runs on
// the UI thread.
// Answers of requests that are no longer held (a cancelled subscription) are dropped.
#pragma once

#include <ctime>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <tzwin/Afx.h>
#include <tzwin/CMailbox.h>

#include "CQuoteTickWnd.h"
#include "IMarketDataSource.h"
#include "base.pb.h"
#include "static.pb.h"

class CQuoteWnd;
class CTZButton;

class CRightInfoWnd : public CWnd {
public:
    static constexpr UINT WM_RIGHTINFO_UPDATE = 1025;
    enum { kQuoteId = 1001, kTickId = 1002, kButtonId = 1003, kTitleHeight = 30 };
    // The deals asked for and kept: the latest ones, as they come in.
    static constexpr int kTickCount = 30;

    // market: nullptr talks to the data centre; warnings (for the quote panel) as CQuoteWnd's.
    explicit CRightInfoWnd(std::shared_ptr<IMarketDataSource> market = nullptr);
    ~CRightInfoWnd() override;

    // The moment of a session bound (hhmm, -hhmm the day before, 2400 midnight) on a trading
    // day "yyyymmdd".
    static int64_t GetTimeFromTimeInt(int64_t bound, const std::string& tradingDay);
    bool GetMsgFromCenter(const std::string& target, const std::string& params);
    int UpdateData();
    void RefreshTradeStatus();

    // The clock the trading status is read against (the system clock unless a test sets one).
    void SetClock(std::function<time_t()> now) { m_now = std::move(now); }

    const std::string& GetCurObj() const { return m_strCurObj; }
    CQuoteWnd* GetQuoteWnd() const { return m_pQuote; }
    CQuoteTickWnd* GetTickWnd() const { return m_pTick; }
    CTZButton* GetTitleButton() const { return m_pBtn; }
    const CRect& GetTitleRect() const { return m_rcTitle; }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    LRESULT OnRightInfoUpdate(WPARAM wParam, LPARAM lParam);
    LRESULT OnSswmSsbuttonexButtondown(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    int Req(const std::string& obj, tzproto::ServiceType service);
    void ReqStatic(const std::string& exchange);
    void ReqQuote(const std::string& obj);
    void Resize();

private:
    // Answers under the id of the request they answer.
    using Inbox = tzwin::CMailbox<std::pair<int, MarketAnswerPtr>>;
    bool IsHeld(int reqId) const;
    void TakeResponse(const tzproto::Response& rsp);
    // Adds the deals of an answer to those kept for its instrument (a deal already kept, from a
    // renewed subscription, is not added twice) and keeps the latest kTickCount.
    void KeepTicks(const std::string& obj, const tzproto::QuoteTick& ticks, int n);
    void ShowTicks();

    COLORREF m_bkColor;
    COLORREF m_titleBkColor;
    COLORREF m_titleTextColor;
    CRect m_rcTitle;
    CString m_strTitle;
    CTZButton* m_pBtn = nullptr;
    CRect m_rcBtn;
    std::vector<Gdiplus::Image*> m_btnImages;
    CQuoteWnd* m_pQuote = nullptr;
    CRect m_rcQuote;
    CQuoteTickWnd* m_pTick = nullptr;
    // The tick grid's contract record: set again before the kept deals are shown anew.
    CQuoteTickWnd::tagGVStatic m_tickStatic;
    struct KeptTick {
        uint64_t id;
        CQuoteTickWnd::tagGVTick tick;
    };
    std::deque<KeptTick> m_ticks;  // oldest first
    std::string m_strTickObj;      // the instrument of m_ticks
    CRect m_rcTick;
    std::string m_strExchange;
    std::string m_strCurObj;
    int m_nDynaReq = -1;
    int m_nMmpReq = -1;
    int m_nTickReq = -1;
    int m_nStaticReq = -1;
    int m_nInfoReq = -1;
    std::shared_ptr<IMarketDataSource> m_market;
    std::shared_ptr<Inbox> m_inbox;
    int64_t m_llLastQuoteTime = 0;
    tzproto::TradeTime m_tradeTime;
    std::string m_strTradingDay;
    std::function<time_t()> m_now;
};
