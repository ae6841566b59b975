// CAnnouncementQuery: the member notice view of the trading window: notices within a date range
// of at most 32 days, one row a notice ("· " and its title, its date); a double click opens the
// notice's decoded text. Answers are parsed and the rows rebuilt on the UI thread only.
//
// The month calendar is not built yet (a range is typed or set with SetRange); the notice opens
// in the ui seam's information box, the program's message box.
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
    void SetRange(const CString& start, const CString& end);
    const CString& StartText() const { return m_start; }
    const CString& EndText() const { return m_end; }
    // Double click on a row: the notice's text (URL-decoded, line feeds as CR LF) and title.
    bool OpenNotice(int row);

    const TraderTable& Table() const { return m_table; }
    CGridCtrlEx* Grid() const { return m_grid; }
    CEditEx* StartEdit() const { return m_startEdit; }
    CEditEx* EndEdit() const { return m_endEdit; }
    const CString& Content() const { return m_content; }
    const CString& Title() const { return m_title; }

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    LRESULT OnNoticeReply(WPARAM wParam, LPARAM lParam);
    LRESULT OnGridDblClick(WPARAM wParam, LPARAM lParam);
    LRESULT OnButtonUp(WPARAM wParam, LPARAM lParam);
    void Draw(CDC* dc) override;
    DECLARE_MESSAGE_MAP()

    CString m_start, m_end;
    TraderTable m_table;
    CGridCtrlEx* m_grid = nullptr;       // owned; child 1006, no header row
    CEditEx* m_startEdit = nullptr;      // owned; child 1002
    CEditEx* m_endEdit = nullptr;        // owned; child 1003
    CTZButton* m_queryButton = nullptr;  // owned; child 1005
    std::map<int, tzproto::TradeRspNoticeQuery::RspNoticeQuery> m_rows;
    CString m_content, m_title;
};
