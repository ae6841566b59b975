// CAnnouncementQuery: the member notice view of the trading window: notices within a date range
// of at most 32 days, one row a notice ("· " and its title, its date); a double click opens the
// notice's decoded text. Answers are parsed and the rows rebuilt on the UI thread only.
//
// A press in a date edit drops the month calendar under it (a pick fills that edit only); the
// notice opens in the information popup (CInformationDlg) through the ui seam.
#pragma once

#include <map>

#include "CTraderPage.h"
#include "TraderMessages.h"
#include "trade.pb.h"

class CAnnouncementQuery : public CTraderPage {
public:
    void RefreshView() override {
        if (GetSafeHwnd()) OnQuery();
    }
    bool OnQuery();
    // Double click on a row: the notice's text (URL-decoded, line feeds as CR LF) and title.
    bool OpenNotice(int row);

    const TraderTable& Table() const { return m_table; }
    CGridCtrlEx* Grid() const { return m_grid; }
    const CString& Content() const { return m_content; }
    const CString& Title() const { return m_title; }

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    LRESULT OnNoticeReply(WPARAM wParam, LPARAM lParam);
    LRESULT OnGridDblClick(WPARAM wParam, LPARAM lParam);
    LRESULT OnButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnEditPress(WPARAM wParam, LPARAM lParam);
    LRESULT OnGridClick(WPARAM wParam, LPARAM lParam);
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnKillFocus(CWnd* newWnd) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    void Draw(CDC* dc) override;
    DECLARE_MESSAGE_MAP()

    // The date range: start edit 1002, end edit 1003, calendar 1001.
    TraderTable m_table;
    CGridCtrlEx* m_grid = nullptr;       // owned; child 1006, no header row
    CTZButton* m_queryButton = nullptr;  // owned; child 1005
    std::map<int, tzproto::TradeRspNoticeQuery::RspNoticeQuery> m_rows;
    CString m_content, m_title;
    bool m_trackArmed = true;
};
