// The multi-period page: one contract in up to nine charts at once (the trading day's minute
// chart and K-line charts of several periods) laid out as 2x2, 2x3 or 3x3 cells, with the period
// strip (for the focused cell), the layout strip, the F10 button and, at the bottom, the indicator
// strip for every K-line chart. The page asks for no data itself: the charts in the cells do.
//
// Threads: UI thread only. Ownership: the page owns its controls and cells; the data source is
// borrowed and must outlive the page.
#pragma once

#include "CMorePreiodMainWnd.h"
#include "ChartAnswerBox.h"

#include <tzwin/Afx.h>

#include <memory>
#include <string>
#include <vector>

class CSSCustomTab;
class CTZButton;

#define IDX_MORE_F10_BUTTON 20006
#define IDX_MORE_PERIOD_TAB 20007
#define IDX_MORE_INDICATOR_TAB 20008
#define IDX_MORE_LAYOUT_TAB 20009

class CKlineMorePreiodWnd : public CWnd {
public:
    static constexpr int kCellCount = 9;

    explicit CKlineMorePreiodWnd(IMarketDataSource* source = nullptr);
    ~CKlineMorePreiodWnd() override;

    // Every cell back to its default period for the contract; the first call gives the focus to
    // cell 0's chart.
    void SendReq(std::string code);

    // The period of a period-strip tab, and the tab of a period (-1 for none).
    static int PeriodOfTab(int tab);
    static int TabOfPeriod(int period);

    int GetMapCount() const { return m_nMapCount; }
    int GetFocusCell() const { return m_nFocusCell; }
    int GetFocusPeriod() const { return m_nFocusPeriod; }
    const std::string& GetContractCode() const { return m_strContractCode; }
    CMorePreiodMainWnd* GetCell(int i) const;
    CSSCustomTab* GetPeriodTab() const { return m_pPeriodTab.get(); }
    CSSCustomTab* GetLayoutTab() const { return m_pLayoutTab.get(); }
    CSSCustomTab* GetIndexTab() const { return m_pIndexTab.get(); }
    CTZButton* GetF10Button() const { return m_pF10Btn.get(); }
    // Where the labels "切换周期:" and "同列数量:" are drawn (client coordinates).
    CRect GetPeriodLabelRect() const { return m_rcPeriodLabel; }
    CRect GetLayoutLabelRect() const { return m_rcLayoutLabel; }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    // SSWM_SSBUTTONEX_BUTTONUP: the F10 button.
    LRESULT OnTitleButtonDown(WPARAM wParam, LPARAM lParam);
    // SSWM_CUSTOMTAB_CLICK: wParam the tab, lParam the strip's index.
    LRESULT OnNotifyPeroidTableMessage(WPARAM wParam, LPARAM lParam);
    // WM_MORE_CHILD_FOCUS: wParam the clicked chart's period, lParam its cell.
    LRESULT OnChildWndFocusChange(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void CurrentMapSwitch(int count);
    void ShowMap(const CRect& rect, int rows, int cols);
    void ShowCurrentF10();
    void DrawTextString(CDC* pDC, const CRect& client);
    // A strip of tabs with these texts: created, coloured, each at least `width` wide and wide
    // enough for the widest text, the first one selected.
    std::unique_ptr<CSSCustomTab> MakeTab(const std::vector<const wchar_t*>& texts, int width,
                                          int gap, int index, int fontStyle);
    void SetupTab(CSSCustomTab& tab, int width, int gap, int index, int fontStyle);
    // Widens a strip's tabs from the given width to its widest text and a margin on each side.
    void FitTabWidth(CSSCustomTab& tab, int width, int fontStyle);
    // Pixel width of a label in the labels' font.
    int LabelWidth(const wchar_t* text);

    IMarketDataSource* m_source;
    std::vector<Gdiplus::Image*> m_vecBtnImages;
    std::unique_ptr<CTZButton> m_pF10Btn;
    CRect m_rcF10Btn;
    int m_nCtrlId = 1000;
    std::unique_ptr<CSSCustomTab> m_pPeriodTab;
    CRect m_rcPeriodTab;
    std::unique_ptr<CSSCustomTab> m_pIndexTab;
    CRect m_rcIndexTab;
    std::unique_ptr<CSSCustomTab> m_pLayoutTab;
    CRect m_rcLayoutTab;
    CRect m_rcPeriodLabel;
    CRect m_rcLayoutLabel;
    int m_nMapCount = 4;
    std::vector<std::unique_ptr<CMorePreiodMainWnd>> m_vecCells;
    int m_nLayoutIndex = -1;
    int m_nFocusCell = -1;
    int m_nFocusPeriod = -1;
    std::string m_strContractCode;
    bool m_bFirstReqDone = false;
};
