/*
 * Runs the quote list window: market tabs on top, a gold panel for one list, and a grid whose rows
 * follow the model's display order below a header row. A tab click moves the step manager to a new
 * step, and the step message leads to ShowList, which replaces the model and loads the list's
 * contracts. Contract answers pass through the inbox and add rows; quotes wait in the model's
 * store until a posted message or the timer calls RedrawGrid, which merges them and repaints what
 * changed. Anything that alters the columns, the row order or the model sets m_bLayoutDirty to
 * force a full rebuild.
 */
#include "CQuotListWnd.h"

#include <strings.h>

#include <algorithm>
#include <map>
#include <set>

#include <tzbase/CodePage.h>

#include "CCmdCenter.h"
#include "CDataFormatter.h"
#include "CGridCtrlEx.h"
#include "CImageOpt.h"
#include "CQuoteCell.h"
#include "CTZButton.h"
#include "CWidgetSkin.h"
#include "CDataStorage.h"
#include "CSSCustomTab.h"
#include "CStepManager.h"
#include "TzUiMessages.h"
#include "CUnivGoldIndiInfoWnd.h"
#include "CUrlParameter.h"
#include "CZXPZ.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"
#include "WidgetMessages.h"
#include "quote.pb.h"
#include "service.pb.h"
#include "CDataCenterSource.h"

namespace {

constexpr UINT_PTR kTimer = 1;

// List and contract ids are compared here without regard to ASCII case, while the model's own row
// lookup is exact.
bool SameId(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

}  // namespace

BEGIN_MESSAGE_MAP(CQuotListWnd, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_TIMER()
ON_MESSAGE(CQuotListWnd::WM_QUOTELIST_STATIC, &CQuotListWnd::OnStaticAnswer)
ON_MESSAGE(CQuotListWnd::WM_QUOTELIST_QUOTES, &CQuotListWnd::OnQuotesWaiting)
ON_MESSAGE(SSWM_CUSTOMTAB_CLICK, &CQuotListWnd::OnNotifyIndiTableMessage)
ON_MESSAGE(WM_STEP_CHANGED, &CQuotListWnd::OnStepManager)
ON_MESSAGE(SSWM_GRIDCTRL_CLICKONCELL, &CQuotListWnd::OnSswmGridctrlClickoncell)
ON_MESSAGE(SSWM_GRIDCTRL_DBLCLKONCELL, &CQuotListWnd::OnSswmGridctrlDblclkoncell)
ON_MESSAGE(SSWM_GRIDCTRL_KEYDOWN, &CQuotListWnd::OnSswmGridctrlKeydown)
ON_MESSAGE(SSWM_GRIDCTRL_CLICKUPFIXROW, &CQuotListWnd::OnSswmGridctrlClickupfixrow)
ON_MESSAGE(SSWM_GRDICTRL_ONDROP, &CQuotListWnd::OnSswmGrdictrlOndrop)
ON_MESSAGE(SSWM_GRIDCTRL_RESIZECOL, &CQuotListWnd::OnSswmGridctrlResizecol)
ON_MESSAGE(SSWM_SSBUTTONEX_BUTTONUP, &CQuotListWnd::OnSswmSsbuttonexButtonup)
END_MESSAGE_MAP()

CQuotListWnd::CQuotListWnd(std::shared_ptr<IMarketDataSource> market,
                           std::vector<TMarketsInfo> markets)
    : m_markets(std::move(markets)),
      m_market(market ? std::move(market) : std::make_shared<CDataCenterSource>()),
      m_inbox(std::make_shared<Inbox>()) {
    TzCfg cfg;
    m_borderColor = cfg.GetColor("L1");
    m_bkColor = cfg.GetColor("bg8");
    m_tabRowColor = cfg.GetColor("bg5");
    // Markets passed to the constructor take the place of the configured ones.
    if (m_markets.empty()) cfg.GetShowMarkets(m_markets);
    auto* g = TzGlobal::GetInstance();
    // Clears the shared selection, so that SelectLoaded does not find a contract left from an
    // earlier window and starts with the first of the list.
    g->Set(GlobalKeyQuoteCurExchangeID(), std::string(), true);
    g->Set(GlobalKeyQuoteCurObj(), std::string(), true);
    g->Set(GlobalKeyQuoteCurObjID(), std::string(), true);
    g->Set(GlobalKeyQuoteCurObjName(), std::string(), true);
    // Each icon adds four images, so places 0 to 3 belong to icon 24 and 4 to 7 to icon 25.
    // OnCreate relies on this when it gives the buttons their first image, 0 or 4.
    for (int icon : {24, 25}) {
        const TImgIcon paths = cfg.GetTzNewImgIcon(static_cast<EmImgIcon>(icon));
        for (const std::string* path : {&paths.normal, &paths.light, &paths.press, &paths.disabled})
            m_btnImages.push_back(CImageOpt::AddImage(CWidgetSkin::ImagePath(*path)));
    }
}

CQuotListWnd::~CQuotListWnd() {
    // Done here so that OnDestroy still runs as a member of this class; by the time the base
    // destructor runs, this part of the object is gone.
    if (m_hWnd) DestroyWindow();
}

// The comparison is exact, and any id not named here gets the default columns.
CGridItemMgr::EmCGridLayout CQuotListWnd::GetLayoutType(const std::string& listId) {
    for (const char* id : {"GOLD", "LME", "GC", "PG", "CME"})
        if (listId == id) return CGridItemMgr::GridLayoutGlobal;
    if (listId == "FOREX") return CGridItemMgr::GridLayoutForex;
    return CGridItemMgr::GridLayoutDefault;
}

int CQuotListWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    // Has to come before the ShowList call below, which may send a contract request whose answer
    // needs a window to wake.
    m_inbox->Open(m_hWnd, WM_QUOTELIST_STATIC);
    TzCfg cfg;
    m_pTab = new CSSCustomTab(this);
    m_pTab->Create(CRect(0, 0, 0, 0), this, kTabId);
    m_pTab->SetTabWidth(kTabWidth);
    m_pTab->SetTabGap(0);
    m_pTab->setBackgroundClr(cfg.GetColor("bg5"));
    m_pTab->SetNormalClr(cfg.GetColor("bg5"));
    m_pTab->SetHorverClr(0xF8F5F3);
    m_pTab->SetTextNormalClr(cfg.GetColor("T1"));
    m_pTab->SetClickClr(cfg.GetColor("bg8"));
    m_pTab->SetTabTextFont(5);
    m_pTab->SetClickTabBorderStyle(static_cast<EmClickTabStyle>(2));
    m_pTab->SetClickTabBorderColor(0xE6DCD8);
    m_pTab->SetIndex(kTabId);
    for (const auto& m : m_markets) m_pTab->AddTab(CString(tzbase::Utf8ToWide(m.name)), 1, 1);

    m_pGrid = new CGridCtrlEx();
    m_pGrid->Create(CRect(0, 0, 0, 0), this, kGridId);
    // The header takes grid row 0, so the object at model index i is shown in grid row i + 1
    // throughout this class.
    m_pGrid->SetFixedRowCount(1);
    // RedrawGrid tests column 0 to learn whether a row is in view, which depends on that column
    // being fixed. SetGridFocusRow keeps the focus to the right of the fixed columns.
    m_pGrid->SetFixedColumnCount(2);
    m_pGrid->SetFixedRowSelection(TRUE);
    m_pGrid->SetFixedColumnSelection(TRUE);
    m_pGrid->AllowReorderColumn(TRUE);
    m_pGrid->EnableHover(TRUE);
    m_pGrid->SetRowResize(FALSE);
    m_pGrid->SetTextBkColor1(cfg.GetColor("bg8"));
    m_pGrid->SetTextBkColor2(cfg.GetColor("bg8"));
    m_pGrid->SetGridLineColor(cfg.GetColor("L4"));
    m_pGrid->SetSelectColor(cfg.GetColor("bg3"));
    m_pGrid->SetHoverColor(cfg.GetColor("bg4"));
    m_pGrid->SetBkColor(cfg.GetColor("bg8"));
    m_pGrid->SetGridLinesCustom(1);
    m_pGrid->SetSingleRowSelection(TRUE);
    // The list's dark scroll bars; a column that does not fit is brought in by scrolling, never
    // shown cut through its figures.
    m_pGrid->SetScrollBarColours(cfg.GetColor("bg5"), cfg.GetColor("L3"), cfg.GetColor("L7"));
    m_pGrid->SetWholeColumns(true);
    m_pGrid->SetIndex(kGridId);

    auto makeButton = [&](UINT id, size_t firstImage) {
        auto* button = new CTZButton();
        button->CreateEx(WS_CHILD | WS_VISIBLE, this, id);
        button->SetImageList(std::vector<Gdiplus::Image*>(m_btnImages.begin() + firstImage,
                                                          m_btnImages.begin() + firstImage + 4));
        button->SetBackColor(cfg.GetColor("bg5"));
        button->SetIndex(static_cast<int>(id));
        return button;
    };
    m_pLeftBtn = makeButton(kLeftBtnId, 0);
    m_pRightBtn = makeButton(kRightBtnId, 4);

    // The gold panel shares the list's market source instead of opening one of its own.
    m_pGold = new CUnivGoldIndiInfoWnd(m_market);
    m_pGold->SetBorderStyle(CUnivGoldIndiInfoWnd::BorderBottom);
    m_pGold->Create(nullptr, L"", WS_CHILD, CRect(0, 0, 0, 0), this, kGoldId);

    // The callback captures this, so the registration has to be cancelled before the window goes;
    // OnDestroy does that with the id kept here.
    m_zxpzRegId = CZXPZ::getInstance()->Register([this](UINT a, LPARAM b) { ZXPZCallback(a, b); });
    AfxGetStepManager()->AddHwnd(m_hWnd);
    // Comes after the controls are made, because ShowList selects a tab, sets the grid focus and
    // lays everything out.
    ShowList("ZXPZ");
    SetTimer(kTimer, 1000, nullptr);
    return 0;
}

// What can call into the window is stopped first: inbox, timer, step messages, contract request
// and registration. After that the children, their images and the model are released.
void CQuotListWnd::OnDestroy() {
    m_inbox->Close();
    KillTimer(kTimer);
    AfxGetStepManager()->RemoveHwnd(m_hWnd);
    if (m_staticReqId >= 0) m_market->ReqCancel(m_staticReqId, tzproto::ServiceStaticCode);
    m_staticReqId = -1;
    if (m_zxpzRegId >= 0) CZXPZ::getInstance()->Cancel(m_zxpzRegId);
    m_zxpzRegId = -1;
    for (CWnd** child :
         {reinterpret_cast<CWnd**>(&m_pTab), reinterpret_cast<CWnd**>(&m_pGrid),
          reinterpret_cast<CWnd**>(&m_pLeftBtn), reinterpret_cast<CWnd**>(&m_pRightBtn),
          reinterpret_cast<CWnd**>(&m_pGold)}) {
        // The window is destroyed before its object is deleted, and the pointer is then cleared,
        // since the handlers test these pointers before use.
        if (*child && (*child)->GetSafeHwnd()) (*child)->DestroyWindow();
        delete *child;
        *child = nullptr;
    }
    // The buttons were given plain pointers to these images, so the images are released after the
    // buttons are gone.
    for (Gdiplus::Image*& image : m_btnImages) {
        CImageOpt::DelImage(image);
        image = nullptr;
    }
    // A callback on another thread may hold the store a moment longer than the model lives, so the
    // window is detached first and is not woken by a late answer.
    if (m_exchange) m_exchange->SetNotify(nullptr, 0);
    m_exchange.reset();
    CWnd::OnDestroy();
}

// A list change replaces the whole model instead of emptying it. When the last reference to the
// old model goes, its destructor cancels the subscriptions of the old rows.
void CQuotListWnd::ShowList(const std::string& listId) {
    if (listId.empty()) return;
    m_layout = CGridItemMgr::GetInstance()->GetCGridItemLayout(GetLayoutType(listId));
    m_layout.BackDefault();
    if (m_exchange) m_exchange->SetNotify(nullptr, 0);
    m_exchange = std::make_shared<CExchange>(listId, m_market);
    // Set before ReqStatic, which may add objects, and so subscribe to quotes, straight away.
    m_exchange->SetNotify(m_hWnd, WM_QUOTELIST_QUOTES);
    // RedrawGrid recognises unchanged rows by their address, and a new row may be allocated where
    // an old one was. The flag makes the next redraw build every row regardless.
    m_bLayoutDirty = true;
    if (m_pGrid) SetGridFocusRow(1);
    ReqStatic(listId);
    if (m_pTab) {
        for (size_t i = 0; i < m_markets.size(); ++i) {
            if (!SameId(m_markets[i].id, listId)) continue;
            m_pTab->SetCurrentItem(static_cast<int>(i));
            // The tab is among the hidden ones, so the end of the row that is kept is switched;
            // the ReSize call below then hides tabs from the opposite end.
            if (!m_pTab->IsTabVisable(static_cast<int>(i))) m_bTabsFromLeft = !m_bTabsFromLeft;
            break;
        }
    }
    m_bShowGold = SameId(listId, "GOLD");
    ReSize();
    RedrawGrid();  // the rows of the previous list go at once
}

// The pointer refers to an element of m_markets and is null when the list is not configured.
const TMarketsInfo* CQuotListWnd::FindMarket(const std::string& id) const {
    for (const auto& m : m_markets)
        if (SameId(m.id, id)) return &m;
    return nullptr;
}

// Fills the current model in one of two ways: a market with bNeedReq requests its contracts and
// the rows follow when the answer comes, any other list takes the stored favourites at once. The
// model must already exist, as ShowList ensures.
void CQuotListWnd::ReqStatic(const std::string& listId) {
    if (listId.empty()) return;
    TzGlobal::GetInstance()->Set(GlobalKeyQuoteCurExchangeID(), listId, true);
    const TMarketsInfo* market = FindMarket(listId);
    if (!market) return;
    if (market->bNeedReq) {
        // The switches are set before any object is added, because AddObj reads them. Ticks are
        // subscribed just for markets that ask for them.
        m_exchange->m_bReqDyna = true;
        m_exchange->m_bReqMmp = true;
        m_exchange->m_bReqTick = market->bNeedTick;
        // The former contract request is ended before its id is overwritten, as the id is needed
        // to cancel it.
        if (m_staticReqId >= 0) m_market->ReqCancel(m_staticReqId, tzproto::ServiceStaticCode);
        tzproto::Request req;
        req.set_service(tzproto::ServiceStaticCode);
        req.set_sub(tzproto::SubOn);
        req.add_objs(listId);
        // The callback holds the inbox weakly and leaves the window alone; the answer is handled
        // later on the window's own thread, in OnStaticAnswer.
        std::weak_ptr<Inbox> weak = m_inbox;
        m_staticReqId =
            m_market->ReqQuote(std::move(req), [weak](int, const MarketAnswerPtr& answer) {
                auto inbox = weak.lock();
                if (inbox && answer) inbox->Push(answer);
            });
        return;
    }
    std::vector<std::string> favourites;
    CZXPZ::getInstance()->GetZXPZs(favourites);
    // Nothing to add or select; the redraw at the end of ShowList removes the previous list's
    // rows.
    if (favourites.empty()) return;
    for (const auto& id : favourites) m_exchange->AddObj(id);
    SelectLoaded(favourites);
}

// A click changes the step and not the list itself, so the tabs and other ways of moving between
// steps all reach ShowList through OnStepManager.
LRESULT CQuotListWnd::OnNotifyIndiTableMessage(WPARAM wParam, LPARAM lParam) {
    if (lParam != kTabId) return 0;
    // A tab index beyond the markets gives an empty id instead of reading past the end.
    const std::string id = wParam < m_markets.size() ? m_markets[wParam].id : std::string();
    CStepManager* steps = AfxGetStepManager();
    STEP_CONF step = steps->GetCurrentStep();
    if (SameId(id, "ZXPZ")) {
        CDataStorage::GetInstance()->ReqOptionalContracts();
        step.m_PageType = PAGE_OPTIONAL_LIST;
        step.m_OptionalListSC.strExchageId = CString(tzbase::Utf8ToWide(id));
    } else {
        step.m_PageType = PAGE_CONTRACT_LIST;
        step.m_ContractListSC.strExchageId = CString(tzbase::Utf8ToWide(id));
    }
    // The step is a copy of the current one, so the contract of the list being left is cleared
    // from it.
    step.m_strContract = L"";
    steps->GoStep(step);
    return 0;
}

LRESULT CQuotListWnd::OnStepManager(WPARAM, LPARAM) {
    const STEP_CONF step = AfxGetStepManager()->GetCurrentStep();
    // The id stays empty for other page types and ShowList ignores an empty id, so the loaded list
    // is kept while another page is current.
    std::string id;
    if (step.m_PageType == PAGE_CONTRACT_LIST)
        id = tzbase::WideToUtf8(std::wstring(step.m_ContractListSC.strExchageId.GetString()));
    else if (step.m_PageType == PAGE_OPTIONAL_LIST)
        id = "ZXPZ";
    ShowList(id);
    return 0;
}

LRESULT CQuotListWnd::OnStaticAnswer(WPARAM, LPARAM) {
    // The message carries no data. One message may take several waiting answers, and a later one
    // may then find the inbox empty.
    for (const auto& msg : m_inbox->TakeAll()) DCCallback(*msg);
    return 0;
}

void CQuotListWnd::DCCallback(const CMarketAnswer& answer) {
    const tzproto::Response* body = answer.Body<tzproto::Response>();
    if (!m_exchange || !body || body->service() != tzproto::ServiceStaticCode) return;
    const tzproto::Response& rsp = *body;
    for (const auto& data : rsp.data()) {
        // An answer for a list that was left in the meantime may still have been waiting in the
        // inbox; comparing the market id keeps its contracts out of the present model.
        if (!SameId(data.obj(), m_exchange->MarketId()) || !data.has_staticcodes()) continue;
        std::vector<std::string> ids;
        for (const auto& info : data.staticcodes().instruments()) {
            ids.push_back(info.instrumentid() + "." + data.obj());
            // Contracts the model already has are ignored by AddObj, so a repeated answer adds
            // just the new ones.
            m_exchange->AddObj(ids.back());
        }
        SelectLoaded(ids);
    }
}

void CQuotListWnd::SelectLoaded(const std::vector<std::string>& ids) {
    // Comes first so that the grid has a row for each new object before one of them is selected.
    RedrawGrid();
    if (ids.empty()) {
        if (m_pGrid) m_pGrid->SetSelectedRange(0, 0, 0, m_pGrid->GetColumnCount() - 1);
        return;
    }
    const std::string cur = TzGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurObjID());
    // The contract chosen earlier is kept if the list contains it; otherwise the first one is
    // taken.
    std::string chosen = ids.front();
    for (const auto& id : ids)
        if (SameId(id, cur)) chosen = id;
    int row = 1;
    // Searches the model and not ids, since the display order may differ. A match at i = 2 selects
    // row 3; the empty string past the last object ends the loop.
    for (unsigned i = 0;; ++i) {
        std::string obj = m_exchange->GetObj(i);
        if (obj.empty()) break;
        if (obj == chosen) {
            row = static_cast<int>(i) + 1;
            break;
        }
    }
    if (m_pGrid) {
        m_pGrid->SetSelectedRange(row, 0, row, m_pGrid->GetColumnCount() - 1);
        SetGridFocusRow(row);
    }
    SetCurObj(chosen);
}

void CQuotListWnd::SetGridFocusRow(int row) {
    if (!m_pGrid) return;
    if (row < 0) row = 1;
    // The focus keeps its column unless that is a fixed one: with two fixed columns, a focus
    // column of -1 or 0 becomes 2, while 5 stays 5.
    int col = std::max(m_pGrid->GetFocusCell().col, m_pGrid->GetFixedColumnCount());
    m_pGrid->SetFocusCell(row, col);
    m_pGrid->SetFocus();  // the arrow keys move through the list
}

// Makes a contract the current one. The step and the shared values are written before the other
// window is told, so that a reader reacting to the command finds the new id.
void CQuotListWnd::SetCurObj(const std::string& objId) {
    if (objId.empty()) return;
    CStepManager* steps = AfxGetStepManager();
    STEP_CONF step = steps->GetCurrentStep();
    step.m_strContract = CString(tzbase::Utf8ToWide(objId));
    steps->SetStep(step, false);
    auto* g = TzGlobal::GetInstance();
    g->Set(GlobalKeyQuoteCurObjID(), objId, true);
    // The last dot separates the exchange, so a code may itself contain dots: A.B.X gives A.B.
    size_t dot = objId.rfind('.');
    if (dot != std::string::npos) g->Set(GlobalKeyQuoteCurObj(), objId.substr(0, dot), true);
    NotifyWndsSwitchObj(objId);
}

void CQuotListWnd::NotifyWndsSwitchObj(const std::string& objId) {
    CUrlParameter param;
    param.SetString("Obj", objId);
    std::string cmd = "rightinfoWnd?" + param.GetUrlParameter();
    CCmdCenter::getInstance()->SendCmdToWnd(cmd);
}

// Acts just when this list is both loaded and the current page. Going to the step again leads
// through OnStepManager to ShowList, which reads the favourites anew.
void CQuotListWnd::ZXPZCallback(UINT, LPARAM) {
    if (!m_exchange || !SameId(m_exchange->MarketId(), "ZXPZ")) return;
    CStepManager* steps = AfxGetStepManager();
    STEP_CONF step = steps->GetCurrentStep();
    if (step.m_PageType != PAGE_OPTIONAL_LIST) return;
    step.m_OptionalListSC.strExchageId = L"ZXPZ";
    steps->GoStep(step);
}

// Takes the waiting answers and brings the grid into line with the model. The merge result is used
// up here, so code that calls UpdateData elsewhere must set m_bLayoutDirty, or the changes it took
// would not be shown.
void CQuotListWnd::RedrawGrid() {
    if (!m_pGrid || !m_exchange) return;
    const CExchange::Merged merged = m_exchange->UpdateData();
    const int cols = m_layout.GetSize();
    const int rows = static_cast<int>(m_exchange->m_objs.size()) + 1;
    // A row is built again when its place or the columns changed, and of a row that only took
    // values, the cells that show or are coloured by one of them; of what is built, only what
    // differs from the grid is stored and repainted.
    bool reshaped = m_bLayoutDirty;
    m_bLayoutDirty = false;
    if (m_pGrid->GetColumnCount() != cols) {
        m_pGrid->SetColumnCount(cols);
        reshaped = true;
    }
    if (m_pGrid->GetRowCount() != rows) {
        m_pGrid->SetRowCount(rows);
        reshaped = true;
    }
    TzCfg cfg;
    // Colours are remembered for the length of one redraw, so a key is looked up in the
    // configuration once however many cells use it.
    std::map<std::string, COLORREF> colours;
    auto colour = [&](const std::string& key) {
        auto it = colours.find(key);
        if (it == colours.end()) it = colours.emplace(key, cfg.GetColor(key)).first;
        return it->second;
    };
    const LOGFONTW font = cfg.GetFontStyle(static_cast<EmFontStyle>(5));
    CDataFormatter* fmt = CDataFormatter::GetInstance();
    // Maps each value name to the columns that depend on it, either as a shown field or as a
    // reference field. If column 4 shows LastPrice and refers to PreSettlementPrice, a change of
    // either one marks column 4.
    if (reshaped) {
        m_columnsOf.clear();
        for (int c = 0; c < cols; ++c) {
            const CGridColumn& column = *m_layout[c];
            for (int i = 0; i < column.GetFieldSize(); ++i)
                m_columnsOf[column.GetField(static_cast<unsigned>(i)).field].push_back(c);
            for (int i = 0; i < column.GetRefFieldSize(); ++i)
                m_columnsOf[column.GetRefField(static_cast<unsigned>(i)).field].push_back(c);
        }
    }
    std::vector<char> uses(static_cast<size_t>(cols));
    std::vector<std::pair<int, std::vector<int>>> changedCells;
    // Remembers which row object was last drawn at each place. Added places start as null and
    // match no row, so they are built in full.
    m_shownRows.resize(rows - 1, nullptr);
    for (int r = 0; r < rows; ++r) {
        lua_calculator* row = r > 0 ? m_exchange->m_objs[r - 1].get() : nullptr;
        const std::set<std::string>* taken = nullptr;
        // The same object at the same place: it is skipped if the merge did not touch it, else
        // limited to the columns its changed names mark. The header and moved rows keep taken null
        // and have all their cells checked.
        if (row && !reshaped && m_shownRows[r - 1] == row) {
            auto it = merged.find(row);
            if (it == merged.end()) continue;
            taken = &it->second;
            std::fill(uses.begin(), uses.end(), 0);
            for (const std::string& name : *taken) {
                auto at = m_columnsOf.find(name);
                if (at != m_columnsOf.end())
                    for (int c : at->second) uses[static_cast<size_t>(c)] = 1;
            }
        }
        if (row) m_shownRows[r - 1] = row;
        if (row) {
            std::string obj;
            row->get("Obj", obj);
            // The formatter is shared, so it has to be set to this row's object before any of its
            // cells is built.
            fmt->SelectFmtObj(obj);
        }
        std::vector<int> changed;
        for (int c = 0; c < cols; ++c) {
            const CGridColumn& column = *m_layout[c];
            if (taken && !uses[static_cast<size_t>(c)]) continue;
            GV_ITEM item;
            item.mask = GVIF_TEXT | GVIF_FGCLR | GVIF_FORMAT | GVIF_MARGIN;
            item.row = r;
            item.col = c;
            item.nFormat = column.GetAlign();
            item.nMargin = column.GetMargin();
            if (!row) {
                item.strText = CString(tzbase::Utf8ToWide(column.GetColumnName()));
                item.crFgClr = colour("T1");
                const int width = static_cast<int>(column.GetWidth());
                if (m_pGrid->GetColumnWidth(c) != width) {
                    m_pGrid->SetColumnWidth(c, width);
                    // A width change turns this pass into a full one. The header comes first, so
                    // the data rows after it are all built and stored, and the grid is refreshed
                    // as a whole at the end.
                    reshaped = true;
                }
            } else {
                CQuoteCell cell = CQuoteCell::Build(*row, column, *fmt);
                item.strText = CString(tzbase::Utf8ToWide(cell.text));
                item.crFgClr = colour(cell.colorKey);
            }
            // After a reshape the grid's old cells are no basis for comparison, so everything is
            // stored. Otherwise a cell equal in text, colour, format and margin is left alone.
            const CGridCellBase* now = reshaped ? nullptr : m_pGrid->GetCell(r, c);
            if (now && now->GetText() == item.strText && now->GetTextClr() == item.crFgClr &&
                now->GetFormat() == item.nFormat && now->GetMargin() == item.nMargin)
                continue;
            item.mask |= GVIF_FONT;
            item.lfFont = font;
            m_pGrid->SetItem(&item);
            changed.push_back(c);
        }
        if (m_pGrid->GetRowHeight(r) != kRowHeight) {
            m_pGrid->SetRowHeight(r, kRowHeight);
            reshaped = true;
        }
        if (!changed.empty()) changedCells.emplace_back(r, std::move(changed));
    }
    // Single cells cannot cover a changed shape, so the whole grid is refreshed and the
    // cell-by-cell repaint is skipped.
    if (reshaped) {
        m_pGrid->Refresh();
        return;
    }
    // Only the changed cells are repainted, of rows in view: a row whose first cell (a fixed
    // column's, never scrolled away) is out of view is out of view.
    CRect first;
    for (const auto& [r, changed] : changedCells) {
        if (!m_pGrid->GetCellRect(r, 0, &first)) continue;
        for (int c : changed) m_pGrid->RedrawCell(r, c);
    }
}

void CQuotListWnd::ReSize() {
    if (!m_hWnd) return;
    CRect area;
    GetClientRect(&area);
    // Leaves free the one-pixel frame that OnPaint draws around the window.
    area.DeflateRect(1, 1);
    // If the tabs do not all fit, one scroll button is given a width, on the side where tabs are
    // hidden: the right one when tabs are kept from the left. The other button gets zero width.
    const bool fit = !m_pTab || m_pTab->GetAllTabWidth() < area.Width();
    const int left = !fit && !m_bTabsFromLeft ? kScrollBtnWidth : 0;
    const int right = !fit && m_bTabsFromLeft ? kScrollBtnWidth : 0;
    if (m_pLeftBtn) m_pLeftBtn->MoveWindow(area.left, area.top, left, kTabHeight);
    if (m_pRightBtn) m_pRightBtn->MoveWindow(area.right - right, area.top, right, kTabHeight);
    const CRect tabs(area.left + left, area.top, area.right - right, area.top + kTabHeight);
    if (m_pTab) {
        // Tabs are hidden to suit the new width before the control is moved to it.
        ReSizeTabLRBtn(tabs);
        m_pTab->MoveWindow(&tabs);
    }
    int top = area.top + kTabHeight;
    if (m_pGold) {
        // The panel is positioned even while hidden, but the grid starts below it just when it is
        // shown, so no gap is left otherwise.
        m_pGold->MoveWindow(area.left, top, area.Width(), CUnivGoldIndiInfoWnd::kHeight);
        m_pGold->ShowWindow(m_bShowGold ? SW_SHOW : SW_HIDE);
        if (m_bShowGold) top += CUnivGoldIndiInfoWnd::kHeight;
    }
    if (m_pGrid) m_pGrid->MoveWindow(area.left, top, area.Width(), area.bottom - top);
}

void CQuotListWnd::ReSizeTabLRBtn(const CRect& area) {
    if (!m_pTab) return;
    const int current = m_pTab->GetCurrentItem();
    const int count = m_pTab->GetTabCount();
    const int n = m_pTab->GetAllTabWidth() / kTabWidth;
    // Tabs hidden by an earlier pass are shown again first, so that a wider window gets them back.
    for (int i = 0; i < n && i < count; ++i) m_pTab->SetTabVisable(i, true);
    // Hide from the far end until the rest fits; every tab after that stays.
    for (int k = 0; k < count; ++k) {
        const int i = m_bTabsFromLeft ? count - 1 - k : k;
        // With six tabs of 100 and an area of 450, the visible width goes 600, 500, 400 and the
        // loop stops: tabs 0 to 3 stay when kept from the left, 2 to 5 otherwise. An exact fit
        // still hides one, matching the strict comparison in ReSize.
        if (m_pTab->GetVisableTabWidth() < area.Width()) break;
        m_pTab->SetTabVisable(i, false);
    }
    // The current tab is set again in case the changes of visibility moved it.
    m_pTab->SetCurrentItem(current);
}

// The left button brings back the first tabs and the right one the last. The layout runs again
// just when the side changes.
LRESULT CQuotListWnd::OnSswmSsbuttonexButtonup(WPARAM, LPARAM lParam) {
    bool fromLeft = m_bTabsFromLeft;
    if (lParam == kLeftBtnId)
        fromLeft = true;
    else if (lParam == kRightBtnId)
        fromLeft = false;
    if (fromLeft != m_bTabsFromLeft) {
        m_bTabsFromLeft = fromLeft;
        ReSize();
    }
    return 0;
}

void CQuotListWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    // Size messages can come before the children are made; ReSize tests each pointer for that
    // reason.
    ReSize();
}

BOOL CQuotListWnd::OnEraseBkgnd(CDC*) {
    // OnPaint fills the whole client area, so erasing beforehand would add nothing but flicker.
    return TRUE;
}

void CQuotListWnd::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    // The fills lie over each other: the border colour over everything, the background one pixel
    // further in, then the tab row on top, which leaves a one-pixel frame.
    dc.FillSolidRect(&rc, m_borderColor);
    rc.DeflateRect(1, 1);
    dc.FillSolidRect(&rc, m_bkColor);
    CRect tabs(rc.left, rc.top, rc.right, rc.top + kTabHeight);
    dc.FillSolidRect(&tabs, m_tabRowColor);
}

LRESULT CQuotListWnd::OnQuotesWaiting(WPARAM, LPARAM) {
    // Hidden, the answers wait for the timer as before.
    if (IsWindowVisible()) RedrawGrid();
    return 0;
}

void CQuotListWnd::OnTimer(UINT_PTR nIDEvent) {
    // A hidden window does not merge. The store keeps the latest answer of each request, so the
    // first tick after the window is shown again catches up.
    if (nIDEvent == kTimer && IsWindowVisible()) RedrawGrid();
    CWnd::OnTimer(nIDEvent);
}

// Turns a grid row into an object id. Returns 0 on success, -1 for a negative row, -3 without a
// model and -2 for the header or a row past the end. With five objects, rows 1 to 5 are valid and
// row 5 reads index 4.
int CQuotListWnd::ObjOfRow(int row, std::string& objId) const {
    if (row < 0) return -1;
    if (!m_exchange) return -3;
    if (row == 0 || row > static_cast<int>(m_exchange->m_objs.size())) return -2;
    objId = m_exchange->GetObj(static_cast<unsigned>(row - 1));
    return 0;
}

LRESULT CQuotListWnd::OnSswmGridctrlClickoncell(WPARAM wParam, LPARAM) {
    int row = GridParamRow(wParam);
    if (GridParamCol(wParam) < 0) return -1;
    std::string obj;
    int rc = ObjOfRow(row, obj);
    if (rc == 0) SetCurObj(obj);
    return rc;
}

LRESULT CQuotListWnd::OnSswmGridctrlKeydown(WPARAM wParam, LPARAM) {
    std::string obj;
    // Here wParam is the row itself, not a packed row and column as in the click messages.
    int rc = ObjOfRow(static_cast<int>(wParam), obj);
    if (rc == 0) SetCurObj(obj);
    return rc;
}

LRESULT CQuotListWnd::OnSswmGridctrlDblclkoncell(WPARAM wParam, LPARAM) {
    if (GridParamCol(wParam) < 0) return -1;
    return OpenRow(GridParamRow(wParam));
}

BOOL CQuotListWnd::PreTranslateMessage(MSG* pMsg) {
    // The main window would take Enter as its (empty) default button before the grid saw it.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && m_pGrid &&
        m_pGrid->GetSafeHwnd() && pMsg->hwnd == m_pGrid->GetSafeHwnd()) {
        const CCellID focus = m_pGrid->GetFocusCell();
        if (focus.IsValid()) OpenRow(focus.row);
        // The key is taken even when no cell has the focus, so that Enter in the grid does not go
        // on to the main window.
        return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

int CQuotListWnd::OpenRow(int row) {
    std::string obj;
    const int rc = ObjOfRow(row, obj);
    if (rc != 0 || obj.empty()) return rc;
    CStepManager* steps = AfxGetStepManager();
    // Starts from a copy of the current step, so the detail page's chart settings are set
    // explicitly; values from an earlier visit would otherwise carry over.
    STEP_CONF step = steps->GetCurrentStep();
    step.m_PageType = PAGE_CONTRACT_DETAIL;
    step.m_ContractDetailsSC.bIsKLineWnd = false;
    step.m_ContractDetailsSC.emKlineCycle = 0;
    step.m_strContract = CString(tzbase::Utf8ToWide(obj));
    steps->GoStep(step);
    return 0;
}

LRESULT CQuotListWnd::OnSswmGridctrlClickupfixrow(WPARAM, LPARAM lParam) {
    const int col = static_cast<int>(lParam);
    if (!m_exchange || col < 0 || col >= m_layout.GetSize()) return 0;
    // Must precede the reading of the sort mode below, which is the mode this call leaves on the
    // column.
    m_layout.SetSortColumn(col);
    m_bLayoutDirty = true;  // every row is built again, whatever the merge below took
    // The rows are sorted by the values they are about to show: the answers still waiting for
    // the second's merge are taken first.
    m_exchange->UpdateData();
    const CGridColumn& column = *m_layout[col];
    const int mode = static_cast<int>(column.GetSortMode());
    // Mode 0, or a column without fields, goes back to the order of adding through the Index
    // value; any other mode sorts by the column's first field.
    if (mode != 0 && column.GetFieldSize() > 0)
        m_exchange->Sort(column.GetField(0).field, mode);
    else
        m_exchange->Sort("Index", 0);
    RedrawGrid();
    // The header click selected the column; the contract chosen stays selected, on its new row.
    SelectCurrentRow();
    return 0;
}

// Selects the chosen contract's row without calling SetCurObj: the contract has not changed, just
// its place, so the step and other windows need no update. Returns false if none is chosen or the
// list does not hold it.
bool CQuotListWnd::SelectCurrentRow() {
    if (!m_pGrid || !m_pGrid->GetSafeHwnd() || !m_exchange) return false;
    const std::string cur = TzGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurObjID());
    if (cur.empty()) return false;
    for (unsigned i = 0;; ++i) {
        const std::string obj = m_exchange->GetObj(i);
        if (obj.empty()) return false;
        if (!SameId(obj, cur)) continue;
        const int row = static_cast<int>(i) + 1;
        m_pGrid->SetSelectedRange(row, 0, row, m_pGrid->GetColumnCount() - 1);
        SetGridFocusRow(row);
        return true;
    }
}

LRESULT CQuotListWnd::OnSswmGrdictrlOndrop(WPARAM wParam, LPARAM lParam) {
    const int from = static_cast<int>(wParam), to = static_cast<int>(lParam);
    if (from >= 0 && from < m_layout.GetSize() && to >= 0 && to < m_layout.GetSize())
        m_layout.Swap(from, to);
    // Set even when the drop was out of range, so the next redraw writes all cells again in the
    // order the layout holds.
    m_bLayoutDirty = true;
    return 0;
}

LRESULT CQuotListWnd::OnSswmGridctrlResizecol(WPARAM wParam, LPARAM lParam) {
    const int col = static_cast<int>(wParam);
    // The width is kept in the layout because RedrawGrid compares the grid with it and would
    // otherwise put the old width back.
    if (col >= 0 && col < m_layout.GetSize() && lParam > 0)
        m_layout[col]->SetWidth(static_cast<uint32_t>(lParam));
    m_bLayoutDirty = true;
    return 0;
}
