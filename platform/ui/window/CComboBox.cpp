/*
 * Puts the combo box calls and messages on a QComboBox. CreateWidget makes the widget and ties its
 * signals to CBN_ notifications, the item methods work straight on its list, and DefWindowProc
 * answers text, focus and cursor messages from it. Items, item data and selection are kept in the
 * QComboBox alone, so without a widget the methods report CB_ERR, give an empty result or do
 * nothing.
 */
#include <tzwin/CComboBox.h>

#include "ControlNotify.h"

#include <tzwin/private/NativeControl.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

namespace {
QComboBox* Box(const CWnd* w) {
    return qobject_cast<QComboBox*>(tzwin::WidgetOf(w));
}
// A role of its own for item data, apart from Qt::UserRole, which QComboBox uses by default for
// user data.
const int kDataRole = Qt::UserRole + 1;
}  // namespace

CComboBox::~CComboBox() {
    if (m_hWnd) DestroyWindow();
}

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // The rectangle's height includes the drop-down list; the box itself takes one line.
    RECT r = rect;
    // A rectangle from 10 to 210 becomes 10 to 34; one no higher than 26 is taken as the box
    // itself and kept.
    if (r.bottom - r.top > 26) r.bottom = r.top + 24;
    return CWnd::Create(L"COMBOBOX", nullptr, dwStyle, r, pParentWnd, nID);
}

void CComboBox::Notify(UINT code) {
    tzwin::NotifyParentCommand(this, code);
}

struct CComboBox::Native : tzwin::NativeControl {
    QWidget* CreateWidget(CWnd* wnd, QWidget* parent) const override;
};

const tzwin::NativeControl* CComboBox::GetNativeControl() const {
    static const Native native;
    return &native;
}

QWidget* CComboBox::Native::CreateWidget(CWnd* wnd, QWidget* parent) const {
    auto* self = static_cast<CComboBox*>(wnd);
    DWORD s = self->Private()->style;
    auto* b = new QComboBox(parent);
    // The two bits are compared as a number: CBS_SIMPLE is 1, CBS_DROPDOWN 2 and CBS_DROPDOWNLIST
    // 3, so testing single bits would take a drop-down list for an editable box.
    bool editable = (s & 3) == CBS_DROPDOWN || (s & 3) == CBS_SIMPLE;
    b->setEditable(editable);
    if (editable && b->lineEdit()) b->lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
    // Otherwise Enter in the edit field would add the typed text to the list.
    b->setInsertPolicy(QComboBox::NoInsert);
    b->setFocusPolicy(Qt::StrongFocus);
    HWND h = self->m_hWnd;
    // activated comes from the user's choice and not from setCurrentIndex, so SetCurSel sends no
    // CBN_SELCHANGE.
    QObject::connect(b, QOverload<int>::of(&QComboBox::activated), b, [h](int) {
        if (auto* c = dynamic_cast<CComboBox*>(CWnd::FromHandle(h))) c->Notify(CBN_SELCHANGE);
    });
    if (editable)
        QObject::connect(b, &QComboBox::editTextChanged, b, [h](const QString&) {
            if (auto* c = dynamic_cast<CComboBox*>(CWnd::FromHandle(h))) c->Notify(CBN_EDITCHANGE);
        });
    return b;
}

LRESULT CComboBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    QComboBox* b = Box(this);
    if (b) {
        switch (message) {
            case WM_SETTEXT:
                if (b->isEditable()) b->setEditText(tzwin::ToQ(reinterpret_cast<LPCWSTR>(lParam)));
                return TRUE;
            case WM_GETTEXTLENGTH:
                // Counted in wchar_t: where that has 32 bits, a character outside the basic plane
                // counts 1, while QString::size() would give 2.
                return b->currentText().toStdWString().size();
            case WM_GETTEXT:
                return tzwin::CopyText(b->currentText(), wParam, lParam);
            case WM_SETFOCUS:
                Notify(CBN_SETFOCUS);
                return 0;
            case WM_KILLFOCUS:
                Notify(CBN_KILLFOCUS);
                return 0;
            case WM_SETCURSOR:
                b->unsetCursor();
                return TRUE;
            default:
                break;
        }
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

int CComboBox::AddString(LPCWSTR s) {
    QComboBox* b = Box(this);
    if (!b) return CB_ERR;
    // Linear search that ignores case and passes equal entries: adding "b" to "A", "B", "C" stops
    // at "C" and returns 2. It relies on the list being in order already, which an InsertString at
    // a chosen index can upset.
    if (GetStyle() & CBS_SORT) {
        QString q = tzwin::ToQ(s);
        int i = 0;
        while (i < b->count() && QString::compare(b->itemText(i), q, Qt::CaseInsensitive) <= 0) ++i;
        b->insertItem(i, q);
        // Qt may select the first item put into an empty box; this takes the selection away again.
        if (b->count() == 1) b->setCurrentIndex(-1);
        return i;
    }
    return InsertString(-1, s);
}
int CComboBox::InsertString(int nIndex, LPCWSTR s) {
    QComboBox* b = Box(this);
    if (!b) return CB_ERR;
    // A negative index and one past the end both append: with 3 items, -1 and 7 both give 3.
    int at = (nIndex < 0 || nIndex > b->count()) ? b->count() : nIndex;
    int cur = b->currentIndex();
    b->insertItem(at, tzwin::ToQ(s));
    if (cur < 0) b->setCurrentIndex(-1);  // adding items selects nothing
    return at;
}
int CComboBox::DeleteString(UINT nIndex) {
    QComboBox* b = Box(this);
    if (!b || (int)nIndex >= b->count()) return CB_ERR;
    b->removeItem((int)nIndex);
    // The number of items left, so 0 after the last one went is a success.
    return b->count();
}
void CComboBox::ResetContent() {
    if (QComboBox* b = Box(this)) b->clear();
}
int CComboBox::GetCount() const {
    QComboBox* b = Box(this);
    return b ? b->count() : CB_ERR;
}
int CComboBox::GetCurSel() const {
    QComboBox* b = Box(this);
    return b ? b->currentIndex() : CB_ERR;
}
int CComboBox::SetCurSel(int nSelect) {
    QComboBox* b = Box(this);
    if (!b) return CB_ERR;
    // Any index out of range clears the selection, so SetCurSel(-1) returns CB_ERR although it did
    // what was asked.
    if (nSelect < 0 || nSelect >= b->count()) {
        b->setCurrentIndex(-1);
        return CB_ERR;
    }
    b->setCurrentIndex(nSelect);
    return nSelect;
}
void CComboBox::GetLBText(int nIndex, CString& r) const {
    QComboBox* b = Box(this);
    r = (b && nIndex >= 0 && nIndex < b->count())
            ? CString(b->itemText(nIndex).toStdWString().c_str())
            : CString();
}
int CComboBox::GetLBTextLen(int nIndex) const {
    QComboBox* b = Box(this);
    if (!b || nIndex < 0 || nIndex >= b->count()) return CB_ERR;
    return (int)b->itemText(nIndex).toStdWString().size();
}
int CComboBox::SetItemData(int nIndex, DWORD_PTR d) {
    QComboBox* b = Box(this);
    if (!b || nIndex < 0 || nIndex >= b->count()) return CB_ERR;
    // qulonglong is wide enough for a pointer kept as item data on a 64-bit system.
    b->setItemData(nIndex, QVariant::fromValue<qulonglong>(d), kDataRole);
    return 0;
}
DWORD_PTR CComboBox::GetItemData(int nIndex) const {
    QComboBox* b = Box(this);
    if (!b || nIndex < 0 || nIndex >= b->count()) return (DWORD_PTR)CB_ERR;
    // An item whose data was never set gives 0, as an empty QVariant converts to 0.
    return (DWORD_PTR)b->itemData(nIndex, kDataRole).toULongLong();
}
int CComboBox::FindStringExact(int nIndexStart, LPCWSTR s) const {
    QComboBox* b = Box(this);
    if (!b) return CB_ERR;
    QString q = tzwin::ToQ(s);
    int n = b->count();
    for (int k = 1; k <= n; ++k) {
        // Starts after nIndexStart and goes round once, with that item last: for n = 4 and a start
        // of 2, k = 1 to 4 gives 3, 0, 1, 2. For a negative start the next line goes from 0 to n -
        // 1.
        int i = (nIndexStart + k + n) % n;
        if (nIndexStart < 0) i = k - 1;
        if (QString::compare(b->itemText(i), q, Qt::CaseInsensitive) == 0) return i;
    }
    return CB_ERR;
}
int CComboBox::SelectString(int nStartAfter, LPCWSTR s) {
    QComboBox* b = Box(this);
    if (!b) return CB_ERR;
    QString q = tzwin::ToQ(s);
    // A start of -1 or lower begins at 0, and 2 begins at 3. A matching prefix is enough here,
    // unlike in FindStringExact.
    for (int i = std::max(0, nStartAfter + 1); i < b->count(); ++i)
        if (b->itemText(i).startsWith(q, Qt::CaseInsensitive)) return SetCurSel(i);
    return CB_ERR;
}
void CComboBox::ShowDropDown(BOOL bShowIt) {
    if (QComboBox* b = Box(this)) {
        if (bShowIt)
            b->showPopup();
        else
            b->hidePopup();
    }
}
BOOL CComboBox::GetDroppedState() const {
    QComboBox* b = Box(this);
    return b && b->view() && b->view()->isVisible();
}
