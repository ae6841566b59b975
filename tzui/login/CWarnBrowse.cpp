/*
 * Runs the two pages of price warnings, the user's own and the fired ones, as grids rebuilt in
 * full from the UI data store. UpdateWarnList and UpdateWarnResult first copy the store's records
 * into row texts and then fill the grid. Clicks travel the other way: a grid row is mapped back to
 * a contract code by its position in the store's list, and the change is requested from the store.
 * Column numbers tie the parts together, since headers, cell filling, click handling and the
 * reading back of values for the settings dialog all rely on the same order.
 */
#include "CWarnBrowse.h"

#include "CWarningWnd.h"
#include <ReadableColour.h>

#include <CDataStorage.h>
#include <CGridCellButton.h>
#include <CTZMessageBox.h>
#include <CWidgetSkin.h>
#include <TzCfg.h>
#include <WidgetMessages.h>
#include <XXXMS_MEMDC.h>

#include <tzbase/CodePage.h>
#include <tzwin/CPaintDC.h>
#include <tzwin/ResourceScope.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

IMPLEMENT_DYNAMIC(CWarnBrowse, CWnd)

BEGIN_MESSAGE_MAP(CWarnBrowse, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
ON_MESSAGE(SSWM_CUSTOMTAB_CLICK, &CWarnBrowse::OnTabClick)
ON_MESSAGE(SSWM_SSBUTTONEX_BUTTONDOWN, &CWarnBrowse::OnButtonDown)
ON_MESSAGE(SSWM_GRIDCTRL_CLICKONCELL, &CWarnBrowse::OnGridClick)
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kBand = 0xF2EFED;
constexpr COLORREF kInactive = 0x8E8E8E;
// The index is the column number that UpdateWarnList fills, OnGridClick tests (8 to 10) and
// ModifyWarn reads (2 to 7), so a moved column must move in all of them. The last two headers are
// blank because "操作" heads all three button columns.
const wchar_t* const kListHeaders[11] = {L"合约",   L"最新价", L"价格涨到", L"价格跌到",
                                         L"日涨幅", L"日跌幅", L"涨停",     L"跌停",
                                         L"操作",   L"",       L""};
// The three button columns are wide enough for their two-character captions to stand 8 pixels
// clear of the buttons' borders; the other columns give up what that takes. All together they
// leave room for the vertical scroll bar, so that a long list never scrolls sideways.
constexpr int kListWidths[11] = {80, 72, 72, 72, 56, 56, 44, 44, 52, 52, 52};
constexpr COLORREF kRow = 0xFFFFFF;
constexpr COLORREF kDarkText = 0x0A0A0A;
const wchar_t* const kResultHeaders[3] = {L"合约", L"预警时间", L"预警原因"};

// Cuts at the last dot only: "a.b.c" gives "a.b", and a key without a dot comes back whole. The
// result is for display; requests to the store need the full code.
std::string ShortCode(const std::string& key) {
    const size_t dot = key.rfind('.');
    return dot == std::string::npos ? key : key.substr(0, dot);
}

CString Wide(const std::string& utf8) {
    return CString(tzbase::Utf8ToWide(utf8).c_str());
}

// The format must take exactly one double. "%.2f%%" turns 3.5 into "3.50%".
CString Number(const wchar_t* format, double v) {
    CString s;
    s.Format(format, v);
    return s;
}

// The skin's text keys are meant for dark windows; on these white rows a key that would not read
// gives way to dark text (and the rise and fall colours to their deeper shades).
COLORREF OnRow(const char* key, COLORREF instead) {
    return ReadableOn(CWidgetSkin::SkinColor(key, instead), kRow, instead);
}

// A page is rebuilt on every quote notification: the rows the user scrolled to stay in view.
void KeepTopRow(CGridCtrlEx& grid, int top) {
    const int rows = grid.GetRowCount();
    // A list that stood at its first data row, or that now has only its header, needs no
    // scrolling.
    if (top <= grid.GetFixedRowCount() || rows <= grid.GetFixedRowCount()) return;
    // Going to the end first lets the second call reach the wanted row from below, so that it
    // lands at the top edge of the view, not the bottom. If the list shrank, the last row stands
    // in: top 12 with 8 rows left gives row 7.
    grid.EnsureVisible(rows - 1, 0);
    grid.EnsureVisible(std::min(top, rows - 1), 0);
}

void SetUpGrid(CGridCtrlEx& grid) {
    grid.SetGridLineColor(0xF0F0F0);
    grid.SetSelectColor(CWidgetSkin::SkinColor("bg3", 0xFBEEE2));
    grid.SetFixedRowCount(1);
    // Both alternating row colours are kRow because OnRow checks text colours for contrast against
    // kRow; a different row colour here would make that check meaningless.
    grid.SetTextBkColor1(kRow);
    grid.SetTextBkColor2(kRow);
    grid.EnableHover(TRUE);
    grid.SetHoverColor(0xFFF6F2);
    grid.SetGridLines(1);
    grid.SetGridLinesCustom(1);
}

}  // namespace

CWarnBrowse::CWarnBrowse() = default;

CWarnBrowse::~CWarnBrowse() {
    // The window has to go while the object is still a CWarnBrowse, so that WM_DESTROY reaches
    // this class's OnDestroy.
    if (m_hWnd) DestroyWindow();
}

// The rectangle is empty because OnCreate gives the window its first size once the children exist.
BOOL CWarnBrowse::Create(CWnd* pParent, UINT nID) {
    return CWnd::Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(), pParent,
                        nID);
}

// Null for an unknown id, and also for a known one before OnCreate or after OnDestroy.
CTZButton* CWarnBrowse::GetButton(UINT id) {
    return id == kAdd         ? m_add.get()
           : id == kDeleteAll ? m_deleteAll.get()
           : id == kClear     ? m_clear.get()
                              : nullptr;
}

int CWarnBrowse::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    // Window ids simply count up from 1000 and are not the enum values: the add button has window
    // id 1003 but index kAdd, 1004. OnButtonDown compares with the enum values, so each SetIndex
    // call matters.
    UINT id = 1000;
    m_list = std::make_unique<CGridCtrlEx>();
    m_list->Create(CRect(), this, id++);
    m_list->SetIndex(kListGrid);
    SetUpGrid(*m_list);
    m_results = std::make_unique<CGridCtrlEx>();
    m_results->Create(CRect(), this, id++);
    m_results->SetIndex(kResultGrid);
    SetUpGrid(*m_results);

    m_tab = std::make_unique<CSSCustomTab>(this);
    m_tab->Create(CRect(), this, id++);
    m_tab->SetIndex(kTab);
    m_tab->SetTabWidth(100);
    m_tab->SetTabGap(1);
    m_tab->AddTab(L"我的预警", 1, 1);
    m_tab->AddTab(L"预警结果", 1, 1);
    m_tab->SetCurrentItem(0);
    m_tab->setBackgroundClr(kBand);
    m_tab->SetNormalClr(kBand);
    m_tab->SetHorverClr(kBand);
    m_tab->SetClickClr(0xFFFFFF);
    m_tab->SetTextNormalClr(0);
    m_tab->SetTextClickClr(0);
    m_tab->SetClickTabBorderStyle(ClickTabStyleNoBottom);
    m_tab->SetClickTabBorderColor(0xE6DCD8);

    // Captures id by reference, so each button made takes the next window id.
    auto button = [&](UINT index, const wchar_t* text) {
        auto b = std::make_unique<CTZButton>();
        b->Create(text, WS_CHILD | WS_VISIBLE, CRect(), this, id++);
        b->SetIndex(static_cast<int>(index));
        b->SetBackColor(0xD0CCCA);
        b->SetPureButton(true, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xCCCCCC);
        b->SetCornorSize(2);
        b->SetBorder(1, 0x9C9997);
        b->SetPureTextColor(OnRow("T4", 0x333333));
        return b;
    };
    m_add = button(kAdd, L"新增");
    m_deleteAll = button(kDeleteAll, L"全部删除");
    m_clear = button(kClear, L"清空预警");
    m_clear->ShowWindow(SW_HIDE);
    // Comes after all children are made, because the WM_SIZE it causes lays them out in OnSize. At
    // 690 pixels the grids are 691 wide, against list columns of 652 in total.
    SetWindowPos((const CWnd*)nullptr, 0, 0, 690, 232, SWP_NOMOVE | SWP_NOZORDER);
    // Applies the page held in m_bShowList, which a ShowPage call made before creation may have
    // changed.
    ShowPage(m_bShowList);
    return 0;
}

void CWarnBrowse::ShowPage(bool list) {
    // Stored before the window check, so that a page chosen while there are no windows is kept for
    // OnCreate.
    m_bShowList.exchange(list);
    if (!m_tab) return;
    m_tab->SetCurrentItem(list ? 0 : 1);
    m_list->ShowWindow(list ? SW_SHOW : SW_HIDE);
    m_add->ShowWindow(list ? SW_SHOW : SW_HIDE);
    m_deleteAll->ShowWindow(list ? SW_SHOW : SW_HIDE);
    m_results->ShowWindow(list ? SW_HIDE : SW_SHOW);
    m_clear->ShowWindow(list ? SW_HIDE : SW_SHOW);
    Invalidate();
}

void CWarnBrowse::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    // WM_SIZE can arrive before OnCreate has made the children; the tab strip stands for all of
    // them here.
    if (!m_tab) return;
    CRect rc;
    GetClientRect(&rc);
    // Starting at -1 pushes the left and top edge lines out of view. The 200 pixels left free hold
    // the buttons, and the strip ends at y 29, where the grids begin.
    m_tab->MoveWindow(rc.left - 1, rc.top - 1, rc.Width() - 200, 30);
    // The captions stand 10 pixels clear of the buttons' borders; the buttons keep their gap of
    // 10 and the right margin of 10.
    m_add->MoveWindow(rc.right - 132, rc.top + 5, 44, 22);
    m_deleteAll->MoveWindow(rc.right - 78, rc.top + 5, 68, 22);
    // Shares its place with the delete-all button; ShowPage shows only one of the two at a time.
    m_clear->MoveWindow(rc.right - 78, rc.top + 5, 68, 22);
    for (CGridCtrlEx* grid : {m_list.get(), m_results.get()}) {
        grid->MoveWindow(rc.left - 1, rc.top + 29, rc.Width() + 1, rc.Height() - 29);
        grid->Refresh();
    }
}

// OnEraseBkgnd erases nothing, so the band and the bottom line together must cover the whole
// client area.
void CWarnBrowse::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    XXXMS_MEMDC mem(&dc, &rc);
    CRect band = rc;
    band.bottom -= 1;
    mem.FillSolidRect(&band, kBand);
    CRect line(rc.left, rc.bottom - 1, rc.right, rc.bottom);
    mem.FillSolidRect(&line, RGB(0xC4, 0xC7, 0xCC));
}

void CWarnBrowse::OnDestroy() {
    CWnd::OnDestroy();
    // RunSetting may still be inside DoModal with the dialog on its stack, so the dialog is told
    // to close before the browser's children go.
    if (m_pSettingWnd && m_pSettingWnd->m_hWnd) m_pSettingWnd->SendMessage(WM_CLOSE);
    // Each window is destroyed before its object is freed. The pointers left null make later
    // UpdateWarnList, UpdateWarnResult and OnSize calls return early.
    for (auto* grid : {&m_list, &m_results}) {
        if (*grid && (*grid)->m_hWnd) (*grid)->DestroyWindow();
        grid->reset();
    }
    if (m_tab && m_tab->m_hWnd) m_tab->DestroyWindow();
    m_tab.reset();
    for (auto* b : {&m_add, &m_deleteAll, &m_clear}) {
        if (*b && (*b)->m_hWnd) (*b)->DestroyWindow();
        b->reset();
    }
    m_ListRows.clear();
    m_ResultRows.clear();
}

// ---- the pages ------------------------------------------------------------------------------

COLORREF CWarnBrowse::GetPriceColor(const std::string& code) {
    auto contract = CDataStorage::GetInstance()->GetContract(code);
    // An unknown contract counts as unchanged and gets the neutral colour. Rises are red and falls
    // green, as is usual on Chinese markets.
    const double change = contract ? contract->PeekDyna().Change : 0;
    if (change > 0) return OnRow("T3", RGB(214, 32, 32));
    if (change < 0) return OnRow("T2", RGB(0, 128, 56));
    return OnRow("T1", kDarkText);
}

std::string CWarnBrowse::FormatWarnTime(const std::string& stamp) {
    // The digit test takes unsigned char because isdigit is undefined for negative values, which
    // bytes above 0x7F would be with a signed char.
    if (stamp.size() != 14 ||
        !std::all_of(stamp.begin(), stamp.end(), [](unsigned char c) { return std::isdigit(c); }))
        return stamp;
    return stamp.substr(0, 4) + "-" + stamp.substr(4, 2) + "-" + stamp.substr(6, 2) + " " +
           stamp.substr(8, 2) + ":" + stamp.substr(10, 2) + ":" + stamp.substr(12, 2);
}

void CWarnBrowse::UpdateWarnList() {
    // Notifications may come while there is no window; the next call after creation rebuilds
    // everything anyway.
    if (!m_list || !m_list->m_hWnd) return;
    CDataStorage* store = CDataStorage::GetInstance();
    auto contracts = store->GetContractsMap();
    m_ListRows.clear();
    for (const auto& w : store->GetWarnInfosVec()) {
        WarnListRow row;
        row.active = w->IsActive;
        row.texts[0] = Wide(ShortCode(w->ContractCode));
        auto it = contracts.find(w->ContractCode);
        // The price cell stays empty for a contract the store does not know. Otherwise it shows
        // the price held at this moment, and the quote requested here can only show in a later
        // rebuild.
        if (it != contracts.end()) {
            store->ReqDyna(w->ContractCode);
            row.texts[1] = Number(L"%.2f", it->second->PeekDyna().LastPrice);
        }
        // "-" means the condition is off. ModifyWarn reads these cells back, so this mark, the
        // number format and the "否" below must stay in step with it.
        row.texts[2] = w->UpPriceOn ? Number(L"%.2f", w->UpPrice) : CString(L"-");
        row.texts[3] = w->DownPriceOn ? Number(L"%.2f", w->DownPrice) : CString(L"-");
        row.texts[4] = w->RiseRatioOn ? Number(L"%.2f%%", w->RiseRatio) : CString(L"-");
        row.texts[5] = w->FallRatioOn ? Number(L"%.2f%%", w->FallRatio) : CString(L"-");
        row.texts[6] = w->LimitUpOn ? L"是" : L"否";
        row.texts[7] = w->LimitDownOn ? L"是" : L"否";
        row.texts[8] = L"修改";
        row.texts[9] = L"删除";
        // The caption names the action, not the state: an active warning offers "禁用".
        row.texts[10] = w->IsActive ? L"禁用" : L"启用";
        m_ListRows.push_back(row);
    }
    // Fetched again for the full codes, since the rows keep only the shortened ones. The size
    // check below covers a list that is shorter than the rows.
    auto vec = store->GetWarnInfosVec();
    // Must be read before DeleteAllItems, which discards the scroll position that KeepTopRow
    // restores.
    const int top = m_list->GetTopRow();
    m_list->DeleteAllItems();
    m_list->SetColumnCount(11);
    m_list->SetRowCount(static_cast<int>(m_ListRows.size()) + 1);
    m_list->SetFixedRowCount(1);
    const COLORREF text = OnRow("T1", kDarkText);
    const COLORREF caption = OnRow("T4", 0x333333);
    const UINT centre = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    for (int c = 0; c < 11; ++c) {
        m_list->SetItemText(0, c, kListHeaders[c]);
        m_list->SetItemFgColour(0, c, text);
        m_list->SetItemFormat(0, c, centre);
        m_list->SetColumnWidth(c, kListWidths[c]);
    }
    for (size_t r = 0; r < m_ListRows.size(); ++r) {
        const int row = static_cast<int>(r) + 1;
        const WarnListRow& data = m_ListRows[r];
        for (int c = 0; c < 11; ++c) {
            // A switched-off warning is grey in all its cells, price included; only an active one
            // gets the rise or fall colour.
            COLORREF colour = data.active ? text : kInactive;
            if (c == 1 && data.active && r < vec.size())
                colour = GetPriceColor(vec[r]->ContractCode);
            if (c >= 8) {
                // The cell type is set first, so that GetCell returns a button cell and the text,
                // colour and format below go to the new cell.
                m_list->SetCellType(row, c, RUNTIME_CLASS(CGridCellButton));
                if (auto* cell = dynamic_cast<CGridCellButton*>(m_list->GetCell(row, c))) {
                    cell->SetGridCellButtonText(data.texts[c]);
                    cell->m_clrBtnText = caption;
                    cell->m_pOwner = this;
                }
            }
            m_list->SetItemText(row, c, data.texts[c]);
            m_list->SetItemFgColour(row, c, colour);
            m_list->SetItemFormat(row, c, centre);
        }
        m_list->SetRowHeight(row, 28);
    }
    m_list->SetRowHeight(0, 32);
    KeepTopRow(*m_list, top);
    m_list->Refresh();
}

void CWarnBrowse::UpdateWarnResult() {
    if (!m_results || !m_results->m_hWnd) return;
    m_ResultRows.clear();
    for (const auto& w : CDataStorage::GetInstance()->GetWarnResultInfosVec()) {
        WarnResultRow row;
        // The contract code is UTF-8, while the time and the reason are GBK, hence the two
        // conversions.
        row.texts[0] = Wide(ShortCode(w->ContractCode));
        row.texts[1] = CString(TzCfg::GBKtoUNICODE(FormatWarnTime(w->WarningTime)).c_str());
        row.texts[2] = CString(TzCfg::GBKtoUNICODE(w->WarningReason).c_str());
        m_ResultRows.push_back(row);
    }
    const int top = m_results->GetTopRow();
    m_results->DeleteAllItems();
    m_results->SetColumnCount(3);
    m_results->SetRowCount(static_cast<int>(m_ResultRows.size()) + 1);
    m_results->SetFixedRowCount(1);
    const UINT middle = DT_VCENTER | DT_SINGLELINE;
    for (int c = 0; c < 3; ++c) {
        m_results->SetItemText(0, c, kResultHeaders[c]);
        m_results->SetItemFgColour(0, c, kDarkText);
        m_results->SetItemFormat(0, c, (c == 0 ? DT_CENTER : DT_LEFT) | middle);
        m_results->SetColumnWidth(c, c == 2 ? 300 : 150);
    }
    for (size_t r = 0; r < m_ResultRows.size(); ++r) {
        const int row = static_cast<int>(r) + 1;
        for (int c = 0; c < 3; ++c) {
            m_results->SetItemText(row, c, m_ResultRows[r].texts[c]);
            m_results->SetItemFgColour(row, c, kDarkText);
            m_results->SetItemFormat(row, c, (c == 0 ? DT_CENTER : DT_LEFT) | middle);
        }
        m_results->SetRowHeight(row, 28);
    }
    m_results->SetRowHeight(0, 32);
    KeepTopRow(*m_results, top);
    m_results->Refresh();
}

// ---- input ---------------------------------------------------------------------------------

LRESULT CWarnBrowse::OnTabClick(WPARAM, LPARAM) {
    CDataStorage* store = CDataStorage::GetInstance();
    // The page is taken from the strip itself, not from the message. It shows at once with the
    // rows it has, and the answer to the request refreshes it later.
    const int tab = m_tab->GetCurrentItem();
    if (tab == 1) {
        store->ReqWarningResultDatas();
        ShowPage(false);
    } else if (tab == 0) {
        store->ReqWarningListDatas();
        ShowPage(true);
    }
    return 0;
}

void CWarnBrowse::RunSetting(bool modify, const tzui_data::TWarningInfo& info) {
    // The dialog template is looked up in the module whose scope is active during construction, so
    // this must stand before the dialog.
    tzwin::ResourceScope scope("tzui");
    CWarningWnd dlg(CWarningWnd::kSettingTemplate, modify ? this : nullptr);
    // Valid only while DoModal runs: OnDestroy uses it to close the dialog, and it is cleared
    // below because the dialog ends with this function.
    m_pSettingWnd = &dlg;
    dlg.SetTitleText(L"预警条件设置");
    dlg.m_bModify = modify;
    dlg.SetWarnInfo(info);
    dlg.DoModal();
    m_pSettingWnd = nullptr;
}

LRESULT CWarnBrowse::OnButtonDown(WPARAM, LPARAM lParam) {
    CDataStorage* store = CDataStorage::GetInstance();
    switch (static_cast<UINT>(lParam)) {
        case kAdd:
            if (store->IsLogin(true)) RunSetting(false, tzui_data::TWarningInfo());
            break;
        case kDeleteAll:
            // With no warnings the question is not asked at all; only the answer 1 goes on to
            // delete.
            if (!store->GetWarnInfosVec().empty() &&
                CTZMessageBox(this, L"是否删除所有合约的预警设置？", L"提示", 49) == 1)
                store->WarningDeleteAll();
            break;
        // Row 1 is deleted repeatedly because the rows below move up. With 3 results the count
        // goes 4, 3, 2, 1 and the header remains.
        case kClear:
            while (m_results->GetRowCount() > 1) m_results->DeleteRow(1);
            m_results->Invalidate();
            if (store->IsLogin(true)) store->WaringClearHistory();
            break;
        default:
            break;
    }
    return 0;
}

// Row 0 is the header, so row 1 is the first warning. With 3 warnings, rows 1 to 3 give a code and
// 0, -1 or 4 an empty string. This relies on the store keeping the order that UpdateWarnList last
// drew.
std::string CWarnBrowse::CodeOfRow(int row) {
    auto vec = CDataStorage::GetInstance()->GetWarnInfosVec();
    if (row < 1 || row > static_cast<int>(vec.size())) return std::string();
    return vec[static_cast<size_t>(row - 1)]->ContractCode;
}

// Serves both grids without asking which one sent the click: the result grid has columns 0 to 2
// only, so it never matches the button columns 8 to 10.
LRESULT CWarnBrowse::OnGridClick(WPARAM wParam, LPARAM) {
    const int row = GridParamRow(wParam);
    const int col = static_cast<short>(HIWORD(wParam));
    if (row < 1) return 0;
    const std::string code = CodeOfRow(row);
    CDataStorage* store = CDataStorage::GetInstance();
    if (col == 8) {
        // ModifyWarn takes no row; it asks the list for the last clicked one.
        if (store->IsLogin(true)) ModifyWarn();
    } else if (col == 9) {
        CString question;
        question.Format(L"是否删除%s的预警设置？", Wide(ShortCode(code)).GetString());
        if (CTZMessageBox(this, question, L"提示", 49) == 1) store->WarningDelete(code);
    } else if (col == 10) {
        bool active = true;
        for (const auto& w : store->GetWarnInfosVec())
            if (w->ContractCode == code) {
                active = w->IsActive;
                break;
            }
        // Passes the present state, not the wanted one: a row showing "禁用" sends true.
        store->WarningDisable(code, active);
    }
    return 0;
}

// Builds the dialog's input from the cell texts, so prices and ratios arrive with the two decimals
// shown.
void CWarnBrowse::ModifyWarn() {
    tzui_data::TWarningInfo info;
    const int row = m_list->GetLastClickRow();
    info.ContractCode = CodeOfRow(row);
    auto number = [&](int col, bool& on, double& value) {
        const CString text = m_list->GetItemText(row, col);
        on = text != L"-";
        // atof stops at the first character that is not part of a number, so "3.50%" gives 3.5.
        value = on ? std::atof(TzCfg::UNICODEtoGBK(text.GetString()).c_str()) : 0;
    };
    number(2, info.UpPriceOn, info.UpPrice);
    number(3, info.DownPriceOn, info.DownPrice);
    number(4, info.RiseRatioOn, info.RiseRatio);
    number(5, info.FallRatioOn, info.FallRatio);
    info.LimitUpOn = m_list->GetItemText(row, 6) != L"否";
    info.LimitDownOn = m_list->GetItemText(row, 7) != L"否";
    // The list has no column for the frequency: it comes from the stored warning, so that saving
    // a modified "只此一次" warning does not turn it into a daily one.
    for (const auto& w : CDataStorage::GetInstance()->GetWarnInfosVec())
        if (w->ContractCode == info.ContractCode) info.OnlyOnce = w->OnlyOnce;
    RunSetting(true, info);
}
