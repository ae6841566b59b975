/*
 * Draws the K-line chart with its indicator panes for one contract and period, and handles the
 * keys, mouse, tab strips, close buttons and menu that change it. SetObject starts a chain in
 * which each answer sends the next request: static codes, then history, then live bars, then
 * indicator values. Answers are matched by request id and go into the drawing contexts, which
 * LayoutPanes and DrawPanes turn into layers. The order and kinds of the panes live in m_panes;
 * code that changes them sets m_nLaidOutCount to -1 and asks for a redraw. In the standalone
 * variant the pane choices are also exchanged with the current page step, through ApplyStep and
 * the Write methods.
 */
#include "CKLineWnd.h"

#include "CCmdCenter.h"
#include "CDataStorage.h"
#include "CChartViewport.h"
#include "CImageOpt.h"
#include "CSSCustomTab.h"
#include "CTZButton.h"
#include "CWarner.h"
#include "CWidgetSkin.h"
#include "CZXPZ.h"
#include "ChartCommands.h"
#include "TzCfg.h"
#include "WidgetMessages.h"
#include "proto/CIndicatorMsg.h"
#include "ChartKinds.h"
#include "ChartObjId.h"
#include "CStepManager.h"
#include "ChartColors.h"
#include "ChartSeries.h"
#include "ChartWndMessages.h"
#include "CUrlParameter.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"

#include "indicator.pb.h"
#include "msgid.pb.h"
#include "service.pb.h"

#include <tzbase/CodePage.h>

namespace {

// The context that holds an indicator's results.
int KindOfIndicator(int type) {
    // MACD to DMI are mapped by their distance from MACD, so both enumerations must keep that
    // range in the same order. Any other type gives -1, which OnIndicatorAnswer does not find
    // among the contexts and skips.
    switch (type) {
        case tzproto::MA:
            return DrawContext::KlineMa;
        case tzproto::BOLL:
            return DrawContext::KlineBoll;
        case tzproto::VOL:
            return DrawContext::Vol;
        default:
            return type >= tzproto::MACD && type <= tzproto::DMI
                       ? DrawContext::Macd + (type - tzproto::MACD)
                       : -1;
    }
}

// The two strips carry these as their index, and OnTabClick tells them apart by the value in
// lParam.
constexpr int kMainTabIndex = 100;
constexpr int kIndicatorTabIndex = 101;
// Also an upper limit for the layout: PlaceCloseButtons moves nothing when there are more legends
// than buttons plus one.
constexpr int kCloseButtons = 5;
// Handed out in order of creation: the main strip gets 2000, the indicator strip 2001 and the five
// close buttons 2002 to 2006.
constexpr int kFirstControlId = 2000;
// The contract entries are numbered from here, and the chart's own entries start at 22227, so the
// contract entries have room for six ids.
constexpr UINT kFirstMenuId = 22221;

// Gives the slot bars of its own, so that a series can be changed on a copy while a holder of the
// old pointer keeps an unchanged one.
std::shared_ptr<tzproto::QuoteKline> CopyWhole(const tzproto::QuoteKline& k) {
    auto out = std::make_shared<tzproto::QuoteKline>();
    chartseries::CopyRows(k, out.get());
    return out;
}

}  // namespace

BEGIN_MESSAGE_MAP(CKLineWnd, CChartWnd)
ON_MESSAGE(WM_CHART_REQ_INDICATORS, &CKLineWnd::OnReqIndicators)
ON_MESSAGE(SSWM_CUSTOMTAB_CLICK, &CKLineWnd::OnTabClick)
ON_MESSAGE(SSWM_SSBUTTONEX_BUTTONUP, &CKLineWnd::OnCloseButton)
END_MESSAGE_MAP()

CKLineWnd::CKLineWnd(int, IMarketDataSource* source) : CKLineWnd(Variant{}, source) {}

CKLineWnd::CKLineWnd(Variant variant, IMarketDataSource* source)
    : CChartWnd(source, Kinds{WM_CHART_REDRAW, WM_CHART_DATA_QUEUED, WM_CHART_REQ_INDICATORS,
                              kIndicatorIntervalMs, DrawContext::KlineCross, 6, true}),
      m_variant(std::move(variant)) {
    // The contexts have to exist before any input or command: the cross-hair code takes
    // m_contexts[KlineCross] and uses it at once, and a missing key would give a null pointer
    // there.
    CreateContexts();
}

CKLineWnd::~CKLineWnd() {
    // A window destroyed without OnDestroy (never created) still owns nothing that runs.
    CancelAll();
    m_pacer.Stop();
}

void CKLineWnd::CreateContexts() {
    using K = DrawContext;
    // Used by the constructor and again for the first answer of a new history request. A kind left
    // out here gets no indicator data, as OnIndicatorAnswer fills existing contexts only.
    ResetContexts({K::Kline, K::Spare, K::KlineMa,       K::KlineBoll,  K::Vol,
                   K::Macd,  K::Kdj,   K::Rsi,           K::Cr,         K::Psy,
                   K::Wr,    K::Dma,   K::Trix,          K::Bias,       K::Brar,
                   K::Cci,   K::Dmi,   K::KlineCrossTag, K::KlineCross, K::DateAxis});
}

std::shared_ptr<DrawContext> CKLineWnd::Kline() const {
    return Context(DrawContext::Kline);
}

// Null when the context is missing, when its slot is empty or when the slot holds another type, so
// callers need only one test.
std::shared_ptr<tzproto::QuoteKline> CKLineWnd::GetBars() const {
    auto k = Kline();
    return k ? std::dynamic_pointer_cast<tzproto::QuoteKline>(k->slot.GetData()) : nullptr;
}

int CKLineWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    SetWindowText(L"CKLineWnd");
    // Only the standalone chart follows the page steps and listens to commands; a compact chart
    // takes its panes from the variant and has no tab strips or buttons.
    if (m_variant.standalone) AfxGetStepManager()->AddHwnd(GetSafeHwnd());
    CreateSurface(4);
    // The rectangles stay empty here; LayoutPanes fills them in once the client size is known.
    for (int type : m_variant.panes) m_panes.Add(std::make_shared<MultiItem>(MultiItem{{}, type}));
    if (m_variant.standalone) {
        RegisterCommands("klineWnd");
        CreateControls();
    }
    return 0;
}

// Requests and the pacer are stopped first, while the window and its contexts still exist. The
// step manager is told only in the variant that registered in OnCreate.
void CKLineWnd::OnDestroy() {
    CancelAll();
    m_pacer.Stop();
    UnregisterCommands();
    if (m_variant.standalone) AfxGetStepManager()->RemoveHwnd(GetSafeHwnd());
    DestroyControls();
    StopAndRelease();
    CWnd::OnDestroy();
}

// ---- requests --------------------------------------------------------------------------------

int CKLineWnd::SendQuote(tzproto::ServiceType service, const std::string& obj, bool withPeriod) {
    // The returned id is the only link between a request and its answers, so each caller stores it
    // in the member that the matching answer method compares. Without withPeriod the period field
    // stays unset, as static codes belong to an exchange and not to a period.
    tzproto::Request req;
    req.set_service(service);
    req.add_objs(obj);
    if (withPeriod) req.set_period(static_cast<tzproto::PeriodType>(m_nPeriod));
    return Subscribe(std::move(req));
}

// Asks for the whole exchange, not the contract. The answer brings the trading day and the
// contract's name, and OnStaticAnswer then asks for the history.
void CKLineWnd::RequestStatic() {
    m_nStaticReqId = SendQuote(tzproto::ServiceStaticCode, m_strExchange, false);
}

void CKLineWnd::CancelAll() {
    Cancel(&m_nStaticReqId, tzproto::ServiceStaticCode);
    Cancel(&m_nHistReqId, tzproto::ServiceHistKline);
    Cancel(&m_nKlineReqId, tzproto::ServiceKline);
    // Indicator requests are cancelled at the source by their own call, not by service type. The
    // id then goes back to -1, which OnIndicatorAnswer refuses, so a late answer is dropped.
    if (m_nIndiReqId != -1) m_source->CancelIndicator(m_nIndiReqId);
    m_nIndiReqId = -1;
}

// Starts the chart again for a contract and period. The step's pane choices are applied first, and
// the comparison with the old id has to come before m_strObjId is overwritten.
void CKLineWnd::SetObject(int period, const std::string& objId) {
    if (m_variant.standalone) ApplyStep();
    // The cross-hair and its dialog hold a bar of the old contract; a new period keeps them.
    if (objId != m_strObjId) HideCross();
    m_strObjId = objId;
    // The last dot separates code and exchange: "Au(T+D).SHG" gives the code "Au(T+D)" and the
    // exchange "SHG". An id without a dot, or with nothing after it, sends no request.
    const size_t dot = objId.rfind('.');
    if (dot == std::string::npos || dot + 1 >= objId.size()) return;
    m_strExchange = objId.substr(dot + 1);
    m_strCode = objId.substr(0, dot);
    m_nPeriod = period;
    ResetData();
    RequestStatic();
    // The arrow keys and Escape reach OnKey only while the keyboard focus is here.
    if (m_variant.standalone && GetSafeHwnd()) SetFocus();
}

void CKLineWnd::ResetData() {
    // Comes before the slots are emptied, so that answers for the old contract no longer match an
    // id and cannot fill them again.
    CancelAll();
    if (auto k = Kline()) {
        k->slot.SetData(nullptr);
        k->slot.SetAuxData(nullptr);
        k->display = DrawDisplayInfo();
        k->strObjName.clear();
        // Marks the context as changed although it is empty, so that the old bars are not left
        // standing.
        k->bUpdated = 1;
    }
    // Indicator series of the old contract go with its bars.
    for (auto& [kind, ctx] : m_contexts)
        if (kind >= DrawContext::KlineMa && kind <= DrawContext::Dmi) ctx->slot.SetData(nullptr);
    // With m_bHistAsked cleared the next static answer asks for the history again, and with
    // m_bIndiAsked cleared the first live answer requests the indicators directly.
    m_bHistAsked = m_bIndiAsked = m_bMovedByKey = m_bZoomedByKey = false;
    // The pointer's tags named the old bars. The pointer may leave the chart onto a control laid
    // over it (the period strip) without a move outside being seen, so they wait for its next move.
    m_bCursorInChart = false;
    auto tag = m_contexts.find(DrawContext::KlineCrossTag);
    if (tag != m_contexts.end()) tag->second->bUpdated = 0;
}

// ---- answers ---------------------------------------------------------------------------------

void CKLineWnd::DecodeMessage(int reqId, const CMarketAnswer& answer) {
    // Indicator answers hold another message type, so they are sorted out before the answer is
    // read as a Response.
    if (answer.MsgId() == tzproto::Msg_IndiRsp) {
        OnIndicatorAnswer(reqId, answer);
        return;
    }
    const tzproto::Response* whole = answer.Whole<tzproto::Response>();
    // An answer that cannot be read as a Response, or that reports an error, is dropped; what is
    // on the screen stays.
    if (!whole || whole->result() != tzproto::ErrServiceOK) return;
    const tzproto::Response& rsp = *whole;
    switch (rsp.service()) {
        case tzproto::ServiceStaticCode:
            // Static answers of a cancelled request would name the old exchange.
            if (reqId == m_nStaticReqId) OnStaticAnswer(rsp);
            break;
        case tzproto::ServiceHistKline:
            OnHistoryAnswer(reqId, rsp);
            break;
        case tzproto::ServiceKline:
            OnLiveAnswer(reqId, rsp);
            break;
        default:
            break;
    }
}

void CKLineWnd::OnStaticAnswer(const tzproto::Response& rsp) {
    if (rsp.data_size() == 0) return;
    const tzproto::QuoteData* entry = nullptr;
    // An answer may hold several exchanges, so the entry is looked up by name.
    for (const auto& d : rsp.data())
        if (d.obj() == m_strExchange) {
            entry = &d;
            break;
        }
    // Without an entry for the exchange there is no trading day to start from, and the history is
    // not requested.
    if (!entry) {
        RequestRedraw();
        return;
    }
    const tzproto::StaticCode& sc = entry->staticcodes();
    m_strTradingDay = sc.tradingday();
    // The contract is recognised by its full id: instrument "Au(T+D)" of exchange "SHG" is
    // compared as "Au(T+D).SHG". Without a match m_strName keeps its former value, and the history
    // is still requested.
    for (const auto& inst : sc.instruments())
        if (inst.instrumentid() + "." + sc.exchangeid() == m_strObjId) {
            m_strName = inst.instrumentname();
            TzGlobal::GetInstance()->Set(GlobalKeyQuoteCurObjName(), m_strName, true);
            break;
        }
    m_instruments.assign(sc.instruments().begin(), sc.instruments().end());
    if (auto k = Kline()) k->display.emPeriod = m_nPeriod;
    // Static data can be pushed more than once; the flag keeps later pushes from starting another
    // history request.
    if (!m_bHistAsked) {
        m_nHistReqId = SendQuote(tzproto::ServiceHistKline, m_strObjId, true);
        m_bHistAsked = true;
    }
    RequestRedraw();
}

// Called when a series starts, from history or from the first live bars. The trading day comes
// from the static answer, which is one reason why that request goes first. An offset of 0 also
// satisfies the test for offsets below 0 that holds back indicator requests.
void CKLineWnd::SetInitialDisplay(DrawContext& kline) {
    DrawDisplayInfo& d = kline.display;
    d.nShowCount = m_variant.showCount;
    d.dMaxPrice = d.dMinPrice = 0;
    d.nOffset = 0;
    d.llTotalCount = 0;
    d.nCrossIndex = 0;
    d.emPeriod = m_nPeriod;
    d.strTradingDay = m_strTradingDay;
    kline.bUpdated = 1;
}

void CKLineWnd::OnHistoryAnswer(int reqId, const tzproto::Response& rsp) {
    // -1 stands for "no request", so it is refused even when m_nHistReqId is -1 too.
    if (reqId == -1 || reqId != m_nHistReqId) return;
    // The first answer of a request starts with fresh contexts. The applied id is stored only once
    // data has come, so an empty answer does not count as applied.
    if (reqId != m_nAppliedHistId) {
        CreateContexts();
        UpdateCursorContext();
    }
    // Fetched after the contexts are rebuilt, so that the bars go into the one now in use.
    auto k = Kline();
    if (rsp.data_size() > 0) {
        if (GetBars()) return;  // a later push of the same history: the bars are held
        if (rsp.data(0).has_klines()) k->slot.SetData(CopyWhole(rsp.data(0).klines()));
        SetInitialDisplay(*k);
        m_nAppliedHistId = reqId;
    }
    // Reached with an empty history as well, so a contract without past bars still gets live ones.
    // The test for -1 keeps the subscription from being sent twice.
    if (m_nKlineReqId == -1) m_nKlineReqId = SendQuote(tzproto::ServiceKline, m_strObjId, true);
}

// Changes held in place, so the caller passes a copy and not the series that sits in the slot.
void CKLineWnd::MergeBars(const tzproto::QuoteKline& incoming, tzproto::QuoteKline* held) {
    chartseries::MergeByTime(incoming, held);
}

void CKLineWnd::OnLiveAnswer(int reqId, const tzproto::Response& rsp) {
    if (reqId == -1 || reqId != m_nKlineReqId) return;
    auto k = Kline();
    if (!k) return;
    if (rsp.data_size() > 0) {
        auto held = GetBars();
        // No history came, so the live bars themselves begin the series, with the same initial
        // display.
        if (!held) {
            if (rsp.data(0).has_klines()) k->slot.SetData(CopyWhole(rsp.data(0).klines()));
            SetInitialDisplay(*k);
        } else {
            // The merge works on a copy, which then replaces the series in the slot as a whole;
            // whoever still holds the old pointer sees no half-merged bars.
            auto copy = CopyWhole(*held);
            if (rsp.data(0).has_klines()) MergeBars(rsp.data(0).klines(), copy.get());
            k->slot.SetData(copy);
            k->display.llTotalCount = 0;
            k->bUpdated = 1;
        }
    }
    // So few panes leave no room for an indicator pane, so the bars are redrawn without an
    // indicator request.
    if (m_panes.GetCount() <= 2) {
        RequestRedraw();
        return;
    }
    // The first live answer posts the request itself, so the indicators need not wait for the
    // pacer. Later ones go through TriggerIndicators, and with a display offset below 0 they cause
    // neither a request nor a redraw.
    if (!m_bIndiAsked) {
        m_bIndiAsked = true;
        PostMessage(WM_CHART_REQ_INDICATORS);
        RequestRedraw();
    } else if (k->display.nOffset >= 0) {
        // The new bar shows at once; its indicator values follow with the paced request.
        TriggerIndicators();
        RequestRedraw();
    }
}

// A hidden chart, or one with an offset below 0, asks for nothing. The pacer keeps a fast run of
// live bars from becoming one request per bar.
void CKLineWnd::TriggerIndicators() {
    if (!IsWindowVisible()) return;
    auto k = Kline();
    if (!k || k->display.nOffset < 0) return;
    m_pacer.Trigger();
}

// Runs from a posted message, so the bars may be gone again by now; with none held, nothing is
// sent.
LRESULT CKLineWnd::OnReqIndicators(WPARAM, LPARAM) {
    auto bars = GetBars();
    if (!bars || bars->time_size() == 0) return 0;
    tzproto::IndiReq req;
    BuildIndicatorRequest(*bars, &req);
    // Only the newest request's answer is taken; an unanswered older one is dropped.
    if (m_nIndiReqId != -1) m_source->CancelIndicator(m_nIndiReqId);
    m_nIndiReqId = m_source->ReqIndicator(std::move(req), MakeCallback());
    return 0;
}

void CKLineWnd::BuildIndicatorRequest(const tzproto::QuoteKline& bars, tzproto::IndiReq* req) {
    CIndicatorMsg::BuildRequest(static_cast<tzproto::PeriodType>(m_nPeriod), bars, req);
}

// One answer carries several indicators. Each is split off into a message of its own and put in
// the context of its kind, so that a pane draws from its own slot.
void CKLineWnd::OnIndicatorAnswer(int reqId, const CMarketAnswer& answer) {
    if (reqId == -1 || reqId != m_nIndiReqId) return;
    const tzproto::IndiRsp* whole = answer.Whole<tzproto::IndiRsp>();
    if (!whole) return;
    const tzproto::IndiRsp& rsp = *whole;
    for (int type : rsp.types()) {
        auto it = m_contexts.find(KindOfIndicator(type));
        if (it == m_contexts.end()) continue;
        auto part = std::make_shared<tzproto::IndiRsp>();
        // An indicator that cannot be extracted leaves the former values in its context.
        if (!CIndicatorMsg::ExtractIndicator(rsp, static_cast<tzproto::IndiType>(type), part.get()))
            continue;
        it->second->slot.SetData(part);
        it->second->bUpdated = 1;
    }
    // Posted once after the loop, so that one answer gives one redraw and not one for each
    // indicator.
    PostMessage(WM_CHART_REDRAW);
}

// ---- layout and paint ------------------------------------------------------------------------

int CKLineWnd::StackedPaneCount() const {
    // Counts the panes that take height of their own. The main kinds lie over the price pane and
    // the date axis has its own strip: price, MA, date axis, VOL and MACD are five panes, of which
    // three are stacked.
    int k = m_panes.GetCount();
    for (int t : std::initializer_list<int>{DrawContext::KlineMa, DrawContext::KlineBoll,
                                            chartkind::kBarsOnly, DrawContext::DateAxis})
        if (m_panes.Find(t)) --k;
    return k;
}

void CKLineWnd::LayoutPanes() {
    CRect c;
    GetClientRect(&c);
    const CRect a(c.left + 10, c.top, c.right - 73, c.bottom - 45);
    const CRect d(c.left + 10, c.top + c.bottom - 45, c.right - 73, c.bottom - 20);
    const int n = m_panes.GetCount();
    if (n < 2) return;
    // Skips the work while count and area are the same. A pane that only changes its kind keeps
    // the count, which is why such changes set m_nLaidOutCount to -1.
    if (n == m_nLaidOutCount && a == m_rcLaidOut) return;
    const int k = StackedPaneCount();
    m_legends = CDrawMulti(6);
    m_areas = CDrawMulti(6);
    // The height is divided into one share more than there are stacked panes; the spare share goes
    // to the price pane. With a height of 500 and k = 2, h is 166 and the price pane runs from 16
    // to 334, about two shares.
    const int h = (a.bottom - a.top) / (k + 1);
    // Offsets from the bottom edge: o leads to the top of the current share and s to its bottom.
    // Both move on by h after each stacked pane, so the order in m_panes is the order on the
    // screen.
    int o = -h * k, s = (k - 1) * h;
    for (int i = 0; i < n; ++i) {
        auto item = m_panes.GetAt(i);
        const int t = item->nType;
        if (t == DrawContext::Kline) {
            item->rc = {a.left, a.top + 16, a.right, a.bottom - (k - 1) * h};
        } else if (IsMainPane(t)) {
            item->rc = {a.left, a.top + 16, a.right, a.bottom - (k - 1) * h};
            m_legends.Add(std::make_shared<MultiItem>(
                MultiItem{{a.left, a.top + 2, a.right, a.top + 16}, t}));
        } else if (t == DrawContext::DateAxis) {
            item->rc = d;
        } else {
            // The 23 pixels leave a gap of 9 and a legend line of 14 above the pane. With a.bottom
            // 500, o = -166 and s = 0, the legend runs from 343 to 357 and the pane from 357 to
            // 500.
            const int top = a.bottom + o + 23;
            item->rc = {a.left, top, a.right, a.bottom - s};
            m_legends.Add(
                std::make_shared<MultiItem>(MultiItem{{a.left, top - 14, a.right, top}, t}));
            // Covers legend and pane together; OnLButtonDown finds the selected pane with it, and
            // the selection frame is drawn around it.
            m_areas.Add(std::make_shared<MultiItem>(
                MultiItem{{a.left, top - 14, a.right, a.bottom - s}, t}));
        }
        if (!IsMainOrAxis(t)) {
            o += h;
            s -= h;
        }
    }
    m_nLaidOutCount = n;
    m_rcLaidOut = a;
    // Needs the new legends, as the buttons are placed beside them.
    PlaceCloseButtons();
    // Makes DrawSelectionFrame draw again even if the selection is the same, since the frame's
    // rectangle may have moved.
    m_bLayoutValid = true;
}

void CKLineWnd::DrawPanes() {
    if (!m_layers) return;
    CRect r;
    GetClientRect(&r);
    // The panes paint the bottom layer whole over the background: it needs no key colour.
    CDC* layer0 = m_layers->GetLayer(0, r, GetChartColorBg8());
    if (!layer0) return;
    const bool mainPane =
        m_panes.Find(DrawContext::KlineMa) || m_panes.Find(DrawContext::KlineBoll);
    for (auto& [kind, ctx] : m_contexts) {
        // MA and BOLL are laid out over the same rectangle as the price pane, so the plain K-line
        // is not drawn while one of them is there.
        if (kind == DrawContext::Kline && mainPane) continue;
        for (CRect rc : m_panes.GetRectsOfType(kind)) m_engine.Draw(&m_contexts, &rc, kind, layer0);
    }
    // The cross lines go onto their own layer; the legends are texts smoothed against the panes'
    // background, so they go onto the bottom layer over it (over the key colour of an upper layer
    // their light edge pixels would stay as a fringe). Every layer has the client's size, as the
    // composition reads each of them over the whole client.
    // A layer without lines or tags is left out of the composition instead of being filled with
    // the key colour and composed for nothing.
    CRect area = m_rcLaidOut;
    // The lines need a reason to show: the pointer inside the chart, or a bar reached with the
    // keys, where the pointer's place does not matter.
    const bool lines = m_bCrossShown && (m_bCrossInside || m_bMovedByKey);
    CDC* layer1 = lines ? m_layers->GetLayer(1, r) : nullptr;
    // The call also writes the legends onto the bottom layer, so it is made without lines too,
    // with a null layer 1.
    if (layer1 || (!lines && m_layers->ClearLayer(1)))
        m_engine.DrawKlineCross(&m_contexts, &area, 0, layer1, lines, &m_legends, layer0,
                                m_bMovedByKey);
    // Compact charts end here: they have no cursor tags and no selection frame.
    if (!m_variant.standalone) return;
    // The price and date tags of the cursor (or of the bar the keys moved to).
    CRect x = ChartArea(r);
    auto tag = m_contexts.find(DrawContext::KlineCrossTag);
    const bool byKey = m_bCrossShown && m_bMovedByKey;
    if (tag == m_contexts.end() || !(m_bCursorInChart || byKey))
        m_layers->ClearLayer(3);
    else if (CDC* layer3 = m_layers->GetLayer(3, r))
        DrawKlineCrossLabels(&m_contexts, &x, 0, layer3, byKey);
    DrawSelectionFrame();
}

void CKLineWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    // Does nothing until CreateControls has made the strips, so a size message that comes earlier
    // does no harm.
    PlaceTabs();
    MarkAllUpdated(m_bCrossShown);
}

void CKLineWnd::OnShowWindow(BOOL bShow, UINT nStatus) {
    CWnd::OnShowWindow(bShow, nStatus);
    if (bShow) {
        SetFocus();
        return;
    }
    // The host sets the contract again when it shows the chart.
    ResetData();
    // Needed apart from ResetData, which empties the data but leaves the cross-hair flag and its
    // dialog alone.
    HideCross();
}

void CKLineWnd::UpdateCursorContext() {
    auto it = m_contexts.find(DrawContext::KlineCrossTag);
    if (it == m_contexts.end()) return;
    it->second->nCrossPaneType = -1;
    it->second->bUpdated = 1;
}

bool CKLineWnd::AddIndicatorPane(int type) {
    // Refuses a kind that is no K-line indicator, one already shown, and a seventh pane.
    if (!chartkind::IsKlineIndicator(type) || m_panes.Find(type) || m_panes.GetCount() >= 6)
        return false;
    m_panes.Add(std::make_shared<MultiItem>(MultiItem{{}, type}));
    m_nLaidOutCount = -1;
    RequestRedraw();
    return true;
}

bool CKLineWnd::RemoveIndicatorPane(int index) {
    auto item = m_panes.GetAt(index);
    // Price pane, main pane and date axis cannot be removed, and nothing is taken away at four
    // panes or fewer. An index without a pane gives false as well.
    if (!item || IsMainOrAxis(item->nType) || item->nType == DrawContext::Kline ||
        m_panes.GetCount() <= 4)
        return false;
    m_panes.RemoveAt(index);
    m_nLaidOutCount = -1;
    RequestRedraw();
    return true;
}

// ---- user side -------------------------------------------------------------------------------

void CKLineWnd::HideCross() {
    // Keeps a chart without a cross-hair from sending a close to the dialog and from redrawing for
    // nothing.
    if (!m_bCrossShown) return;
    m_bCrossShown = false;
    m_contexts[DrawContext::KlineCross]->bUpdated = 0;
    CloseCrossDialog();
    RequestRedraw();
}

bool CKLineWnd::SwitchesInWatchList() const {
    return chartobj::IsWellFormed(m_strObjId) && CChartWnd::SwitchesInWatchList();
}

void CKLineWnd::HideCrossForSwitch() {
    // Closes only the dialog; m_bCrossShown stays set, and HideCross clears it when SetObject gets
    // a different contract.
    if (m_bCrossShown) CloseCrossDialog();
}

void CKLineWnd::ShowContract(const std::string& objId) {
    SetObject(m_nPeriod, objId);
}

// Besides yes or no, the answer fixes positions: other methods take the main pane at place 1 and
// the indicator panes from place 3 with it, or from place 2 without it.
bool CKLineWnd::HasMainPane() const {
    for (int t : std::initializer_list<int>{DrawContext::KlineMa, DrawContext::KlineBoll,
                                            chartkind::kBarsOnly})
        if (m_panes.Find(t)) return true;
    return false;
}

// 0 shows MA, 1 shows BOLL and 2 shows the bars alone; other values are ignored. The choice is
// noted in m_nAppliedMain, so that ApplyStep does not apply it again.
void CKLineWnd::SetMainIndicator(int which) {
    if (which < 0 || which > 2) return;
    m_nAppliedMain = which;
    if (which == 2) {
        // The pane stays and only changes its kind, so the panes behind it keep their positions.
        if (HasMainPane()) m_panes.GetAt(1)->nType = chartkind::kBarsOnly;
        m_bMainLines = false;
    } else {
        const int type = which == 0 ? DrawContext::KlineMa : DrawContext::KlineBoll;
        if (HasMainPane())
            m_panes.GetAt(1)->nType = type;
        else
            m_panes.Insert(std::make_shared<MultiItem>(MultiItem{{}, type}));
        if (m_pMainTab) m_pMainTab->SetCurrentItem(which);
        m_bMainLines = true;
    }
    m_nLaidOutCount = -1;
    RequestRedraw();
}

void CKLineWnd::SetPaneCount(int n) {
    // Keeps the count as asked for, even if fewer or more panes result, because ApplyStep compares
    // the step with it and would otherwise repeat the change.
    m_nAppliedPaneCount = n;
    const int c = m_panes.GetCount();
    const bool main = HasMainPane();
    // The next indicator kinds after those the panes already show.
    const int first = chartkind::IndicatorOfTab(main ? c - 3 : c - 2);
    // The requested count includes a main pane. Without one, the target is one lower: a request
    // for 5 then aims at 4 panes.
    if (!main) --n;
    if (n == c) return;
    if (n < c) {
        // One indicator pane always stays below the main panes and the date axis.
        const int keep = main ? 4 : 3;
        // Takes panes off the end until the target or the minimum is reached. With a main pane,
        // going from 6 to 3 removes two and stops at 4.
        for (int i = 0; i < c - n && m_panes.GetCount() > keep; ++i) m_panes.RemoveLastPane();
    } else {
        // Ends early when the indicator kinds run out or when the list takes no more panes.
        for (int i = 0; i < n - c && first + i <= chartkind::kLastIndicator; ++i)
            if (!m_panes.Add(std::make_shared<MultiItem>(MultiItem{{}, first + i}))) break;
    }
    m_nLaidOutCount = -1;
    RequestRedraw();
}

void CKLineWnd::SetSelectedPaneIndicator(int index) {
    const int count = m_panes.GetCount();
    const bool main = HasMainPane();
    // Makes sure that there is an indicator pane to change. It comes before the range test, so an
    // index outside the range still brings the VOL pane back.
    if ((!main && count <= 2) || (main && count <= 3)) AddIndicatorPane(DrawContext::Vol);
    if (index < 0 || index >= chartkind::kIndicatorCount) return;
    int seen = 0;
    for (int i = 0; i < m_panes.GetCount(); ++i) {
        auto item = m_panes.GetAt(i);
        if (item->nType == DrawContext::Kline || IsMainOrAxis(item->nType)) continue;
        // m_nSelectedPane counts indicator panes only. With price, MA, date axis, VOL and MACD, a
        // selection of 1 means MACD.
        if (seen++ != m_nSelectedPane) continue;
        item->nType = chartkind::IndicatorOfTab(index);
        m_nLaidOutCount = -1;
        RequestRedraw();
        return;
    }
}

bool CKLineWnd::OnCmdCenter(const std::string& target, const std::string& params) {
    // False means that the command was not for this chart or had neither an event nor a menu item;
    // otherwise the result is true, even when nothing changed.
    if (target != "klineWnd") return false;
    CUrlParameter p(params, true, false);
    std::string event, menu, objParam;
    const bool hasEvent = p.GetString("Event", event);
    const bool hasMenu = p.GetString("MenuItemCall", menu);
    if (!hasEvent && !hasMenu) return false;
    if (event == "tracecrossHide") {
        // The dialog closed itself: no close command back to it.
        m_bCrossShown = false;
        m_contexts[DrawContext::KlineCross]->bUpdated = 0;
        // The dialog gives no pointer position, so the tags are placed at the last left click.
        TrackCursor(m_ptClick);
        RequestRedraw();
    }
    if (!hasMenu) return true;
    // Another contract is shown as such, never just named (the menu actions follow the chart).
    if (p.GetString("ObjParam", objParam) && objParam != "DefaultObjValue" &&
        chartobj::IsWellFormed(objParam) && objParam != m_strObjId)
        SetObject(m_nPeriod, objParam);
    // The position in this table is the index handed to SetSelectedPaneIndicator, so the order
    // counts, and the table needs kIndicatorCount entries because the loop below reads that many.
    static const char* const kIndicators[] = {
        "menuitem_tecIndex_vol",  "menuitem_tecIndex_macd", "menuitem_tecIndex_kdj",
        "menuitem_tecIndex_rsi",  "menuitem_tecIndex_cr",   "menuitem_tecIndex_psy",
        "menuitem_tecIndex_kd",   "menuitem_tecIndex_dma",  "menuitem_tecIndex_trix",
        "menuitem_tecIndex_bias", "menuitem_tecIndex_arbr", "menuitem_tecIndex_cci",
        "menuitem_tecIndex_dmi"};
    const std::string group = "menuitem_analyze_picGroup";
    if (menu == "menuitem_tecIndex_ma") {
        SetMainIndicator(0);
    } else if (menu == "menuitem_tecIndex_boll") {
        SetMainIndicator(1);
    } else if (menu.size() == group.size() + 1 && menu.compare(0, group.size(), group) == 0 &&
               menu.back() >= '1' && menu.back() <= '6') {
        // The digit at the end picks the count: group 1 asks for 3 panes and group 4 for 6.
        SetPaneCount(menu.back() - '1' + 3);
    } else {
        // An unknown menu item keeps this value, which changes no pane's kind.
        int index = chartkind::kIndicatorCount;  // none
        for (int i = 0; i < chartkind::kIndicatorCount; ++i)
            if (menu == kIndicators[i]) index = i;
        SetSelectedPaneIndicator(index);
    }
    return true;
}

void CKLineWnd::PointCursorAtFirstPane(DrawContext& kline) {
    // The keys' cross-hair reads its tags against the title and main pane.
    kline.nCrossPaneType = 0;
    auto first = m_panes.GetAt(0);
    kline.rcCrossPane = first ? RECT(first->rc) : RECT{0, 0, 0, 0};
}

bool CKLineWnd::OnKey(UINT key) {
    // True means that the key is used up. Without a K-line context there is nothing to move, and
    // keys go no further either.
    auto k = Kline();
    if (!k) return true;
    CChartViewport view(k->display);
    switch (key) {
        case VK_ESCAPE:
            HideCross();
            return true;
        case VK_UP:
        case VK_DOWN: {
            // Zooming and moving by key exclude each other: each branch clears the other's flag.
            m_bMovedByKey = false;
            // Bounded by the bars held: the count never grows past twice the series.
            auto bars = GetBars();
            const bool zoomed =
                key == VK_UP ? view.ZoomIn() : view.ZoomOut(bars ? chartseries::Rows(*bars) : 0);
            if (zoomed) {
                m_bZoomedByKey = true;
                RequestRedraw();
            }
            return true;
        }
        case VK_LEFT:
        case VK_RIGHT: {
            m_bZoomedByKey = false;
            PointCursorAtFirstPane(*k);
            // The old state is kept before the flag is set, because the step depends on whether
            // the cross-hair was already shown.
            const bool shown = m_bCrossShown;
            m_bCrossShown = true;
            bool moved = true;
            if (key == VK_LEFT)
                view.StepLeft(shown);
            else
                moved = view.StepRight(shown);
            if (moved) {
                m_bMovedByKey = true;
                RequestRedraw();
            }
            return true;
        }
        default:
            return false;
    }
}

BOOL CKLineWnd::PreTranslateMessage(MSG* pMsg) {
    // Keys are taken before they are dispatched; those that OnKey does not know continue on the
    // normal way.
    if (pMsg->message == WM_KEYDOWN && OnKey(static_cast<UINT>(pMsg->wParam))) return TRUE;
    return CWnd::PreTranslateMessage(pMsg);
}

// ---- controls: tab bars and close buttons ----------------------------------------------------

void CKLineWnd::CreateControls() {
    TzCfg cfg;
    int id = kFirstControlId;
    const auto makeTabs = [&](int index, std::initializer_list<const wchar_t*> texts) {
        auto tab = std::make_unique<CSSCustomTab>(this);
        tab->Create(CRect(), this, id++);
        tab->SetTabWidth(45);
        tab->SetTabGap(0);
        for (const wchar_t* t : texts) tab->AddTab(t, 1, 1);
        tab->SetTabTextFont(6);
        // Comes back as lParam of the tab click.
        tab->SetIndex(index);
        tab->SetBorderVisble(true);
        tab->SetCurrentItem(0);
        tab->SetNormalClr(GetChartColorBg8());
        tab->setBackgroundClr(GetChartColorBg8());
        tab->SetHorverClr(CWidgetSkin::SkinColor("vol1", RGB(250, 250, 250)));
        tab->SetClickClr(CWidgetSkin::SkinColor("vol2", RGB(250, 250, 250)));
        tab->m_clrBorder = CWidgetSkin::SkinColor("vol1", RGB(250, 250, 250));
        tab->SetTextNormalClr(cfg.GetColor("T1"));
        tab->SetTextClickClr(CWidgetSkin::SkinColor("T6", RGB(250, 250, 250)));
        return tab;
    };
    m_pMainTab = makeTabs(kMainTabIndex, {L"MA", L"BOLL"});
    // The position of a text is its tab number, which IndicatorOfTab turns into an indicator kind,
    // so the order must agree with that function.
    m_pIndexTab =
        makeTabs(kIndicatorTabIndex, {L"VOL", L"MACD", L"KDJ", L"RSI", L"CR", L"PSY", L"WR", L"DMA",
                                      L"TRIX", L"BIAS", L"BRAR", L"CCI", L"DMI"});
    const TImgIcon icon = cfg.GetTzNewImgIcon(static_cast<EmImgIcon>(6));
    // An empty path adds a null entry, so that the four button states keep their places in the
    // list.
    for (const std::string* path : {&icon.normal, &icon.light, &icon.press, &icon.disabled})
        m_closeImages.push_back(path->empty() ? nullptr
                                              : CImageOpt::AddImage(CWidgetSkin::ImagePath(*path)));
    for (int i = 0; i < kCloseButtons; ++i) {
        auto b = std::make_unique<CTZButton>();
        b->Create(L"", WS_CHILD | WS_VISIBLE, CRect(), this, id++);
        b->SetImageList(m_closeImages);
        b->SetBackColor(cfg.GetColor("bg2"));
        if (m_closeImages[0] == nullptr) b->SetButtonText(L"×");  // a skin without the icon
        // The button's number comes back in lParam, and OnCloseButton derives the pane from it.
        b->SetIndex(i);
        m_closeButtons.push_back(std::move(b));
    }
    // The strips were created with empty rectangles, and the size message may already have passed.
    PlaceTabs();
}

// The buttons were given the image pointers, so their windows and objects go before the images are
// deleted. A chart without controls passes through with nothing to do.
void CKLineWnd::DestroyControls() {
    for (CWnd* w : std::initializer_list<CWnd*>{m_pMainTab.get(), m_pIndexTab.get()})
        if (w && w->GetSafeHwnd()) w->DestroyWindow();
    for (auto& b : m_closeButtons)
        if (b->GetSafeHwnd()) b->DestroyWindow();
    m_closeButtons.clear();
    m_pMainTab.reset();
    m_pIndexTab.reset();
    for (Gdiplus::Image* img : m_closeImages) CImageOpt::DelImage(img);
    m_closeImages.clear();
}

CTZButton* CKLineWnd::GetCloseButton(int i) const {
    return i >= 0 && i < static_cast<int>(m_closeButtons.size()) ? m_closeButtons[i].get()
                                                                 : nullptr;
}

void CKLineWnd::PlaceTabs() {
    if (!m_pMainTab || !m_pIndexTab || !m_pMainTab->GetSafeHwnd()) return;
    CRect c;
    GetClientRect(&c);
    const int wm = m_pMainTab->GetAllTabWidth(), wi = m_pIndexTab->GetAllTabWidth();
    // Centres both strips as one block, one pixel apart. With widths of 90 and 585 in a client
    // 1000 wide, the first starts at 162 and the second at 253.
    const int left = (c.Width() - wm - wi) / 2 + c.left;
    CRect rm(left, c.bottom - 23, left + wm, c.bottom - 5);
    CRect ri(rm.right + 1, rm.top, rm.right + 1 + wi, rm.bottom);
    m_pMainTab->MoveWindow(&rm, TRUE);
    m_pIndexTab->MoveWindow(&ri, TRUE);
}

void CKLineWnd::PlaceCloseButtons() {
    const int m = m_legends.GetCount(), b = static_cast<int>(m_closeButtons.size());
    if (m < 1 || b < 1 || b + 1 < m) return;
    for (int i = 0; i < b; ++i) {
        CRect r(0, 0, 0, 0);
        // Legend 0 is passed over, so button i belongs to legend i + 1. With three legends,
        // buttons 0 and 1 are placed and the other three shrink to nothing.
        if (i + 1 < m) {
            const CRect legend = m_legends.GetAt(i + 1)->rc;
            // Lies in the 73 pixel margin right of the panes: 48 pixels of distance and 15 of
            // width end at 63.
            r = CRect(legend.right + 48, legend.top, legend.right + 48 + 15, legend.bottom);
        }
        m_closeButtons[i]->MoveWindow(&r, TRUE);
        m_closeButtons[i]->Invalidate();
    }
}

// ---- mouse -----------------------------------------------------------------------------------

CRect CKLineWnd::ChartArea(const CRect& c) {
    // The same left, right and bottom edges as in LayoutPanes: a client of 800 by 600 gives 10, 16
    // to 727, 555. Both have to change together, or tags and lines would no longer fit the panes.
    const CRect r(c.left, c.top, c.right, c.bottom - 20);
    return {r.left + 10, r.top + 16, r.right - 73, r.bottom - 25};
}

void CKLineWnd::TrackCursor(CPoint point) {
    auto tag = m_contexts.find(DrawContext::KlineCrossTag);
    if (tag == m_contexts.end()) return;
    CRect c;
    GetClientRect(&c);
    m_bCursorInChart = InsideInclusive(ChartArea(c), point);
    if (!m_bCursorInChart) {
        // Outside the chart the tags are switched off, and DrawPanes clears their layer because
        // m_bCursorInChart is false.
        tag->second->bUpdated = 0;
        return;
    }
    PlaceTags(*tag->second, point);
}

void CKLineWnd::OnMouseMove(UINT nFlags, CPoint point) {
    if (TakeMousePoint(point)) {
        // The pointer takes over from the keys, so cross-hair and tags follow it again.
        m_bMovedByKey = m_bZoomedByKey = false;
        CRect c;
        GetClientRect(&c);
        const bool inside = InsideInclusive(ChartArea(c), point);
        if (m_bCrossShown) {
            // Leaving the chart does not end the cross-hair. Its lines are just left out, and they
            // come back at the next move inside.
            m_bCrossInside = inside;
            auto& cross = m_contexts[DrawContext::KlineCross];
            cross->bUpdated = inside ? 1 : 0;
            if (inside) {
                cross->fCrossX = static_cast<float>(point.x);
                cross->fCrossY = static_cast<float>(point.y);
            }
        }
        TrackCursor(point);
        PresentChart();
    }
    CWnd::OnMouseMove(nFlags, point);
}

void CKLineWnd::OnLButtonDblClk(UINT nFlags, CPoint point) {
    CRect c;
    GetClientRect(&c);
    const CRect x = ChartArea(c);
    // The grid's compact charts have no cross-hair.
    if (m_variant.standalone && point.x >= x.left && point.x <= x.right && point.y >= c.top + 30 &&
        point.y <= x.bottom) {
        auto& cross = m_contexts[DrawContext::KlineCross];
        if (m_bCrossShown) {
            CloseCrossDialog();
            m_bCrossShown = m_bMovedByKey = m_bZoomedByKey = false;
            cross->bUpdated = 0;
        } else {
            // m_bCrossInside is set as well, since the lines would otherwise wait for the next
            // mouse move.
            m_bCrossShown = m_bCrossInside = true;
            PlaceCross(*cross, point);
            // Lets the arrow keys move the new cross-hair and Escape close it.
            SetFocus();
        }
        PresentChart();
    }
    CWnd::OnLButtonDblClk(nFlags, point);
}

void CKLineWnd::OnLButtonDown(UINT nFlags, CPoint point) {
    m_ptClick = point;
    for (int i = 0; i < m_panes.GetCount(); ++i) {
        auto pane = m_panes.GetAt(i);
        if (!IsIndicatorPane(pane->nType)) continue;
        // The clickable area also takes in the legend above and the margin at the right: a pane
        // that starts at 357 reacts from 342 on.
        CRect hit = pane->rc;
        hit.right += 72;
        hit.top -= 15;
        if (!hit.PtInRect(point)) continue;
        const int tab = chartkind::TabOfIndicator(pane->nType);
        if (m_pIndexTab) m_pIndexTab->SetCurrentItem(tab);
        WriteIndicatorIndex(tab);
        break;
    }
    for (int i = 0; i < m_areas.GetCount(); ++i)
        if (CRect(m_areas.GetAt(i)->rc).PtInRect(point)) {
            m_nSelectedPane = i;
            // Only a new selection needs the frame drawn and the layers shown again.
            if (i != m_nDrawnSelection) {
                DrawSelectionFrame();
                CRect c;
                GetClientRect(&c);
                if (m_layers) m_layers->Present(c.left, c.top, c.right, c.bottom);
            }
            break;
        }
    CWnd::OnLButtonDown(nFlags, point);
}

void CKLineWnd::DrawSelectionFrame() {
    if (!m_layers) return;
    CRect c;
    GetClientRect(&c);
    auto area = m_areas.GetAt(m_nSelectedPane);
    // The selection has no area, for instance after its pane was removed. It falls back to the
    // first one, and -1 makes sure that the next frame is really drawn.
    if (!area) {
        m_layers->ClearLayer(2);  // no frame
        if (m_pIndexTab) m_pIndexTab->SetCurrentItem(-1);
        m_nSelectedPane = 0;
        m_nDrawnSelection = -1;
        return;
    }
    // Selection and layout are both as they were when the frame was last drawn, so the layer can
    // stay.
    if (m_nSelectedPane == m_nDrawnSelection && !m_bLayoutValid) return;
    if (CDC* layer2 = m_layers->GetLayer(2, c)) m_engine.DrawTipFrame(area->rc, layer2);
    if (m_pIndexTab && area->nType >= chartkind::kFirstIndicator)
        m_pIndexTab->SetCurrentItem(chartkind::TabOfIndicator(area->nType));
    m_nDrawnSelection = m_nSelectedPane;
    m_bLayoutValid = false;
}

// ---- pane choices and the step ---------------------------------------------------------------

std::shared_ptr<MultiItem> CKLineWnd::SelectedIndicatorPane() const {
    // The areas are separate items made by LayoutPanes; changing one would not change the chart,
    // so the pane itself is looked up.
    auto area = m_areas.GetAt(m_nSelectedPane);
    return area ? m_panes.FindPaneBelowFrom3(area) : nullptr;
}

// Notes the index so that ApplyStep does not set it again. It does not ask for a redraw;
// OnTabClick does that itself. A null pane or an index outside the range is ignored.
void CKLineWnd::SetPaneIndicator(const std::shared_ptr<MultiItem>& pane, int index) {
    if (!pane || index < 0 || index >= chartkind::kIndicatorCount) return;
    if (m_pIndexTab) m_pIndexTab->SetCurrentItem(index);
    m_nAppliedIndicator = index;
    pane->nType = chartkind::IndicatorOfTab(index);
    m_nLaidOutCount = -1;  // the legend over it takes the new type
}

void CKLineWnd::WritePaneCount(int count) {
    // Keeps the stored count between 3 and 6, so removing a pane at 3 still writes 3.
    m_nAppliedPaneCount = std::clamp(count, 3, 6);
    // The step is read whole, changed in one field and put back, so its other settings are kept.
    STEP_CONF step = AfxGetStepManager()->GetCurrentStep();
    step.m_ContractDetailsSC.emKlineMapCount = m_nAppliedPaneCount;
    AfxGetStepManager()->SetStep(step, false);
}

void CKLineWnd::WriteIndicatorIndex(int index) {
    STEP_CONF step = AfxGetStepManager()->GetCurrentStep();
    step.m_ContractDetailsSC.emKlineIndex = index;
    AfxGetStepManager()->SetStep(step, false);
}

void CKLineWnd::ApplyStep() {
    const STEP_CONF step = AfxGetStepManager()->GetCurrentStep();
    const ContractDetailsSC& sc = step.m_ContractDetailsSC;
    // Each setting is applied only if it differs from the one last applied here. The pane count
    // comes first, so that the indicator below finds its pane.
    if (step.m_PageType == 3 && sc.emKlineMapCount != m_nAppliedPaneCount)
        SetPaneCount(sc.emKlineMapCount);
    if (sc.bIsKLineWnd && sc.emKlineIndex != m_nAppliedIndicator) {
        if (auto pane = SelectedIndicatorPane())
            SetPaneIndicator(pane, sc.emKlineIndex);
        else if (m_areas.GetCount() == 0 && m_panes.GetCount() > 3)
            SetPaneIndicator(m_panes.GetAt(3), sc.emKlineIndex);
    }
    if (sc.emKlineMaOrOther != m_nAppliedMain) SetMainIndicator(sc.emKlineMaOrOther);
}

LRESULT CKLineWnd::OnTabClick(WPARAM wParam, LPARAM lParam) {
    const int tab = static_cast<int>(wParam);
    if (lParam == kMainTabIndex) {
        if (tab == 0 || tab == 1) SetMainIndicator(tab);
        return 0;
    }
    // The message came from neither strip.
    if (lParam != kIndicatorTabIndex) return -1;
    if (m_areas.GetAt(m_nSelectedPane)) {
        if (auto pane = SelectedIndicatorPane()) {
            WriteIndicatorIndex(tab);
            SetPaneIndicator(pane, tab);
            RequestRedraw();
        }
        return 0;
    }
    bool anyIndicator = false;
    // Reached without a selected area. A new pane is added only if no indicator pane exists at
    // all; otherwise the click has no effect.
    for (int i = 0; i < m_panes.GetCount(); ++i)
        anyIndicator |= IsIndicatorPane(m_panes.GetAt(i)->nType);
    if (m_nSelectedPane == 0 && !anyIndicator && AddIndicatorPane(chartkind::IndicatorOfTab(tab)))
        WriteIndicatorIndex(m_nSelectedPane);
    return 0;
}

LRESULT CKLineWnd::OnCloseButton(WPARAM, LPARAM lParam) {
    // Skips price pane, main pane and date axis: with a main pane, button 1 closes pane 4; without
    // one, pane 3.
    const int at = static_cast<int>(lParam) + (HasMainPane() ? 3 : 2);
    if (!m_panes.GetAt(at)) return 0;
    // Read before the pane goes, because the pane count stands in while no count has been applied
    // yet. Taken afterwards, it would be reduced twice.
    const int applied = m_nAppliedPaneCount >= 0 ? m_nAppliedPaneCount : m_panes.GetCount();
    m_panes.RemoveAt(at);
    WritePaneCount(applied - 1);
    m_nLaidOutCount = -1;
    RequestRedraw();
    return 0;
}

bool CKLineWnd::AddNextIndicatorPane() {
    const int c = m_panes.GetCount();
    if (c < 1 || c > 5) return false;
    // Takes the first kind in tab order that is not shown. Looking at c kinds is enough, because
    // the price pane takes one of the c places.
    for (int i = 0; i < c; ++i) {
        const int type = chartkind::IndicatorOfTab(i);
        if (m_panes.Find(type)) continue;
        if (!AddIndicatorPane(type)) return false;
        const int applied = m_nAppliedPaneCount >= 0 ? m_nAppliedPaneCount : c;
        WritePaneCount(applied + 1);
        return true;
    }
    return false;
}

void CKLineWnd::RemoveSelectedIndicatorPane() {
    const int at = m_nSelectedPane + 3;
    if (!m_panes.GetAt(at)) return;
    // As with the close button, the count has to be taken before the pane is removed.
    const int applied = m_nAppliedPaneCount >= 0 ? m_nAppliedPaneCount : m_panes.GetCount();
    m_panes.RemoveAt(at);
    WritePaneCount(applied - 1);
    m_nLaidOutCount = -1;
    RequestRedraw();
}

// ---- the right-button menu -------------------------------------------------------------------

void CKLineWnd::OnContextMenu(CWnd*, CPoint pos) {
    if (!m_variant.standalone) return;
    // Read once before the menu opens, so that the item's text fits the state at that moment.
    const bool rightShown =
        AfxGetStepManager()->GetCurrentStep().m_ContractDetailsSC.bRightInfoShow;
    const int panes = m_panes.GetCount();
    CMenu lines;
    lines.CreatePopupMenu();
    UINT lineId = 1;
    for (const wchar_t* t : {L"蜡烛线", L"收盘线", L"实心线", L"美国线", L"宝塔线"})
        lines.AppendMenu(MF_STRING | MF_GRAYED, lineId++, t);
    CMenu menu;
    menu.CreatePopupMenu();
    AppendContractEntries(&menu, kFirstMenuId);
    // Detach hands the submenu to the outer menu, which destroys it along with itself; otherwise
    // the local object would destroy it a second time.
    menu.AppendMenu(MF_POPUP | MF_GRAYED, reinterpret_cast<UINT_PTR>(lines.Detach()), L"主图线形");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | MF_GRAYED, 22227, L"区间放大");
    menu.AppendMenu(MF_STRING | MF_GRAYED, 22228, L"区间统计");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | MF_GRAYED, 22229, L"K线叠加对比");
    menu.AppendMenu(MF_STRING | MF_GRAYED, 22230, L"品种对比");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, 22231, m_bMainLines ? L"隐藏主图指标线" : L"显示主图指标线");
    // What the item does: hide the information while it is shown.
    menu.AppendMenu(MF_STRING, 22232, rightShown ? L"隐藏右侧盘口信息" : L"显示右侧盘口信息");
    menu.AppendMenu(MF_STRING, 22233, L"分时图");
    menu.AppendMenu(MF_STRING, 22234, L"全屏显示/恢复");
    menu.AppendMenu(MF_SEPARATOR);
    // Grey at the limits of AddNextIndicatorPane, which does nothing with six panes.
    menu.AppendMenu(MF_STRING | (panes >= 6 ? MF_GRAYED : 0), 22235, L"增加指标窗口");
    menu.AppendMenu(MF_STRING | (panes <= 3 ? MF_GRAYED : 0), 22236, L"删除指标窗口");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, 22237, L"下一个合约");
    menu.AppendMenu(MF_STRING, 22238, L"上一个合约");
    // With TPM_RETURNCMD the choice is returned and not sent as a command; 0 means that the menu
    // was closed without one.
    const UINT id = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD, pos.x, pos.y, this));
    menu.DestroyMenu();
    if (id) OnMenuCommand(id);
}

void CKLineWnd::ShowMinuteChart() {
    // Goes through the page step and does not touch the windows here: whoever follows the steps
    // switches to the minute chart.
    STEP_CONF step = AfxGetStepManager()->GetCurrentStep();
    step.m_ContractDetailsSC.bIsKLineWnd = false;
    step.m_ContractDetailsSC.emKlineCycle = 0;
    AfxGetStepManager()->GoStep(step);
}

void CKLineWnd::ToggleFullScreen() {
    // Lower and right information are hidden and shown together; the second call brings both back,
    // whatever they were before.
    m_bFullScreen = !m_bFullScreen;
    STEP_CONF step = AfxGetStepManager()->GetCurrentStep();
    step.m_ContractDetailsSC.bDownInfoShow = !m_bFullScreen;
    step.m_ContractDetailsSC.bRightInfoShow = !m_bFullScreen;
    AfxGetStepManager()->GoStep(step);
}

void CKLineWnd::OnMenuCommand(UINT id) {
    // The contract entries have their own handler and are tried first; ids it does not take go on
    // to the switch.
    if (RunContractCommand(id, kFirstMenuId)) return;
    switch (id) {
        case 22231:
            // Shown lines give way to the bars alone. Switching them on again brings MA, even if
            // BOLL was shown before.
            SetMainIndicator(m_bMainLines ? 2 : 0);
            break;
        case 22232:
            chartcmd::ToggleRightInfo();
            break;
        case 22233:
            ShowMinuteChart();
            break;
        case 22234:
            ToggleFullScreen();
            break;
        case 22235:
            AddNextIndicatorPane();
            break;
        case 22236:
            RemoveSelectedIndicatorPane();
            break;
        case 22237:
            SwitchObject(2);
            break;
        case 22238:
            SwitchObject(1);
            break;
        default:
            break;
    }
}
