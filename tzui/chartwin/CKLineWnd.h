// The candlestick chart of one contract and one period. The window asks its data source for the
// exchange's static data, then the contract's history, then live bars; keeps the bars in the
// K-line context, has the indicator service compute the indicator series, and paints the price,
// volume and indicator panes and the date axis through the chart engine.
//
// Threads: everything runs on the UI thread but the data callbacks, which only copy the answer
// into the shared answer queue and post WM_CHART_DATA_QUEUED, and the pacer, which only posts
// WM_CHART_REQ_INDICATORS. Neither holds the window: a callback that runs after the window died
// pushes onto a queue nobody reads and posts to a dead handle. Every request is cancelled (and
// the cancel waits for a running callback) before the window lets go of it.
//
// Ownership: the window owns its contexts, layouts, layers, pacer and queue; the data source is
// borrowed and must outlive the window.
#pragma once

#include "CChartWnd.h"
#include "CDrawMulti.h"
#include "ChartKinds.h"
#include "ChartWndMessages.h"

#include "quote.pb.h"
#include "static.pb.h"

#include <tzwin/Afx.h>

#include <memory>
#include <string>
#include <vector>

class CSSCustomTab;
class CTZButton;

class CKLineWnd : public CChartWnd {
public:
    static constexpr int kIndicatorIntervalMs = 5000;
    static constexpr int kInitialShowCount = 70;

    // source: null for the process's data centre.
    explicit CKLineWnd(int unused = 0, IMarketDataSource* source = nullptr);
    ~CKLineWnd() override;

    // Before Create: the pause between two paced indicator requests.
    void SetIndicatorInterval(int ms) { SetPacerInterval(ms); }

    void SetObject(int period, const std::string& objId);
    void HideCross();

    // Bar merge of a live answer: equal time replaces the bar that was last before the merge,
    // newer bars are appended, older ones ignored.
    static void MergeBars(const tzproto::QuoteKline& incoming, tzproto::QuoteKline* held);

    // Read access for the host and tests (UI thread).
    int GetPeriod() const { return m_nPeriod; }
    const CDrawMulti& GetLegendLayout() const { return m_legends; }
    const CDrawMulti& GetAreaLayout() const { return m_areas; }
    std::shared_ptr<tzproto::QuoteKline> GetBars() const;

    // Pane layout changes.
    bool AddIndicatorPane(int type);
    // 0 MA, 1 BOLL, 2 no lines over the bars.
    void SetMainIndicator(int which);
    // n: the wanted number of panes, the main panes and the date axis included.
    void SetPaneCount(int n);
    // The indicator (0 VOL ... 12 DMI) of the selected indicator pane.
    void SetSelectedPaneIndicator(int index);
    // Esc, the arrows and the zoom keys.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    bool RemoveIndicatorPane(int index);
    // The right-button menu's commands (ids 22221 to 22238).
    void OnMenuCommand(UINT id);

    // The chart area of a client rectangle: where the cross-hair moves and double-clicks count.
    static CRect ChartArea(const CRect& client);
    // Pane kinds: the main panes (MA, BOLL, bars only) and the date axis; the indicator panes
    // are all the others but the title pane.
    static bool IsMainPane(int type) {
        return type == DrawContext::KlineMa || type == DrawContext::KlineBoll ||
               type == chartkind::kBarsOnly;
    }
    static bool IsMainOrAxis(int type) { return IsMainPane(type) || type == DrawContext::DateAxis; }
    static bool IsIndicatorPane(int type) {
        return type != DrawContext::Kline && !IsMainOrAxis(type);
    }
    int GetSelectedPane() const { return m_nSelectedPane; }
    int GetDrawnSelection() const { return m_nDrawnSelection; }
    bool IsFullScreen() const { return m_bFullScreen; }
    // The main-pane tabs (index 100), the indicator tabs (101) and the pane close buttons.
    CSSCustomTab* GetMainTab() const { return m_pMainTab.get(); }
    CSSCustomTab* GetIndexTab() const { return m_pIndexTab.get(); }
    CTZButton* GetCloseButton(int i) const;

protected:
    // A variant of the chart: its panes from left to right in drawing order, the bars shown after
    // new data, and whether it is the page's own chart (takes "klineWnd", follows the step
    // manager, takes the focus on SetObject) rather than one chart among several.
    struct Variant {
        std::vector<int> panes{DrawContext::Kline, DrawContext::KlineMa, DrawContext::DateAxis,
                               DrawContext::Vol, DrawContext::Macd};
        int showCount = kInitialShowCount;
        bool standalone = true;
    };
    CKLineWnd(Variant variant, IMarketDataSource* source);

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnContextMenu(CWnd* pWnd, CPoint pos) override;

    // SSWM_CUSTOMTAB_CLICK: lParam 100 the main-pane tabs, 101 the indicator tabs; -1 otherwise.
    LRESULT OnTabClick(WPARAM wParam, LPARAM lParam);
    // SSWM_SSBUTTONEX_BUTTONUP of close button lParam: removes its indicator pane.
    LRESULT OnCloseButton(WPARAM wParam, LPARAM lParam);
    LRESULT OnReqIndicators(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

protected:
    // Shared with the variants of the chart.
    void LayoutPanes() override;
    // The panes stacked below one another: all but the main panes and the date axis.
    int StackedPaneCount() const;
    virtual void BuildIndicatorRequest(const tzproto::QuoteKline& bars, tzproto::IndiReq* req);
    virtual bool OnKey(UINT key);
    void CancelAll();
    int SendQuote(tzproto::ServiceType service, const std::string& obj, bool withPeriod);
    void RequestStatic() override;
    std::shared_ptr<DrawContext> Kline() const;

    const Variant m_variant;
    CDrawMulti m_legends{6};
    CDrawMulti m_areas{6};
    bool m_bLayoutValid = false;
    int m_nStaticReqId = -1;
    bool m_bHistAsked = false;
    int m_nPeriod = 1;

private:
    void CreateContexts();
    void ResetData() override;
    bool SwitchesInWatchList() const override;
    void HideCrossForSwitch() override;
    void ShowContract(const std::string& objId) override;
    void DecodeMessage(int reqId, const CMarketAnswer& answer) override;
    void OnStaticAnswer(const tzproto::Response& rsp);
    void OnHistoryAnswer(int reqId, const tzproto::Response& rsp);
    void OnLiveAnswer(int reqId, const tzproto::Response& rsp);
    void OnIndicatorAnswer(int reqId, const CMarketAnswer& answer);
    void SetInitialDisplay(DrawContext& kline);
    void TriggerIndicators();
    void DrawPanes() override;
    void UpdateCursorContext();
    bool OnCmdCenter(const std::string& target, const std::string& params) override;
    bool HasMainPane() const;
    void ApplyStep();
    void SetPaneIndicator(const std::shared_ptr<MultiItem>& pane, int index);
    std::shared_ptr<MultiItem> SelectedIndicatorPane() const;
    void WritePaneCount(int count);
    void WriteIndicatorIndex(int index);
    void DrawSelectionFrame();
    void PlaceTabs();
    void PlaceCloseButtons();
    void CreateControls();
    void DestroyControls();
    bool AddNextIndicatorPane();
    void RemoveSelectedIndicatorPane();
    void ToggleFullScreen();
    void ShowMinuteChart();
    // The cursor context (price and date tags) at a client point inside the chart area.
    void TrackCursor(CPoint point);
    void PointCursorAtFirstPane(DrawContext& kline);

    std::unique_ptr<CSSCustomTab> m_pMainTab;
    std::unique_ptr<CSSCustomTab> m_pIndexTab;
    std::vector<std::unique_ptr<CTZButton>> m_closeButtons;
    std::vector<Gdiplus::Image*> m_closeImages;

    // UI thread only from here on.
    std::string m_strTradingDay;

    int m_nKlineReqId = -1;
    int m_nHistReqId = -1;
    int m_nAppliedHistId = -1;
    int m_nIndiReqId = -1;  // the one indicator answer the window takes
    bool m_bIndiAsked = false;

    bool m_bCrossInside = false;    // the cross-hair follows the pointer inside the chart area
    bool m_bCursorInChart = false;  // the pointer's tags are shown
    CPoint m_ptClick{-1, -1};
    bool m_bFullScreen = false;
    int m_nDrawnSelection = -1;
    int m_nAppliedIndicator = -1;
    bool m_bZoomedByKey = false;

    int m_nSelectedPane = 0;  // index among the indicator panes
    int m_nAppliedMain = -1;
    int m_nAppliedPaneCount = -1;
    bool m_bMainLines = true;
};
