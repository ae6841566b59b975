/*
 * Hosts the quote panel, a title strip with a button and the deal list, and feeds them from market
 * subscriptions. Answers go from the request callbacks into an inbox, which OnRightInfoUpdate
 * empties on a window message and hands to TakeResponse. A contract change first asks for the
 * static data of the exchange; that answer fills the static fields and then renews the quote,
 * order book and tick subscriptions. The ids held in the members decide which queued answers still
 * count.
 */
#include "CRightInfoWnd.h"

#include <strings.h>

#include <algorithm>

#include <tzbase/CodePage.h>
#include <tzwin/gdiplus/Font.h>
#include <tzwin/gdiplus/Graphics.h>
#include <tzwin/gdiplus/SolidBrush.h>

#include "CCmdCenter.h"
#include "CImageOpt.h"
#include "CQuoteTickWnd.h"
#include "CQuoteWnd.h"
#include "CStepManager.h"
#include "CTZButton.h"
#include "CTradeStatus.h"
#include "CUrlParameter.h"
#include "CWidgetSkin.h"
#include "CZXPZ.h"
#include "InfoLayoutRegistry.h"
#include "TzCfg.h"
#include "WidgetMessages.h"
#include "XXXMS_MEMDC.h"
#include "quote.pb.h"
#include "service.pb.h"
#include "CDataCenterSource.h"

namespace {

// Stands for a price the order book lacks. It has to reach the mark CQuoteWnd::SetMmp tests for,
// or an empty level would show as a real price.
constexpr double kMissingPrice = 4294967295.0;

// Gives the last element, or the type's zero value for an empty list, so a quote field the answer
// lacks becomes 0.
template <class Repeated>
auto Last(const Repeated& field) -> typename Repeated::value_type {
    return field.empty() ? typename Repeated::value_type() : field.Get(field.size() - 1);
}

}  // namespace

BEGIN_MESSAGE_MAP(CRightInfoWnd, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_PAINT()
ON_MESSAGE(CRightInfoWnd::WM_RIGHTINFO_UPDATE, &CRightInfoWnd::OnRightInfoUpdate)
ON_MESSAGE(SSWM_SSBUTTONEX_BUTTONDOWN, &CRightInfoWnd::OnSswmSsbuttonexButtondown)
END_MESSAGE_MAP()

CRightInfoWnd::CRightInfoWnd(std::shared_ptr<IMarketDataSource> market)
    : m_strTitle(L"逐笔成交"),
      m_market(market ? std::move(market) : std::make_shared<CDataCenterSource>()),
      m_inbox(std::make_shared<Inbox>()),
      m_now([] { return std::time(nullptr); }) {
    TzCfg cfg;
    m_bkColor = cfg.GetColor("bg8");
    m_titleBkColor = cfg.GetColor("bg5");
    m_titleTextColor = cfg.GetColor("T1");
    const TImgIcon icon = cfg.GetTzNewImgIcon(static_cast<EmImgIcon>(26));
    for (const std::string* path : {&icon.normal, &icon.light, &icon.press, &icon.disabled}) {
        const std::string file = CWidgetSkin::ImagePath(*path);
        m_btnImages.push_back(file.empty() ? nullptr : CImageOpt::AddImage(file));
    }
}

CRightInfoWnd::~CRightInfoWnd() {
    // Destroying the window runs OnDestroy, which releases and clears the images. The loop below
    // has work only if the window was never created.
    if (m_hWnd) DestroyWindow();
    for (Gdiplus::Image* image : m_btnImages) CImageOpt::DelImage(image);
}

int CRightInfoWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    // Opened before the first request, since an answer may be pushed while ReqQuote is still
    // running.
    m_inbox->Open(m_hWnd, WM_RIGHTINFO_UPDATE, 0, 1);
    // The children start with empty rectangles and Resize places them. They are held by plain
    // pointers, and OnDestroy deletes them.
    m_pQuote = new CQuoteWnd(DrawContext::QuotePanel);
    m_pQuote->Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), this,
                     kQuoteId);
    m_pTick = new CQuoteTickWnd(1, CQuoteTickWnd::TICK_ALIGN_LATEST);
    m_pTick->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kTickId);
    m_pBtn = new CTZButton();
    m_pBtn->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kButtonId);
    m_pBtn->SetImageList(m_btnImages);
    m_pBtn->SetBackColor(m_titleBkColor);
    m_pBtn->SetIndex(kButtonId);

    std::vector<std::string> favourites;
    CZXPZ::getInstance()->GetZXPZs(favourites);
    // Starts with the first favourite. Its quotes are requested at once, without waiting for the
    // static answer, which renews them later. With no favourite nothing is requested until a
    // command names a contract.
    if (!favourites.empty()) {
        m_strCurObj = favourites.front();
        std::string code;
        TzCfg::SplitObj(m_strCurObj, code, m_strExchange);
        ReqStatic(m_strExchange);
        ReqQuote(m_strCurObj);
        m_pQuote->SetCurObjID(m_strCurObj);
    }
    // The handler captures this, so it has to be unregistered before the object goes; OnDestroy
    // does that.
    CCmdCenter::getInstance()->Register("rightinfoWnd",
                                        [this](std::string target, std::string params) {
                                            return GetMsgFromCenter(target, params);
                                        });
    return 0;
}

void CRightInfoWnd::OnDestroy() {
    // Closed before the subscriptions are cancelled and the children deleted.
    m_inbox->Close();
    const std::pair<int*, tzproto::ServiceType> held[] = {
        {&m_nDynaReq, tzproto::ServiceDyna},
        {&m_nMmpReq, tzproto::ServiceMmp},
        {&m_nTickReq, tzproto::ServiceTick},
        {&m_nStaticReq, tzproto::ServiceStaticCode},
        {&m_nInfoReq, tzproto::ServiceInformation}};
    for (const auto& [id, service] : held) {
        // -1 means no subscription, while 0 counts as a held id.
        if (*id >= 0) m_market->ReqCancel(*id, service);
        *id = -1;
    }
    CCmdCenter::getInstance()->UnRegister("rightinfoWnd");
    // The window goes first, then the object. The pointer is set to null because the update and
    // resize methods test it.
    if (m_pQuote && m_pQuote->GetSafeHwnd()) m_pQuote->DestroyWindow();
    delete m_pQuote;
    m_pQuote = nullptr;
    if (m_pTick && m_pTick->GetSafeHwnd()) m_pTick->DestroyWindow();
    delete m_pTick;
    m_pTick = nullptr;
    if (m_pBtn && m_pBtn->GetSafeHwnd()) m_pBtn->DestroyWindow();
    delete m_pBtn;
    m_pBtn = nullptr;
    for (Gdiplus::Image* image : m_btnImages) CImageOpt::DelImage(image);
    m_btnImages.clear();
    CWnd::OnDestroy();
}

int CRightInfoWnd::Req(const std::string& obj, tzproto::ServiceType service) {
    tzproto::Request req;
    req.set_service(service);
    req.set_sub(tzproto::SubOn);
    req.add_objs(obj);
    // The count asked for is the same limit KeepTicks trims to, so a full first answer fills the
    // list without loss.
    if (service == tzproto::ServiceTick) {
        req.set_start(-1);
        req.set_count(kTickCount);
    }
    // The callback may outlive the window, so it holds neither this nor a strong reference. Once
    // the inbox is gone the lock fails and the answer is dropped.
    std::weak_ptr<Inbox> weak = m_inbox;
    return m_market->ReqQuote(std::move(req), [weak](int reqId, const MarketAnswerPtr& answer) {
        auto inbox = weak.lock();
        if (inbox && answer) inbox->Push({reqId, answer});
    });
}

// The object asked for is the exchange, not the contract; TakeResponse picks the contract out of
// the instruments in the answer. An empty exchange leaves the old subscription running.
void CRightInfoWnd::ReqStatic(const std::string& exchange) {
    if (exchange.empty()) return;
    if (m_nStaticReq >= 0) m_market->ReqCancel(m_nStaticReq, tzproto::ServiceStaticCode);
    m_nStaticReq = Req(exchange, tzproto::ServiceStaticCode);
}

void CRightInfoWnd::ReqQuote(const std::string& obj) {
    if (obj.empty()) return;
    const std::pair<int*, tzproto::ServiceType> services[] = {{&m_nDynaReq, tzproto::ServiceDyna},
                                                              {&m_nMmpReq, tzproto::ServiceMmp},
                                                              {&m_nTickReq, tzproto::ServiceTick}};
    // Each new id replaces the old one in its member, so answers to the old id that are already
    // queued no longer pass IsHeld.
    for (const auto& [id, service] : services) {
        if (*id >= 0) m_market->ReqCancel(*id, service);
        *id = Req(obj, service);
    }
}

bool CRightInfoWnd::IsHeld(int reqId) const {
    // An answer given inside ReqQuote is queued before its id is stored; it is taken here,
    // after the id is in place.
    return reqId >= 0 && (reqId == m_nDynaReq || reqId == m_nMmpReq || reqId == m_nTickReq ||
                          reqId == m_nStaticReq);
}

LRESULT CRightInfoWnd::OnRightInfoUpdate(WPARAM, LPARAM) {
    UpdateData();
    // Refreshed on every wake, even with an empty inbox, as after the message GetMsgFromCenter
    // posts.
    RefreshTradeStatus();
    return 0;
}

int CRightInfoWnd::UpdateData() {
    const auto msgs = m_inbox->TakeAll();
    for (const auto& [reqId, answer] : msgs) {
        // Tested message by message because TakeResponse can change the held ids during the loop.
        // If a static answer is followed by a quote answer with id 7, ReqQuote replaces 7 and that
        // quote answer is skipped.
        if (!IsHeld(reqId)) continue;  // a subscription given up since
        const tzproto::Response* rsp = answer->Body<tzproto::Response>();
        if (!rsp || rsp->data_size() == 0) continue;
        TakeResponse(*rsp);
    }
    // Counts all messages taken, including the skipped ones.
    return static_cast<int>(msgs.size());
}

void CRightInfoWnd::TakeResponse(const tzproto::Response& rsp) {
    for (const tzproto::QuoteData& data : rsp.data()) {
        switch (rsp.service()) {
            case tzproto::ServiceDyna: {
                if (!data.has_dynas() || !m_pQuote) break;
                const tzproto::QuoteDyna& d = data.dynas();
                CQuoteWnd::tagIVDyna dyna;
                dyna.Time = Last(d.time());
                dyna.OpenPrice = Last(d.openprice());
                dyna.HighestPrice = Last(d.highestprice());
                dyna.LowestPrice = Last(d.lowestprice());
                dyna.LastPrice = Last(d.lastprice());
                dyna.Volume = Last(d.volume());
                dyna.Amount = Last(d.amount());
                // Last gives 0 for an empty list, which would show as a date in 1970, so the
                // earlier time is kept instead.
                if (d.time_size() > 0) m_llLastQuoteTime = dyna.Time;
                m_pQuote->SetDyna(dyna);
                break;
            }
            case tzproto::ServiceMmp: {
                if (!data.has_mmps() || !m_pQuote) break;
                const tzproto::QuoteMmp& m = data.mmps();
                CQuoteWnd::tagIVMmp mmp;
                mmp.Time = Last(m.time());
                // Five levels always: a level the answer lacks keeps its place, as no value.
                auto price = [](const auto& f) { return f.empty() ? kMissingPrice : Last(f); };
                // A lacking volume is 0 here. Where the price is lacking too, SetMmp turns that 0
                // into the missing mark; a level with a price but no volume stays at 0.
                auto volume = [](const auto& f) { return f.empty() ? int64_t{0} : Last(f); };
                mmp.BuyPrices = {price(m.buyprice1()), price(m.buyprice2()), price(m.buyprice3()),
                                 price(m.buyprice4()), price(m.buyprice5())};
                mmp.BuyVolumes = {volume(m.buyvolume1()), volume(m.buyvolume2()),
                                  volume(m.buyvolume3()), volume(m.buyvolume4()),
                                  volume(m.buyvolume5())};
                mmp.SellPrices = {price(m.sellprice1()), price(m.sellprice2()),
                                  price(m.sellprice3()), price(m.sellprice4()),
                                  price(m.sellprice5())};
                mmp.SellVolumes = {volume(m.sellvolume1()), volume(m.sellvolume2()),
                                   volume(m.sellvolume3()), volume(m.sellvolume4()),
                                   volume(m.sellvolume5())};
                m_pQuote->SetMmp(mmp);
                break;
            }
            case tzproto::ServiceTick: {
                // An answer without ticks yields the empty default message, so n becomes 0 below
                // and the entry is skipped.
                const tzproto::QuoteTick& t = data.ticks();
                // Parallel lists: only the ticks every list has.
                const int n =
                    std::min({t.id_size(), t.time_size(), t.price_size(), t.volume_size()});
                if (n <= 0) break;
                CQuoteWnd::tagIVTick tick;
                // The last entry all four lists share. With sizes 20, 20, 20 and 19, n is 19 and
                // this reads index 18.
                tick.NowVolume = t.volume(n - 1);
                if (m_pQuote) m_pQuote->SetTick(tick);
                // A push carries the newest deal alone: the list keeps the earlier ones.
                KeepTicks(data.obj(), t, n);
                ShowTicks();
                break;
            }
            case tzproto::ServiceStaticCode: {
                if (data.has_staticcodes()) {
                    const tzproto::StaticCode& sc = data.staticcodes();
                    // Trading times and day belong to the exchange, so they are taken even if the
                    // contract is not among the instruments. RefreshTradeStatus uses them later.
                    if (sc.has_tradetime()) m_tradeTime = sc.tradetime();
                    if (sc.has_tradingday()) m_strTradingDay = sc.tradingday();
                    CQuoteWnd::tagIVStatic st;
                    CQuoteTickWnd::tagGVStatic gv;
                    for (const tzproto::InstrumentInfo& inst : sc.instruments()) {
                        // Instrument cu2401 in an answer for SHFE gives cu2401.SHFE. The
                        // comparison ignores case, so a command may spell the contract
                        // differently.
                        const std::string id = inst.instrumentid() + "." + data.obj();
                        if (strcasecmp(id.c_str(), m_strCurObj.c_str()) != 0) continue;
                        // Both structures are filled side by side so that panel and deal list
                        // agree. A field the answer lacks keeps its zero or empty default.
                        st.ExchangeID = gv.exchange = data.obj();
                        if (inst.has_instrumentid())
                            st.InstrumentID = gv.code = inst.instrumentid();
                        if (inst.has_instrumentname())
                            st.InstrumentName = gv.name = inst.instrumentname();
                        if (inst.has_presettlementprice())
                            st.PreSettlementPrice = gv.preSettlement = inst.presettlementprice();
                        if (inst.has_precloseprice())
                            st.PreClosePrice = gv.preClose = inst.precloseprice();
                        if (inst.has_upperlimitprice()) st.UpperLimitPrice = inst.upperlimitprice();
                        if (inst.has_lowerlimitprice()) st.LowerLimitPrice = inst.lowerlimitprice();
                        // Built from the spelling in the answer and not from m_strCurObj.
                        // CQuoteWnd compares this code exactly, so repeated answers do not reset
                        // its figures over a difference in case.
                        st.Obj = st.InstrumentID + "." + st.ExchangeID;
                        break;
                    }
                    // If no instrument matched, st is still empty, and its empty Obj clears the
                    // figures of an earlier contract.
                    if (m_pQuote) m_pQuote->SetStatic(st);
                    m_tickStatic = gv;
                    // A renewed answer for the same contract keeps its deals, and ShowTicks lays
                    // them out again with the new static values.
                    if (strcasecmp(m_strTickObj.c_str(), m_strCurObj.c_str()) != 0)
                        m_ticks.clear();  // another instrument's deals
                    ShowTicks();
                }
                if (m_pQuote) m_pQuote->SetCurObjID(m_strCurObj);
                // The subscriptions of a newly chosen contract start here, not in
                // GetMsgFromCenter. Each static answer renews them, also for an unchanged
                // contract.
                ReqQuote(m_strCurObj);
                break;
            }
            default:
                break;
        }
    }
}

// Merges the first n ticks into the kept list, which holds the deals of one contract in time
// order. The oldest are trimmed once all are in, so an old deal merged into a full list may drop
// out again at once.
void CRightInfoWnd::KeepTicks(const std::string& obj, const tzproto::QuoteTick& t, int n) {
    if (strcasecmp(obj.c_str(), m_strTickObj.c_str()) != 0) {
        m_ticks.clear();
        m_strTickObj = obj;
    }
    for (int i = 0; i < n; ++i) {
        const KeptTick k{t.id(i), {t.time(i), t.price(i), t.volume(i)}};
        // A deal counts as known only if both id and time agree; the same id at another time is a
        // deal of its own. This lets a renewed answer overlap the kept deals without doubling
        // them.
        const bool kept = std::any_of(m_ticks.begin(), m_ticks.end(), [&](const KeptTick& o) {
            return o.id == k.id && o.tick.time == k.tick.time;
        });
        if (kept) continue;
        // In time order: a renewed answer may bring deals older than the newest kept.
        auto at =
            std::upper_bound(m_ticks.begin(), m_ticks.end(), k.tick.time,
                             [](int64_t time, const KeptTick& o) { return time < o.tick.time; });
        // The place found lies behind all deals of equal time: with 10, 10, 12 kept, another 10
        // goes in at index 2. Deals of the same time so stay in order of arrival.
        m_ticks.insert(at, k);
    }
    while (m_ticks.size() > static_cast<size_t>(kTickCount)) m_ticks.pop_front();
}

// Rebuilds the whole list each time. SetStatic has to come first, because it would wipe rows set
// before it; with no deals kept the list stays empty.
void CRightInfoWnd::ShowTicks() {
    if (!m_pTick) return;
    m_pTick->SetStatic(m_tickStatic);  // clears the rows
    if (m_ticks.empty()) return;
    std::vector<CQuoteTickWnd::tagGVTick> rows;
    rows.reserve(m_ticks.size());
    for (const KeptTick& k : m_ticks) rows.push_back(k.tick);
    m_pTick->SetTicks(rows);
}

int64_t CRightInfoWnd::GetTimeFromTimeInt(int64_t bound, const std::string& tradingDay) {
    return CTradeStatus::GetTimeFromTimeInt(bound, tradingDay);
}

void CRightInfoWnd::RefreshTradeStatus() {
    if (!m_pQuote) return;
    const time_t last = static_cast<time_t>(m_llLastQuoteTime);
    std::tm tm{};
    // The time of the last quote is shown in the local time zone of the machine.
    localtime_r(&last, &tm);
    char when[32] = {0};
    // The leading tab separates the time from the status text. The result, such as a tab and 03/05
    // 14:30:00, is 15 characters and fits the buffer.
    std::strftime(when, sizeof when, "\t%m/%d %H:%M:%S", &tm);
    const std::vector<int64_t> bounds(m_tradeTime.duration().begin(), m_tradeTime.duration().end());
    const std::string status = CTradeStatus::Status(bounds, m_strTradingDay, m_now(), last);
    m_pQuote->SetTradeStatus(status + when);
}

bool CRightInfoWnd::GetMsgFromCenter(const std::string& target, const std::string& params) {
    if (target != "rightinfoWnd") return false;
    CUrlParameter param(params, true, false);
    std::string obj;
    if (!param.GetString("Obj", obj) || obj.empty()) return false;
    // Choosing the contract already shown ends here, so neither the request nor the command to the
    // trade window is repeated.
    if (strcasecmp(obj.c_str(), m_strCurObj.c_str()) == 0) return false;
    // Set before the request, because TakeResponse matches the instruments of the answer against
    // it.
    m_strCurObj = obj;
    std::string code;
    TzCfg::SplitObj(obj, code, m_strExchange);
    ReqStatic(m_strExchange);
    // Makes the window empty its inbox and refresh the status soon, without waiting for the next
    // answer.
    if (m_hWnd) PostMessage(WM_RIGHTINFO_UPDATE, 0, 2);
    CUrlParameter trade;
    trade.SetString("Wnd", "trade");
    trade.SetString("Event", "tradeUpdtaeQutoItem");
    trade.SetString("Obj", obj);
    std::string cmd = "TradeSysWnd?" + trade.GetUrlParameter();
    CCmdCenter::getInstance()->SendCmdToWnd(cmd);
    // The height of the quote panel depends on the contract, so everything below it may move.
    Resize();
    return true;
}

LRESULT CRightInfoWnd::OnSswmSsbuttonexButtondown(WPARAM, LPARAM lParam) {
    if (lParam != kButtonId) return 0;
    CStepManager* steps = AfxGetStepManager();
    // Starts from a copy of the current step, so all settings but the page and the contract carry
    // over.
    STEP_CONF step = steps->GetCurrentStep();
    step.m_PageType = PAGE_DEAL_DETAIL;
    step.m_strContract = CString(TzCfg::UTF8toUNICODE(m_strCurObj).c_str());
    steps->GoStep(step);
    return 0;
}

void CRightInfoWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    Resize();
}

void CRightInfoWnd::Resize() {
    if (!m_hWnd) return;
    CRect r;
    GetClientRect(&r);
    // Leaves one pixel free at the left, top and bottom but none at the right, matching the border
    // OnPaint draws.
    r.left += 1;
    r.top += 1;
    r.bottom -= 1;
    // Without layout 0 the height stays 0 and the quote panel shrinks to a single pixel row.
    int h = 0;
    if (auto layout = InfoLayoutRegistry::GetInstance().Find(0))
        h = layout->GetByCondition(m_strCurObj);
    // With a height of 400 the panel runs from 1 to 402, and the title strip starts at 402.
    m_rcQuote = CRect(r.left, r.top, r.right, r.top + h + 1);
    m_rcTitle = CRect(r.left, m_rcQuote.bottom, r.right, m_rcQuote.bottom + kTitleHeight);
    m_rcBtn =
        CRect(m_rcTitle.right - 34, m_rcTitle.top + 9, m_rcTitle.right - 10, m_rcTitle.top + 21);
    // In a window too short for the panel and title, the bottom is raised to the top edge, giving
    // an empty list instead of a negative height.
    m_rcTick = CRect(r.left, m_rcTitle.bottom, r.right, std::max(r.bottom, m_rcTitle.bottom));
    if (m_pQuote && m_pQuote->GetSafeHwnd()) m_pQuote->MoveWindow(&m_rcQuote, TRUE);
    if (m_pBtn && m_pBtn->GetSafeHwnd()) m_pBtn->MoveWindow(&m_rcBtn, TRUE);
    if (m_pTick && m_pTick->GetSafeHwnd()) m_pTick->MoveWindow(&m_rcTick, TRUE);
    Invalidate(TRUE);
}

void CRightInfoWnd::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    XXXMS_MEMDC mem(&dc, rc);
    TzCfg cfg;
    // Fills everything with the border colour; the body drawn over it leaves a one-pixel line at
    // the left, top and bottom.
    mem.FillSolidRect(&rc, cfg.GetColor("L1"));
    CRect body(rc.left + 1, rc.top + 1, rc.right, rc.bottom - 1);
    mem.FillSolidRect(&body, m_bkColor);
    // Before the first Resize there is no title strip, so only the background is drawn.
    if (m_rcTitle.IsRectEmpty()) return;
    mem.FillSolidRect(&m_rcTitle, m_titleBkColor);
    LOGFONTW lf = cfg.GetFontStyle(static_cast<EmFontStyle>(3));
    Gdiplus::Graphics g(mem.GetSafeHdc());
    Gdiplus::Font font(mem.GetSafeHdc(), &lf);
    Gdiplus::SolidBrush brush(Gdiplus::Color(
        GetRValue(m_titleTextColor), GetGValue(m_titleTextColor), GetBValue(m_titleTextColor)));
    const std::wstring title(m_strTitle.GetString());
    Gdiplus::RectF box;
    g.MeasureString(title.c_str(), static_cast<INT>(title.size()), &font, Gdiplus::RectF(), nullptr,
                    &box);
    // Centres the text by its measured height: in a strip 30 high, text 16 high starts 7 below the
    // top of the strip.
    const float y = m_rcTitle.top + (m_rcTitle.Height() - box.Height) / 2;
    g.DrawString(title.c_str(), static_cast<INT>(title.size()), &font, Gdiplus::PointF(10, y),
                 &brush);
}
