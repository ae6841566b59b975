/*
 * Hosts a K-line chart and a minute chart in the same area and shows one of them according to a
 * cycle number: 0 and 1 for the minute chart, 2 to 16 for the K-line chart. Tabs, the minute menu,
 * keys and commands do not switch charts themselves. They push a step through PushCycle, and the
 * step manager's WM_STEP_CHANGED leads to RefreshWindow and ShowCurrentWindow, which update the
 * charts and m_nCycle. The current step is thus the shared record of contract and cycle, and
 * m_strContract is a copy of it that may lag behind.
 */
#include "CKLineMainWnd.h"

#include "CCmdCenter.h"
#include "CImageOpt.h"
#include "CSSCustomTab.h"
#include "CTZButton.h"
#include "CWidgetSkin.h"
#include "WidgetMessages.h"
#include "CStepManager.h"
#include "CUrlParameter.h"
#include "ChartColors.h"
#include "ChartObjId.h"
#include "TzCfg.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"
#include "TzUiMessages.h"

#include <tzbase/CodePage.h>

namespace {

// A row is found by its position, which is the cycle number. The tab order, the minute menu and
// the literals 2, 7, 8 and 16 used below depend on that order, so a row cannot be inserted or
// moved alone. A null menu means that no menu command selects the cycle.
struct CycleRow {
    const char* key;
    const char* menu;
    int period;
};

// Cycles 0 to 16: the period key, the menu command and the PeriodType.
const CycleRow kCycles[] = {
    {"", "menuitem_analyze_timeShare", 0},
    {"", nullptr, 0},
    {"klinepreiod_day", "menuitem_analyze_klineDay", 9},
    {"klinepreiod_week", "menuitem_analyze_klineWeek", 10},
    {"klinepreiod_month", "menuitem_analyze_klineMonth", 11},
    {"klinepreiod_quarter", "menuitem_analyze_klineSesaon", 12},
    {"klinepreiod_harfyear", "menuitem_analyze_klineHalfYear", 13},
    {"klinepreiod_year", "menuitem_analyze_klineYear", 14},
    {"klinepreiod_min1", "menuitem_analyze_1Min", 1},
    {"klinepreiod_min3", "menuitem_analyze_3Min", 15},
    {"klinepreiod_min5", "menuitem_analyze_5Min", 2},
    {"klinepreiod_min15", "menuitem_analyze_15Min", 3},
    {"klinepreiod_min30", "menuitem_analyze_30Min", 4},
    {"klinepreiod_min60", "menuitem_analyze_60Min", 5},
    {"klinepreiod_min120", "menuitem_analyze_120Min", 6},
    {"klinepreiod_min180", "menuitem_analyze_180Min", 7},
    {"klinepreiod_min240", "menuitem_analyze_240Min", 8},
};
constexpr int kCycleCount = sizeof(kCycles) / sizeof(kCycles[0]);

void SendCmd(std::string cmd) {
    CCmdCenter::getInstance()->SendCmdToWnd(cmd);
}

}  // namespace

BEGIN_MESSAGE_MAP(CKLineMainWnd, CWnd)
ON_MESSAGE(SSWM_CUSTOMTAB_CLICK, &CKLineMainWnd::onNotifyPeroidTableMessage)
ON_MESSAGE(SSWM_SSBUTTONEX_BUTTONUP, &CKLineMainWnd::OnTitleButtonDown)
ON_MESSAGE(WM_STEP_CHANGED, &CKLineMainWnd::OnStepManager)
END_MESSAGE_MAP()

CKLineMainWnd::CKLineMainWnd(const std::string& contract, IMarketDataSource* source)
    : m_source(source), m_strContract(contract) {}

// The command name stays registered until here, later than OnDestroy, so a command can still
// arrive when the charts are already gone; the null checks on m_pKline and m_pMin cover that time.
// A failed registration is not undone, as the name then belongs to someone else.
CKLineMainWnd::~CKLineMainWnd() {
    if (m_bRegistered) CCmdCenter::getInstance()->UnRegister("klineMainWnd");
}

std::string CKLineMainWnd::SetStrPreiodFromInt(int cycle) {
    return cycle >= 0 && cycle < kCycleCount ? kCycles[cycle].key : "";
}

// Cycle numbers and period numbers run in different orders: cycle 2 gives 9, cycle 8 gives 1 and
// cycle 9 gives 15. The minute-chart cycles and numbers outside the table give 0.
int CKLineMainWnd::PeriodOfCycle(int cycle) {
    return cycle >= 2 && cycle < kCycleCount ? kCycles[cycle].period : 0;
}

// Appends to out without clearing it. Empty pieces are kept, so splitting "a,,b" at "," adds "a",
// "" and "b", and an empty text adds one empty piece.
void CKLineMainWnd::StrSplit(const std::string& sep, const std::string& text,
                             std::vector<std::string>& out) {
    // An empty separator would be found at every position without moving from forward, and the
    // loop below would never end.
    if (sep.empty()) {
        out.push_back(text);
        return;
    }
    size_t from = 0;
    for (;;) {
        const size_t at = text.find(sep, from);
        if (at == std::string::npos) {
            out.push_back(text.substr(from));
            return;
        }
        out.push_back(text.substr(from, at - from));
        from = at + sep.size();
    }
}

// Both charts are created without WS_VISIBLE; ShowCurrentWindow later shows the one the step asks
// for. Returning -1 makes Windows abandon the creation.
int CKLineMainWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    SetWindowText(L"CKLineMainWnd");
    AfxGetStepManager()->AddHwnd(GetSafeHwnd());
    m_pKline = std::make_unique<CKLineWnd>(0, m_source);
    m_pKline->Create(nullptr, L"", WS_CHILD | WS_CLIPCHILDREN, CRect(), this, 1000);
    m_pMin = std::make_unique<CQuoteMinLineWnd>(m_source);
    m_pMin->Create(nullptr, L"", WS_CHILD, CRect(), this, 1001);
    CreateControls();
    // Registered last, so that a command finds the charts and controls already built. The result
    // is kept because the name may be taken.
    m_bRegistered = CCmdCenter::getInstance()->Register(
        "klineMainWnd", [this](std::string target, std::string params) {
            return GetMessageFromCenter(target, params);
        });
    return 0;
}

// The window leaves the step manager first, so no step change arrives while the children are being
// taken down. Each child's window is destroyed before its C++ object is released.
void CKLineMainWnd::OnDestroy() {
    AfxGetStepManager()->RemoveHwnd(GetSafeHwnd());
    if (m_pKline && m_pKline->GetSafeHwnd()) m_pKline->DestroyWindow();
    m_pKline.reset();
    if (m_pMin && m_pMin->GetSafeHwnd()) m_pMin->DestroyWindow();
    m_pMin.reset();
    for (CWnd* w : std::initializer_list<CWnd*>{m_pTab.get(), m_pF10Btn.get(), m_pMinBtn.get()})
        if (w && w->GetSafeHwnd()) w->DestroyWindow();
    m_pTab.reset();
    m_pF10Btn.reset();
    m_pMinBtn.reset();
    // The buttons were given these image pointers, so the images are freed only after the buttons
    // are gone.
    for (Gdiplus::Image* img : m_images) CImageOpt::DelImage(img);
    m_images.clear();
    CWnd::OnDestroy();
}

// Both charts get the same rectangle, the hidden one too, so a switch needs no new layout. In a
// client 800 pixels wide the inner area runs from 1 to 799, the F10 button from 759 to 789, and
// the charts start at y = 39.
void CKLineMainWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    CRect inner;
    GetClientRect(&inner);
    inner.DeflateRect(1, 1);
    CRect tab(inner.left + 10, inner.top + 9, inner.left + 10, inner.top + 29);
    if (m_pTab && m_pTab->GetSafeHwnd()) {
        // The strip is as wide as its tabs need, and the minute button is placed 4 pixels after
        // it, so the strip has to be measured first.
        tab.right = tab.left + m_pTab->GetAllTabWidth();
        m_pTab->MoveWindow(&tab, TRUE);
    }
    if (m_pF10Btn && m_pF10Btn->GetSafeHwnd())
        m_pF10Btn->MoveWindow(inner.right - 40, inner.top + 9, 30, 18);
    if (m_pMinBtn && m_pMinBtn->GetSafeHwnd())
        m_pMinBtn->MoveWindow(tab.right + 4, inner.top + 9, 55, 20);
    const int top = inner.top + 38;
    if (m_pKline && m_pKline->GetSafeHwnd())
        m_pKline->MoveWindow(inner.left, top, inner.Width(), inner.bottom - top);
    if (m_pMin && m_pMin->GetSafeHwnd())
        m_pMin->MoveWindow(inner.left, top, inner.Width(), inner.bottom - top);
    Invalidate(TRUE);
}

void CKLineMainWnd::OnPaint() {
    CPaintDC dc(this);
    TzCfg cfg;
    CRect c;
    GetClientRect(&c);
    // The whole client is filled with the line colour and then all but one pixel at the left, top
    // and bottom with the background. What remains visible is the border; the right edge has none.
    dc.FillSolidRect(&c, cfg.GetColor("L1"));
    c.left += 1;
    c.top += 1;
    c.bottom -= 1;
    dc.FillSolidRect(&c, GetChartColorBg8());
}

void CKLineMainWnd::OnShowWindow(BOOL bShow, UINT nStatus) {
    CWnd::OnShowWindow(bShow, nStatus);
    if (bShow) {
        // Taking the focus brings keystrokes into this window's branch, where PreTranslateMessage
        // can see them.
        SetFocus();
        return;
    }
    if (m_pKline) m_pKline->HideCross();
    if (m_pMin) m_pMin->HideCross();
}

// Writes the wanted cycle and contract into a copy of the current step and goes to it. m_nCycle is
// not set here; that happens when ShowCurrentWindow handles the new step.
void CKLineMainWnd::PushCycle(int cycle, const std::string& contract) {
    // A request for the K-line chart without a given period keeps the period on show, or takes the
    // daily one when the minute chart is up: with m_nCycle 9 it stays 9, with 0 it becomes 2.
    if (cycle == kCycleRequest) cycle = m_nCycle > 1 ? m_nCycle : 2;
    if ((m_nCycle == 0 || m_nCycle == 1) && m_pMin) m_pMin->HideCross();
    STEP_CONF step = AfxGetStepManager()->GetCurrentStep();
    step.m_PageType = 3;
    step.m_ContractDetailsSC.bIsKLineWnd = cycle != 0 && cycle != 1;
    step.m_ContractDetailsSC.emKlineCycle = cycle;
    // A malformed contract is not written, so the step keeps the one it had.
    if (chartobj::IsWellFormed(contract))
        step.m_strContract = CString(tzbase::Utf8ToWide(contract).c_str());
    AfxGetStepManager()->GoStep(step);
}

void CKLineMainWnd::PushCycle(int cycle) {
    // The charts write the contract they switch to (wheel, menu) into the current step; the
    // window's own copy may be older.
    const STEP_CONF step = AfxGetStepManager()->GetCurrentStep();
    PushCycle(cycle, tzbase::WideToUtf8(step.m_strContract.GetString()));
}

// Mode 0 does nothing, and modes 1 and 2 skip a cycle that is already shown. Mode 3 goes ahead
// even then, which a command needs when it changes only the contract.
void CKLineMainWnd::ShowCurrentWnd(int cycle, int mode) {
    if (mode == 0) return;
    if ((mode == 1 || mode == 2) && cycle == m_nCycle) return;
    // Called for commands: the contract the command has just set.
    PushCycle(cycle, m_strContract);
}

// 1007 is the index CreateControls gave the tab strip. The tabs were added in cycle order, so the
// tab number in wParam serves directly as the cycle, and a click on the current tab changes
// nothing.
LRESULT CKLineMainWnd::onNotifyPeroidTableMessage(WPARAM wParam, LPARAM lParam) {
    if (lParam != 1007) return -1;
    if (static_cast<int>(wParam) != m_nCycle) PushCycle(static_cast<int>(wParam));
    return 0;
}

// The numbers are the indexes set in CreateControls: 1010 for the F10 button and 1011 for the
// minute button.
LRESULT CKLineMainWnd::OnTitleButtonDown(WPARAM, LPARAM lParam) {
    if (lParam == 1010) ShowCurrentF10();
    if (lParam == 1011) ShowMinSwitchMenu();
    return 0;
}

void CKLineMainWnd::ShowMinSwitchMenu() {
    CMenu menu;
    menu.CreatePopupMenu();
    static const wchar_t* const kTexts[] = {L"1分钟",  L"3分钟",   L"5分钟",   L"15分钟", L"30分钟",
                                            L"60分钟", L"120分钟", L"180分钟", L"240分钟"};
    // The menu ids are the cycles themselves, and the texts start at cycle 8: cycle 11 takes
    // kTexts[3], the 15-minute entry.
    for (int cycle = 8; cycle <= 16; ++cycle)
        menu.AppendMenu(MF_STRING | (cycle == m_nCycle ? MF_CHECKED : 0), cycle, kTexts[cycle - 8]);
    CRect r;
    if (m_pMinBtn && m_pMinBtn->GetSafeHwnd()) m_pMinBtn->GetWindowRect(&r);
    // TPM_RETURNCMD makes the call return the chosen id instead of posting a command. It returns 0
    // when the menu is dismissed, which cannot be mistaken for a choice because the ids start at
    // 8.
    const int chosen = menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, r.left,
                                           r.bottom, this);
    menu.DestroyMenu();
    if (chosen != 0 && chosen != m_nCycle) PushCycle(chosen);
}

void CKLineMainWnd::CreateControls() {
    TzCfg cfg;
    m_pTab = std::make_unique<CSSCustomTab>(this);
    m_pTab->Create(CRect(), this, 1002);
    m_pTab->SetTabWidth(40);
    m_pTab->SetTabGap(4);
    // These eight tabs must stay in the order of cycles 0 to 7, since the tab number is used as
    // the cycle both on a click and in SelectTab.
    for (const wchar_t* t : {L"分时", L"两日", L"日K", L"周K", L"月K", L"季度", L"半年", L"年K"})
        m_pTab->AddTab(t, 1, 1);
    m_pTab->SetIndex(1007);
    m_pTab->SetCurrentItem(0);
    m_pTab->SetTabTextFont(5);
    m_pTab->SetTextNormalClr(cfg.GetColor("T1"));
    m_pTab->SetTextClickClr(CWidgetSkin::SkinColor("T6", RGB(250, 250, 250)));
    m_pTab->SetNormalClr(GetChartColorBg8());
    m_pTab->setBackgroundClr(GetChartColorBg8());
    m_pTab->SetHorverClr(CWidgetSkin::SkinColor("vol1", RGB(250, 250, 250)));
    m_pTab->SetClickClr(CWidgetSkin::SkinColor("vol2", RGB(250, 250, 250)));

    const TImgIcon icon = cfg.GetTzNewImgIcon(static_cast<EmImgIcon>(15));
    std::vector<Gdiplus::Image*> f10;
    // A missing path leaves a null in the list, so the other images keep their places as normal,
    // light, press and disabled.
    for (const std::string* path : {&icon.normal, &icon.light, &icon.press, &icon.disabled})
        f10.push_back(path->empty() ? nullptr : CImageOpt::AddImage(CWidgetSkin::ImagePath(*path)));
    m_images = f10;
    m_pF10Btn = std::make_unique<CTZButton>();
    m_pF10Btn->Create(L"", WS_CHILD | WS_VISIBLE, CRect(), this, 1003);
    m_pF10Btn->SetImageList(f10);
    m_pF10Btn->SetBackColor(cfg.GetColor("bg1"));
    if (!f10[0]) {  // a skin without the button's images: its caption in the page's text colour
        m_pF10Btn->SetButtonText(L"F10");
        m_pF10Btn->SetPureTextColor(cfg.GetColor("T1"), (COLORREF)-1, (COLORREF)-1, (COLORREF)-1);
    }
    m_pF10Btn->SetIndex(1010);

    TTzImgInfoNew imgs;
    cfg.GetTzNewImg(imgs);
    Gdiplus::Image* list = imgs.btnicon_btn_list.empty()
                               ? nullptr
                               : CImageOpt::AddImage(CWidgetSkin::ImagePath(imgs.btnicon_btn_list));
    Gdiplus::Image* press =
        imgs.btnicon_btn_press.empty()
            ? nullptr
            : CImageOpt::AddImage(CWidgetSkin::ImagePath(imgs.btnicon_btn_press));
    // Pushed even when null: after the four F10 images they must sit at positions 4 and 5, where
    // SetMinuteButtonLook picks them up.
    m_images.push_back(list);
    m_images.push_back(press);
    m_pMinBtn = std::make_unique<CTZButton>();
    m_pMinBtn->Create(L"分钟", WS_CHILD | WS_VISIBLE, CRect(), this, 1004);
    m_pMinBtn->SetIconImg(list, 1, 18, 0, press);
    // The caption from the left, so that the drop-down icon right of the middle stays clear of it.
    m_pMinBtn->SetDefAlign(0, 6, -1);
    m_pMinBtn->SetPureButton(
        true, GetChartColorBg8(), CWidgetSkin::SkinColor("vol1", RGB(250, 250, 250)),
        CWidgetSkin::SkinColor("vol2", RGB(250, 250, 250)), RGB(204, 204, 204));
    m_pMinBtn->SetPureTextColor(cfg.GetColor("T1"), (COLORREF)-1, RGB(255, 255, 255),
                                CWidgetSkin::SkinColor("T6", RGB(250, 250, 250)));
    m_pMinBtn->SetBackColor(cfg.GetColor("bg1"));
    m_pMinBtn->SetIndex(1011);
    m_pMinBtn->SetBtnTextFont(5);
    // Has to come after the button is created and its images are stored, as it uses both.
    SetMinuteButtonLook(false);
}

// A tab of -1 stands for no tab and is used while one of the minute periods, which have no tab of
// their own, is shown.
void CKLineMainWnd::SelectTab(int tab) {
    m_nSelectedTab = tab;
    if (m_pTab) m_pTab->SetCurrentItem(tab);
}

// The state is recorded even when the button does not exist. The size checks let it run with fewer
// images stored, and the icon is then null.
void CKLineMainWnd::SetMinuteButtonLook(bool selected) {
    m_bMinBtnSelected = selected;
    if (!m_pMinBtn) return;
    TzCfg cfg;
    Gdiplus::Image* list = m_images.size() > 4 ? m_images[4] : nullptr;
    Gdiplus::Image* press = m_images.size() > 5 ? m_images[5] : nullptr;
    if (selected) {
        const COLORREF bg = CWidgetSkin::SkinColor("MinPreiodBtn", RGB(101, 114, 133));
        const COLORREF text = CWidgetSkin::SkinColor("T6", RGB(250, 250, 250));
        m_pMinBtn->SetBtnCheckedStatus(bg, bg, text, text, press);
    } else {
        m_pMinBtn->SetBtnCheckedStatus(GetChartColorBg8(),
                                       CWidgetSkin::SkinColor("vol1", RGB(250, 250, 250)),
                                       cfg.GetColor("T1"), (COLORREF)-1, list);
    }
    m_pMinBtn->Invalidate();
}

// Only the page type of the copied step changes, so the contract carries over to the F10 page.
void CKLineMainWnd::ShowCurrentF10() {
    STEP_CONF step = AfxGetStepManager()->GetCurrentStep();
    step.m_PageType = 6;
    AfxGetStepManager()->GoStep(step);
}

// Toggles between the two charts: from a K-line period to cycle 0, and from the minute chart to
// the daily K-line, not to the K-line period shown earlier. The cross-hair of the chart being left
// is hidden.
void CKLineMainWnd::SetCurrentWndByKey() {
    SetMinuteButtonLook(false);
    if (m_nCycle > 1) {
        PushCycle(0);
        if (m_pKline) m_pKline->HideCross();
    } else {
        PushCycle(2);
        if (m_pMin) m_pMin->HideCross();
    }
}

LRESULT CKLineMainWnd::OnStepManager(WPARAM, LPARAM) {
    RefreshWindow();
    return 0;
}

// Brings the window in line with the current step. A step for another page type or with a
// malformed contract is ignored, and the window keeps what it shows.
void CKLineMainWnd::RefreshWindow() {
    const STEP_CONF step = AfxGetStepManager()->GetCurrentStep();
    if (step.m_PageType != 3) return;
    const std::string contract = tzbase::WideToUtf8(step.m_strContract.GetString());
    if (!chartobj::IsWellFormed(contract)) return;
    m_strContract = contract;
    // Pages that read the current contract from the global keys (F10) follow the step, also
    // when it came from a keyboard step rather than a command.
    SetCurrentInfo(contract);
    int cycle = step.m_ContractDetailsSC.emKlineCycle;
    // A step can ask for the K-line chart and still carry cycle 0, which would select the minute
    // chart, so the daily period is used instead.
    if (step.m_ContractDetailsSC.bIsKLineWnd && cycle == 0) cycle = 2;
    // Cycles 8 to 16 are the ones in the minute menu; for them the button looks selected in place
    // of a tab.
    SetMinuteButtonLook(cycle >= 8 && cycle <= 16);
    ShowCurrentWindow(cycle, m_strContract);
}

// Shows the chart for the cycle and hides the other. m_nCycle holds the previous cycle until near
// the end, because the K-line branch needs it to tell whether the charts have to be swapped.
void CKLineMainWnd::ShowCurrentWindow(int cycle, const std::string& contract) {
    // The bare request names no period, so only the right-hand information follows the contract;
    // the charts and m_nCycle stay as they are.
    if (cycle == kCycleRequest) {
        OnSendCmdToRightWnd(contract);
        return;
    }
    if ((cycle == 0 || cycle == 1) && m_pMin) {
        SelectTab(cycle);
        m_pMin->SetObject(contract, cycle);
        if (m_pKline) {
            m_pKline->HideCross();
            m_pKline->ShowWindow(SW_HIDE);
        }
        m_pMin->ShowWindow(SW_SHOW);
        m_pMin->SetFocus();
    } else if (cycle >= 2 && cycle <= 16 && m_pKline) {
        SelectTab(cycle <= 7 ? cycle : -1);
        // Shown before the contract is set: hiding the chart empties it.
        if (m_nCycle <= 1) {
            // Runs only when coming from the minute chart. Between two K-line periods the chart is
            // already visible, and SetObject alone changes it.
            if (m_pMin) m_pMin->ShowWindow(SW_HIDE);
            m_pKline->ShowWindow(SW_SHOW);
        }
        m_pKline->SetObject(PeriodOfCycle(cycle), contract);
        m_pKline->SetFocus();
    }
    OnSendCmdToRightWnd(contract);
    m_nCycle = cycle;
    SetCurrentPreiod();
    SendCmd("tracecrossinfoDlg?Status=");
}

void CKLineMainWnd::SetCurrentInfo(const std::string& contract) {
    TzGlobal* g = TzGlobal::GetInstance();
    g->Set(GlobalKeyQuoteCurObjID(), contract, true);
    // Split at the last dot, as every chart does: codes may hold dots themselves.
    const size_t dot = contract.rfind('.');
    // Without a dot only the full id is stored; the code and exchange keys keep their earlier
    // values.
    if (dot == std::string::npos) return;
    g->Set(GlobalKeyQuoteCurObj(), contract.substr(0, dot), true);
    g->Set(GlobalKeyQuoteCurKlineExchangeID(), contract.substr(dot + 1), true);
}

// Publishes the period key for m_nCycle, so it has to be called after m_nCycle has been updated.
void CKLineMainWnd::SetCurrentPreiod() {
    TzGlobal::GetInstance()->Set(GlobalKeyQuoteCurKlinePreiod(), SetStrPreiodFromInt(m_nCycle),
                                 true);
}

void CKLineMainWnd::OnSendCmdToRightWnd(const std::string& contract) {
    CUrlParameter p;
    p.SetString("Obj", contract);
    SendCmd("rightinfoWnd?" + p.GetUrlParameter());
}

// Handles a command sent to this window and returns true only when it led to a view request. The
// contract comes first from the global key, then from Obj, then from ObjParam, each later one
// replacing the earlier.
bool CKLineMainWnd::GetMessageFromCenter(const std::string& target, const std::string& params) {
    if (target != "klineMainWnd") return false;
    m_strContract = TzGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurObjID());
    CUrlParameter p(params, true, false);
    std::string next, obj, menu, objParam;
    // The request for the K-line window is served with the daily period, and its parameters are
    // then passed on to the klineWnd command with Wnd added.
    if (p.GetString("NextWnd", next) && next == "klineWnd") {
        ShowCurrentWnd(2, 2);
        p.SetString("Wnd", "klineWnd");
        SendCmd("klineWnd?" + p.GetUrlParameter());
        return true;
    }
    const bool hasMenu = p.GetString("MenuItemCall", menu);
    if (p.GetString("Obj", obj) && !obj.empty()) {
        // Ids from commands (also from web links) are taken only when well formed.
        if (!chartobj::IsWellFormed(obj)) return false;
        m_strContract = obj;
        SetCurrentInfo(obj);
        // A contract without a menu item opens in the minute chart. Mode 3 makes this work when
        // cycle 0 is already on show with another contract.
        if (!hasMenu) {
            ShowCurrentWnd(0, 3);
            return true;
        }
    }
    if (!hasMenu) return false;
    // DefaultObjValue is a placeholder for no particular contract, so the one chosen above stays.
    if (p.GetString("ObjParam", objParam) && objParam != "DefaultObjValue") {
        if (!chartobj::IsWellFormed(objParam)) return false;
        m_strContract = objParam;
        SetCurrentInfo(objParam);
    }
    int cycle = -1;
    // This command has no row in kCycles. Setting cycle here also skips the search below, which
    // works only as long as kCycleRequest is not negative.
    if (menu == "menuitem_analyze_kline") cycle = kCycleRequest;
    for (int i = 0; i < kCycleCount && cycle < 0; ++i)
        if (kCycles[i].menu && menu == kCycles[i].menu) cycle = i;
    if (cycle < 0) return false;
    ShowCurrentWnd(cycle, 2);
    return true;
}

// Sees the keys before the focused chart does; returning TRUE keeps them from it. Enter and F5
// toggle the charts. Left and right are passed to the minute chart explicitly and are swallowed
// while the K-line chart is shown.
BOOL CKLineMainWnd::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN) {
        if (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_F5) {
            SetCurrentWndByKey();
            return TRUE;
        }
        if (pMsg->wParam == VK_LEFT || pMsg->wParam == VK_RIGHT) {
            if (m_nCycle <= 1 && m_pMin) m_pMin->OnArrowKey(pMsg);
            return TRUE;
        }
    }
    return CWnd::PreTranslateMessage(pMsg);
}

// Turning the wheel forward, for example a delta of 120, goes to the previous contract, and
// turning it back goes to the next.
BOOL CKLineMainWnd::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
    if (m_nCycle > 1 && m_pKline && zDelta != 0) m_pKline->SwitchObject(zDelta > 0 ? 1 : 2);
    if (m_nCycle <= 1 && m_pMin && zDelta != 0) m_pMin->SwitchObject(zDelta > 0 ? 1 : 2);
    if (zDelta != 0) {
        // The chart writes the contract it switched to into the current step, so the window's copy
        // is refreshed from there. A malformed value leaves the copy unchanged.
        const STEP_CONF step = AfxGetStepManager()->GetCurrentStep();
        const std::string contract = tzbase::WideToUtf8(step.m_strContract.GetString());
        if (chartobj::IsWellFormed(contract)) m_strContract = contract;
    }
    return CWnd::OnMouseWheel(nFlags, zDelta, pt);
}
