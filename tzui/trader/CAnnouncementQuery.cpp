/*
 * Queries member notices for a date range and lists them in a two-column grid without a header.
 * The query button and RefreshView both lead to OnQuery, which checks the range, sends the request
 * and returns; the reply arrives later as a window message in OnNoticeReply, which rebuilds
 * m_table and m_rows under the same row numbers. A double click finds its notice in m_rows by that
 * number, so the two must change together. A press in a date edit shows the month calendar;
 * presses elsewhere, lost focus or the pointer leaving hide it.
 */
#include "CAnnouncementQuery.h"

#include "CEditEx.h"
#include "CGridCtrlEx.h"
#include "CTZButton.h"
#include <tzwin/CMonthCalCtrl.h>
#include "GdiPlusText.h"
#include "TraderTexts.h"
#include "WidgetMessages.h"

#include <algorithm>

using namespace tztrader;

namespace {
constexpr int kDateEditWidth = 90;
// Gives 190: the start edit ends at 85 + 90 = 175 and the dash runs from 180 to 185.
constexpr int kEndEditLeft = 85 + kDateEditWidth + 15;  // 5 to the dash, 5 long, 5 after it
}  // namespace

BEGIN_MESSAGE_MAP(CAnnouncementQuery, CTraderPage)
ON_MESSAGE(WM_NOTICEQUERY_REPLY, &CAnnouncementQuery::OnNoticeReply)
ON_MESSAGE(SSWM_GRIDCTRL_DBLCLKONCELL, &CAnnouncementQuery::OnGridDblClick)
ON_MESSAGE(SSWM_SSBUTTONEX_BUTTONDOWN, &CAnnouncementQuery::OnButtonDown)
ON_MESSAGE(SSWM_EDITEX_LBUTTONDOWN, &CAnnouncementQuery::OnEditPress)
ON_MESSAGE(SSWM_GRIDCTRL_CLICKONCELL, &CAnnouncementQuery::OnGridClick)
ON_NOTIFY(MCN_SELECT, 1001, &CAnnouncementQuery::OnCalendarSelect)
END_MESSAGE_MAP()

int CAnnouncementQuery::OnCreate(LPCREATESTRUCT cs) {
    if (CTraderPage::OnCreate(cs) == -1) return -1;
    m_grid = TraderTable::CreateGrid(this, 1006, 0, RGB(0xFF, 0xFF, 0xFF), RGB(0xFF, 0xFF, 0xFF));
    if (m_grid) {
        m_grid->SetGridLines(0);
        m_grid->SetGridLinesCustom(0);
    }
    // With no header row, the row number a double click reports is directly the key in m_rows.
    m_table.fixedRows = 0;
    m_table.margins = {20, 18};
    m_queryButton = CreateQueryButton(1005, 0xE6E6E6);
    // OnEditPress tests for 1002 and 1003, and the message map binds MCN_SELECT to 1001, so these
    // ids must change together.
    CreateDateRange(1002, 1003, 1001);
    return 0;
}

LRESULT CAnnouncementQuery::OnButtonDown(WPARAM, LPARAM) {
    HideCalendar();
    OnQuery();
    return 0;
}

LRESULT CAnnouncementQuery::OnEditPress(WPARAM wParam, LPARAM) {
    if (wParam == 1002 || wParam == 1003) {
        ShowCalendar(wParam == 1002 ? 1 : 2, -17, 220, 220);
        Invalidate(FALSE);
    }
    return 0;
}

LRESULT CAnnouncementQuery::OnGridClick(WPARAM, LPARAM) {
    HideCalendar();
    return 0;
}

void CAnnouncementQuery::OnLButtonDown(UINT flags, CPoint point) {
    HideCalendar();
    Invalidate(FALSE);
    CTraderPage::OnLButtonDown(flags, point);
}

void CAnnouncementQuery::OnKillFocus(CWnd* newWnd) {
    HideCalendar();
    CTraderPage::OnKillFocus(newWnd);
}

void CAnnouncementQuery::OnMouseMove(UINT flags, CPoint point) {
    // Windows ends leave tracking once it has sent WM_MOUSELEAVE, so it is requested on the first
    // move after each entry; m_trackArmed is true while that request is still due.
    if (m_trackArmed) {
        TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, GetSafeHwnd(), 0};
        TrackMouseEvent(&tme);
        m_trackArmed = false;
    }
    CTraderPage::OnMouseMove(flags, point);
}

// Leaving the view hides the calendar, unless the pointer went onto the calendar itself.
void CAnnouncementQuery::OnMouseLeave() {
    m_trackArmed = true;
    CPoint cursor;
    CRect calendar;
    // Screen coordinates, as GetWindowRect returns, so the two can be compared without conversion.
    GetCursorPos(&cursor);
    if (Calendar() && Calendar()->GetSafeHwnd()) Calendar()->GetWindowRect(&calendar);
    if (!calendar.PtInRect(cursor)) HideCalendar();
    CTraderPage::OnMouseLeave();
}

void CAnnouncementQuery::Draw(CDC* dc) {
    DrawTextGdiPlus(L"起止日期", CRect(20, 10, 80, 33), -12, L"Microsoft Yahei", 0, 1, 400, dc, 0);
    const int dash = 85 + kDateEditWidth + 5;
    DrawLineGdiPlus(dc->GetSafeHdc(), 0, {dash, 21}, {dash + 5, 21});
}

void CAnnouncementQuery::OnDestroy() {
    DestroyOwned(m_grid);
    DestroyOwned(m_queryButton);
    CTraderPage::OnDestroy();
}

void CAnnouncementQuery::OnSize(UINT type, int cx, int cy) {
    CTraderPage::OnSize(type, cx, cy);
    // The edits are as wide as the history windows' (90): a ten-character date in the 14-pixel
    // font then keeps clear of the edit's right border.
    if (m_startEdit && m_startEdit->GetSafeHwnd())
        m_startEdit->MoveWindow(85, 10, kDateEditWidth, 23, TRUE);
    if (m_endEdit && m_endEdit->GetSafeHwnd())
        m_endEdit->MoveWindow(kEndEditLeft, 10, kDateEditWidth, 23, TRUE);
    if (m_queryButton && m_queryButton->GetSafeHwnd())
        m_queryButton->MoveWindow(kEndEditLeft + kDateEditWidth + 10, 10, 58, 23, TRUE);
    // The list starts 10 pixels below the controls, which end at 10 + 23 = 33. In a page lower
    // than 43 the height becomes 0 instead of negative.
    if (m_grid && m_grid->GetSafeHwnd()) m_grid->MoveWindow(0, 43, cx, std::max(0, cy - 43), TRUE);
}

LRESULT CAnnouncementQuery::OnGridDblClick(WPARAM wParam, LPARAM) {
    // LOWORD is unsigned: a row of -1 arrives as 65535, and the cast through short makes it -1
    // again, so the test below rejects it.
    int row = (int)(short)LOWORD(wParam);
    if (row >= 0) OpenNotice(row);
    return 0;
}

bool CAnnouncementQuery::OnQuery() {
    // Comes first because both the check and the request use m_start and m_end.
    ReadRange();
    CString refused = CheckQueryRange(m_start, m_end);
    if (!refused.IsEmpty()) {
        ShowBox(refused);
        return false;
    }
    // The serial is kept so that the answer is withdrawn with the view.
    Keep(Api()->NoticeQuery(EditDateToRequest(m_start), EditDateToRequest(m_end), std::string(),
                            std::string(), ReplyTo(WM_NOTICEQUERY_REPLY)));
    return true;
}

LRESULT CAnnouncementQuery::OnNoticeReply(WPARAM, LPARAM lParam) {
    Answer a = TakeAnswer(lParam);
    if (!a || a->head().msgid() != tzproto::Msg_RspNoticeQuery) return 0;
    tzproto::TradeRspNoticeQuery rsp;
    // Partial parsing accepts a message whose required fields are missing, hence the has_ tests
    // when the rows are built.
    rsp.ParsePartialFromString(a->body().msgdata());
    if (rsp.noticequery_size() == 0) return 0;  // the previous list stays
    m_table.cells.clear();
    m_table.formats.clear();
    m_rows.clear();
    CRect rc;
    GetClientRect(&rc);
    // Both columns get half the client width, rounded down: 501 pixels give 250 each.
    m_table.widths.assign(2, rc.Width() / 2);
    for (int r = 0; r < rsp.noticequery_size(); ++r) {
        const auto& n = rsp.noticequery(r);
        m_table.AddRow(
            {CString(L"· ") + (n.has_title() ? Utf8ToCString(UrlDecode(n.title())) : CString(L"-")),
             n.has_pdate() ? Utf8ToCString(n.pdate()) : CString(L"-")},
            DT_VCENTER | DT_SINGLELINE);
        // Stores a copy, since rsp ends with this call while a double click may come much later.
        m_rows[r] = n;
    }
    m_table.ShowOn(m_grid);
    return 0;
}

bool CAnnouncementQuery::OpenNotice(int row) {
    auto it = m_rows.find(row);
    // A row without a notice leaves the title and content of the last opened one unchanged.
    if (it == m_rows.end()) return false;
    const auto& n = it->second;
    // Percent decoding precedes the UTF-8 conversion because one character can span several
    // escapes, as in %E4%B8%AD.
    m_content = Utf8ToCString(UrlDecode(n.has_content() ? n.content() : "-"));
    m_title = Utf8ToCString(UrlDecode(n.has_title() ? n.title() : "-"));
    // Reducing CR LF to LF first keeps the next replacement from turning an existing CR LF into CR
    // CR LF; "a\r\nb\nc" ends as "a\r\nb\r\nc".
    m_content.Replace(L"\r\n", L"\n");
    m_content.Replace(L"\n", L"\r\n");
    GetTraderSeams().ui->ShowInformation(m_title, m_content);
    return true;
}
