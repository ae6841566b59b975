#include "CAnnouncementQuery.h"

#include "CEditEx.h"
#include "CGridCtrlEx.h"
#include "CTZButton.h"
#include "TradeDraw.h"
#include "TraderTexts.h"
#include "WidgetMessages.h"

#include <algorithm>

using namespace tztrader;

BEGIN_MESSAGE_MAP(CAnnouncementQuery, CTraderPage)
ON_MESSAGE(WM_NOTICEQUERY_REPLY, &CAnnouncementQuery::OnNoticeReply)
ON_MESSAGE(SSWM_GRIDCTRL_DBLCLKONCELL, &CAnnouncementQuery::OnGridDblClick)
ON_MESSAGE(SSWM_SSBUTTONEX_BUTTONUP, &CAnnouncementQuery::OnButtonUp)
END_MESSAGE_MAP()

int CAnnouncementQuery::OnCreate(LPCREATESTRUCT cs) {
    if (CTraderPage::OnCreate(cs) == -1) return -1;
    m_grid = TraderTable::CreateGrid(this, 1006, 0, RGB(0xFF, 0xFF, 0xFF), RGB(0xFF, 0xFF, 0xFF));
    if (m_grid) {
        m_grid->SetGridLines(0);
        m_grid->SetGridLinesCustom(0);
    }
    m_table.fixedRows = 0;
    m_table.margins = {20, 18};
    m_queryButton = CreateQueryButton(1005, 0xE6E6E6);
    DefaultQueryRange(GetTraderSeams().ui->Today(), &m_start, &m_end);
    m_startEdit = CreateDateEdit(1002, m_start);
    m_endEdit = CreateDateEdit(1003, m_end);
    return 0;
}

LRESULT CAnnouncementQuery::OnButtonUp(WPARAM, LPARAM lParam) {
    if ((int)lParam == 0) OnQuery();
    return 0;
}

void CAnnouncementQuery::Draw(CDC* dc) {
    DrawTextGdiPlus(L"起止日期", CRect(20, 10, 80, 33), -12, L"Microsoft Yahei", 0, 1, 400, dc, 0);
    DrawLineGdiPlus(dc->GetSafeHdc(), 0, {170, 21}, {175, 21});
}

void CAnnouncementQuery::OnDestroy() {
    DestroyOwned(m_grid);
    DestroyOwned(m_queryButton);
    DestroyOwned(m_endEdit);
    DestroyOwned(m_startEdit);
    CTraderPage::OnDestroy();
}

void CAnnouncementQuery::OnSize(UINT type, int cx, int cy) {
    CTraderPage::OnSize(type, cx, cy);
    if (m_startEdit && m_startEdit->GetSafeHwnd()) m_startEdit->MoveWindow(85, 10, 80, 23, TRUE);
    if (m_endEdit && m_endEdit->GetSafeHwnd()) m_endEdit->MoveWindow(180, 10, 80, 23, TRUE);
    if (m_queryButton && m_queryButton->GetSafeHwnd())
        m_queryButton->MoveWindow(270, 10, 58, 23, TRUE);
    if (m_grid && m_grid->GetSafeHwnd()) m_grid->MoveWindow(0, 43, cx, std::max(0, cy - 43), TRUE);
}

LRESULT CAnnouncementQuery::OnGridDblClick(WPARAM wParam, LPARAM) {
    int row = (int)(short)LOWORD(wParam);
    if (row >= 0) OpenNotice(row);
    return 0;
}

void CAnnouncementQuery::SetRange(const CString& start, const CString& end) {
    m_start = start;
    m_end = end;
    if (m_startEdit && m_startEdit->GetSafeHwnd()) m_startEdit->SetInputString(start);
    if (m_endEdit && m_endEdit->GetSafeHwnd()) m_endEdit->SetInputString(end);
}

bool CAnnouncementQuery::OnQuery() {
    if (m_startEdit && m_startEdit->GetSafeHwnd()) m_startEdit->GetWindowText(m_start);
    if (m_endEdit && m_endEdit->GetSafeHwnd()) m_endEdit->GetWindowText(m_end);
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
    rsp.ParsePartialFromString(a->body().msgdata());
    if (rsp.noticequery_size() == 0) return 0;  // the previous list stays
    m_table.cells.clear();
    m_table.formats.clear();
    m_rows.clear();
    CRect rc;
    GetClientRect(&rc);
    m_table.widths.assign(2, rc.Width() / 2);
    for (int r = 0; r < rsp.noticequery_size(); ++r) {
        const auto& n = rsp.noticequery(r);
        m_table.AddRow(
            {CString(L"· ") + (n.has_title() ? Utf8ToCString(UrlDecode(n.title())) : CString(L"-")),
             n.has_pdate() ? Utf8ToCString(n.pdate()) : CString(L"-")},
            DT_VCENTER | DT_SINGLELINE);
        m_rows[r] = n;
    }
    m_table.ShowOn(m_grid);
    return 0;
}

bool CAnnouncementQuery::OpenNotice(int row) {
    auto it = m_rows.find(row);
    if (it == m_rows.end()) return false;
    const auto& n = it->second;
    m_content = Utf8ToCString(UrlDecode(n.has_content() ? n.content() : "-"));
    m_title = Utf8ToCString(UrlDecode(n.has_title() ? n.title() : "-"));
    m_content.Replace(L"\r\n", L"\n");
    m_content.Replace(L"\n", L"\r\n");
    GetTraderSeams().ui->ShowInformation(m_title, m_content);
    return true;
}
