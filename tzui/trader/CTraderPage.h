// CTraderPage: the base of the trade pages hosted by the trading window (queries, notices,
// password changes, transfer). It keeps the serials of the page's requests and carries their
// answers to the UI thread.
//
// Threads: a page lives on the UI thread. The callbacks made by ReplyTo run on the trade client's
// delivery thread and touch no page member: they post an error to the trading window
// (CTradeHostLink) and the answer, as an owned payload, to the page's window. A post to a window
// that is gone is dropped and its payload freed, so an answer never reaches a destroyed page, even
// when its callback was already running while the page went away.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <tzwin/Afx.h>

#include "TraderSeams.h"
#include "TraderTable.h"

class CEditEx;
class CMonthCalCtrl;
class CTZButton;
#include "base.pb.h"

class CTraderPage : public CWnd {
public:
    CTraderPage() = default;
    ~CTraderPage() override;

    // Creates the page's window as a visible child with an empty rectangle (the trading window
    // then sizes it and calls RefreshView).
    BOOL CreatePage(CWnd* parent, UINT id = 1001);
    // Called by the trading window each time the page is chosen.
    virtual void RefreshView() {}

    const std::vector<uint64_t>& PendingSerials() const { return m_pending; }

    // The date range of the query pages (notices, history): two date edits and the month
    // calendar that drops down under the edit pressed. Null before the page made them.
    void SetRange(const CString& start, const CString& end);
    const CString& StartText() const { return m_start; }
    const CString& EndText() const { return m_end; }
    CEditEx* StartEdit() const { return m_startEdit; }
    CEditEx* EndEdit() const { return m_endEdit; }
    CMonthCalCtrl* Calendar() const { return m_calendar; }
    // A calendar pick for the start (target 1) or the end edit (target 2): "2016.01.05" into
    // that edit only.
    void OnSelectDate(int target, const tztrader::TradeDate& day);

    // Enter in the page or one of its children is consumed and posted to the page as
    // WM_VIEW_ENTER_KEY (lParam the window it was meant for); Tab is consumed.
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    using Answer = std::shared_ptr<tzproto::BaseMsg>;
    // wParam of a posted answer: 0 an answer without error, 1 an error answer (only with
    // errorsToo; the trading window has been told already).
    MsgCallback ReplyTo(UINT message, bool errorsToo = false) const;
    static Answer TakeAnswer(LPARAM lParam);
    void Keep(uint64_t serial);
    void DropPending();
    ITradeSource* Api() const { return GetTraderSeams().api; }
    int ShowBox(const CString& text, const CString& caption = L"提示", UINT type = 0) const;

    // The font of the date edits: that of the filters and labels beside them, 12 pixels.
    static LOGFONTW DateFont();
    // The date edit of the query pages: white, grey frame, left margin 5. No typing limit: the
    // platform's edit would cut the 10-character dates the page writes itself to the limit.
    CEditEx* CreateDateEdit(UINT id, const CString& text);
    // The flat orange button of the pages ("确定", "查询"): white caption (`disabledText` when
    // disabled) on `back`, index `id`. Null when it could not be made.
    CTZButton* CreateOrangeButton(UINT id, const CString& text, COLORREF back,
                                  COLORREF disabledText);
    // The flat "查询" button of the query pages (index 0); `disabledText` is its caption colour
    // when disabled.
    CTZButton* CreateQueryButton(UINT id, COLORREF disabledText);
    // Makes the two date edits (holding the default range from today minus 7 to yesterday) and
    // the hidden calendar.
    void CreateDateRange(UINT startId, UINT endId, UINT calendarId);
    // What the user typed into the edits becomes the range.
    void ReadRange();
    // Drops the calendar under the start (target 1) or end edit (2), dy below the edit's bottom
    // edge, and gives it the focus.
    void ShowCalendar(int target, int dy, int width, int height);
    void HideCalendar();
    // MCN_SELECT of the calendar: the picked day fills the target edit; the calendar hides.
    void OnCalendarSelect(NMHDR* hdr, LRESULT* result);
    // Destroys an owned child's window, deletes it and forgets the pointer.
    template <class T>
    static void DestroyOwned(T*& child) {
        if (!child) return;
        if (child->GetSafeHwnd()) child->DestroyWindow();
        delete child;
        child = nullptr;
    }
    // Paints the page's own drawing after the background fill.
    virtual void Draw(CDC*) {}

    void OnDestroy() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override;

    COLORREF m_background = RGB(0xEC, 0xEE, 0xF0);  // 0xF0EEEC

    CString m_start, m_end;
    CEditEx* m_startEdit = nullptr;       // owned
    CEditEx* m_endEdit = nullptr;         // owned
    CMonthCalCtrl* m_calendar = nullptr;  // owned; hidden until a date edit is pressed
    int m_calendarTarget = -1;            // 1 the start edit, 2 the end edit, -1 none

private:
    std::vector<uint64_t> m_pending;
};
