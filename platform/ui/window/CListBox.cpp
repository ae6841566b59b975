/*
 * Presents a QListWidget through the Windows list box interface, with methods acting on the widget
 * directly instead of through messages. Row changes and double clicks come back as Qt signals and
 * reach the parent as LBN_ notifications only under LBS_NOTIFY. The m_programmatic flag ties the
 * two directions together: methods that may move the current row raise it around the widget call,
 * and the row handler stays silent meanwhile.
 */
#include <tzwin/CListBox.h>

#include "ControlNotify.h"

#include <tzwin/private/NativeControl.h>

#include <QListWidget>

IMPLEMENT_DYNAMIC(CListBox, CWnd)

namespace {
QListWidget* List(const CWnd* w) {
    return qobject_cast<QListWidget*>(tzwin::WidgetOf(w));
}
// A role of its own keeps the caller's value apart from the item's text and other display data.
const int kDataRole = Qt::UserRole + 1;
}  // namespace

CListBox::~CListBox() {
    if (m_hWnd) DestroyWindow();
}

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(L"LISTBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

struct CListBox::Native : tzwin::NativeControl {
    QWidget* CreateWidget(CWnd* wnd, QWidget* parent) const override;
};

const tzwin::NativeControl* CListBox::GetNativeControl() const {
    static const Native native;
    return &native;
}

QWidget* CListBox::Native::CreateWidget(CWnd* wnd, QWidget* parent) const {
    auto* self = static_cast<CListBox*>(wnd);
    auto* l = new QListWidget(parent);
    l->setSortingEnabled((self->Private()->style & LBS_SORT) != 0);
    HWND h = self->m_hWnd;
    // Runs inside the widget call that moved the row, which is why a plain flag set around that
    // call is enough to tell code from user.
    QObject::connect(l, &QListWidget::currentRowChanged, l, [h](int) {
        auto* self = dynamic_cast<CListBox*>(CWnd::FromHandle(h));
        if (self && !self->m_programmatic && (self->GetStyle() & LBS_NOTIFY))
            tzwin::NotifyParentCommand(self, LBN_SELCHANGE);
    });
    QObject::connect(l, &QListWidget::itemDoubleClicked, l, [h](QListWidgetItem*) {
        auto* self = dynamic_cast<CListBox*>(CWnd::FromHandle(h));
        if (self && (self->GetStyle() & LBS_NOTIFY)) tzwin::NotifyParentCommand(self, LBN_DBLCLK);
    });
    return l;
}

int CListBox::AddString(LPCWSTR s) {
    return InsertString(-1, s);
}
int CListBox::InsertString(int nIndex, LPCWSTR s) {
    QListWidget* l = List(this);
    if (!l) return LB_ERR;
    m_programmatic = true;
    // A negative or too large index appends.
    int at = (nIndex < 0 || nIndex > l->count()) ? l->count() : nIndex;
    auto* item = new QListWidgetItem(tzwin::ToQ(s));
    l->insertItem(at, item);
    m_programmatic = false;
    // A sorted list may place the item elsewhere, so the row is asked for afterwards: "b" inserted
    // at 0 into a list holding "a" returns 1.
    return l->row(item);
}
int CListBox::DeleteString(UINT nIndex) {
    QListWidget* l = List(this);
    if (!l || (int)nIndex >= l->count()) return LB_ERR;
    m_programmatic = true;
    // takeItem gives up ownership, so the item must be deleted here.
    delete l->takeItem((int)nIndex);
    m_programmatic = false;
    return l->count();
}
void CListBox::ResetContent() {
    if (QListWidget* l = List(this)) {
        m_programmatic = true;
        l->clear();
        m_programmatic = false;
    }
}
int CListBox::GetCount() const {
    QListWidget* l = List(this);
    return l ? l->count() : LB_ERR;
}
int CListBox::GetCurSel() const {
    QListWidget* l = List(this);
    return l ? l->currentRow() : LB_ERR;
}
int CListBox::SetCurSel(int nSelect) {
    QListWidget* l = List(this);
    if (!l) return LB_ERR;
    m_programmatic = true;
    // An index outside the list clears the current row and yields LB_ERR: with three rows, so does
    // 3.
    l->setCurrentRow(nSelect >= 0 && nSelect < l->count() ? nSelect : -1);
    m_programmatic = false;
    return (nSelect >= 0 && nSelect < l->count()) ? nSelect : LB_ERR;
}
void CListBox::GetText(int nIndex, CString& r) const {
    QListWidget* l = List(this);
    QListWidgetItem* it = l ? l->item(nIndex) : nullptr;
    // A missing row gives an empty string, just like a row with empty text.
    r = it ? CString(it->text().toStdWString().c_str()) : CString();
}
int CListBox::SetItemData(int nIndex, DWORD_PTR d) {
    QListWidget* l = List(this);
    QListWidgetItem* it = l ? l->item(nIndex) : nullptr;
    if (!it) return LB_ERR;
    it->setData(kDataRole, QVariant::fromValue<qulonglong>(d));
    return 0;
}
DWORD_PTR CListBox::GetItemData(int nIndex) const {
    QListWidget* l = List(this);
    QListWidgetItem* it = l ? l->item(nIndex) : nullptr;
    // A row that never had data set returns 0; LB_ERR marks a missing row, so storing that same
    // value would be ambiguous.
    return it ? (DWORD_PTR)it->data(kDataRole).toULongLong() : (DWORD_PTR)LB_ERR;
}
