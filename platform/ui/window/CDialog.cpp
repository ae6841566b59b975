/*
 * Builds dialogs from registered templates and runs them. Create and DoModal share
 * CreateFromTemplate, which makes the window hidden, then its controls, sends WM_INITDIALOG and
 * only then shows it. DoModal adds a nested message loop with the owner disabled around it;
 * EndDialog stores the result and stops that loop, and DoModal then destroys the window and
 * returns the result. PreTranslateMessage turns Enter, Escape and Tab into commands or focus
 * moves. Handlers may destroy windows along the way, so handles are kept and tested again.
 * CDialogEx adds a background colour.
 */
#include <tzwin/CDialog.h>
#include <tzwin/CDialogEx.h>

#include "ModalLoop.h"
#include "NonClient.h"
#include "WndInput.h"
#include "WndPrivate.h"

#include <tzwin/private/QtConvert.h>

#include <tzwin/CButton.h>
#include <tzwin/CComboBox.h>
#include <tzwin/CDC.h>
#include <tzwin/CEdit.h>
#include <tzwin/CListBox.h>
#include <tzwin/CStatic.h>
#include <tzwin/CWinApp.h>
#include <tzwin/DialogTemplate.h>
#include <tzwin/Keyboard.h>
#include <tzwin/ModalHooks.h>
#include <tzwin/ResourceScope.h>
#include <tzwin/private/QtPaint.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cwctype>

IMPLEMENT_DYNAMIC(CDialog, CWnd)
IMPLEMENT_DYNAMIC(CDialogEx, CDialog)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
END_MESSAGE_MAP()

namespace {

// Lets MakeControl compare class names without regard to case, so "Button" and "BUTTON" name the
// same control.
std::wstring Upper(std::wstring s) {
    for (auto& c : s) c = (wchar_t)std::towupper(c);
    return s;
}

// Gives the caller ownership of the new control. An unknown class and a failed Create both end in
// the message at the bottom and a null result.
std::unique_ptr<CWnd> MakeControl(const tzwin::DialogControlTemplate& c, const RECT& r,
                                  CWnd* parent) {
    std::wstring cls = Upper(c.className);
    DWORD style = c.style | WS_CHILD;
    if (cls == L"BUTTON") {
        auto b = std::make_unique<CButton>();
        if (b->Create(c.text.c_str(), style, r, parent, (UINT)c.id)) return b;
    } else if (cls == L"STATIC") {
        auto s = std::make_unique<CStatic>();
        if (s->Create(c.text.c_str(), style, r, parent, (UINT)c.id)) return s;
    } else if (cls == L"EDIT") {
        auto e = std::make_unique<CEdit>();
        if (e->Create(style, r, parent, (UINT)c.id)) {
            // CEdit::Create takes no caption, so the template's text is set afterwards.
            if (!c.text.empty()) e->SetWindowText(c.text.c_str());
            return e;
        }
    } else if (cls == L"COMBOBOX") {
        auto b = std::make_unique<CComboBox>();
        if (b->Create(style, r, parent, (UINT)c.id)) return b;
    } else if (cls == L"LISTBOX") {
        auto l = std::make_unique<CListBox>();
        if (l->Create(style, r, parent, (UINT)c.id)) return l;
    }
    std::fprintf(stderr, "dialog template: control class %ls (id %d) not created\n",
                 c.className.c_str(), c.id);
    return nullptr;
}

// Tab order: the order of creation among the dialog's descendants that take WS_TABSTOP.
void CollectTabStops(CWnd* w, std::vector<CWnd*>& out) {
    // Walks the direct children from the last sibling back to the first, as the control made first
    // stands last; going forward would reverse the tab order.
    for (CWnd* c = w->GetWindow(GW_CHILD) ? w->GetWindow(GW_CHILD)->GetWindow(GW_HWNDLAST)
                                          : nullptr;
         c; c = c->GetWindow(GW_HWNDPREV)) {
        DWORD s = c->GetStyle();
        // Disabled and hidden controls are left out, so Tab passes over them.
        if ((s & WS_TABSTOP) && c->IsWindowEnabled() && c->IsWindowVisible()) out.push_back(c);
    }
}

}  // namespace

// The module is noted at construction, as another resource scope may be current by the time the
// template is looked up.
CDialog::CDialog() : m_module(tzwin::ResourceScope::Current()) {}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate),
      m_pParentWnd(pParentWnd),
      m_module(tzwin::ResourceScope::Current()) {}

CDialog::~CDialog() {
    // The window goes first, so the control objects in m_templateControls are still there while
    // their windows are destroyed.
    if (m_hWnd) DestroyWindow();
    m_templateControls.clear();
}

BOOL CDialog::CreateFromTemplate(UINT nIDTemplate, CWnd* pParentWnd, bool modal) {
    const tzwin::DialogTemplate* t = tzwin::FindDialogTemplate(m_module.c_str(), nIDTemplate);
    if (!t) {
        std::fprintf(stderr, "dialog template %u of module \"%s\" is not registered\n", nIDTemplate,
                     m_module.c_str());
        return FALSE;
    }
    tzwin::DialogTemplate tmpl = *t;  // the table may change while the dialog runs
    m_nIDTemplate = nIDTemplate;
    m_pParentWnd = pParentWnd;
    DWORD style = tmpl.style;
    bool visible = (style & WS_VISIBLE) != 0;
    // Held back so that nobody sees the dialog before its controls exist and WM_INITDIALOG has
    // run; the wish is kept in visible for the end of this method.
    style &= ~WS_VISIBLE;
    SIZE client = tzwin::DialogUnitsToPixels(tmpl.pointSize, tmpl.cx, tmpl.cy);
    QMargins f = tzwin::FrameInsets(style, tmpl.exStyle);
    // The template gives the client size, the window needs the outer one: a client width of 300
    // with insets of 3 on both sides gives 306.
    int w = client.cx + f.left() + f.right();
    int h = client.cy + f.top() + f.bottom();
    int x = 0, y = 0;
    if (style & WS_CHILD) {
        SIZE pos = tzwin::DialogUnitsToPixels(tmpl.pointSize, 0, 0);
        x = pos.cx;
        y = pos.cy;
    } else {
        CRect area;
        CWnd* owner = pParentWnd ? pParentWnd->GetTopLevelParent() : nullptr;
        if (owner && owner->IsWindowVisible())
            owner->GetWindowRect(&area);
        else
            SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
        // An owner from 100 to 900 and a dialog 300 wide give x = 100 + (800 - 300) / 2 = 350.
        x = area.left + (area.Width() - w) / 2;
        y = area.top + (area.Height() - h) / 2;
        // Centred on a small or high owner, a dialog would open partly off the screen.
        const QPoint inside = tzwin::InsideWorkArea(QRect(x, y, w, h)).topLeft();
        x = inside.x();
        y = inside.y();
    }
    CREATESTRUCT cs{};
    cs.hwndParent = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    cs.x = x;
    cs.y = y;
    cs.cx = w;
    cs.cy = h;
    cs.style = (LONG)style;
    cs.dwExStyle = tmpl.exStyle;
    cs.lpszName = tmpl.caption.c_str();
    cs.lpszClass = L"#32770";
    // Set before the window exists, since handlers run from here on. A later reset would wipe out
    // an EndDialog called from OnInitDialog.
    m_bEnded = false;
    m_nResult = IDCANCEL;
    m_bModal = modal;
    if (!CreateInternal(cs, pParentWnd, false, true)) return FALSE;
    // The copy stays usable for IsWindow after a handler has destroyed the window.
    HWND hwnd = m_hWnd;
    Private()->classBrush = tzwin::ClassBrush::DialogFace;
    m_templateControls.clear();
    // Template order becomes creation order and so tab order. A control that cannot be made is
    // left out and the dialog goes on without it.
    for (const auto& c : tmpl.controls) {
        RECT r = tzwin::DialogRectToPixels(tmpl.pointSize, c.x, c.y, c.cx, c.cy);
        if (auto ctl = MakeControl(c, r, this)) m_templateControls.push_back(std::move(ctl));
        if (!IsWindow(hwnd)) return FALSE;
    }
    // Sent once all controls are made, as OnInitDialog fills them through UpdateData. A nonzero
    // answer asks for the focus to be set below; zero means the handler has placed it itself.
    LRESULT setFocus = ::SendMessage(hwnd, WM_INITDIALOG, 0, 0);
    if (!IsWindow(hwnd)) return FALSE;
    // Layout code in a size handler gets the true client size after WM_INITDIALOG, and before the
    // dialog is first shown.
    CRect rc;
    GetClientRect(&rc);
    ::SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.Width(), rc.Height()));
    if (!IsWindow(hwnd)) return FALSE;
    // A modal dialog is shown even without WS_VISIBLE in its template, but one that ended itself
    // in OnInitDialog never appears.
    if ((visible || modal) && !m_bEnded) ShowWindow(SW_SHOW);
    // Comes after ShowWindow, as CollectTabStops takes only visible controls.
    if (setFocus && IsWindow(hwnd)) {
        std::vector<CWnd*> stops;
        CollectTabStops(this, stops);
        if (!stops.empty()) stops.front()->SetFocus();
    }
    return IsWindow(hwnd);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
    return CreateFromTemplate(nIDTemplate, pParentWnd, false);
}

INT_PTR CDialog::DoModal() {
    // With a quit pending no window is made at all, and the caller sees a cancelled dialog.
    if (tzwin::ModalLoop::QuitPending()) return IDCANCEL;
    CWnd* owner = m_pParentWnd ? m_pParentWnd->GetTopLevelParent() : AfxGetMainWnd();
    // The dialog may itself be the main window, and it must not disable itself.
    if (owner == this) owner = nullptr;
    HWND ownerH = owner ? owner->m_hWnd : nullptr;
    // Noted before anything is disabled, as disabling the owner takes the focus away from its
    // child.
    const HWND focusBefore = ::GetFocus();
    CWnd* activeWnd = QApplication::activeWindow()
                          ? tzwin::WndFromWidget(QApplication::activeWindow(), false)
                          : nullptr;
    // Kept as a handle because that window may be gone when the dialog ends.
    const HWND activeBefore = activeWnd ? activeWnd->m_hWnd : nullptr;
    // Without a parent the dialog is the main window's, and, as the system's dialog manager
    // gives it to the main window's last active popup, it also blocks the top-level window the
    // person works in (a trading window of its own): otherwise a click there would take the keys.
    CWnd* working = activeWnd && activeWnd != this && activeWnd != owner && !m_pParentWnd &&
                            owner && !(activeWnd->GetStyle() & WS_CHILD) &&
                            activeWnd->IsWindowVisible()
                        ? activeWnd
                        : nullptr;
    const HWND alsoH = working ? working->m_hWnd : nullptr;
    bool disabledOwner = false, disabledActive = false;
    // Only a window that was enabled is disabled and later enabled again. If dialog A has disabled
    // the main window and opens B without a parent, disabledOwner stays false for B, and the main
    // window stays blocked for A when B ends.
    if (owner && owner->IsWindowEnabled()) {
        owner->EnableWindow(FALSE);
        disabledOwner = true;
    }
    if (working && IsWindow(alsoH) && working->IsWindowEnabled()) {
        working->EnableWindow(FALSE);
        disabledActive = true;
    }
    auto reenable = [&] {
        if (disabledActive && IsWindow(alsoH)) CWnd::FromHandle(alsoH)->EnableWindow(TRUE);
        if (disabledOwner && IsWindow(ownerH)) CWnd::FromHandle(ownerH)->EnableWindow(TRUE);
        disabledOwner = disabledActive = false;
    };
    // Disabling the owner cancelled a capture inside it; one held elsewhere (no owner, or a popup
    // of another) goes too, as the dialog is to get the mouse.
    tzwin::CancelCapture(nullptr);
    if (!CreateFromTemplate(m_nIDTemplate, m_pParentWnd, true)) {
        reenable();
        // CreateFromTemplate may have set the flag before it failed; left on, a later EndDialog
        // would take the modal path.
        m_bModal = false;
        return -1;
    }
    HWND h = m_hWnd;
    // The widget toolkit passes the owner's disabled state down to the owned dialog; the dialog
    // itself must take input unless it was disabled on its own.
    if (!(GetStyle() & WS_DISABLED)) EnableWindow(TRUE);
    // An EndDialog in OnInitDialog has already stored the result, so no loop is started.
    if (!m_bEnded) {
        tzwin::ModalLoop loop;
        // Points to a local object, so it is valid only while the loop runs; EndDialog stops the
        // loop through it.
        m_pLoop = &loop;
        const auto& driver = tzwin::ModalHooks::GetDialogDriver();
        if (driver) {
            // Copied into a timer of 0 ms, so the driver is called once the loop handles events,
            // even if the hook is replaced meanwhile.
            tzwin::DialogDriver d = driver;
            QTimer::singleShot(0, [h, d] {
                if (auto* dlg = dynamic_cast<CDialog*>(CWnd::FromHandle(h))) d(dlg);
            });
        } else if (tzwin::ModalHooks::TestMode()) {
            // A guard against a test that forgot to end its dialog: never wait for a person.
            QTimer::singleShot(10000, [h] {
                // The timer is not stopped when the dialog ends sooner, so the handle has to be
                // looked up again.
                if (auto* dlg = dynamic_cast<CDialog*>(CWnd::FromHandle(h))) {
                    std::fprintf(stderr, "modal dialog not ended by the test: cancelled\n");
                    dlg->EndDialog(IDCANCEL);
                }
            });
        }
        tzwin::EnterModal(h);
        bool ended = loop.Run();
        tzwin::LeaveModal(h);
        // The dialog may have been destroyed inside the loop; members are touched only if its
        // window still exists.
        if (IsWindow(h)) {
            m_pLoop = nullptr;
            if (!ended) m_nResult = IDCANCEL;
        }
    }
    // Runs before the window is destroyed and before the checks below, which accept only an
    // enabled window to go back to.
    reenable();
    if (!IsWindow(h)) return IDCANCEL;
    // As the system's dialog manager does, the window that was active is active again (the owner,
    // or a window of its own that opened the dialog; not raised, it stays where it was) and the
    // focus goes back where it was (disabling the owner took it from its child). Without it the
    // keys would go nowhere on a display whose window manager does not pick a window itself, or
    // that has none, and nowhere inside the owner on any display.
    CWnd* back = CWnd::FromHandle(activeBefore);
    // Falls back to the owner when the window active before is gone, hidden, disabled or this
    // dialog.
    if (!back || back == this || !back->IsWindowVisible() || !back->IsWindowEnabled())
        back = CWnd::FromHandle(ownerH);
    if (back && back->IsWindowVisible() && back->IsWindowEnabled()) {
        QWidget* active = QApplication::activeWindow();
        // If some other window has become active in the meantime, it stays so.
        if (!active || active == tzwin::WidgetOf(this)) tzwin::WidgetOf(back)->activateWindow();
        CWnd* f = CWnd::FromHandle(focusBefore);
        CWnd* now = CWnd::GetFocus();
        // The old focus comes back only within the same top-level window, and only if the focus is
        // now nowhere, on the dialog or inside it. A focus that a handler has put elsewhere stays.
        if (f && f->GetTopLevelParent() == back->GetTopLevelParent() && f->IsWindowVisible() &&
            f->IsWindowEnabled() && (!now || now == this || IsChild(now)))
            f->SetFocus();
    }
    // Read before DestroyWindow, whose handlers could still change the member.
    int result = m_nResult;
    DestroyWindow();
    m_bModal = false;
    return result;
}

// For a modal dialog this only hides the window and stops the loop; DoModal destroys it. When
// called from OnInitDialog there is no loop yet, and m_bEnded alone keeps DoModal from starting
// one.
void CDialog::EndDialog(int nResult) {
    m_nResult = nResult;
    m_bEnded = true;
    if (m_bModal) {
        if (m_pLoop) static_cast<tzwin::ModalLoop*>(m_pLoop)->Exit();
        if (tzwin::WidgetOf(this)) tzwin::WidgetOf(this)->hide();
    } else {
        ShowWindow(SW_HIDE);  // a modeless dialog is hidden and kept
    }
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    // TRUE moves values from the controls to the members, FALSE the other way; the transfer itself
    // is up to the DoDataExchange override.
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    // TRUE lets CreateFromTemplate give the focus to the first tab stop.
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The base class goes first, so a handler mapped for IDOK or IDCANCEL in a derived class
    // replaces OnOK or OnCancel.
    if (CWnd::OnCommand(wParam, lParam)) return TRUE;
    UINT code = HIWORD(wParam);
    // Passes button clicks and menu commands (0) and accelerators (1); other notifications from a
    // control numbered IDOK must not close the dialog.
    if (code != BN_CLICKED && code != 1) return FALSE;
    switch (LOWORD(wParam)) {
        case IDOK:
            OnOK();
            return TRUE;
        case IDCANCEL:
            OnCancel();
            return TRUE;
        default:
            return FALSE;
    }
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:
            // Closing the window takes the same way as Cancel and Escape, so an OnCancel override
            // sees all three.
            SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return 0;
        case WM_INITDIALOG:
            return OnInitDialog();
        default:
            return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

void CDialog::NextDlgCtrl() const {
    // Collected anew at each step, as controls may have been enabled, disabled, shown or hidden
    // since.
    std::vector<CWnd*> stops;
    CollectTabStops(const_cast<CDialog*>(this), stops);
    if (stops.empty()) return;
    CWnd* f = CWnd::GetFocus();
    auto it = std::find(stops.begin(), stops.end(), f);
    // With stops A, B, C the focus goes from C round to A, and to A as well when it is on none of
    // them.
    CWnd* next = (it == stops.end() || it + 1 == stops.end()) ? stops.front() : *(it + 1);
    next->SetFocus();
}

void CDialog::PrevDlgCtrl() const {
    std::vector<CWnd*> stops;
    CollectTabStops(const_cast<CDialog*>(this), stops);
    if (stops.empty()) return;
    CWnd* f = CWnd::GetFocus();
    auto it = std::find(stops.begin(), stops.end(), f);
    // The mirror of NextDlgCtrl: from A, or from outside the list, to C.
    CWnd* prev = (it == stops.end() || it == stops.begin()) ? stops.back() : *(it - 1);
    prev->SetFocus();
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
    if (pWndCtrl) pWndCtrl->SetFocus();
}

void CDialog::MapDialogRect(LPRECT r) const {
    if (!r) return;
    const tzwin::DialogTemplate* t = tzwin::FindDialogTemplate(m_module.c_str(), m_nIDTemplate);
    // Without a registered template the units are worked out for a font of 8 points.
    int pt = t ? t->pointSize : 8;
    *r = tzwin::DialogRectToPixels(pt, r->left, r->top, r->right - r->left, r->bottom - r->top);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    if (!m_hWnd || !pMsg) return FALSE;
    CWnd* target = CWnd::FromHandle(pMsg->hwnd);
    // Messages for windows outside this dialog are left alone.
    if (!target || (target != this && !IsChild(target))) return FALSE;
    if (pMsg->message != WM_KEYDOWN && pMsg->message != WM_CHAR) return FALSE;
    // The control says which keys it takes itself; a native multi-line edit with ES_WANTRETURN
    // takes Enter.
    HWND targetH = target->m_hWnd;
    UINT code = (UINT)::SendMessage(targetH, WM_GETDLGCODE, pMsg->wParam, (LPARAM)pMsg);
    // The control's handler for WM_GETDLGCODE may have destroyed it or the dialog.
    if (!IsWindow(targetH) || !m_hWnd) return FALSE;
    if (dynamic_cast<CEdit*>(target) && (target->GetStyle() & ES_MULTILINE) &&
        (target->GetStyle() & ES_WANTRETURN) && pMsg->wParam == VK_RETURN)
        code |= DLGC_WANTALLKEYS;
    if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) return FALSE;
    if (pMsg->message == WM_KEYDOWN) {
        switch (pMsg->wParam) {
            case VK_RETURN: {
                // Enter presses the default button, unless the focus is on a push button, which
                // then stands for itself. On a check box the default id stays and lParam is null.
                UINT id = m_nDefID;
                HWND from = nullptr;
                if (auto* b = dynamic_cast<CButton*>(target)) {
                    UINT type = b->GetButtonStyle() & BS_TYPEMASK;
                    if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW) {
                        id = (UINT)b->GetDlgCtrlID();
                        from = b->m_hWnd;
                    }
                }
                SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)from);
                return TRUE;
            }
            case VK_ESCAPE:
                SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                return TRUE;
            case VK_TAB:
                // A control that wants Tab gets it, and Ctrl+Tab is left to others.
                if (code & DLGC_WANTTAB) return FALSE;
                if (GetKeyState(VK_CONTROL) < 0) return FALSE;
                if (GetKeyState(VK_SHIFT) < 0)
                    PrevDlgCtrl();
                else
                    NextDlgCtrl();
                return TRUE;
            default:
                return FALSE;
        }
    }
    // WM_CHAR only from here on: the characters of Escape and Tab are kept from the control, as
    // their key presses are handled above.
    if (pMsg->wParam == 27) return TRUE;
    if (pMsg->wParam == 9) return (code & DLGC_WANTTAB) ? FALSE : TRUE;
    return FALSE;
}

// ---- CDialogEx ---------------------------------------------------------------------------------

void CDialogEx::SetBackgroundColor(COLORREF color, BOOL bRepaint) {
    // A flag of its own, since every COLORREF, black (0) included, is a colour that may be asked
    // for.
    m_hasBack = true;
    m_back = color;
    if (bRepaint && m_hWnd) Invalidate(TRUE);
}

BOOL CDialogEx::OnEraseBkgnd(CDC* pDC) {
    // Without a colour set, or a painter to draw with, the dialog's usual background is used.
    if (!m_hasBack || !pDC || !tzwin::GetPainter(pDC)) return CDialog::OnEraseBkgnd(pDC);
    CRect rc;
    GetClientRect(&rc);
    tzwin::GetPainter(pDC)->fillRect(tzwin::ToQRect(rc), tzwin::ToQColor(m_back));
    return TRUE;
}
