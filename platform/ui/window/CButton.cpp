/*
 * Runs buttons in two ways: on a Qt widget (push button, check box, radio button or group box)
 * chosen from the style, or, for BS_OWNERDRAW, with the press tracking and drawing done here.
 * Window messages become calls on the Qt widget, and its clicked signal goes back to the parent as
 * BN_CLICKED or BN_DOUBLECLICKED. The check state is read from the Qt widget where there is one;
 * m_check holds the last value given to SetCheck, for buttons without such a widget and for plain
 * check boxes and radios, which their owner sets.
 */
#include <tzwin/CButton.h>

#include "ControlNotify.h"

#include <tzwin/private/NativeControl.h>

#include <tzwin/CPaintDC.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

IMPLEMENT_DYNAMIC(CButton, CWnd)

namespace {
// Null for a group box, an owner-drawn button and a button with no widget, so callers must test
// the result.
QAbstractButton* Btn(const CWnd* w) {
    return qobject_cast<QAbstractButton*>(tzwin::WidgetOf(w));
}
}  // namespace

CButton::~CButton() {
    // Done here and not left to the base class, as the CButton overrides no longer answer once
    // this destructor has ended.
    if (m_hWnd) DestroyWindow();
}

BOOL CButton::Create(LPCWSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                     UINT nID) {
    return CWnd::Create(L"BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

bool CButton::OwnerDraw() const {
    return Private() && (Private()->style & BS_TYPEMASK) == BS_OWNERDRAW;
}

void CButton::NotifyParent(UINT code) {
    tzwin::NotifyParentCommand(this, code);
}

struct CButton::Native : tzwin::NativeControl {
    QWidget* CreateWidget(CWnd* wnd, QWidget* parent) const override;
};

const tzwin::NativeControl* CButton::GetNativeControl() const {
    // One stateless object serves all buttons; CreateWidget gets the window it works for as an
    // argument.
    static const Native native;
    return &native;
}

QWidget* CButton::Native::CreateWidget(CWnd* wnd, QWidget* parent) const {
    auto* self = static_cast<CButton*>(wnd);
    DWORD s = self->Private()->style;
    UINT type = s & BS_TYPEMASK;
    QString text = QString::fromWCharArray(self->Private()->text.GetString());
    HWND h = self->m_hWnd;
    if (type == BS_OWNERDRAW) return nullptr;  // drawn by its owner on the painting widget
    if (type == BS_GROUPBOX) return new QGroupBox(text, parent);
    QAbstractButton* b;
    if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
        type == BS_AUTO3STATE) {
        auto* c = new QCheckBox(text, parent);
        c->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
        b = c;
    } else if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
        auto* r = new QRadioButton(text, parent);
        // Qt unchecks the other auto-exclusive radio buttons of the same parent. With
        // BS_RADIOBUTTON that is left to the owner.
        r->setAutoExclusive(type == BS_AUTORADIOBUTTON);
        b = r;
    } else {
        auto* p = new QPushButton(text, parent);
        // Enter in a dialog is turned into a command by CDialog::PreTranslateMessage, so Qt's
        // automatic default button stays off.
        p->setAutoDefault(false);
        b = p;
    }
    b->setFocusPolicy(Qt::StrongFocus);
    // The handle is captured and looked up at each click, so the lambda holds no pointer that
    // could outlive the object.
    QObject::connect(b, &QAbstractButton::clicked, b, [h] {
        auto* self = dynamic_cast<CButton*>(CWnd::FromHandle(h));
        if (!self) return;
        UINT t = self->GetButtonStyle() & BS_TYPEMASK;
        QAbstractButton* qb = Btn(self);
        bool autoType = t == BS_AUTOCHECKBOX || t == BS_AUTO3STATE || t == BS_AUTORADIOBUTTON;
        if (qb && qb->isCheckable() &&
            !autoType) {  // a plain check box or radio is set by its owner
            // Qt has already flipped the mark by now. With BS_CHECKBOX and m_check at
            // BST_UNCHECKED, the click checked the box and this unchecks it again; the mark
            // changes when the owner calls SetCheck.
            QSignalBlocker block(qb);
            if (auto* c = qobject_cast<QCheckBox*>(qb))
                c->setCheckState(self->m_check == BST_CHECKED         ? Qt::Checked
                                 : self->m_check == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                                      : Qt::Unchecked);
            else
                qb->setChecked(self->m_check == BST_CHECKED);
        }
        UINT code = self->m_doublePending ? BN_DOUBLECLICKED : BN_CLICKED;
        // Cleared before the parent is told, as its handler may destroy this button; nothing
        // touches the object after that call.
        self->m_doublePending = false;
        self->NotifyParent(code);
    });
    return b;
}

LRESULT CButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    QAbstractButton* b = Btn(this);
    bool notify = (GetStyle() & BS_NOTIFY) != 0;
    switch (message) {
        case WM_SETTEXT:
            if (b) b->setText(tzwin::ToQ(reinterpret_cast<LPCWSTR>(lParam)));
            if (auto* g = qobject_cast<QGroupBox*>(tzwin::WidgetOf(this)))
                g->setTitle(tzwin::ToQ(reinterpret_cast<LPCWSTR>(lParam)));
            // The stored text is kept in step with the widget, a null pointer counting as empty
            // text. An owner-drawn button matches neither type and goes on to the base class.
            if (b || qobject_cast<QGroupBox*>(tzwin::WidgetOf(this))) {
                Private()->text = reinterpret_cast<LPCWSTR>(lParam)
                                      ? CString(reinterpret_cast<LPCWSTR>(lParam))
                                      : CString();
                return TRUE;
            }
            break;
        case BM_GETCHECK:
            return GetCheck();
        case BM_SETCHECK:
            SetCheck((int)wParam);
            return 0;
        case BM_CLICK:
            // click() comes back through the clicked signal, so both branches end in NotifyParent.
            if (b)
                b->click();
            else
                NotifyParent(BN_CLICKED);
            return 0;
        case WM_LBUTTONDBLCLK:
            // Without BS_NOTIFY the second press of a fast pair is an ordinary press, so two quick
            // clicks give two BN_CLICKED. With it the parent gets BN_DOUBLECLICKED at once, and
            // the release that follows sends no click, as m_pressed is still false.
            if (OwnerDraw()) {
                if (notify)
                    NotifyParent(BN_DOUBLECLICKED);
                else
                    SendMessage(WM_LBUTTONDOWN, wParam, lParam);
                return 0;
            }
            // Kept until the clicked signal comes with the release, which then sends
            // BN_DOUBLECLICKED in place of BN_CLICKED.
            if (notify) m_doublePending = true;
            break;
        case WM_LBUTTONDOWN:
            if (OwnerDraw()) {
                m_pressed = true;
                // The capture brings the release here even when the pointer has left the button;
                // without it the button could stay drawn as pressed.
                SetCapture();
                Invalidate(FALSE);
                return 0;
            }
            break;
        case WM_LBUTTONUP:
            if (OwnerDraw() && m_pressed) {
                m_pressed = false;
                if (GetCapture() == this) ReleaseCapture();
                Invalidate(FALSE);
                CRect rc;
                GetClientRect(&rc);
                // A release outside cancels the click. In a client area 80 wide, x = 79 still
                // counts and x = 80 does not, as PtInRect leaves out the right and bottom edges.
                if (rc.PtInRect(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))))
                    NotifyParent(BN_CLICKED);
                return 0;
            }
            break;
        case WM_SETFOCUS:
            if (notify) NotifyParent(BN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            if (notify) NotifyParent(BN_KILLFOCUS);
            return 0;
        case WM_SETCURSOR:
            if (tzwin::WidgetOf(this)) tzwin::WidgetOf(this)->unsetCursor();
            return TRUE;
        default:
            break;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

void CButton::OnPaint() {
    if (!OwnerDraw()) {
        Default();
        return;
    }
    CPaintDC dc(this);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = (UINT)GetDlgCtrlID();
    dis.itemAction = ODA_DRAWENTIRE;
    // An enabled button with the focus that is held down gives ODS_SELECTED | ODS_FOCUS, 0x0001 |
    // 0x0010 = 0x0011.
    dis.itemState = (m_pressed ? ODS_SELECTED : 0) | (IsWindowEnabled() ? 0 : ODS_DISABLED) |
                    (GetFocus() == this ? ODS_FOCUS : 0);
    dis.hwndItem = m_hWnd;
    dis.hDC = dc.GetSafeHdc();
    dis.pDC = &dc;
    GetClientRect(&dis.rcItem);
    // The parent gets the first chance to draw. If it hands the message back, OnChildNotify takes
    // it and ends in DrawItem.
    if (CWnd* p = GetParent())
        p->SendMessage(WM_DRAWITEM, dis.CtlID, (LPARAM)&dis);
    else
        DrawItem(&dis);
}

void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CButton::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* pResult) {
    auto* dis = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
    if (message != WM_DRAWITEM || !dis || dis->CtlType != ODT_BUTTON) return FALSE;
    DrawItem(dis);
    if (pResult) *pResult = TRUE;
    return TRUE;
}

int CButton::GetCheck() const {
    if (auto* c = qobject_cast<QCheckBox*>(tzwin::WidgetOf(this))) {
        switch (c->checkState()) {
            case Qt::Checked:
                return BST_CHECKED;
            case Qt::PartiallyChecked:
                return BST_INDETERMINATE;
            default:
                return BST_UNCHECKED;
        }
    }
    if (QAbstractButton* b = Btn(this))
        return b->isCheckable() && b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    return m_check;
}

void CButton::SetCheck(int nCheck) {
    m_check = nCheck;
    if (auto* c = qobject_cast<QCheckBox*>(tzwin::WidgetOf(this))) {
        // Blocked so that a change made by the program raises no Qt signal.
        QSignalBlocker block(c);
        c->setCheckState(nCheck == BST_CHECKED         ? Qt::Checked
                         : nCheck == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                       : Qt::Unchecked);
    } else if (QAbstractButton* b = Btn(this)) {
        QSignalBlocker block(b);
        if (b->isCheckable()) b->setChecked(nCheck == BST_CHECKED);
    } else {
        Invalidate(FALSE);
    }
}

UINT CButton::GetState() const {
    UINT s = (UINT)GetCheck();
    QAbstractButton* b = Btn(this);
    // The pressed bit is added to the check value: a checked box held down gives 1 | 4 = 5.
    if ((b && b->isDown()) || m_pressed) s |= 0x0004;
    return s;
}
void CButton::SetState(BOOL bHighlight) {
    if (QAbstractButton* b = Btn(this))
        b->setDown(bHighlight != FALSE);
    else {
        m_pressed = bHighlight != FALSE;
        Invalidate(FALSE);
    }
}
UINT CButton::GetButtonStyle() const {
    return Private() ? (Private()->style & 0xFFFF) : 0;
}
void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw) {
    if (!Private()) return;
    // Replaces the low 16 bits and keeps the WS_ bits above them: 0x50010000 with BS_OWNERDRAW
    // (0x000B) gives 0x5001000B.
    Private()->style = (Private()->style & ~0xFFFFu) | (nStyle & 0xFFFF);
    if (bRedraw) Invalidate();
}
