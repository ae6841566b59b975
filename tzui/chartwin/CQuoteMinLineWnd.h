// The minute-line chart of one contract: the price of every minute of the trading day, in the
// two-day mode preceded by the day before, with the price pane, the lower (volume) pane and the
// time strip. It asks its data source for the exchange's static code and information, derives
// the sessions and the minutes of a day, then subscribes to the contract's minutes (in the
// two-day mode after the previous day's minutes), and paints through the chart engine.
//
// Threads: as CKLineWnd: callbacks only queue the answer and post WM_MINCHART_DATA_QUEUED; the
// pacer only posts WM_MINCHART_REDRAW; everything else runs on the UI thread.
// Ownership: the data source is borrowed and must outlive the window.
#pragma once

#include "CChartWnd.h"
#include "CDrawMulti.h"
#include "ChartWndMessages.h"

#include "static.pb.h"

#include <tzwin/Afx.h>

#include <memory>
#include <string>
#include <vector>

class CQuoteMinLineWnd : public CChartWnd {
public:
    static constexpr int kRedrawIntervalMs = 5000;

    // source: null for the process's data centre.
    explicit CQuoteMinLineWnd(IMarketDataSource* source = nullptr);
    ~CQuoteMinLineWnd() override;

    // Before Create: the pause between two paced repaints.
    void SetRedrawInterval(int ms) { SetPacerInterval(ms); }

    // dayMode 0: the trading day; 1: the day before and the trading day.
    void SetObject(const std::string& objId, int dayMode);
    void HideCross();
    // VK_LEFT / VK_RIGHT from the host: the first key puts the cross-hair on the minute under the
    // cursor, later keys step it minute by minute.
    void OnArrowKey(MSG* pMsg);
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The context menu's commands (ids 22222 to 22236).
    void OnMenuCommand(UINT id);

    // The chart area of a client rectangle: the rectangle the cross-hair moves in.
    static CRect ChartArea(const CRect& client);
    // The minute under x in the chart area, from the minute context's drawn point lists (current
    // day in spItemMain, the day before in spItemSecond); writes the cross-hair slot, the day
    // (0 current, 1 the day before) and the point. -1 without lists or slots, nothing changed.
    static int HitTestMinute(DrawContext& minute, const CRect& area, int x, int* crossDay,
                             ChartPointF* point);
    // Brings a stepped index back into its day's list, crossing between the two days in the
    // two-day mode; the end of the last minute is the index past it. -1 as HitTestMinute.
    static int StepCrossIndex(DrawContext& minute, int index, int* crossDay, ChartPointF* point);
    int GetCrossIndex() const { return m_nCrossIndex; }
    int GetCrossDay() const { return m_nCrossDay; }

    // The session boundaries of a static code, start and end of each session in Duration order,
    // as local times; false (none) for an odd list or a bad trading day. With nextDayForOne, a
    // list of one session lies a day later (the rule of servers whose trading day of such
    // exchanges is the day before).
    static bool SessionTimeToTime(const tzproto::StaticCode& sc, bool nextDayForOne,
                                  std::vector<int64_t>* bounds);
    // Minutes of the time axis: the configured count for SHFE and DCE (the session sum when
    // there is none), doubled in the two-day mode, plus one for CZCE (two in the two-day mode).
    // Never 0 while there is a session.
    static int MinutesPerDay(const std::string& exchange, const std::string& objId,
                             const std::vector<int64_t>& bounds, int dayMode);
    // Whether a one-session list is moved to the next day; off unless set.
    static void SetSingleSessionNextDay(bool on);

    int GetDayMode() const { return m_nDayMode; }
    int GetMinutesPerDay() const { return m_nMinutesPerDay; }
    std::shared_ptr<tzproto::QuoteData> GetMinutes() const;
    std::shared_ptr<tzproto::QuoteData> GetPreviousDay() const;

protected:
    // A variant of the chart: whether it is the page's own chart (takes "quoteMinWnd", writes the
    // shown contract into the step, has the context menu and the double-click cross-hair) rather
    // than one chart among several, and the height kept free above the stacked panes.
    struct Variant {
        bool standalone = true;
        int reserveTop = 0;
    };
    CQuoteMinLineWnd(Variant variant, IMarketDataSource* source);

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    void OnContextMenu(CWnd* pWnd, CPoint pos) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;

    // SSWM_CUSTOMTAB_CLICK of the lower pane's strip (lParam 1001): wParam 0..12 picks the
    // volume pane or a minute indicator; -1 for another strip or without a fourth pane.
    LRESULT OnTabClick(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

protected:
    // Shared with the variants of the chart.
    void CancelAll();
    void RequestStatic() override;

    const Variant m_variant;
    int m_nStaticReqId = -1;
    int m_nInfoReqId = -1;
    bool m_bMinutesAsked = false;

private:
    void CreateContexts();
    void ResetData() override;
    void HideCrossForSwitch() override;
    void ShowContract(const std::string& objId) override;
    void SaveCurrentObject() override;
    void AfterSwitch() override;
    void RequestMinutes();
    void DecodeMessage(int reqId, const CMarketAnswer& answer) override;
    void OnMinutes(int reqId, const tzproto::Response& rsp);
    void OnStatic(const tzproto::Response& rsp);
    void OnInformation(const tzproto::Response& rsp);
    void OnPreviousDay(int reqId, const tzproto::Response& rsp);
    void SetDisplayForNewData(DrawContext& ctx);
    // The minutes of an answer that lie in the day's sessions (all of them while the sessions
    // are not known): in itself, or copied into kept.
    const tzproto::QuoteMin& InSessions(const tzproto::QuoteMin& in, tzproto::QuoteMin* kept) const;
    void LayoutPanes() override;
    void DrawPanes() override;
    // Puts the cross-hair (when shown) and its tags at a client point of the chart area.
    void TrackMouse(CPoint point);
    bool OnCmdCenter(const std::string& target, const std::string& params) override;
    std::shared_ptr<DrawContext> Minute() const;

    // UI thread only from here on.
    CDrawMulti m_strips{4};

    tzproto::StaticCode m_static;
    int m_nDayMode = -1;
    int m_nMinutesPerDay = 0;
    int64_t m_llDayStart = 0;
    std::vector<int64_t> m_sessions;  // start and end of each session of the day

    int m_nMinReqId = -1;
    int m_nAppliedMinId = -1;
    int m_nPrevReqId = -1;
    int m_nAppliedPrevId = -1;
    bool m_bMinuteRequestSent = false;  // the minute subscription of this contract is open
    bool m_bFirstRedrawDone = false;

    int m_nCrossIndex = 0;
    bool m_bMouseInChart = false;
    bool m_bTagsInChart = false;  // the mouse's axis tags stand over the chart area
    int m_nCrossDay = 0;
};
