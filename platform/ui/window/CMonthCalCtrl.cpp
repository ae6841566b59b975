#include <tzwin/CMonthCalCtrl.h>

#include "ControlNotify.h"

#include <tzwin/private/NativeControl.h>

#include <QCalendarWidget>
#include <QColor>
#include <QFont>
#include <QLocale>
#include <QTextCharFormat>

IMPLEMENT_DYNAMIC(CMonthCalCtrl, CWnd)

namespace {
QCalendarWidget* Cal(const CWnd* w) {
    return qobject_cast<QCalendarWidget*>(tzwin::WidgetOf(w));
}
SYSTEMTIME ToSystemTime(const QDate& d) {
    SYSTEMTIME st{};
    st.wYear = (WORD)d.year();
    st.wMonth = (WORD)d.month();
    st.wDay = (WORD)d.day();
    st.wDayOfWeek = (WORD)(d.dayOfWeek() % 7);
    return st;
}
// Today stands out among the days, as on the system's calendar: bold on a light orange ground.
// Moved on when the calendar is shown again on another day.
void MarkToday(QCalendarWidget* c) {
    const QDate today = QDate::currentDate();
    const QVariant marked = c->property("tzMarkedToday");
    if (marked.isValid() && marked.toDate() == today) return;
    if (marked.isValid()) c->setDateTextFormat(marked.toDate(), QTextCharFormat());
    QTextCharFormat f;
    f.setFontWeight(QFont::Bold);
    f.setBackground(QColor(0xFD, 0xE3, 0xC0));
    c->setDateTextFormat(today, f);
    c->setProperty("tzMarkedToday", today);
}
}  // namespace

CMonthCalCtrl::~CMonthCalCtrl() {
    if (m_hWnd) DestroyWindow();
}

BOOL CMonthCalCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(L"SysMonthCal32", nullptr, dwStyle, rect, pParentWnd, nID);
}

struct CMonthCalCtrl::Native : tzwin::NativeControl {
    QWidget* CreateWidget(CWnd* wnd, QWidget* parent) const override;
};

const tzwin::NativeControl* CMonthCalCtrl::GetNativeControl() const {
    static const Native native;
    return &native;
}

QWidget* CMonthCalCtrl::Native::CreateWidget(CWnd* wnd, QWidget* parent) const {
    auto* self = static_cast<CMonthCalCtrl*>(wnd);
    auto* c = new QCalendarWidget(parent);
    c->setGridVisible(false);
    c->setFocusPolicy(Qt::StrongFocus);
    // As the system's month calendar of a Chinese desktop: Chinese month and day names, the
    // week starting on Sunday, no week numbers, the one-character day names ("日" to "六") so
    // that they fit their columns.
    c->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    c->setFirstDayOfWeek(Qt::Sunday);
    c->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    c->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    // Small enough a font that the month bar and all six week rows fit the 220 x 220 pixels the
    // trade pages give the calendar.
    QFont font = c->font();
    font.setPixelSize(12);
    c->setFont(font);
    MarkToday(c);
    HWND h = self->m_hWnd;
    QObject::connect(c, &QCalendarWidget::clicked, c, [h](QDate) {
        if (auto* self = dynamic_cast<CMonthCalCtrl*>(CWnd::FromHandle(h)))
            self->Notify(MCN_SELECT);
    });
    QObject::connect(c, &QCalendarWidget::selectionChanged, c, [h] {
        if (auto* self = dynamic_cast<CMonthCalCtrl*>(CWnd::FromHandle(h)))
            self->Notify(MCN_SELCHANGE);
    });
    return c;
}

void CMonthCalCtrl::Notify(UINT code) {
    CWnd* parent = GetParent();
    QCalendarWidget* c = Cal(this);
    if (!parent || !c) return;
    NMSELCHANGE n{};
    n.nmhdr.hwndFrom = m_hWnd;
    n.nmhdr.idFrom = (UINT_PTR)GetDlgCtrlID();
    n.nmhdr.code = code;
    n.stSelStart = n.stSelEnd = ToSystemTime(c->selectedDate());
    parent->SendMessage(WM_NOTIFY, (WPARAM)GetDlgCtrlID(), (LPARAM)&n);
}

BOOL CMonthCalCtrl::GetCurSel(SYSTEMTIME& date) const {
    QCalendarWidget* c = Cal(this);
    if (!c) return FALSE;
    date = ToSystemTime(c->selectedDate());
    return TRUE;
}

BOOL CMonthCalCtrl::SetCurSel(const SYSTEMTIME& date) {
    QCalendarWidget* c = Cal(this);
    QDate d(date.wYear, date.wMonth, date.wDay);
    if (!c || !d.isValid()) return FALSE;
    QSignalBlocker block(c);
    c->setSelectedDate(d);
    return TRUE;
}

LRESULT CMonthCalCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case MCM_GETCURSEL:
            return lParam ? GetCurSel(*reinterpret_cast<SYSTEMTIME*>(lParam)) : FALSE;
        case MCM_SETCURSEL:
            return lParam ? SetCurSel(*reinterpret_cast<const SYSTEMTIME*>(lParam)) : FALSE;
        case WM_SHOWWINDOW:
            if (wParam && Cal(this)) MarkToday(Cal(this));
            return CWnd::DefWindowProc(message, wParam, lParam);
        case WM_SETCURSOR:
            if (tzwin::WidgetOf(this)) tzwin::WidgetOf(this)->unsetCursor();
            return TRUE;
        default:
            return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
