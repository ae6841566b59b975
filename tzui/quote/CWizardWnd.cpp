/*
 * Runs a popup search: typed text goes to m_search, the hits fill m_results and the grid, and
 * Notify runs the chosen row's command. PreProcessMsg sees messages before they are dispatched and
 * opens the wizard or moves the focus, while the edit reports changed text to OnEditChar and
 * OnEditKeyDown. Sources are loaded into m_entries when they are set and again on Update, and a
 * new search starts from that list. Notify must run before Close, because Close clears the results
 * and the selected row.
 */
#include "CWizardWnd.h"

#include "CAccelerators.h"
#include "CCmdCenter.h"
#include "CEditEx.h"
#include "CGridCtrlEx.h"
#include "CImageOpt.h"
#include "CTZButton.h"
#include "CUrlParameter.h"
#include "CWidgetSkin.h"
#include "TzCfg.h"
#include "TzStyle.h"
#include "WidgetMessages.h"

namespace {

constexpr const char* kModule = "tzui";
constexpr const char* kTarget = "wizardWnd";

// Returns the id unchanged, so that the registration can stand inside the argument of the base
// class and is done before the base is constructed.
UINT RegisteredTemplate(UINT id) {
    tzwin::RegisterEmptyDialogTemplate(kModule, CWizardWnd::IDD, 137, 173, WS_POPUP | WS_SYSMENU);
    return id;
}

}  // namespace

BEGIN_MESSAGE_MAP(CWizardWnd, CPopupWindow)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_MESSAGE(SSWM_SSBUTTONEX_BUTTONUP, &CWizardWnd::OnButtonUp)
ON_MESSAGE(SSWM_EDITEX_CHAR, &CWizardWnd::OnEditChar)
ON_MESSAGE(SSWM_EDITEX_KEYDOWN, &CWizardWnd::OnEditKeyDown)
END_MESSAGE_MAP()

BOOL CWizardWnd::CEditFilter::IsValidChar(UINT ch) {
    // Control characters such as Enter, Tab and backspace fail here, and so do the space and '-'.
    // PreProcessMsg applies the same test to decide which keys open the wizard, so a character
    // added here also becomes one that opens it.
    if ((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'))
        return TRUE;
    // The parentheses belong to contract codes such as "Au(T+D)".
    for (char sign : {'.', '~', '!', '@', '#', '$', '%', '^', '&', '*', '_', '+', '(', ')'})
        if (ch == static_cast<UINT>(sign)) return TRUE;
    return FALSE;
}

BOOL CWizardWnd::CEditFilter::IsAcceptChar(UINT ch) {
    return IsValidChar(ch);
}

// The template is looked up in the module whose scope is active while the base is constructed.
CWizardWnd::CWizardWnd(UINT nIDTemplate, CWnd* pParent)
    : CPopupWindow((tzwin::ResourceScope(kModule), RegisteredTemplate(nIDTemplate)), pParent),
      m_strTitle(L"键盘精灵"),
      m_pFilter(std::make_unique<CEditFilter>()),
      m_pParent(pParent) {
    SetTitleText(m_strTitle);
    m_font = TzStyle::getInstance()->GetFont("NORMAL_FONT");
    m_font.lfHeight = 18;
    // The list is still empty at this point; SetDataSrc fills it later, and TakeText restarts the
    // search on it at the first character.
    m_search.Restart(m_entries);
    // The lambda holds this, so the registration must end before the object does. m_registered
    // records whether there is one to undo.
    m_registered = CCmdCenter::getInstance()->Register(
        kTarget, [this](std::string target, std::string params) {
            return GetMessageFromCenter(target, params);
        });
}

CWizardWnd::~CWizardWnd() {
    Unregister();
    if (m_hWnd) DestroyWindow();
}

// Both OnDestroy and the destructor call this; the flag turns the second call into nothing.
void CWizardWnd::Unregister() {
    if (!m_registered) return;
    m_registered = false;
    CCmdCenter::getInstance()->UnRegister(kTarget);
}

int CWizardWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CPopupWindow::OnCreate(lpCreateStruct) == -1) return -1;
    m_pEdit = new CEditEx();
    m_pEdit->Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(0, 0, 0, 0), this, kEditId);
    m_pEdit->SetFatherBackColor(RGB(255, 255, 255));
    m_pEdit->SetBkGndColor(RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255));
    m_pEdit->SetFont(m_font);
    // The edit takes over the filter, and m_pFilter is empty from here on.
    m_pEdit->SetInputChecker(std::unique_ptr<CEditCheckerBase>(m_pFilter.release()));

    m_pGrid = new CGridCtrlEx();
    m_pGrid->Create(CRect(0, 0, 0, 0), this, kGridId);
    m_pGrid->SetTextBkColor1(RGB(255, 255, 255));
    m_pGrid->SetTextBkColor2(RGB(255, 255, 255));
    m_pGrid->SetBkColor(RGB(255, 255, 255));
    m_pGrid->SetGridLines(GVL_NONE);
    // Dark text on the white popup; the chosen row in a light blue.
    m_pGrid->SetTextColor(RGB(0x33, 0x33, 0x33));
    m_pGrid->SetSelectColor(RGB(0xCC, 0xE2, 0xFF));

    m_pClose = new CTZButton();
    m_pClose->CreateEx(WS_CHILD | WS_VISIBLE, this, kCloseId);
    m_pClose->SetIndex(kCloseId);
    m_pClose->SetBackColor(0xEDEAE8);
    m_pClose->SetPureButton(true, 0xEDEAE8, 0x2311E8, 0x7A70F1, 0xCCCCCC);
    TTzImgInfoNew img;
    TzCfg().GetTzNewImg(img);
    m_closeImages[0] = CImageOpt::AddImage(CWidgetSkin::ImagePath(img.window_closewindow_nor));
    m_closeImages[1] =
        CImageOpt::AddImage(CWidgetSkin::ImagePath(img.window_closewindow_highlight));
    m_closeImages[2] = CImageOpt::AddImage(CWidgetSkin::ImagePath(img.window_closewindow_down));
    // The normal image alone decides between the image list and the text cross.
    if (m_closeImages[0]) {
        m_pClose->SetImageList(m_closeImages[0], m_closeImages[1], m_closeImages[2], nullptr);
    } else {
        m_pClose->SetButtonText(L"\x2715");  // the skin has no image: a drawn cross
    }
    // The controls were created with empty rectangles and get their places here.
    Resize();
    return 0;
}

void CWizardWnd::OnDestroy() {
    CPopupWindow::OnDestroy();
    // The pointers are set to null because methods such as InitSearch, Focus and UpdateGrid test
    // them and can still be called once the window is gone.
    for (CWnd** child : {reinterpret_cast<CWnd**>(&m_pGrid), reinterpret_cast<CWnd**>(&m_pEdit),
                         reinterpret_cast<CWnd**>(&m_pClose)}) {
        if (*child && (*child)->GetSafeHwnd()) (*child)->DestroyWindow();
        delete *child;
        *child = nullptr;
    }
    // The images are released only now, after the button that shows them has been deleted.
    for (Gdiplus::Image*& image : m_closeImages) {
        CImageOpt::DelImage(image);
        image = nullptr;
    }
    // No command reaches a wizard that is gone.
    Unregister();
}

// Without a configuration the search keeps the rules it had, and UpdateGrid falls back to two
// columns, 60 and 120 wide.
void CWizardWnd::SetCfgObj(std::shared_ptr<CWizardCfg> cfg) {
    m_cfg = std::move(cfg);
    if (m_cfg) m_search.SetSortRules(m_cfg->GetSortRules());
}

// Each list is inserted at the front, so the source set last comes first in m_entries. Update
// loads the sources in the same sequence, which keeps that order.
void CWizardWnd::SetDataSrc(std::shared_ptr<CWizardSource> source) {
    if (!source) return;
    m_sources.push_back(source);
    m_entries.Add(source->Load().Get());
}

// m_results and the grid are left alone; the new entries come into play when TakeText next
// restarts the search.
void CWizardWnd::Update() {
    m_entries.Clear();
    for (const auto& source : m_sources) m_entries.Add(source->Load().Get());
}

// The rectangle is kept even when there is no window yet, and Show prefers it to the place at the
// parent's corner.
void CWizardWnd::SetWindowRect(int x, int y, int width, int height) {
    m_presetRect = CRect(x, y, x + width, y + height);
    if (m_hWnd) MoveWindow(&m_presetRect, TRUE);
}

bool CWizardWnd::GetMessageFromCenter(const std::string& target, const std::string& params) {
    if (target != kTarget) return false;
    CUrlParameter param(params, true);
    std::string status;
    if (!param.GetString("Status", status)) return false;
    if (status == "show") {
        InitSearch();
        Show(true);
        return true;
    }
    if (status == "hide") {
        Close();
        return true;
    }
    return false;
}

void CWizardWnd::InitSearch() {
    m_nSelRow = -1;
    m_pFocusBefore = nullptr;
    m_results.Clear();
    if (m_pEdit && m_pEdit->GetSafeHwnd()) m_pEdit->SetInputString(L"");
    // An empty m_strCur is what makes the next TakeText treat the input as a new search.
    m_strCur.Empty();
    if (m_pGrid && m_pGrid->GetSafeHwnd()) {
        m_pGrid->DeleteAllItems();
        m_pGrid->Refresh();
    }
}

void CWizardWnd::Close() {
    // InitSearch forgets the window that had the focus before, so it is saved here and put back
    // for Focus(false), which does nothing without it.
    CWnd* before = m_pFocusBefore;
    InitSearch();
    // A wizard that is already hidden only has its search state cleared.
    if (!m_hWnd || !IsWindowVisible()) return;
    m_pFocusBefore = before;
    Focus(false);
    m_pFocusBefore = nullptr;
    ShowWindow(SW_HIDE);
}

void CWizardWnd::Show(bool show) {
    InitSearch();
    if (!m_hWnd) return;
    if (!show) {
        if (IsWindowVisible()) {
            Focus(false);
            ShowWindow(SW_HIDE);
        }
        return;
    }
    if (IsWindowVisible()) return;
    CRect rc = m_presetRect;
    // Without a preset place the wizard sits near the parent's lower right corner: a parent ending
    // at 1000, 700 puts its right edge at 945 and its bottom at 694. With no parent window either,
    // it stays where it is.
    if (rc.IsRectEmpty() && m_pParent && m_pParent->GetSafeHwnd()) {
        CRect parent;
        m_pParent->GetWindowRect(&parent);
        rc.right = parent.right - 55;
        rc.bottom = parent.bottom - 6;
        rc.left = rc.right - kWidth;
        rc.top = rc.bottom - kHeight;
    }
    if (!rc.IsRectEmpty()) MoveWindow(&rc, TRUE);
    ShowWindow(SW_SHOW);
    Focus(true);
}

void CWizardWnd::Focus(bool focus) {
    if (!m_pEdit || !m_pEdit->GetSafeHwnd()) return;
    CWnd* now = CWnd::GetFocus();
    if (focus) {
        // When the edit already has the focus nothing is recorded, otherwise the edit would be
        // remembered as the window that had the focus before.
        if (now != m_pEdit) {
            m_pFocusBefore = now;
            m_pEdit->SetFocus();
        }
        return;
    }
    if ((now == m_pEdit || (m_pGrid && now == m_pGrid)) && m_pFocusBefore)
        m_pEdit->OnKillFocus(m_pFocusBefore);  // the edit draws itself unfocused
}

// Accepts the wizard itself and its direct children; a window nested deeper does not count.
bool CWizardWnd::IsMember(HWND hwnd) const {
    if (!hwnd || !m_hWnd) return false;
    if (hwnd == m_hWnd) return true;
    CWnd* wnd = CWnd::FromHandle(hwnd);
    return wnd && wnd->GetParent() == this;
}

bool CWizardWnd::IsCapturable(HWND hwnd) const {
    CWnd* wnd = hwnd ? CWnd::FromHandle(hwnd) : nullptr;
    if (!wnd || !m_pParent || !m_pParent->GetSafeHwnd()) return false;
    if (wnd != m_pParent && !m_pParent->IsChild(wnd)) return false;  // another top-level window
    return dynamic_cast<CEdit*>(wnd) == nullptr;  // text belongs to the field it is typed in
}

// Nothing is returned, so the message still goes its normal way. Where the edit needs a character
// that was typed elsewhere, it is sent a copy.
void CWizardWnd::PreProcessMsg(MSG* pMsg) {
    if (!pMsg || !m_pEdit || !m_pGrid || !m_pEdit->GetSafeHwnd() || !m_pGrid->GetSafeHwnd()) return;
    const bool member = IsMember(pMsg->hwnd);
    switch (pMsg->message) {
        case WM_CHAR: {
            const UINT ch = static_cast<UINT>(pMsg->wParam);
            // Backspace is left to the edit, which reports it through OnEditKeyDown.
            if (ch == 8) return;
            // Ctrl+C elsewhere counts only while the wizard shows and never from a text field.
            if (member || (ch == 3 && IsWindowVisible() && IsCapturable(pMsg->hwnd))) {
                // A character typed while the grid has the focus is passed to the edit, so typing
                // can go on after moving through the rows. When the edit has the focus nothing is
                // sent, or the character would arrive twice.
                if (CWnd::GetFocus() != m_pEdit) {
                    m_pEdit->SetFocus();
                    m_pEdit->SendMessage(WM_CHAR, pMsg->wParam, pMsg->lParam);
                }
                return;
            }
            // Only what the search box takes opens it: Enter, Tab or Space typed in the main
            // window stay where they were typed.
            CEditFilter filter;
            if (!filter.IsAcceptChar(ch) || !IsCapturable(pMsg->hwnd)) return;
            // Show clears the earlier search even when the wizard is already open, so this
            // character becomes the first of a new one.
            Show(true);
            m_pEdit->SendMessage(WM_CHAR, pMsg->wParam, pMsg->lParam);
            return;
        }
        case WM_KEYDOWN: {
            if (!member) return;
            switch (pMsg->wParam) {
                case VK_RETURN:
                    Notify();
                    Close();
                    return;
                case VK_ESCAPE:
                    Close();
                    return;
                case VK_PRIOR:
                case VK_NEXT:
                case VK_UP:
                case VK_DOWN: {
                    // Once the grid has the focus it receives these keys directly, and a second
                    // copy must not be sent.
                    if (m_results.IsEmpty() || CWnd::GetFocus() == m_pGrid) return;
                    m_pGrid->SetFocus();
                    if (CWnd::GetFocus() != m_pGrid) return;
                    const int row = m_nSelRow < 0 ? 0 : m_nSelRow;
                    // Running from the last column down to 0 leaves the focus cell in the first
                    // column. The key that brought the focus here is then sent on, so the first
                    // press counts in the grid too.
                    for (int col = m_pGrid->GetColumnCount() - 1; col >= 0; --col)
                        m_pGrid->SetFocusCell(row, col);
                    m_pGrid->SendMessage(WM_KEYDOWN, pMsg->wParam, pMsg->lParam);
                    return;
                }
                default:
                    return;
            }
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            // A click on the wizard's own controls must not close it, as the grid and the close
            // button still have to handle it.
            if (!member && IsWindowVisible()) Close();
            return;
        default:
            return;
    }
}

BOOL CWizardWnd::PreTranslateMessage(MSG* pMsg) {
    PreProcessMsg(pMsg);
    return CPopupWindow::PreTranslateMessage(pMsg);
}

// The base handler is not called, as a dialog's default would end the dialog. The wizard is only
// hidden and stays ready for the next search.
void CWizardWnd::OnOK() {
    Close();
}

void CWizardWnd::OnCancel() {
    Close();
}

// Reads the edit's text and tells whether the search goes on. From "" to "a" it restarts, from "a"
// to "au" it continues, and from "a" to "" it closes the wizard and returns false, so that the
// caller leaves the grid alone.
bool CWizardWnd::TakeText() {
    const CString previous = m_strCur;
    m_strCur.Empty();
    m_results.Clear();
    if (m_pEdit) m_strCur = m_pEdit->GetText();
    if (previous.IsEmpty()) {
        m_search.Restart(m_entries);  // a new search begins
    } else if (m_strCur.IsEmpty()) {
        Close();
        return false;
    }
    return true;
}

LRESULT CWizardWnd::OnEditChar(WPARAM wParam, LPARAM) {
    if (wParam != kEditId) return 0;
    if (!TakeText()) return 0;
    // For an empty text m_results stays as TakeText left it, empty, and UpdateGrid then clears the
    // grid.
    if (!m_strCur.IsEmpty()) m_results = m_search.Input(m_strCur);
    UpdateGrid(m_results);
    return 0;
}

LRESULT CWizardWnd::OnEditKeyDown(WPARAM wParam, LPARAM) {
    if (wParam == 8) {
        if (!TakeText()) return 0;
        // Back is given no text: it relies on what the search has kept from earlier input, unlike
        // Input, which gets the whole text each time.
        if (!m_strCur.IsEmpty()) m_results = m_search.Back();
        UpdateGrid(m_results);
    } else if (wParam == 27) {
        Close();
    }
    return 0;
}

LRESULT CWizardWnd::OnButtonUp(WPARAM, LPARAM lParam) {
    if (lParam == kCloseId) Close();
    return 0;
}

BOOL CWizardWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && hdr->idFrom == kGridId && (hdr->code == NM_DBLCLK || hdr->code == GVN_SELCHANGED)) {
        const auto* nm = reinterpret_cast<const NM_GRIDVIEW*>(lParam);
        // The row is stored before Notify reads it, so a double click runs the row it hit even if
        // no selection notice came first.
        m_nSelRow = nm->iRow;
        if (hdr->code == NM_DBLCLK) {
            Notify();
            Close();
        }
        if (pResult) *pResult = 0;
        return TRUE;
    }
    return CPopupWindow::OnNotify(wParam, lParam, pResult);
}

void CWizardWnd::UpdateGrid(const CWizardData& results) {
    if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return;
    // m_nSelRow keeps its value here, which is why Notify tests the results as well as the row.
    if (results.IsEmpty()) {
        m_pGrid->DeleteAllItems();
        m_pGrid->Refresh();
        return;
    }
    const int cols = m_cfg ? m_cfg->GetMaxCol() : 2;
    m_pGrid->DeleteAllItems();
    m_pGrid->SetColumnCount(cols);
    m_pGrid->SetRowCount(results.Size());
    m_pGrid->SetSingleRowSelection(TRUE);
    m_pGrid->SetColumnResize(FALSE);
    m_pGrid->SetRowResize(FALSE);
    for (int c = 0; c < cols; ++c)
        m_pGrid->SetColumnWidth(c, c == 0 ? (m_cfg ? m_cfg->GetFirstColWidth() : 60)
                                          : (m_cfg ? m_cfg->GetOthersColWidth() : 120));
    for (int r = 0; r < results.Size(); ++r) {
        const WIZARD_DATA data = results.Get(r);
        for (int c = 0; c < cols; ++c) {
            GV_ITEM item;
            item.mask = GVIF_TEXT | GVIF_FORMAT | GVIF_FONT;
            item.row = r;
            item.col = c;
            item.nFormat = DT_VCENTER | DT_SINGLELINE;
            item.lfFont = m_font;
            // Further columns would show vecExtra texts, which no source fills.
            item.strText = c == 0                                           ? data.strCode
                           : c == 1                                         ? data.strName
                           : c - 2 < static_cast<int>(data.vecExtra.size()) ? data.vecExtra[c - 2]
                                                                            : CString();
            m_pGrid->SetItem(&item);
        }
        m_pGrid->SetRowHeight(r, kRowHeight);
    }
    // The first row is selected in advance, so Enter straight after typing runs the first hit.
    for (int c = 0; c < cols; ++c) m_pGrid->SetItemState(0, c, GVIS_SELECTED);
    m_pGrid->SetSelectedRange(0, 0, 0, cols - 1);
    m_pGrid->SetFocusCell(0, 0);
    m_pGrid->Refresh();
    // Set last, so that row 0 stands whatever selection notices the grid calls above may cause.
    m_nSelRow = 0;
}

void CWizardWnd::Notify() {
    // Covers Enter with nothing found and a grid notice that names no valid row.
    if (m_results.IsEmpty() || m_nSelRow < 0 || m_nSelRow >= m_results.Size()) return;
    const WIZARD_DATA data = m_results.Get(m_nSelRow);
    // Contracts and shortcuts alike are repacked as a short-key item and so run through the same
    // code.
    ShortKeyItem item;
    item.bTextCmd = data.bTextCmd;
    item.bCanGoBack = data.bCanGoBack;
    item.cmd = data.strCmd;
    CAccelerators::RunShortKey(item);
}

void CWizardWnd::OnSize(UINT nType, int cx, int cy) {
    CPopupWindow::OnSize(nType, cx, cy);
    Resize();
}

void CWizardWnd::Resize() {
    if (!m_hWnd) return;
    CRect r;
    GetClientRect(&r);
    const int h = GetTitleHeight();
    // OnSize can call this before the controls exist, hence the test on each pointer.
    if (m_pEdit && m_pEdit->GetSafeHwnd())
        m_pEdit->MoveWindow(r.left, r.top + h, r.Width(), kEditHeight);
    // With a title 30 high and a client area 300 high, the grid starts at 51 and is 249 high,
    // filling the rest below the edit.
    if (m_pGrid && m_pGrid->GetSafeHwnd())
        m_pGrid->MoveWindow(r.left, r.top + h + 21, r.Width(), r.bottom - (r.top + h + 21));
    // The close button takes the last 32 pixels of the title strip and its full height.
    if (m_pClose && m_pClose->GetSafeHwnd()) m_pClose->MoveWindow(r.right - 32, r.top, 32, h);
}
