/*
 * Draws one contract's minute chart, with the day before to its left when the day mode is 1.
 * SetObject clears the old state and asks for the exchange's static data; OnStatic turns that into
 * sessions and a slot count and then asks for minutes, which OnMinutes and OnPreviousDay store in
 * the price context. LayoutPanes gives the rectangles and DrawPanes draws the contexts marked as
 * updated. Mouse and arrow keys share one cross-hair state, and m_bMovedByKey tells which of them
 * placed it last.
 */
#include "CQuoteMinLineWnd.h"

#include "CCmdCenter.h"
#include "CStepManager.h"
#include "CWarner.h"
#include "CZXPZ.h"
#include "CDataStorage.h"
#include "CUrlParameter.h"
#include "ChartCommands.h"
#include "ChartColors.h"
#include "ChartFormats.h"
#include "ChartObjId.h"
#include "ChartSeries.h"
#include "SessionSlots.h"
#include "TzCfg.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"
#include "proto/CTradeTimes.h"

#include "information.pb.h"
#include "msgid.pb.h"
#include "service.pb.h"

#include <tzbase/CodePage.h>
#include "WidgetMessages.h"

#include <atomic>
#include <cstdlib>

namespace {

// Shared by every window of this class and read in OnStatic, so a change takes effect with the
// next static answer and not on sessions already worked out.
std::atomic<bool> g_singleSessionNextDay{false};

// The same base goes to AppendContractEntries and RunContractCommand, so that an id built into the
// menu is recognised when it comes back. The chart's own entries use fixed ids from 22227 on.
constexpr UINT kFirstMenuId = 22222;

// Socket error codes a data centre puts into an answer's head.
bool IsSocketError(int64_t code) {
    return code >= 101 && code <= 140;
}

}  // namespace

BEGIN_MESSAGE_MAP(CQuoteMinLineWnd, CWnd)
ON_MESSAGE(SSWM_CUSTOMTAB_CLICK, &CQuoteMinLineWnd::OnTabClick)
ON_WM_CONTEXTMENU()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CQuoteMinLineWnd::CQuoteMinLineWnd(IMarketDataSource* source)
    : CQuoteMinLineWnd(Variant{}, source) {}

CQuoteMinLineWnd::CQuoteMinLineWnd(Variant variant, IMarketDataSource* source)
    : CChartWnd(source, Kinds{WM_MINCHART_REDRAW, WM_MINCHART_DATA_QUEUED, WM_MINCHART_REDRAW,
                              kRedrawIntervalMs, DrawContext::MinCross, 4, false}),
      m_variant(variant) {
    CreateContexts();
}

CQuoteMinLineWnd::~CQuoteMinLineWnd() {
    // Repeats the start of OnDestroy for an object that goes away without its window having been
    // destroyed first.
    CancelAll();
    m_pacer.Stop();
}

void CQuoteMinLineWnd::SetSingleSessionNextDay(bool on) {
    g_singleSessionNextDay = on;
}

void CQuoteMinLineWnd::CreateContexts() {
    using K = DrawContext;
    // MinCross and MinCrossTag get no pane in OnCreate: they carry the position of the cross and
    // of its axis tags from the mouse and key handlers to DrawPanes.
    ResetContexts({K::MinPrice, K::Spare, K::MinTimeAxis, K::MinCross, K::MinAvgLine, K::MinVol,
                   K::MinCrossTag});
}

std::shared_ptr<DrawContext> CQuoteMinLineWnd::Minute() const {
    return Context(DrawContext::MinPrice);
}

// Null when there is no price context, no data, or data of another type. The day's minutes are the
// slot's main data and the day before is its auxiliary data, so either can be replaced alone.
std::shared_ptr<tzproto::QuoteData> CQuoteMinLineWnd::GetMinutes() const {
    auto m = Minute();
    return m ? std::dynamic_pointer_cast<tzproto::QuoteData>(m->slot.GetData()) : nullptr;
}

std::shared_ptr<tzproto::QuoteData> CQuoteMinLineWnd::GetPreviousDay() const {
    auto m = Minute();
    return m ? std::dynamic_pointer_cast<tzproto::QuoteData>(m->slot.GetAuxData()) : nullptr;
}

int CQuoteMinLineWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    SetWindowText(L"CQuoteMinLineWnd");
    // DrawPanes uses the three layers as 0 for panes and readout texts, 1 for the cross lines and
    // 2 for the axis tags.
    CreateSurface(3);
    // The order matters: OnArrowKey takes pane 0 as the price pane, and OnTabClick changes the
    // type of pane 3.
    for (int type : {DrawContext::MinPrice, DrawContext::MinAvgLine, DrawContext::MinTimeAxis,
                     DrawContext::MinVol})
        m_panes.Add(std::make_shared<MultiItem>(MultiItem{{}, type}));
    if (m_variant.standalone) RegisterCommands("quoteMinWnd");
    return 0;
}

void CQuoteMinLineWnd::OnDestroy() {
    CancelAll();
    m_pacer.Stop();
    UnregisterCommands();
    StopAndRelease();
    CWnd::OnDestroy();
}

// ---- requests --------------------------------------------------------------------------------

void CQuoteMinLineWnd::CancelAll() {
    Cancel(&m_nStaticReqId, tzproto::ServiceStaticCode);
    Cancel(&m_nMinReqId, tzproto::ServiceMin);
    Cancel(&m_nPrevReqId, tzproto::ServicePredayMin);
    Cancel(&m_nInfoReqId, tzproto::ServiceInformation);
}

void CQuoteMinLineWnd::RequestStatic() {
    // Both subscriptions are for the whole exchange; OnStatic then picks the contract out of the
    // list by its code.
    m_nStaticReqId = Subscribe(tzproto::ServiceStaticCode, m_strExchange);
    m_nInfoReqId = Subscribe(tzproto::ServiceInformation, m_strExchange);
}

void CQuoteMinLineWnd::SetObject(const std::string& objId, int dayMode) {
    // The cross-hair and its dialog hold a minute of the old contract.
    if (objId != m_strObjId) HideCross();
    ResetData();
    m_strObjId = objId;
    m_nDayMode = dayMode;
    // The id is split at its last dot, so "ab.c.DCE" gives code "ab.c" and exchange "DCE". Without
    // a dot, or with nothing after it, no request is made and the chart stays without data.
    const size_t dot = objId.rfind('.');
    if (dot == std::string::npos) return;
    m_strCode = objId.substr(0, dot);
    m_strExchange = objId.substr(dot + 1);
    if (m_strExchange.empty()) return;
    RequestStatic();
}

void CQuoteMinLineWnd::ResetData() {
    CancelAll();
    // A fresh context drops minutes, previous day, sessions and laid-out points in one go. The
    // count test keeps the index operator from adding an entry that was not there.
    if (m_contexts.count(DrawContext::MinPrice))
        m_contexts[DrawContext::MinPrice] = std::make_shared<DrawContext>(DrawContext::MinPrice);
    m_nAppliedMinId = m_nAppliedPrevId = -1;
    m_sessions.clear();
    m_bFirstRedrawDone = m_bMovedByKey = m_bMinutesAsked = m_bMinuteRequestSent = false;
    // The pointer's tags named the old minutes. A contract chosen with the keyboard wizard comes
    // while the pointer may be over the wizard, no move of it seen, so they wait for its next move.
    m_bTagsInChart = false;
    if (auto tag = Context(DrawContext::MinCrossTag)) tag->bUpdated = 0;
}

void CQuoteMinLineWnd::RequestMinutes() {
    // In mode 1 just the previous day is asked for, and m_bMinuteRequestSent stays false so that
    // OnPreviousDay subscribes to the current minutes after its first answer. Another mode asks
    // for nothing.
    if (m_nDayMode == 0) {
        m_nMinReqId = Subscribe(tzproto::ServiceMin, m_strObjId);
        m_bMinuteRequestSent = true;
    } else if (m_nDayMode == 1) {
        m_nPrevReqId = Subscribe(tzproto::ServicePredayMin, m_strObjId);
    }
}

// ---- sessions --------------------------------------------------------------------------------

bool CQuoteMinLineWnd::SessionTimeToTime(const tzproto::StaticCode& sc, bool nextDayForOne,
                                         std::vector<int64_t>* bounds) {
    // The result is a flat list of start and end times in pairs, in seconds. The shift of one day
    // applies when there is exactly one period: one period gives two bounds, both moved by 86400,
    // while two periods give four unmoved ones.
    bounds->clear();
    std::vector<CTradeTimes::Period> periods;
    if (!CTradeTimes::TradingPeriods(sc.tradetime(), sc.tradingday(), &periods)) return false;
    const int64_t shift = nextDayForOne && periods.size() == 1 ? 86400 : 0;
    for (const auto& p : periods) {
        bounds->push_back(p.first + shift);
        bounds->push_back(p.second + shift);
    }
    return true;
}

int CQuoteMinLineWnd::MinutesPerDay(const std::string& exchange, const std::string& objId,
                                    const std::vector<int64_t>& bounds, int dayMode) {
    int64_t sum = 0;
    // Takes the bounds two by two; a last one without a partner is ignored. Sessions of 09:00 to
    // 11:30 and 13:30 to 15:00 give 150 + 90 = 240 minutes.
    for (size_t i = 0; i + 1 < bounds.size(); i += 2) sum += (bounds[i + 1] - bounds[i]) / 60;
    int minutes = static_cast<int>(sum);
    if (exchange == "SHFE" || exchange == "DCE") {
        // A contract missing from the configured list keeps the session sum.
        const int configured = std::atoi(TzCfg().GetTradeTime(objId).c_str());
        if (configured > 0) minutes = configured;
    }
    // The doubling comes before the extra CZCE minute, which is added once for each day shown: 240
    // becomes 241 for one day and 480 + 2 = 482 for two.
    if (dayMode == 1) minutes *= 2;
    if (exchange == "CZCE") minutes += dayMode == 1 ? 2 : 1;
    return minutes;
}

// ---- answers ---------------------------------------------------------------------------------

void CQuoteMinLineWnd::DecodeMessage(int reqId, const CMarketAnswer& answer) {
    // Dropping the day's minutes here makes the next good answer start a new set in OnMinutes
    // instead of being merged into the old one. The previous day's data is left alone.
    if (answer.HasError() && IsSocketError(answer.Error().code()))
        if (auto m = Minute()) m->slot.SetData(nullptr);
    const tzproto::Response* whole = answer.Whole<tzproto::Response>();
    if (!whole || whole->result() != tzproto::ErrServiceOK) return;
    const tzproto::Response& rsp = *whole;
    switch (rsp.service()) {
        // The two minute handlers receive the request id because they also compare it with the id
        // last applied; for the other two services the check is made here.
        case tzproto::ServiceMin:
            OnMinutes(reqId, rsp);
            break;
        case tzproto::ServiceStaticCode:
            if (reqId == m_nStaticReqId) OnStatic(rsp);
            break;
        case tzproto::ServiceInformation:
            if (reqId == m_nInfoReqId) OnInformation(rsp);
            break;
        case tzproto::ServicePredayMin:
            OnPreviousDay(reqId, rsp);
            break;
        default:
            break;
    }
}

const tzproto::QuoteMin& CQuoteMinLineWnd::InSessions(const tzproto::QuoteMin& in,
                                                      tzproto::QuoteMin* kept) const {
    // The result refers either to the input or to the caller's buffer, so both must outlive its
    // use. While no sessions are known, every row passes.
    if (m_sessions.empty()) return in;
    // Minutes a server sends from outside the sessions (a break, before the opening) have no
    // place on the chart.
    const SessionSlots sessions(m_sessions);
    chartseries::KeepRowsByTime(
        in, [&sessions](int64_t t) { return sessions.SlotOf(t) >= 0; }, kept);
    return *kept;
}

void CQuoteMinLineWnd::SetDisplayForNewData(DrawContext& ctx) {
    ctx.display.llStartTime = m_llDayStart;
    ctx.display.dMaxPrice = ctx.display.dMinPrice = 0.0;
    ctx.display.nMode = m_nDayMode;
    ctx.display.nFirstSlot = 0;
    ctx.bUpdated = 1;
}

void CQuoteMinLineWnd::OnMinutes(int reqId, const tzproto::Response& rsp) {
    // The test for -1 stands apart because that value would pass the comparison whenever
    // m_nMinReqId itself held -1.
    if (reqId == -1 || reqId != m_nMinReqId) return;
    auto m = Minute();
    // The first answer of a new subscription throws away what an earlier one left. OnInformation
    // sets the applied id to -1 to get the same restart on a running subscription.
    if (reqId != m_nAppliedMinId && m) m->slot.SetData(nullptr);
    if (m && rsp.data_size() > 0) {
        const tzproto::QuoteData& in = rsp.data(0);
        tzproto::QuoteMin kept;
        const tzproto::QuoteMin& mins = InSessions(in.mins(), &kept);
        auto held = GetMinutes();
        if (!held) {
            if (in.has_mins()) {
                auto data = std::make_shared<tzproto::QuoteData>();
                data->set_obj(in.obj());
                chartseries::CopyRows(mins, data->mutable_mins());
                m->slot.SetData(data);
            }
            // Done even when the answer carries no minutes: the subscription then counts as
            // applied, and with nothing held the next answer still takes this branch.
            SetDisplayForNewData(*m);
            m_nAppliedMinId = reqId;
        } else {
            // The merge works on a copy that then replaces the held data, so whoever still holds
            // the old pointer keeps an unchanged set of minutes.
            auto copy = std::make_shared<tzproto::QuoteData>(*held);
            if (in.has_mins()) chartseries::MergeByTime(mins, copy->mutable_mins());
            m->slot.SetData(copy);
            m->bUpdated = 1;
        }
    }
    // The first answer after a reset is drawn at once; later pushes go through the pacer, which
    // keeps frequent updates from each causing a redraw of their own.
    if (m_bFirstRedrawDone) {
        RequestPacedRedraw();
    } else {
        m_bFirstRedrawDone = true;
        RequestRedraw();
    }
}

void CQuoteMinLineWnd::OnStatic(const tzproto::Response& rsp) {
    auto m = Minute();
    if (!m || rsp.data_size() == 0) return;
    const tzproto::StaticCode* sc = nullptr;
    // An answer may carry several exchanges; the first entry for this one is used, and without it
    // the state stays as it was.
    for (const auto& d : rsp.data())
        if (d.has_staticcodes() && d.staticcodes().exchangeid() == m_strExchange) {
            sc = &d.staticcodes();
            break;
        }
    if (!sc) return;
    std::vector<int64_t> bounds;
    bool sessionsKnown = false;
    m_instruments.clear();
    m->staticCode = *sc;
    m_static = *sc;
    m->strObjId = m_strObjId;
    // The loop does not stop at the contract found, because m_instruments has to hold the
    // exchange's whole list.
    for (const auto& inst : sc->instruments()) {
        m_instruments.push_back(inst);
        if (inst.instrumentid() != m_strCode) continue;
        m_strName = inst.instrumentname();
        sessionsKnown = SessionTimeToTime(*sc, g_singleSessionNextDay, &bounds);
    }
    // If the contract is not in the list or its trading times cannot be read, no minutes are asked
    // for here, since they could not be given places on the chart.
    if (!sessionsKnown || bounds.empty()) return;
    SaveCurrentObject();
    m_nMinutesPerDay = MinutesPerDay(m_strExchange, m_strObjId, bounds, m_nDayMode);
    // In mode 1 this count covers both days, which is why the hit test and the key steps take half
    // of it as the start of the current day.
    m->display.nSlotCount = m_nMinutesPerDay;
    m_llDayStart = bounds.front();
    m->display.llStartTime = m_llDayStart;
    // The sessions must be in place before the minutes are requested, because InSessions lets
    // everything through while they are empty.
    m_sessions = bounds;
    m->display.vecSessions = bounds;
    // Static data can arrive again on the same subscription: the layout values are then refreshed,
    // but the minutes are not subscribed to a second time.
    if (!m_bMinutesAsked) RequestMinutes();
    m_bMinutesAsked = true;
    RequestRedraw();
}

void CQuoteMinLineWnd::OnInformation(const tzproto::Response& rsp) {
    auto m = Minute();
    if (!m || rsp.data_size() == 0) return;
    // The last entry of the answer decides alone; a clear notice before it is not acted on.
    const tzproto::QuoteData& last = rsp.data(rsp.data_size() - 1);
    if (!last.has_infos() || last.infos().iftype() != tzproto::IFClear) return;
    m->slot.SetData(nullptr);
    m->slot.SetAuxData(nullptr);
    // On a two-day chart the previous day changes as well, so the contract is loaded again from
    // the static data on. The copy keeps the argument apart from the member that SetObject
    // assigns.
    if (m->display.nMode == 1) {
        const std::string obj = m_strObjId;
        SetObject(obj, 1);
    } else {
        // The minute subscription stays; its next answers start the new day.
        m_nAppliedMinId = -1;
        RequestPacedRedraw();
    }
}

void CQuoteMinLineWnd::OnPreviousDay(int reqId, const tzproto::Response& rsp) {
    if (reqId == -1 || reqId != m_nPrevReqId) return;
    auto m = Minute();
    if (reqId != m_nAppliedPrevId && m) m->slot.SetAuxData(nullptr);
    // The first minutes of the previous day are kept, and later pushes leave them as they are
    // while they are held. A new subscription empties the place just above.
    if (m && rsp.data_size() > 0 && !GetPreviousDay()) {
        const tzproto::QuoteData& in = rsp.data(0);
        if (in.has_mins()) {
            auto data = std::make_shared<tzproto::QuoteData>();
            data->set_obj(in.obj());
            tzproto::QuoteMin kept;
            chartseries::CopyRows(InSessions(in.mins(), &kept), data->mutable_mins());
            m->slot.SetAuxData(data);
        }
        SetDisplayForNewData(*m);
        m_nAppliedPrevId = reqId;
    }
    // The previous day is a subscription: its later pushes must not open more minute ones.
    if (!m_bMinuteRequestSent) {
        m_nMinReqId = Subscribe(tzproto::ServiceMin, m_strObjId);
        m_bMinuteRequestSent = true;
    }
    RequestRedraw();
}

void CQuoteMinLineWnd::SaveCurrentObject() {
    WriteCurrentObject(m_variant.standalone);
}

// ---- layout and paint ------------------------------------------------------------------------

void CQuoteMinLineWnd::LayoutPanes() {
    CRect c;
    GetClientRect(&c);
    const int b = c.bottom - 8;
    const CRect laid(c.left, c.top, c.right, b);
    const int n = m_panes.GetCount();
    if (n < 2) return;
    // The rectangles depend on the pane count and the client area, so an unchanged pair keeps the
    // earlier layout.
    if (n == m_nLaidOutCount && laid == m_rcLaidOut) return;
    // k counts the panes that have a title strip. The average line lies over the price pane and
    // the time axis has a fixed height, so neither takes a share.
    int k = n;
    if (m_panes.Find(DrawContext::MinAvgLine)) --k;
    if (m_panes.Find(DrawContext::MinTimeAxis)) --k;
    m_strips = CDrawMulti(4);
    // The height left after k strips of 15 is cut into k + 1 shares, the extra one going to the
    // price pane. With the four panes of OnCreate, a client height of 608 and no reserve, b is
    // 600, k is 2 and h is (600 - 30) / 3 = 190.
    const int h = (b - 15 * k - c.top - m_variant.reserveTop) / (k + 1);
    int o = -h * k, s = (k - 1) * h;
    for (int i = 0; i < n; ++i) {
        auto item = m_panes.GetAt(i);
        const int t = item->nType;
        if (t == DrawContext::MinPrice || t == DrawContext::MinAvgLine) {
            // The average line must get exactly the price pane's rectangle, as it is drawn over
            // it. In the example above it runs from 20 to 600 - 30 - 190 = 380.
            item->rc = {c.left + 73, c.top + 20, c.right - 73, b - 30 - (k - 1) * h};
            if (t == DrawContext::MinPrice)
                m_strips.Add(std::make_shared<MultiItem>(MultiItem{
                    {c.left + 73, c.top + 5, c.right - 73, c.top + 20}, DrawContext::MinPrice}));
        } else if (t == DrawContext::MinTimeAxis) {
            item->rc = {c.left + 73, c.top + b - 30, c.right - 73, b};
        } else {
            // In the same example the price pane has moved o from -380 to -190 and s from 190 to
            // 0, so the volume pane runs from 415 to 570 with its strip from 400 to 415, and the
            // time axis follows from 570 to 600.
            const int top = b + 5 + o;
            item->rc = {c.left + 73, top, c.right - 73, b - 30 - s};
            m_strips.Add(
                std::make_shared<MultiItem>(MultiItem{{15, top - 15, c.right - 73, top}, t}));
        }
        if (t != DrawContext::MinAvgLine && t != DrawContext::MinTimeAxis) {
            o += h;
            s -= h;
        }
    }
    m_nLaidOutCount = n;
    m_rcLaidOut = laid;
}

void CQuoteMinLineWnd::DrawPanes() {
    if (!m_layers) return;
    CRect c;
    GetClientRect(&c);
    // The panes paint the bottom layer whole over the background: it needs no key colour.
    CDC* layer0 = m_layers->GetLayer(0, c, GetChartColorBg8());
    if (!layer0) return;
    CRect lower = c;
    lower.bottom -= 8;
    const bool drawAverage = CurObjUsesDefaultLayout();
    for (auto& [kind, ctx] : m_contexts) {
        // A context that is not marked is not painted, so whoever changes one has to set the flag.
        // It is not cleared here.
        if (!ctx->bUpdated) continue;
        if (kind == DrawContext::MinAvgLine && !drawAverage) continue;
        for (CRect rc : m_panes.GetRectsOfType(kind)) m_engine.Draw(&m_contexts, &rc, kind, layer0);
    }
    // Cross lines on their own layer (left out of the composition while there are none), the
    // readout texts on the bottom layer over the background they are smoothed against.
    // The lines span the chart area (not the scales, the strips or the time axis), and their
    // tags on the axes are drawn with them and go with them.
    const bool lines = m_bCrossShown && (m_bMouseInChart || m_bMovedByKey);
    CDC* layer1 = lines ? m_layers->GetLayer(1, c) : nullptr;
    CRect area = ChartArea(c);
    // With the lines on, they are drawn on layer 1 within the chart area. With them off, the call
    // is made when ClearLayer returns true, with no line layer and the wider area; if the lines
    // are wanted but the layer is not available, nothing is drawn.
    if (layer1 || (!lines && m_layers->ClearLayer(1)))
        m_engine.DrawMinCross(&m_contexts, lines ? &area : &lower, 0, layer1, lines, &m_strips,
                              layer0, m_bMovedByKey);
    // The axis tags follow the mouse over the chart area also while the lines are off.
    const bool tags = lines || m_bTagsInChart;
    CDC* layer2 = tags ? m_layers->GetLayer(2, c) : nullptr;
    if (layer2) {
        DrawMinCrossLabels(&m_contexts, &area, 0, layer2, m_bMovedByKey);
    } else {
        m_layers->ClearLayer(2);
    }
}

void CQuoteMinLineWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    MarkAllUpdated(m_bCrossShown);
}

void CQuoteMinLineWnd::OnShowWindow(BOOL bShow, UINT nStatus) {
    CWnd::OnShowWindow(bShow, nStatus);
    // Hiding drops the data and the subscriptions, and showing just takes the focus, so a hidden
    // chart needs SetObject again before it has minutes to draw.
    if (bShow) {
        SetFocus();
        return;
    }
    HideCross();
    m_bTagsInChart = false;
    ResetData();
}

void CQuoteMinLineWnd::HideCross() {
    if (!m_bCrossShown) return;
    CloseCrossDialog();
    RequestRedraw();
}

bool CQuoteMinLineWnd::OnCmdCenter(const std::string& target, const std::string& params) {
    if (target != "quoteMinWnd") return true;
    CUrlParameter p(params, true, false);
    std::string event;
    if (p.GetString("Event", event) && event == "tracecrossHide") {
        // The dialog closed itself: no close command back to it.
        m_bCrossShown = false;
        RequestRedraw();
    }
    return true;
}

void CQuoteMinLineWnd::HideCrossForSwitch() {
    HideCross();
}

void CQuoteMinLineWnd::ShowContract(const std::string& objId) {
    SetObject(objId, m_nDayMode);
}

void CQuoteMinLineWnd::AfterSwitch() {
    SetFocus();
}

LRESULT CQuoteMinLineWnd::OnTabClick(WPARAM wParam, LPARAM lParam) {
    // Fewer than four panes are refused because index 3 is used below.
    if (lParam != 1001 || m_panes.GetCount() < 4) return -1;
    // The volume pane and the minute indicators, in the order of the strip's tabs.
    if (wParam <= DrawContext::MinDmi - DrawContext::MinVol) {
        // wParam counts on from MinVol, so tab 0 is the volume itself. It is unsigned, so the
        // upper limit above is the one test needed.
        m_panes.GetAt(3)->nType = DrawContext::MinVol + static_cast<int>(wParam);
        RequestPacedRedraw();
    }
    return 0;
}

BOOL CQuoteMinLineWnd::PreTranslateMessage(MSG* pMsg) {
    // Escape is consumed while the cross is shown; otherwise it goes on to the base class.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE && m_bCrossShown) {
        HideCross();
        return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

CRect CQuoteMinLineWnd::ChartArea(const CRect& c) {
    // Reaches from the top of the price pane to the top of the time axis, across the panes
    // between. The margins 73, 20, 8 and 30 are those of LayoutPanes and must change together with
    // them.
    return {c.left + 73, c.top + 20, c.right - 73, c.bottom - 8 - 30};
}

namespace {

using Points = std::vector<LineSegRecord>;

// An absent item and an empty line both give null, so one test is enough for callers and a
// non-null list has at least one point. The pointer leads into the item and is valid no longer
// than its line list.
const Points* PointsOf(const std::shared_ptr<CDrawItem>& item) {
    return item && !item->vecLines.empty() ? &item->vecLines : nullptr;
}

int ClampToList(int index, const Points& pts) {
    return std::max(0, std::min(index, static_cast<int>(pts.size()) - 1));
}

ChartPointF PointAt(const Points& pts, int i) {
    return {pts[i].x1, pts[i].y1};
}

// The minute at a slot and the slot of a minute, by the places the price pane gave the day's
// minutes; counted on from the day's first slot where it placed none.
int MinuteOfSlot(const std::vector<int>& slots, int first, int slot) {
    return slots.empty() ? slot - first : MinuteAtSlot(slots, slot);
}

int SlotOfMinute(const std::vector<int>& slots, int first, int index) {
    // The index may equal the list's size, as StepCrossIndex has a stop behind the last minute.
    // With 240 placed minutes and first slot 0, index 240 then gives slot 240.
    if (index >= 0 && index < static_cast<int>(slots.size()))
        return slots[static_cast<size_t>(index)];
    return first + index;
}

// The points of the day's and the day before's price lines (null where a day has none) and the
// slots the price pane lays out; no slots where neither day has a line.
int DayLines(const DrawContext& minute, const Points** cur, const Points** prev) {
    *cur = PointsOf(minute.spItemMain);
    *prev = PointsOf(minute.spItemSecond);
    if (!*cur && !*prev) return 0;
    return EffectiveSlotCount(minute.display.nSlotCount);
}

}  // namespace

int CQuoteMinLineWnd::HitTestMinute(DrawContext& minute, const CRect& area, int x, int* crossDay,
                                    ChartPointF* point) {
    const Points *cur = nullptr, *prev = nullptr;
    const int n = DayLines(minute, &cur, &prev);
    // Without a line or a width the result is -1 and the output arguments are left untouched.
    if (n < 1 || area.Width() <= 0) return -1;
    DrawDisplayInfo& d = minute.display;
    // With 240 slots on a width of 600, an x 300 from the left edge gives slot 120. At the right
    // edge the slot equals n, and the clamp to the list takes care of that.
    const int slot = static_cast<int>(static_cast<float>(x - area.left) * static_cast<float>(n) /
                                      static_cast<float>(area.Width()));
    const int half = n / 2;
    int index = 0;
    if (d.nMode == 0) {
        if (!cur) return -1;
        index = ClampToList(MinuteOfSlot(d.vecSlots, d.nFirstSlot, slot), *cur);
        *point = PointAt(*cur, index);
        *crossDay = 0;
        // The slot under the pointer is kept apart from the returned minute: to the right of the
        // last minute the index stays at that minute while the slot goes on.
        d.nCrossIndex = slot;
    } else if (cur && prev) {
        // With 480 slots, slot 300 is minute place 300 - 240 = 60 of the current day, while slot
        // 240 still belongs to the day before.
        const bool today = slot > half;
        const auto& pts = today ? *cur : *prev;
        index = ClampToList(today ? MinuteOfSlot(d.vecSlots, d.nFirstSlot, slot - half)
                                  : MinuteOfSlot(d.vecOtherSlots, d.nOtherFirstSlot, slot),
                            pts);
        *point = PointAt(pts, index);
        *crossDay = today ? 0 : 1;
        d.nCrossIndex = slot;
    } else if (prev) {
        index = ClampToList(MinuteOfSlot(d.vecOtherSlots, d.nFirstSlot, slot), *prev);
        *point = PointAt(*prev, index);
        *crossDay = 1;
        d.nCrossIndex = slot;
    } else {
        // With just the current day's line on a two-day chart, the minute is searched by the drawn
        // points, half a bar to either side of x1. Positions before the first or behind the last
        // take that minute, and an x between bars that matches none gives minute 0.
        const float w = static_cast<float>(d.dBarWidth) / 2;
        const float fx = static_cast<float>(x);
        const int last = static_cast<int>(cur->size()) - 1;
        index = 0;
        if (fx < (*cur)[0].x1 + w) {
            index = 0;
        } else if (fx > (*cur)[last].x2 - w) {
            index = last;
        } else {
            for (int i = 0; i <= last; ++i) {
                if ((*cur)[i].x1 - w <= fx && fx < (*cur)[i].x1 + w) {
                    index = i;
                    break;
                }
            }
        }
        *point = PointAt(*cur, index);
        *crossDay = 0;
        // Here the slot is that of the minute found, not the one under the pointer, so the cross
        // stays on the line even when the pointer is over the empty half.
        d.nCrossIndex = half + SlotOfMinute(d.vecSlots, d.nFirstSlot, index);
    }
    return index;
}

int CQuoteMinLineWnd::StepCrossIndex(DrawContext& minute, int index, int* crossDay,
                                     ChartPointF* point) {
    const Points *cur = nullptr, *prev = nullptr;
    const int n = DayLines(minute, &cur, &prev);
    if (n < 1) return -1;
    DrawDisplayInfo& d = minute.display;
    const int half = n / 2;
    int day = 0;
    if (d.nMode == 0) {
        if (!cur) return -1;
    } else if (cur && prev) {
        day = *crossDay == 1 ? 1 : 0;
        // Between the days there is one extra stop at the end of the previous day's line. With 240
        // minutes in it, right goes from 239 to 240 and then to minute 0 of the current day; left
        // from that minute gives -1, which becomes 240 of the previous day.
        if (day == 0 && index < 0) {
            day = 1;
            index = static_cast<int>(prev->size());
        } else if (day == 1 && index > static_cast<int>(prev->size())) {
            day = 0;
            index = 0;
        }
    } else {
        day = prev ? 1 : 0;
    }
    const auto& pts = day == 1 ? *prev : *cur;
    const int start = day == 1 ? d.nOtherFirstSlot : d.nFirstSlot;
    const int offset = d.nMode == 1 && day == 0 ? half : 0;
    const int count = static_cast<int>(pts.size());
    if (index < 0) {
        index = 0;
        *point = PointAt(pts, 0);
    } else if (index > count - 1) {
        index = count;
        *point = {pts[count - 1].x2, pts[count - 1].y2};
    } else {
        *point = PointAt(pts, index);
    }
    // The current day's slots count from its own start, so on a two-day chart half the slots are
    // added to reach its place.
    d.nCrossIndex = SlotOfMinute(day == 1 ? d.vecOtherSlots : d.vecSlots, start, index) + offset;
    *crossDay = day;
    return index;
}

void CQuoteMinLineWnd::OnArrowKey(MSG* pMsg) {
    if (!pMsg || !IsWindowVisible()) return;
    const auto key = pMsg->wParam;
    if (key != VK_LEFT && key != VK_RIGHT) return;
    auto m = Minute();
    if (!m) return;
    CRect c;
    GetClientRect(&c);
    CRect area = ChartArea(c);
    area.bottom = c.bottom - 30;
    CPoint cursor;
    GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    ChartPointF pt;
    // The first press takes over from the mouse: it puts the cross on the minute nearest the
    // pointer without a step. A pointer beyond the edge that the key points to is ignored; beyond
    // the other edge it is brought back to the border.
    if (!m_bMovedByKey) {
        if ((key == VK_LEFT && cursor.x < area.left) || (key == VK_RIGHT && cursor.x > area.right))
            return;
        const int i = HitTestMinute(*m, area, std::max(area.left, std::min(cursor.x, area.right)),
                                    &m_nCrossDay, &pt);
        if (i < 0) return;
        m_nCrossIndex = i;
        m_bMovedByKey = true;
    } else {
        const int i =
            StepCrossIndex(*m, m_nCrossIndex + (key == VK_LEFT ? -1 : 1), &m_nCrossDay, &pt);
        if (i < 0) return;
        m_nCrossIndex = i;
    }
    m_bCrossShown = true;
    auto cross = m_contexts.find(DrawContext::MinCross);
    if (cross != m_contexts.end()) {
        cross->second->fCrossX = pt.x;
        cross->second->fCrossY = pt.y;
        cross->second->bUpdated = 1;
    }
    auto tag = m_contexts.find(DrawContext::MinCrossTag);
    if (tag != m_contexts.end()) {
        // The tags are tied to the drawn point of the minute in the price pane, not to the
        // pointer, which may be elsewhere.
        tag->second->nCrossPaneType = DrawContext::MinPrice;
        tag->second->fTagX = pt.x;
        tag->second->fTagY = pt.y;
        auto first = m_panes.GetAt(0);
        tag->second->rcCrossPane = first ? RECT(first->rc) : RECT{0, 0, 0, 0};
        tag->second->bUpdated = 1;
    }
    SetFocus();
    PresentChart();
}

void CQuoteMinLineWnd::OnContextMenu(CWnd*, CPoint pos) {
    if (m_nDayMode == 1 || !m_variant.standalone) return;
    const bool rightShown =
        AfxGetStepManager()->GetCurrentStep().m_ContractDetailsSC.bRightInfoShow;
    CMenu none;
    none.CreatePopupMenu();
    none.AppendMenu(MF_STRING | MF_GRAYED, 22237, L"无");
    CMenu indicators;
    indicators.CreatePopupMenu();
    indicators.AppendMenu(MF_STRING | MF_GRAYED, 22237, L"无");
    CMenu menu;
    menu.CreatePopupMenu();
    AppendContractEntries(&menu, kFirstMenuId);
    menu.AppendMenu(MF_STRING | MF_GRAYED, 22227, L"品种叠加");
    // Detach hands the submenu to the menu, whose DestroyMenu destroys it too; otherwise the local
    // CMenu would still own the handle and destroy it in its destructor.
    menu.AppendMenu(MF_POPUP | MF_GRAYED, reinterpret_cast<UINT_PTR>(none.Detach()), L"取消叠加");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, 22229, rightShown ? L"隐藏右侧盘口信息" : L"显示右侧盘口信息");
    // The multi-period page of the contract: the one road to it from the charts.
    menu.AppendMenu(MF_STRING, 22230, L"多周期同列");
    menu.AppendMenu(MF_STRING, 22231, L"F10");
    menu.AppendMenu(MF_STRING, 22232, L"成交明细");
    menu.AppendMenu(MF_POPUP | MF_GRAYED, reinterpret_cast<UINT_PTR>(indicators.Detach()),
                    L"技术指标");
    menu.AppendMenu(MF_STRING, 22234, L"K线图");
    menu.AppendMenu(MF_STRING, 22235, L"下一个合约");
    menu.AppendMenu(MF_STRING, 22236, L"上一个合约");
    // TPM_RETURNCMD makes the call return the chosen id instead of sending a command message, and
    // 0 when the menu is dismissed. The menu is destroyed before the command runs.
    const UINT id = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD, pos.x, pos.y, this));
    menu.DestroyMenu();
    if (id) OnMenuCommand(id);
}

void CQuoteMinLineWnd::OnMenuCommand(UINT id) {
    if (RunContractCommand(id, kFirstMenuId)) return;
    switch (id) {
        case 22229:
            chartcmd::ToggleRightInfo();
            break;
        case 22230:
            chartcmd::GoStepOfPage(10);
            break;
        case 22231:
            chartcmd::GoStepOfPage(6);
            break;
        case 22232: {
            std::string cmd = "tztermDlg?Status=Open&Wnd=tickmainWnd";
            CCmdCenter::getInstance()->SendCmdToWnd(cmd);
            break;
        }
        case 22234: {
            // The current step is taken as a local value and two fields are changed, so the rest
            // of the page's settings go along to the K-line chart.
            STEP_CONF step = AfxGetStepManager()->GetCurrentStep();
            step.m_ContractDetailsSC.bIsKLineWnd = true;
            step.m_ContractDetailsSC.emKlineCycle = 2;
            AfxGetStepManager()->GoStep(step);
            break;
        }
        case 22235:
            SwitchObject(2);
            break;
        case 22236:
            SwitchObject(1);
            break;
        default:
            break;
    }
}

void CQuoteMinLineWnd::TrackMouse(CPoint point) {
    CRect c;
    GetClientRect(&c);
    const CRect area = ChartArea(c);
    const bool inside = InsideInclusive(area, point);
    if (m_bCrossShown) {
        // When the pointer leaves the area the cross keeps its last place, and this flag makes
        // DrawPanes leave the lines out until it returns.
        m_bMouseInChart = inside;
        auto cross = m_contexts.find(DrawContext::MinCross);
        if (cross != m_contexts.end() && inside) PlaceCross(*cross->second, point);
    }
    auto tag = m_contexts.find(DrawContext::MinCrossTag);
    if (tag != m_contexts.end() && inside) {
        PlaceTags(*tag->second, point);
    } else if (tag != m_contexts.end()) {
        tag->second->bUpdated = 0;
    }
    m_bTagsInChart = inside && tag != m_contexts.end();
}

void CQuoteMinLineWnd::OnMouseMove(UINT nFlags, CPoint point) {
    // A point that TakeMousePoint accepts ends the keyboard's hold on the cross; with any other, a
    // cross placed by the arrow keys stays where it is.
    if (TakeMousePoint(point)) {
        m_bMovedByKey = false;
        TrackMouse(point);
        PresentChart();
    }
    CWnd::OnMouseMove(nFlags, point);
}

void CQuoteMinLineWnd::OnLButtonDblClk(UINT nFlags, CPoint point) {
    CRect c;
    GetClientRect(&c);
    // The active area begins 15 below the top of the price pane, unlike ChartArea, and its borders
    // count as inside.
    if (m_variant.standalone && point.x >= c.left + 73 && point.x <= c.right - 73 &&
        point.y >= c.top + 35 && point.y <= c.bottom - 8 - 30) {
        if (m_bCrossShown) {
            CloseCrossDialog();
            m_bMouseInChart = false;
            m_bMovedByKey = false;
        } else {
            // The flag has to be set before TrackMouse, which places the cross just while it is
            // shown. The focus is taken so that the arrow keys and Escape reach the chart.
            m_bCrossShown = true;
            m_bMovedByKey = false;
            TrackMouse(point);
            SetFocus();
        }
        PresentChart();
    }
    CWnd::OnLButtonDblClk(nFlags, point);
}
