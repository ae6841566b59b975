/*
 * Carries data from callbacks to the screen for a chart window whose drawing and decoding come
 * from virtual methods. Answers wait in the mailbox until the queued message reaches WindowProc,
 * which passes them to DecodeMessage. A redraw request marks the contexts updated and posts a
 * message, directly or through the pacer, and RunRedraw then lays out, draws and presents the
 * panes. CreateSurface needs an existing window handle, and StopAndRelease must run while that
 * handle is still valid. Switching contracts changes the id, code and name members first, then
 * writes them to the global keys and the current step.
 */
#include "CChartWnd.h"

#include "CCmdCenter.h"
#include "CDataCenterSource.h"
#include "CDataStorage.h"
#include "CStepManager.h"
#include "CUrlParameter.h"
#include "CWarner.h"
#include "CZXPZ.h"
#include "ChartCommands.h"
#include "ChartObjId.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"

#include <tzbase/CodePage.h>

// The initialisers read the parameter kinds, not m_kinds: m_kinds is declared last in the class
// and is therefore still unset while m_pacer and m_panes are built.
CChartWnd::CChartWnd(IMarketDataSource* source, const Kinds& kinds)
    : m_source(source ? source : CDataCenterSource::Instance()),
      m_pacer(kinds.pacerMessage, kinds.pacerIntervalMs),
      m_panes(kinds.maxPanes),
      m_kinds(kinds) {}

CChartWnd::~CChartWnd() {
    m_pacer.Stop();
}

// The DC is held until StopAndRelease gives it back. If GetDC fails, m_layers stays null and
// PresentChart skips composing, while the mailbox and the pacer still start.
void CChartWnd::CreateSurface(int layers) {
    m_pDC = GetDC();
    if (m_pDC) m_layers = std::make_unique<CLayerDC>(m_pDC, layers);
    m_answers->Open(GetSafeHwnd(), m_kinds.queuedMessage);
    m_pacer.Start(GetSafeHwnd());
}

// The pacer and the mailbox stop first so that neither posts to a window being torn down. The
// layers go before the DC because they were built on it.
void CChartWnd::StopAndRelease() {
    m_pacer.Stop();
    m_answers->Close();
    if (m_layers) m_layers->Release();
    m_layers.reset();
    m_engine.Release();
    if (m_pDC) ReleaseDC(m_pDC);
    m_pDC = nullptr;
}

DataCallback CChartWnd::MakeCallback() {
    return CallbackInto(m_answers);
}

int CChartWnd::Subscribe(tzproto::Request req) {
    req.set_sub(tzproto::SubOn);
    return m_source->ReqQuote(std::move(req), MakeCallback());
}

int CChartWnd::Subscribe(tzproto::ServiceType service, const std::string& obj) {
    tzproto::Request req;
    req.set_service(service);
    req.add_objs(obj);
    return Subscribe(std::move(req));
}

// An id of -1 stands for no request, so cancelling twice sends only one cancel to the source.
void CChartWnd::Cancel(int* reqId, tzproto::ServiceType service) {
    if (*reqId != -1) m_source->ReqCancel(*reqId, service);
    *reqId = -1;
}

// True means the caller may go on. On false the request is already noted in m_bRedrawPending and
// the caller just returns.
bool CChartWnd::DeferWhilePainting() {
    if (!m_bPainting) return true;
    m_bRedrawPending = true;
    return false;
}

void CChartWnd::MarkAllUpdated(bool withCross) {
    for (auto& [kind, ctx] : m_contexts)
        if (withCross || kind != m_kinds.crossKind) ctx->bUpdated = 1;
}

// A request made while the window is hidden is dropped, not remembered; OnPaint draws the chart
// once the window is shown again.
void CChartWnd::RequestRedraw() {
    if (!GetSafeHwnd() || !IsWindowVisible()) return;
    if (!DeferWhilePainting()) return;
    MarkAllUpdated(m_kinds.crossRedraw || m_bCrossShown);
    PostRedraw();
}

void CChartWnd::RequestPacedRedraw() {
    if (!GetSafeHwnd() || !IsWindowVisible()) return;
    if (!DeferWhilePainting()) return;
    MarkAllUpdated(m_kinds.crossRedraw || m_bCrossShown);
    m_pacer.Trigger();
}

void CChartWnd::RunRedraw() {
    m_bPainting = true;
    PresentChart();
    ++m_nRedraws;
    m_bPainting = false;
    // However many requests came in during the paint, they end as one posted message. The flag is
    // cleared before posting so that the next run starts clean.
    if (m_bRedrawPending) {
        m_bRedrawPending = false;
        PostRedraw();
    }
}

LRESULT CChartWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The message numbers come from m_kinds at run time, so they are compared here rather than
    // listed in a static message map.
    if (message == m_kinds.redrawMessage) {
        RunRedraw();
        return 0;
    }
    if (message == m_kinds.queuedMessage) {
        for (const ChartAnswer& a : m_answers->TakeAll()) DecodeMessage(a.reqId, *a.answer);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CChartWnd::PresentChart() {
    CRect c;
    GetClientRect(&c);
    LayoutPanes();
    DrawPanes();
    if (m_layers) m_layers->Present(c.left, c.top, c.right, c.bottom);
}

void CChartWnd::OnPaint() {
    // CPaintDC must be created even when nothing is drawn: it validates the update region, and
    // without that Windows would keep sending WM_PAINT. The drawing itself goes through the
    // layers' own DC.
    CPaintDC dc(this);
    if (IsWindowVisible()) PresentChart();
}

BOOL CChartWnd::OnEraseBkgnd(CDC*) {
    // Reporting the background as erased avoids a flash, since Present covers the whole client
    // area.
    return TRUE;
}

void CChartWnd::ResetContexts(std::initializer_list<int> kinds) {
    m_contexts.clear();
    for (int kind : kinds)
        m_contexts[kind] = std::make_shared<DrawContext>(static_cast<DrawContext::DataType>(kind));
}

// Looks up with find because operator[] would insert a null entry, which MarkAllUpdated would then
// dereference.
std::shared_ptr<DrawContext> CChartWnd::Context(int kind) const {
    auto it = m_contexts.find(kind);
    return it == m_contexts.end() ? nullptr : it->second;
}

// ---- commands and the cross-hair ---------------------------------------------------------

void CChartWnd::RegisterCommands(const char* name) {
    // A name another window holds stays that window's: it is not unregistered either.
    if (CCmdCenter::getInstance()->Register(name, [this](std::string target, std::string params) {
            return OnCmdCenter(target, params);
        }))
        m_strCommandName = name;
}

// The registered handler holds a bare this pointer, so the name has to be withdrawn before the
// window object goes away.
void CChartWnd::UnregisterCommands() {
    if (!m_strCommandName.empty()) CCmdCenter::getInstance()->UnRegister(m_strCommandName);
    m_strCommandName.clear();
}

void CChartWnd::CloseCrossDialog() {
    m_bCrossShown = false;
    std::string cmd = "tracecrossinfoDlg?Status=Close";
    CCmdCenter::getInstance()->SendCmdToWnd(cmd);
}

// Windows also sends mouse-move messages when the pointer has not moved; comparing with the last
// point filters those out.
bool CChartWnd::TakeMousePoint(CPoint point) {
    if (point == m_ptLastMouse) return false;
    m_ptLastMouse = point;
    return true;
}

void CChartWnd::PlaceTags(DrawContext& tags, CPoint point) const {
    tags.nCrossPaneType = m_panes.GetTypeAt(point);
    tags.fTagX = static_cast<float>(point.x);
    tags.fTagY = static_cast<float>(point.y);
    tags.rcCrossPane = m_panes.GetRectAt(point);
    tags.bUpdated = 1;
}

void CChartWnd::PlaceCross(DrawContext& cross, CPoint point) {
    cross.fCrossX = static_cast<float>(point.x);
    cross.fCrossY = static_cast<float>(point.y);
    cross.bUpdated = 1;
}

// Unlike CRect::PtInRect, this counts the right and bottom edges: with right = 100, x = 100 is
// inside.
bool CChartWnd::InsideInclusive(const CRect& r, CPoint p) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// ---- the contract ------------------------------------------------------------------------

void CChartWnd::WriteCurrentObject(bool withStep) {
    TzGlobal* g = TzGlobal::GetInstance();
    g->Set(GlobalKeyQuoteCurObj(), m_strCode, true);
    g->Set(GlobalKeyQuoteCurObjID(), m_strObjId, true);
    g->Set(GlobalKeyQuoteCurObjName(), m_strName, true);
    if (!withStep) return;
    STEP_CONF step = AfxGetStepManager()->GetCurrentStep();
    step.m_strContract = CString(tzbase::Utf8ToWide(m_strObjId).c_str());
    AfxGetStepManager()->SetStep(step, false);
}

void CChartWnd::NotifyRightInfo(const std::string& objId) {
    CUrlParameter p;
    p.SetString("Obj", objId);
    std::string cmd = "rightinfoWnd?" + p.GetUrlParameter();
    CCmdCenter::getInstance()->SendCmdToWnd(cmd);
}

// The old data is cleared before the request goes out, so the answer fills an empty chart.
void CChartWnd::ReloadObject() {
    if (m_bCrossShown) CloseCrossDialog();
    ResetData();
    RequestStatic();
}

void CChartWnd::AppendContractEntries(CMenu* menu, UINT first) const {
    const unsigned warn = CWarner::AfxGetWarnManager().GetCurInstStateforWarn(m_strObjId);
    menu->AppendMenu(MF_STRING, first, L"下单");
    menu->AppendMenu(MF_STRING, first + 1,
                     CZXPZ::getInstance()->IsZXPZ(m_strObjId) ? L"删除自选" : L"加入自选");
    menu->AppendMenu(MF_STRING | MF_GRAYED, first + 2, L"画线预警");
    menu->AppendMenu(MF_SEPARATOR);
    // State 0 greys both warning entries, 2 leaves only the cancel entry usable, and 1 or 3 leave
    // only the setting entry.
    menu->AppendMenu(MF_STRING | ((warn == 0 || warn == 2) ? MF_GRAYED : 0), first + 3,
                     L"雷达预警");
    menu->AppendMenu(MF_STRING | ((warn == 0 || warn == 1 || warn == 3) ? MF_GRAYED : 0), first + 4,
                     L"取消预警");
    menu->AppendMenu(MF_SEPARATOR);
}

// The greyed entry first + 2 has no branch and returns false like a foreign id.
bool CChartWnd::RunContractCommand(UINT id, UINT first) {
    if (id == first) {
        chartcmd::PlaceOrder(m_strObjId);
    } else if (id == first + 1) {
        CZXPZ::getInstance()->HandleZXPZ(m_strObjId);
    } else if (id == first + 3) {
        CWarner::AfxGetWarnManager().ShowWarningSettingWnd(m_strObjId);
    } else if (id == first + 4) {
        CDataStorage::GetInstance()->WarningDisable(m_strObjId, true);
    } else {
        return false;
    }
    return true;
}

bool CChartWnd::SwitchesInWatchList() const {
    return chartcmd::InWatchList();
}

void CChartWnd::SwitchObject(int direction) {
    if (direction != 1 && direction != 2) return;
    if (SwitchesInWatchList()) {
        const std::string next = chartcmd::StepInWatchList(m_strObjId, direction);
        if (next.empty() || next == m_strObjId) return;
        HideCrossForSwitch();
        // SaveCurrentObject and NotifyRightInfo below read m_strObjId, so ShowContract has to have
        // set it to next by then.
        ShowContract(next);
        m_strName.clear();  // until the static answer names it
        SaveCurrentObject();
        NotifyRightInfo(m_strObjId);
        AfterSwitch();
        return;
    }
    const int next = chartobj::NeighbourInstrument(m_instruments, m_strCode, direction);
    // A negative index means there is no neighbour, and the current contract stays untouched.
    if (next < 0) return;
    m_strCode = m_instruments[next].instrumentid();
    m_strName = m_instruments[next].instrumentname();
    m_strObjId = m_strCode + "." + m_strExchange;
    SaveCurrentObject();
    ReloadObject();
    NotifyRightInfo(m_strObjId);
    AfterSwitch();
}
