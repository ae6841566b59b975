#include "CKLineWnd.h"

#include "CCmdCenter.h"
#include "CDataCenterSource.h"
#include "proto/CIndicatorMsg.h"
#include "ChartLockGuards.h"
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

// Written while the contexts are rebuilt or the K-line period is set, read while painting; shared
// by every K-line chart (all on the UI thread).
CMyRWLock g_chartLock;

constexpr int kContextKinds[] = {0,  2,  6,  7,  8,  9,  10, 11, 12, 13,
                                 14, 15, 16, 17, 18, 19, 20, 39, 36, 35};

// The context that holds an indicator's results.
int KindOfIndicator(int type) {
    switch (type) {
        case tzproto::MA:
            return DrawContext::KlineMa;
        case tzproto::BOLL:
            return DrawContext::KlineBoll;
        case tzproto::VOL:
            return DrawContext::Vol;
        default:
            return type >= tzproto::MACD && type <= tzproto::DMI ? type + 6 : -1;
    }
}

bool IsMainOrAxis(int type) {
    return type == 6 || type == 7 || type == -1 || type == 35;
}

std::shared_ptr<tzproto::QuoteKline> CopyWhole(const tzproto::QuoteKline& k) {
    auto out = std::make_shared<tzproto::QuoteKline>();
    chartseries::CopyRows(k, out.get());
    return out;
}

}  // namespace

BEGIN_MESSAGE_MAP(CKLineWnd, CWnd)
ON_MESSAGE(WM_CHART_REDRAW, &CKLineWnd::OnRedraw)
ON_MESSAGE(WM_CHART_REQ_INDICATORS, &CKLineWnd::OnReqIndicators)
ON_MESSAGE(WM_CHART_DATA_QUEUED, &CKLineWnd::OnDataQueued)
END_MESSAGE_MAP()

CKLineWnd::CKLineWnd(int, IChartDataSource* source) : CKLineWnd(Variant{}, source) {}

CKLineWnd::CKLineWnd(Variant variant, IChartDataSource* source)
    : m_variant(std::move(variant)), m_source(source ? source : CDataCenterSource::Instance()) {
    CreateContexts();
}

CKLineWnd::~CKLineWnd() {
    // A window destroyed without OnDestroy (never created) still owns nothing that runs.
    CancelAll();
    m_pacer.Stop();
}

void CKLineWnd::SetIndicatorInterval(int ms) {
    m_pacer.SetInterval(ms);
}

void CKLineWnd::CreateContexts() {
    m_contexts.clear();
    for (int kind : kContextKinds)
        m_contexts[kind] = std::make_shared<DrawContext>(static_cast<DrawContext::DataType>(kind));
}

std::shared_ptr<DrawContext> CKLineWnd::Kline() const {
    auto it = m_contexts.find(DrawContext::Kline);
    return it == m_contexts.end() ? nullptr : it->second;
}

std::shared_ptr<tzproto::QuoteKline> CKLineWnd::GetBars() const {
    auto k = Kline();
    return k ? std::dynamic_pointer_cast<tzproto::QuoteKline>(k->slot.GetData()) : nullptr;
}

int CKLineWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    SetWindowText(L"CKLineWnd");
    if (m_variant.standalone) AfxGetStepManager()->AddHwnd(GetSafeHwnd());
    m_pDC = GetDC();
    if (m_pDC) m_layers = std::make_unique<CLayerDC>(m_pDC, 4);
    for (int type : m_variant.panes) m_panes.Add(std::make_shared<MultiItem>(MultiItem{{}, type}));
    if (m_variant.standalone)
        m_bRegistered = CCmdCenter::getInstance()->Register(
            "klineWnd",
            [this](std::string target, std::string params) { return OnCmdCenter(target, params); });
    m_pacer.Start(GetSafeHwnd());
    return 0;
}

void CKLineWnd::OnDestroy() {
    CancelAll();
    m_pacer.Stop();
    if (m_bRegistered) CCmdCenter::getInstance()->UnRegister("klineWnd");
    m_bRegistered = false;
    if (m_variant.standalone) AfxGetStepManager()->RemoveHwnd(GetSafeHwnd());
    if (m_layers) m_layers->Release();
    m_layers.reset();
    m_engine.Release();
    if (m_pDC) ReleaseDC(m_pDC);
    m_pDC = nullptr;
    CWnd::OnDestroy();
}

// ---- requests --------------------------------------------------------------------------------

DataCallback CKLineWnd::MakeCallback() {
    return MsgQ::QueueCallback(m_queue, GetSafeHwnd(), WM_CHART_DATA_QUEUED);
}

int CKLineWnd::SendQuote(tzproto::ServiceType service, const std::string& obj, bool withPeriod) {
    tzproto::Request req;
    req.set_service(service);
    req.set_sub(tzproto::SubOn);
    req.add_objs(obj);
    if (withPeriod) req.set_period(static_cast<tzproto::PeriodType>(m_nPeriod));
    return m_source->ReqQuote(std::move(req), MakeCallback());
}

void CKLineWnd::CancelAll() {
    if (m_nStaticReqId != -1) m_source->ReqCancel(m_nStaticReqId, tzproto::ServiceStaticCode);
    if (m_nHistReqId != -1) m_source->ReqCancel(m_nHistReqId, tzproto::ServiceHistKline);
    if (m_nKlineReqId != -1) m_source->ReqCancel(m_nKlineReqId, tzproto::ServiceKline);
    if (m_nIndiReqId != -1) m_source->CancelIndicator(m_nIndiReqId);
    m_nStaticReqId = m_nHistReqId = m_nKlineReqId = m_nIndiReqId = -1;
}

void CKLineWnd::SetObject(int period, const std::string& objId) {
    m_strObjId = objId;
    const size_t dot = objId.rfind('.');
    if (dot == std::string::npos || dot + 1 >= objId.size()) return;
    m_strExchange = objId.substr(dot + 1);
    m_strCode = objId.substr(0, dot);
    m_nPeriod = period;
    ResetData();
    m_nStaticReqId = SendQuote(tzproto::ServiceStaticCode, m_strExchange, false);
    if (m_variant.standalone && GetSafeHwnd()) SetFocus();
}

void CKLineWnd::ResetData() {
    CancelAll();
    if (auto k = Kline()) {
        k->slot.SetData(nullptr);
        k->slot.SetAuxData(nullptr);
        k->display = DrawDisplayInfo();
        k->strObjName.clear();
        k->bUpdated = 1;
    }
    // Indicator series of the old contract go with its bars.
    for (auto& [kind, ctx] : m_contexts)
        if (kind >= DrawContext::KlineMa && kind <= DrawContext::Dmi) ctx->slot.SetData(nullptr);
    m_bHistAsked = m_bIndiAsked = m_bMovedByKey = m_bZoomedByKey = false;
}

// ---- answers ---------------------------------------------------------------------------------

LRESULT CKLineWnd::OnDataQueued(WPARAM, LPARAM) {
    for (const auto& msg : m_queue->TakeAll()) DecodeMessage(*msg);
    return 0;
}

void CKLineWnd::DecodeMessage(const tzproto::BaseMsg& msg) {
    const int reqId = static_cast<int>(static_cast<int64_t>(msg.head().reqid()));
    if (msg.head().msgid() == tzproto::Msg_IndiRsp) {
        OnIndicatorAnswer(reqId, msg.body().msgdata());
        return;
    }
    if (msg.head().msgid() != tzproto::Msg_Response) return;
    tzproto::Response rsp;
    if (!rsp.ParseFromString(msg.body().msgdata()) || rsp.result() != tzproto::ErrServiceOK) return;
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
    for (const auto& d : rsp.data())
        if (d.obj() == m_strExchange) {
            entry = &d;
            break;
        }
    if (!entry) {
        RequestRedraw();
        return;
    }
    const tzproto::StaticCode& sc = entry->staticcodes();
    m_strTradingDay = sc.tradingday();
    for (const auto& inst : sc.instruments())
        if (inst.instrumentid() + "." + sc.exchangeid() == m_strObjId) {
            m_strName = inst.instrumentname();
            TzGlobal::GetInstance()->Set(GlobalKeyQuoteCurObjName(), m_strName, true);
            break;
        }
    m_instruments.assign(sc.instruments().begin(), sc.instruments().end());
    {
        CChartWriteGuard g(g_chartLock);
        if (auto k = Kline()) k->display.emPeriod = m_nPeriod;
    }
    if (!m_bHistAsked) {
        m_nHistReqId = SendQuote(tzproto::ServiceHistKline, m_strObjId, true);
        m_bHistAsked = true;
    }
    RequestRedraw();
}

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
    if (reqId == -1 || reqId != m_nHistReqId) return;
    if (reqId != m_nAppliedHistId) {
        CChartWriteGuard g(g_chartLock);
        CreateContexts();
        UpdateCursorContext();
    }
    auto k = Kline();
    if (rsp.data_size() > 0) {
        if (GetBars()) return;  // a later push of the same history: the bars are held
        if (rsp.data(0).has_klines()) k->slot.SetData(CopyWhole(rsp.data(0).klines()));
        SetInitialDisplay(*k);
        m_nAppliedHistId = reqId;
    }
    if (m_nKlineReqId == -1) m_nKlineReqId = SendQuote(tzproto::ServiceKline, m_strObjId, true);
}

void CKLineWnd::MergeBars(const tzproto::QuoteKline& incoming, tzproto::QuoteKline* held) {
    chartseries::MergeByTime(incoming, held);
}

void CKLineWnd::OnLiveAnswer(int reqId, const tzproto::Response& rsp) {
    if (reqId == -1 || reqId != m_nKlineReqId) return;
    auto k = Kline();
    if (!k) return;
    if (rsp.data_size() > 0) {
        auto held = GetBars();
        if (!held) {
            if (rsp.data(0).has_klines()) k->slot.SetData(CopyWhole(rsp.data(0).klines()));
            SetInitialDisplay(*k);
        } else {
            auto copy = CopyWhole(*held);
            if (rsp.data(0).has_klines()) MergeBars(rsp.data(0).klines(), copy.get());
            k->slot.SetData(copy);
            k->display.llTotalCount = 0;
            k->bUpdated = 1;
        }
    }
    if (m_panes.GetCount() <= 2) {
        RequestRedraw();
        return;
    }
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

void CKLineWnd::TriggerIndicators() {
    if (!IsWindowVisible()) return;
    auto k = Kline();
    if (!k || k->display.nOffset < 0) return;
    m_pacer.Trigger();
}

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

void CKLineWnd::OnIndicatorAnswer(int reqId, const std::string& body) {
    if (reqId == -1 || reqId != m_nIndiReqId) return;
    tzproto::IndiRsp rsp;
    if (!rsp.ParseFromString(body)) return;
    for (int type : rsp.types()) {
        auto it = m_contexts.find(KindOfIndicator(type));
        if (it == m_contexts.end()) continue;
        auto part = std::make_shared<tzproto::IndiRsp>();
        if (!CIndicatorMsg::ExtractIndicator(rsp, static_cast<tzproto::IndiType>(type), part.get()))
            continue;
        it->second->slot.SetData(part);
        it->second->bUpdated = 1;
    }
    PostMessage(WM_CHART_REDRAW);
}

// ---- layout and paint ------------------------------------------------------------------------

void CKLineWnd::MarkAllUpdated(bool withCross) {
    for (auto& [kind, ctx] : m_contexts)
        if (withCross || kind != DrawContext::KlineCross) ctx->bUpdated = 1;
}

void CKLineWnd::RequestRedraw() {
    if (!GetSafeHwnd() || !IsWindowVisible()) return;
    if (m_bPainting) {
        m_bRedrawPending = true;
        return;
    }
    MarkAllUpdated(true);
    PostMessage(WM_CHART_REDRAW);
}

void CKLineWnd::LayoutPanes() {
    CRect c;
    GetClientRect(&c);
    const CRect a(c.left + 10, c.top, c.right - 73, c.bottom - 45);
    const CRect d(c.left + 10, c.top + c.bottom - 45, c.right - 73, c.bottom - 20);
    const int n = m_panes.GetCount();
    if (n < 2) return;
    if (n == m_nLaidOutCount && a == m_rcLaidOut) return;
    int k = n;
    for (int t : {6, 7, -1, 35})
        if (m_panes.Find(t)) --k;
    m_legends = CDrawMulti(6);
    m_areas = CDrawMulti(6);
    const int h = (a.bottom - a.top) / (k + 1);
    int o = -h * k, s = (k - 1) * h;
    for (int i = 0; i < n; ++i) {
        auto item = m_panes.GetAt(i);
        const int t = item->nType;
        if (t == 0) {
            item->rc = {a.left, a.top + 16, a.right, a.bottom - (k - 1) * h};
        } else if (t == 6 || t == 7 || t == -1) {
            item->rc = {a.left, a.top + 16, a.right, a.bottom - (k - 1) * h};
            m_legends.Add(std::make_shared<MultiItem>(
                MultiItem{{a.left, a.top + 2, a.right, a.top + 16}, t}));
        } else if (t == 35) {
            item->rc = d;
        } else {
            const int top = a.bottom + o + 23;
            item->rc = {a.left, top, a.right, a.bottom - s};
            m_legends.Add(
                std::make_shared<MultiItem>(MultiItem{{a.left, top - 14, a.right, top}, t}));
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
    m_bLayoutValid = true;
}

void CKLineWnd::DrawPanes() {
    if (!m_layers) return;
    CRect r;
    GetClientRect(&r);
    CDC* layer0 = m_layers->GetLayer(0, r);
    if (!layer0) return;
    layer0->FillSolidRect(&r, GetChartColorBg8());
    CChartReadGuard g(g_chartLock);
    const bool mainPane = m_panes.Find(6) || m_panes.Find(7);
    for (auto& [kind, ctx] : m_contexts) {
        if (kind == 0 && mainPane) continue;
        for (CRect rc : m_panes.GetRectsOfType(kind)) m_engine.Draw(&m_contexts, &rc, kind, layer0);
    }
    // The cross lines go onto their own layer; the legends are texts smoothed against the panes'
    // background, so they go onto the bottom layer over it (over the key colour of an upper layer
    // their light edge pixels would stay as a fringe). Every layer has the client's size, as the
    // composition reads each of them over the whole client.
    CDC* layer1 = m_layers->GetLayer(1, r);
    CRect area = m_rcLaidOut;
    if (layer1)
        m_engine.DrawKlineCross(&m_contexts, &area, 0, layer1, m_bCrossShown, &m_legends, layer0,
                                m_bMovedByKey);
}

void CKLineWnd::PresentChart() {
    CRect c;
    GetClientRect(&c);
    LayoutPanes();
    DrawPanes();
    // The whole client is composed: the bottom layer holds the background below the time axis too.
    if (m_layers) m_layers->Present(c.left, c.top, c.right, c.bottom);
}

LRESULT CKLineWnd::OnRedraw(WPARAM, LPARAM) {
    m_bPainting = true;
    PresentChart();
    ++m_nRedraws;
    m_bPainting = false;
    if (m_bRedrawPending) {
        m_bRedrawPending = false;
        PostMessage(WM_CHART_REDRAW);
    }
    return 0;
}

void CKLineWnd::OnPaint() {
    CPaintDC dc(this);
    if (IsWindowVisible()) PresentChart();
}

BOOL CKLineWnd::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CKLineWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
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
    HideCross();
}

void CKLineWnd::UpdateCursorContext() {
    auto it = m_contexts.find(DrawContext::KlineCrossTag);
    if (it == m_contexts.end()) return;
    it->second->nCrossPaneType = -1;
    it->second->bUpdated = 1;
}

bool CKLineWnd::AddIndicatorPane(int type) {
    if (type < 8 || type > 20 || m_panes.Find(type) || m_panes.GetCount() >= 6) return false;
    m_panes.Add(std::make_shared<MultiItem>(MultiItem{{}, type}));
    m_nLaidOutCount = -1;
    RequestRedraw();
    return true;
}

bool CKLineWnd::RemoveIndicatorPane(int index) {
    auto item = m_panes.GetAt(index);
    if (!item || IsMainOrAxis(item->nType) || item->nType == 0 || m_panes.GetCount() <= 4)
        return false;
    m_panes.RemoveAt(index);
    m_nLaidOutCount = -1;
    RequestRedraw();
    return true;
}

// ---- user side -------------------------------------------------------------------------------

void CKLineWnd::HideCross() {
    if (!m_bCrossShown) return;
    m_bCrossShown = false;
    CloseCrossDialog();
    RequestRedraw();
}

void CKLineWnd::CloseCrossDialog() {
    std::string cmd = "tracecrossinfoDlg?Status=Close";
    CCmdCenter::getInstance()->SendCmdToWnd(cmd);
}

void CKLineWnd::NotifyRightInfo(const std::string& objId) {
    CUrlParameter p;
    p.SetString("Obj", objId);
    std::string cmd = "rightinfoWnd?" + p.GetUrlParameter();
    CCmdCenter::getInstance()->SendCmdToWnd(cmd);
}

void CKLineWnd::SaveCurrentObject() {
    TzGlobal* g = TzGlobal::GetInstance();
    g->Set(GlobalKeyQuoteCurObj(), m_strCode, true);
    g->Set(GlobalKeyQuoteCurObjID(), m_strObjId, true);
    g->Set(GlobalKeyQuoteCurObjName(), m_strName, true);
    STEP_CONF step = AfxGetStepManager()->GetCurrentStep();
    step.m_strContract = CString(tzbase::Utf8ToWide(m_strObjId).c_str());
    AfxGetStepManager()->SetStep(step, false);
}

void CKLineWnd::ReloadObject() {
    if (m_bCrossShown) {
        m_bCrossShown = false;
        CloseCrossDialog();
    }
    ResetData();
    m_nStaticReqId = SendQuote(tzproto::ServiceStaticCode, m_strExchange, false);
}

void CKLineWnd::SwitchObject(int direction) {
    if (direction != 1 && direction != 2) return;
    // The watch list is not held here yet: only the exchange's instrument list is walked.
    if (TzGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurExchangeID()) == "ZXPZ") return;
    const int n = static_cast<int>(m_instruments.size());
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (m_instruments[i].instrumentid() == m_strCode) {
            at = i;
            break;
        }
    if (at < 0) return;
    const int next = direction == 1 ? (at + n - 1) % n : (at + 1) % n;
    m_strCode = m_instruments[next].instrumentid();
    m_strName = m_instruments[next].instrumentname();
    m_strObjId = m_strCode + "." + m_strExchange;
    SaveCurrentObject();
    ReloadObject();
    NotifyRightInfo(m_strObjId);
}

bool CKLineWnd::HasMainPane() const {
    return m_panes.Find(6) || m_panes.Find(7) || m_panes.Find(-1);
}

void CKLineWnd::SetMainIndicator(int which) {
    if (which < 0 || which > 2) return;
    m_nAppliedMain = which;
    if (which == 2) {
        if (HasMainPane()) m_panes.GetAt(1)->nType = -1;
        m_bMainLines = false;
    } else {
        const int type = which == 0 ? 6 : 7;
        if (HasMainPane())
            m_panes.GetAt(1)->nType = type;
        else
            m_panes.Insert(std::make_shared<MultiItem>(MultiItem{{}, type}));
        m_bMainLines = true;
    }
    m_nLaidOutCount = -1;
    RequestRedraw();
}

void CKLineWnd::SetPaneCount(int n) {
    m_nAppliedPaneCount = n;
    const int c = m_panes.GetCount();
    const bool main = HasMainPane();
    const int first = main ? c - 3 + 8 : c - 2 + 8;
    if (!main) --n;
    if (n == c) return;
    if (n < c) {
        // One indicator pane always stays below the main panes and the date axis.
        const int keep = main ? 4 : 3;
        for (int i = 0; i < c - n && m_panes.GetCount() > keep; ++i) m_panes.RemoveLastPane();
    } else {
        for (int i = 0; i < n - c && first + i <= DrawContext::Dmi; ++i)
            if (!m_panes.Add(std::make_shared<MultiItem>(MultiItem{{}, first + i}))) break;
    }
    m_nLaidOutCount = -1;
    RequestRedraw();
}

void CKLineWnd::SetSelectedPaneIndicator(int index) {
    const int count = m_panes.GetCount();
    const bool main = HasMainPane();
    if ((!main && count <= 2) || (main && count <= 3)) AddIndicatorPane(DrawContext::Vol);
    if (index < 0 || index >= 13) return;
    int seen = 0;
    for (int i = 0; i < m_panes.GetCount(); ++i) {
        auto item = m_panes.GetAt(i);
        if (item->nType == 0 || IsMainOrAxis(item->nType)) continue;
        if (seen++ != m_nSelectedPane) continue;
        item->nType = index + 8;
        m_nLaidOutCount = -1;
        RequestRedraw();
        return;
    }
}

bool CKLineWnd::OnCmdCenter(const std::string& target, const std::string& params) {
    if (target != "klineWnd") return false;
    CUrlParameter p(params, true, false);
    std::string event, menu, objParam;
    const bool hasEvent = p.GetString("Event", event);
    const bool hasMenu = p.GetString("MenuItemCall", menu);
    if (!hasEvent && !hasMenu) return false;
    if (event == "tracecrossHide") {
        // The dialog closed itself: no close command back to it.
        m_bCrossShown = false;
        RequestRedraw();
    }
    if (!hasMenu) return true;
    // Another contract is shown as such, never just named (the menu actions follow the chart).
    if (p.GetString("ObjParam", objParam) && objParam != "DefaultObjValue" &&
        chartobj::IsWellFormed(objParam) && objParam != m_strObjId)
        SetObject(m_nPeriod, objParam);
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
        SetPaneCount(menu.back() - '1' + 3);
    } else {
        int index = 13;
        for (int i = 0; i < 13; ++i)
            if (menu == kIndicators[i]) index = i;
        SetSelectedPaneIndicator(index);
    }
    return true;
}

bool CKLineWnd::OnKey(UINT key) {
    auto k = Kline();
    if (!k) return true;
    DrawDisplayInfo& d = k->display;
    auto bars = GetBars();
    const int barCount = bars ? chartseries::Rows(*bars) : 0;
    switch (key) {
        case VK_ESCAPE:
            HideCross();
            return true;
        case VK_UP:
            m_bMovedByKey = false;
            if (d.nShowCount >= 18) {
                const int old = d.nShowCount;
                d.nShowCount = old / 2;
                d.nCrossIndex = d.nShowCount - (old - d.nCrossIndex);
                if (d.nCrossIndex <= 0) d.nCrossIndex = d.nShowCount;
                d.dMaxPrice = d.dMinPrice = 0;
                m_bZoomedByKey = true;
                RequestRedraw();
            }
            return true;
        case VK_DOWN:
            m_bMovedByKey = false;
            // Bounded by the bars held: the count never grows past twice the series.
            if (barCount > d.nShowCount && d.nShowCount > 0) {
                const int old = d.nShowCount;
                d.nShowCount = std::min(old * 2, barCount * 2);
                d.nCrossIndex = d.nShowCount - (old - d.nCrossIndex);
                d.dMaxPrice = d.dMinPrice = 0;
                m_bZoomedByKey = true;
                RequestRedraw();
            }
            return true;
        case VK_LEFT:
            m_bZoomedByKey = false;
            d.dMaxPrice = d.dMinPrice = 0;
            if (!m_bCrossShown) {
                m_bCrossShown = true;
                d.nCrossIndex = d.nShowCount - 1;
            } else if (--d.nCrossIndex < 0) {
                d.nCrossIndex = 0;
                d.nOffset -= 1;
            }
            m_bMovedByKey = true;
            RequestRedraw();
            return true;
        case VK_RIGHT:
            m_bZoomedByKey = false;
            if (!m_bCrossShown) {
                m_bCrossShown = true;
                d.nCrossIndex = 0;
            } else {
                ++d.nCrossIndex;
            }
            if (d.nCrossIndex < d.nShowCount) {
                m_bMovedByKey = true;
                RequestRedraw();
                return true;
            }
            d.nOffset += 1;
            d.nCrossIndex = d.nShowCount - 1;
            if (d.nOffset <= 0) {
                d.dMaxPrice = d.dMinPrice = 0;
                m_bMovedByKey = true;
                RequestRedraw();
            } else {
                d.nOffset = 0;
            }
            return true;
        default:
            return false;
    }
}

BOOL CKLineWnd::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && OnKey(static_cast<UINT>(pMsg->wParam))) return TRUE;
    return CWnd::PreTranslateMessage(pMsg);
}
