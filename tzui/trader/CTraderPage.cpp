/*
 * Gives a trade page its request bookkeeping, its painting and its date-range controls. A derived
 * page sends a request with the callback from ReplyTo and hands the serial to Keep; the answer
 * comes back as a window message whose payload TakeAnswer claims. OnDestroy frees the controls,
 * and DropPending cancels the callbacks of the kept serials. For query pages, CreateDateRange
 * fills m_start and m_end, ShowCalendar records which edit is being filled, and OnCalendarSelect
 * writes the pick into that edit and its string.
 */
#include "CTraderPage.h"

#include "CEditEx.h"
#include "CTZButton.h"
#include "TradeSkin.h"

#include <tzwin/CMonthCalCtrl.h>
#include <tzwin/CPaintDC.h>

#include "CTradeHostLink.h"
#include "TraderMessages.h"

CTraderPage::~CTraderPage() {
    // Covers a page whose window was never made; after OnDestroy the list is already empty and
    // nothing happens.
    DropPending();
}

BOOL CTraderPage::CreatePage(CWnd* parent, UINT id) {
    return Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 0, 0),
                  parent, id);
}

MsgCallback CTraderPage::ReplyTo(UINT message, bool errorsToo) const {
    // The handle is copied now, so the window must exist before the callback is made; the lambda
    // captures no this and can outlive the page.
    HWND self = GetSafeHwnd();
    return [self, message, errorsToo](std::shared_ptr<tzproto::BaseMsg> msg) {
        if (!msg) return;
        const tzproto::BaseError& e = msg->head().error();
        // Read before msg is moved into the payload below, because e refers into the message.
        bool failed = e.code() != 0;
        if (failed) {
            CTradeHostLink::PostError(e.code(), e.message());
            if (!errorsToo) return;
        }
        PostMessageOwned(self, message, failed ? 1 : 0, std::make_unique<Answer>(std::move(msg)));
    };
}

CTraderPage::Answer CTraderPage::TakeAnswer(LPARAM lParam) {
    std::unique_ptr<Answer> a = TakePayload<Answer>(lParam);
    return a ? *a : nullptr;
}

BOOL CTraderPage::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_TAB)) {
        if (msg->wParam == VK_RETURN) PostMessage(WM_VIEW_ENTER_KEY, 0, (LPARAM)msg->hwnd);
        return TRUE;
    }
    return CWnd::PreTranslateMessage(msg);
}

void CTraderPage::Keep(uint64_t serial) {
    // A serial stays here after its answer arrived; only DropPending empties the list, so
    // DelCallback also gets serials already answered.
    if (ITradeSource::IsSent(serial)) m_pending.push_back(serial);
}

void CTraderPage::DropPending() {
    for (uint64_t s : m_pending) Api()->DelCallback(s);
    m_pending.clear();
}

int CTraderPage::ShowBox(const CString& text, const CString& caption, UINT type) const {
    return GetTraderSeams().ui->MessageBoxFor(const_cast<CTraderPage*>(this), text, caption, type);
}

void CTraderPage::OnDestroy() {
    // The children go while the page's window still exists, and each pointer becomes null, so
    // SetRange, ReadRange and HideCalendar called later skip them.
    DestroyOwned(m_calendar);
    DestroyOwned(m_endEdit);
    DestroyOwned(m_startEdit);
    DropPending();
    CWnd::OnDestroy();
}

void CTraderPage::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    // OnEraseBkgnd paints nothing, so the whole client area is filled here before Draw adds to it.
    dc.FillSolidRect(&rc, m_background);
    Draw(&dc);
}

CEditEx* CTraderPage::CreateDateEdit(UINT id, const CString& text) {
    auto* edit = new CEditEx;
    edit->SetBkGndColor(RGB(0xFF, 0xFF, 0xFF), RGB(0xC8, 0xC8, 0xC8), RGB(0xFF, 0xFF, 0xFF));
    edit->SetFatherBackColor(m_background);
    edit->SetExType(EDITEX_TYPE_DATE);
    if (!edit->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, id)) {
        delete edit;
        return nullptr;
    }
    edit->SetFont(DateFont());
    edit->SetBorderColor(0x858585, 0xCCC7C4);
    edit->SetInputString(text);
    edit->SetMargins(5, 0);
    return edit;
}

CTZButton* CTraderPage::CreateOrangeButton(UINT id, const CString& text, COLORREF back,
                                           COLORREF disabledText) {
    auto* button = new CTZButton;
    if (!button->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, id)) {
        delete button;
        return nullptr;
    }
    button->SetPureButton(true, 0xF58F1A, 0xFFA32E, 0xE17B06, 0xCCCCCC);
    button->SetBackColor(back);
    button->SetPureTextColor(0xFFFFFF, (COLORREF)-1, (COLORREF)-1, disabledText);
    button->SetButtonText(text);
    button->SetIndex((int)id);
    return button;
}

CTZButton* CTraderPage::CreateQueryButton(UINT id, COLORREF disabledText) {
    CTZButton* button = CreateOrangeButton(id, L"查询", m_background, disabledText);
    if (!button) return nullptr;
    LOGFONTW font = TradeSkin::Font("TradeSystem", "QueryButtonFont");
    button->SetFont(font);
    button->SetIndex(0);
    return button;
}

LOGFONTW CTraderPage::DateFont() {
    return TradeSkin::Font("TabVeneerBar", "font2");
}

void CTraderPage::CreateDateRange(UINT startId, UINT endId, UINT calendarId) {
    // The range must be filled before the edits are made from it; a range given to SetRange
    // earlier is replaced here.
    tztrader::DefaultQueryRange(GetTraderSeams().ui->Today(), &m_start, &m_end);
    m_calendar = new CMonthCalCtrl;
    // Made without WS_VISIBLE, so it stays hidden until ShowCalendar; on failure the pointer is
    // null again and ShowCalendar only records the target.
    if (!m_calendar->Create(WS_CHILD, CRect(0, 0, 220, 180), this, calendarId))
        DestroyOwned(m_calendar);
    m_startEdit = CreateDateEdit(startId, m_start);
    m_endEdit = CreateDateEdit(endId, m_end);
}

void CTraderPage::SetRange(const CString& start, const CString& end) {
    m_start = start;
    m_end = end;
    if (m_startEdit && m_startEdit->GetSafeHwnd()) m_startEdit->SetInputString(start);
    if (m_endEdit && m_endEdit->GetSafeHwnd()) m_endEdit->SetInputString(end);
}

void CTraderPage::ReadRange() {
    if (m_startEdit && m_startEdit->GetSafeHwnd()) m_startEdit->GetWindowText(m_start);
    if (m_endEdit && m_endEdit->GetSafeHwnd()) m_endEdit->GetWindowText(m_end);
}

void CTraderPage::OnSelectDate(int target, const tztrader::TradeDate& day) {
    CString text = tztrader::FormatEditDate(day);
    (target == 1 ? m_start : m_end) = text;
    CEditEx* edit = target == 1 ? m_startEdit : m_endEdit;
    if (edit && edit->GetSafeHwnd()) edit->SetInputString(text);
}

void CTraderPage::ShowCalendar(int target, int dy, int width, int height) {
    m_calendarTarget = target;
    CEditEx* edit = target == 1 ? m_startEdit : m_endEdit;
    if (!edit || !edit->GetSafeHwnd() || !m_calendar) return;
    CRect rc;
    edit->GetWindowRect(&rc);
    // The calendar is a child of the page, so it is placed in client coordinates: an edit at left
    // 10, bottom 44 with dy 2 puts it at 10, 46.
    ScreenToClient(&rc);
    // The calendar opens on the day the edit holds.
    tztrader::TradeDate shown;
    if (tztrader::ParseEditDate(edit->GetText(), &shown)) {
        SYSTEMTIME day{};
        day.wYear = (WORD)shown.year;
        day.wMonth = (WORD)shown.month;
        day.wDay = (WORD)shown.day;
        m_calendar->SetCurSel(day);
    }
    // It drops over the edits and their row: above every sibling, so that nothing is painted
    // over its month and day names.
    m_calendar->SetWindowPos(HWND_TOP, rc.left, rc.bottom + dy, width, height, SWP_SHOWWINDOW);
    m_calendar->ShowWindow(SW_SHOW);
    m_calendar->SetFocus();
}

void CTraderPage::HideCalendar() {
    if (m_calendar && m_calendar->GetSafeHwnd()) m_calendar->ShowWindow(SW_HIDE);
}

void CTraderPage::OnCalendarSelect(NMHDR*, LRESULT* result) {
    SYSTEMTIME day{};
    // The target is -1 until ShowCalendar has run, and then a selection only hides the calendar.
    if (m_calendar && m_calendarTarget > 0 && m_calendar->GetCurSel(day))
        OnSelectDate(m_calendarTarget, tztrader::TradeDate{day.wYear, day.wMonth, day.wDay});
    HideCalendar();
    if (result) *result = 0;
}
