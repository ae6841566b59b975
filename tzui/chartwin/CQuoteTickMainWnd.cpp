/*
 * Chains two subscriptions. Choosing a contract requests its exchange's static data, and only a
 * static answer that lists the contract names the page, clears the grid and starts the tick
 * request. Answers wait in a shared box until the one-second timer drains it, and each one must
 * carry the current request id to be used. The applied contract and trading day are remembered, so
 * repeated static pushes leave the rows alone.
 */
#include "CQuoteTickMainWnd.h"

#include "CCmdCenter.h"
#include "CDataCenterSource.h"
#include "CDataFormatter.h"
#include "CStepManager.h"
#include "ChartObjId.h"
#include "TzCfg.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"
#include "TzUiMessages.h"

#include "msgid.pb.h"
#include "service.pb.h"

#include <tzbase/CodePage.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace {

// The cast to unsigned char matters: tolower is undefined for negative values, which a plain char
// holds for bytes above 127.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

}  // namespace

// WM_STEP_CHANGED reaches this window because OnCreate adds its handle to the step manager.
BEGIN_MESSAGE_MAP(CQuoteTickMainWnd, CWnd)
ON_MESSAGE(WM_STEP_CHANGED, &CQuoteTickMainWnd::OnStepManager)
END_MESSAGE_MAP()

CQuoteTickMainWnd::CQuoteTickMainWnd(IMarketDataSource* source)
    : m_source(source ? source : CDataCenterSource::Instance()) {
    // The dash stands as the name until a static answer for the contract arrives.
    m_strTitle[0] = L"-";
    m_strTitle[1] = L"Up/PageUp:上翻 Down/PageDown:下翻";
    m_strDumpFolder = TzCfg().GetCurDirectory() + "dataout/";
}

// OnDestroy leaves both ids at -1, so this cancels only what is still open when the window was not
// torn down that way.
CQuoteTickMainWnd::~CQuoteTickMainWnd() {
    if (m_nTickReqId >= 0) m_source->ReqCancel(m_nTickReqId, tzproto::ServiceTick);
    if (m_nStaticReqId >= 0) m_source->ReqCancel(m_nStaticReqId, tzproto::ServiceStaticCode);
}

void CQuoteTickMainWnd::SetDump(bool on, const std::string& folder) {
    m_bDump = on;
    m_strDumpFolder = folder;
}

bool CQuoteTickMainWnd::IsSafeObjId(const std::string& objId) {
    return chartobj::IsWellFormed(objId);
}

// The answer box is opened before the window registers for commands and steps, since either can
// start a request. The grid is a child created with an empty rectangle; OnSize gives it its place.
int CQuoteTickMainWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    m_answers->Open();
    m_pTick = std::make_unique<CQuoteTickWnd>(4, CQuoteTickWnd::TICK_ALIGN_PAGES);
    m_pTick->Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(), this, 1000);
    m_pTick->SetDataAlignment(CQuoteTickWnd::TICK_ALIGN_PAGES);
    m_pTick->EnableKeyDown(true);
    TDbgInfo dbg;
    // A dump already switched on by SetDump wins, and the debug configuration is then not asked. A
    // folder that cannot be created raises no exception; Dump then has no file to write.
    if (!m_bDump && TzCfg().GetDbgInfo(dbg)) m_bDump = dbg.outputtick;
    if (m_bDump) {
        std::error_code ec;
        std::filesystem::create_directories(m_strDumpFolder, ec);
    }
    m_bRegistered = CCmdCenter::getInstance()->Register(
        "tickmainWnd", [this](std::string target, std::string params) {
            return GetMsgFromCenter(target, params);
        });
    AfxGetStepManager()->AddHwnd(GetSafeHwnd());
    SetTimer(kTimerId, 1000, nullptr);
    return 0;
}

// Requests are cancelled before the box closes, and their ids reset so that the destructor does
// not cancel them twice. The step manager is told while the window handle still exists.
void CQuoteTickMainWnd::OnDestroy() {
    if (m_nTickReqId >= 0) m_source->ReqCancel(m_nTickReqId, tzproto::ServiceTick);
    if (m_nStaticReqId >= 0) m_source->ReqCancel(m_nStaticReqId, tzproto::ServiceStaticCode);
    m_nTickReqId = m_nStaticReqId = -1;
    m_answers->Close();
    if (m_pTick && m_pTick->GetSafeHwnd()) m_pTick->DestroyWindow();
    m_pTick.reset();
    if (m_bRegistered) CCmdCenter::getInstance()->UnRegister("tickmainWnd");
    m_bRegistered = false;
    AfxGetStepManager()->RemoveHwnd(GetSafeHwnd());
    KillTimer(kTimerId);
    CWnd::OnDestroy();
}

// The returned id is kept by the caller and compared in UpdateData; a negative id is treated as no
// open request.
int CQuoteTickMainWnd::Req(const std::string& objs, tzproto::ServiceType service) {
    tzproto::Request req;
    req.set_service(service);
    req.set_sub(tzproto::SubOn);
    req.add_objs(objs);
    // The day's deals from the newest back: a server that answers only part of the day keeps
    // the latest ones, and the page opens on them.
    if (service == tzproto::ServiceTick) req.set_start(-1);
    // Drained by the timer: the callback posts nothing.
    return m_source->ReqQuote(std::move(req), CallbackInto(m_answers));
}

void CQuoteTickMainWnd::SetContract(const std::string& objId) {
    // Contract ids come from steps and commands: only well-formed ones are used.
    if (!IsSafeObjId(objId)) return;
    m_strContract = objId;
    TzCfg::SplitObj(objId, m_strCode, m_strExchange);
    RenewStatic();
}

// The old exchange subscription is cancelled before its id is overwritten. A static answer still
// queued under the old id then fails the id test in UpdateData.
void CQuoteTickMainWnd::RenewStatic() {
    if (m_strExchange.empty()) return;
    if (m_nStaticReqId >= 0) m_source->ReqCancel(m_nStaticReqId, tzproto::ServiceStaticCode);
    m_nStaticReqId = Req(m_strExchange, tzproto::ServiceStaticCode);
}

// The message's parameters are ignored and the current step is read instead. Ids are compared
// without case, so a step back to the same contract does not renew the static request.
LRESULT CQuoteTickMainWnd::OnStepManager(WPARAM, LPARAM) {
    const STEP_CONF step = AfxGetStepManager()->GetCurrentStep();
    if (step.m_PageType != 9) return 0;
    const std::string id = tzbase::WideToUtf8(step.m_strContract.GetString());
    if (Lower(id) != Lower(m_strContract)) SetContract(id);
    return 0;
}

// The command carries no contract: the sender must have stored it in the global value first.
// Repeating it for the same contract renews the static subscription, but UpdateData then finds
// contract and day unchanged and keeps the rows. The result is false even when the command was
// used.
bool CQuoteTickMainWnd::GetMsgFromCenter(const std::string& target, const std::string&) {
    if (target != "tickmainWnd") return false;
    const std::string id = TzGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurObjID());
    if (!id.empty()) SetContract(id);
    return false;
}

void CQuoteTickMainWnd::OnTimer(UINT_PTR) {
    UpdateData();
}

void CQuoteTickMainWnd::UpdateData() {
    for (const ChartAnswer& a : m_answers->TakeAll()) {
        // A broken body is dropped, and an answer without data skips only itself.
        const tzproto::Response* whole = a.answer->Whole<tzproto::Response>();
        if (!whole || whole->data_size() == 0) continue;
        const tzproto::Response& rsp = *whole;
        const int reqId = a.reqId;
        for (const auto& item : rsp.data()) {
            if (rsp.service() == tzproto::ServiceStaticCode) {
                if (reqId != m_nStaticReqId || !item.has_staticcodes()) continue;
                const auto& sc = item.staticcodes();
                // Points into the answer, so it is used only while this answer is being handled.
                const tzproto::InstrumentInfo* found = nullptr;
                for (const auto& inst : sc.instruments())
                    if (Lower(inst.instrumentid() + "." + item.obj()) == Lower(m_strContract)) {
                        found = &inst;
                        break;
                    }
                // Only a new contract or trading day clears the rows and asks for the day again;
                // further static pushes of the subscription change nothing.
                if (!found ||
                    (m_strAppliedContract == m_strContract && m_strAppliedDay == sc.tradingday()))
                    continue;
                CQuoteTickWnd::tagGVStatic st;
                st.code = found->instrumentid();
                st.name = found->instrumentname();
                st.exchange = item.obj();
                st.preSettlement = found->presettlementprice();
                st.preClose = found->precloseprice();
                m_strTitle[0] = CString(TzCfg::UTF8toUNICODE(st.name).c_str());
                Invalidate(FALSE);
                if (m_pTick) m_pTick->SetStatic(st);
                // Marked as applied before the ticks are requested, so the next static push of the
                // same day stops at the test above. SetStatic has already emptied the grid.
                // Replacing the tick id also shuts out old tick answers later in this same batch.
                m_strAppliedContract = m_strContract;
                m_strAppliedDay = sc.tradingday();
                if (m_nTickReqId >= 0) m_source->ReqCancel(m_nTickReqId, tzproto::ServiceTick);
                m_nTickReqId = Req(m_strContract, tzproto::ServiceTick);
                continue;
            }
            if (rsp.service() != tzproto::ServiceTick || reqId != m_nTickReqId) continue;
            const tzproto::QuoteTick& t = item.ticks();
            // The fields are parallel arrays, and the shortest one sets the count: sizes 5, 5, 4
            // and 5 give 4 deals, so no index runs past an end.
            const int n = std::min({t.id_size(), t.time_size(), t.price_size(), t.volume_size()});
            if (n == 0) continue;
            CDataFormatter* fmt = CDataFormatter::GetInstance();
            // The formatter is a shared instance that other code may have set to another contract,
            // so the contract is selected before any Format call.
            fmt->SelectFmtObj(m_strContract);
            std::vector<CQuoteTickWnd::tagGVTick> ticks;
            std::string block;
            for (int i = 0; i < n; ++i) {
                ticks.push_back({t.time(i), t.price(i), t.volume(i)});
                if (!m_bDump) continue;
                // Line breaks go only between deals, because Dump adds the last one: three deals
                // give two breaks here and one there.
                if (i > 0) block += "\n";
                block += fmt->Format("fmt_time", t.time(i)) + "\t" +
                         fmt->Format("fmt_price", t.price(i)) + "\t" +
                         fmt->Format("fmt_volume", t.volume(i));
            }
            if (m_bDump) Dump(block);
            // SetTicks appends, so later pushes add to the rows of the day until SetStatic clears
            // them.
            if (m_pTick) m_pTick->SetTicks(ticks);
        }
    }
}

// Appends one answer's block to the contract's file. A refused id, an unresolved folder or a file
// that does not open drops the block without a message, and the page goes on.
void CQuoteTickMainWnd::Dump(const std::string& block) {
    namespace fs = std::filesystem;
    if (!IsSafeObjId(m_strContract)) return;
    std::error_code ec;
    const fs::path folder = fs::weakly_canonical(m_strDumpFolder, ec);
    if (ec) return;
    const fs::path file = (folder / m_strContract).lexically_normal();
    // The normalised file must lie directly in the folder. A name such as "x/y" would have the
    // parent folder/x and is not written.
    if (file.parent_path() != folder) return;
    std::ofstream out(file, std::ios::app | std::ios::binary);
    if (out) out << block << "\n";
}

// Leaves a one-pixel frame, the 30-pixel title band and a further pixel around the grid. A client
// area of 400 by 300 puts the grid at 2, 32 with a size of 396 by 266.
void CQuoteTickMainWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    CRect c;
    GetClientRect(&c);
    c.DeflateRect(1, 1);
    if (m_pTick && m_pTick->GetSafeHwnd()) {
        m_pTick->MoveWindow(c.left + 1, c.top + 1 + 30, c.Width() - 2, c.Height() - 2 - 30);
        m_pTick->Invalidate(FALSE);
    }
}

// The paging keys are handled by the grid, so it takes the focus whenever the page is shown.
void CQuoteTickMainWnd::OnShowWindow(BOOL bShow, UINT nStatus) {
    CWnd::OnShowWindow(bShow, nStatus);
    if (bShow && m_pTick) m_pTick->SetFocus();
}

void CQuoteTickMainWnd::DrawTitle(CDC* dc, const CRect& band) {
    TzCfg cfg;
    dc->FillSolidRect(&band, cfg.GetColor("bg5"));
    CFont font;
    LOGFONTW lf = cfg.GetFontStyle(static_cast<EmFontStyle>(5));
    font.CreateFontIndirect(&lf);
    // Selected before the texts are measured, because the extents depend on the font. The old font
    // goes back in at the end, since a font must not be deleted while a device context holds it.
    CFont* old = dc->SelectObject(&font);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(cfg.GetColor("T1"));
    const CSize hint = dc->GetTextExtent(m_strTitle[1]);
    const CSize name = dc->GetTextExtent(m_strTitle[0]);
    // Centres the text in the 30-pixel band: a name 16 pixels high starts 7 pixels down. The hint
    // is placed from the right edge by its measured width.
    dc->TextOut(band.left + 10, band.top + (30 - name.cy) / 2, m_strTitle[0]);
    dc->TextOut(band.right - 10 - hint.cx, band.top + (30 - hint.cy) / 2, m_strTitle[1]);
    dc->SelectObject(old);
}

void CQuoteTickMainWnd::OnPaint() {
    CPaintDC dc(this);
    TzCfg cfg;
    CRect c;
    GetClientRect(&c);
    // The whole area is filled with the frame colour first; the inner fill, one pixel smaller on
    // each side, leaves the frame standing.
    dc.FillSolidRect(&c, cfg.GetColor("L1"));
    CRect inner = c;
    inner.DeflateRect(1, 1);
    dc.FillSolidRect(&inner, cfg.GetColor("bg8"));
    DrawTitle(&dc, CRect(c.left + 1, c.top + 1, c.right - 1, c.top + 31));
}
