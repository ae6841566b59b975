// One cell of the multi-period page: a K-line chart and a minute chart of the same size, one of
// them shown at a time, inside a one-pixel frame that marks the cell the user works in. Enter and
// F5 stop here, so the keys that switch pages elsewhere do nothing in the grid.
//
// Threads: UI thread only. Ownership: the cell owns its two charts; the data source is borrowed.
#pragma once

#include "CMoreKlineWnd.h"
#include "CMoreMinLineWnd.h"

#include <tzwin/Afx.h>

#include <memory>
#include <string>

class CMorePreiodMainWnd : public CWnd {
public:
    // period: the cell's default period (0 the minute chart); index: its place in the grid.
    CMorePreiodMainWnd(const std::string& code, int period, int index, bool active,
                       IMarketDataSource* source = nullptr);
    ~CMorePreiodMainWnd() override;

    // A period below 1 shows the minute chart of the code, another the K-line chart.
    void ShowPeriod(std::string code, int period);

    // The period the cell shows now: 0 for the minute chart.
    int GetShownPeriod() const;
    int GetPeriod() const { return m_nPeriod; }
    // Restarts the requests of the chart the cell shows; the page calls it when it is shown.
    void ResumeShown();
    // Cancels the requests of both charts.
    void SuspendAll();
    int GetIndex() const { return m_nIndex; }
    bool IsActive() const { return m_bActive; }
    CMoreKlineWnd* GetKlineWnd() const { return m_pKlineWnd.get(); }
    CMoreMinLineWnd* GetMinLineWnd() const { return m_pMinLineWnd.get(); }

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    // SSWM_CUSTOMTAB_CLICK with lParam MORE_INDICATOR_FORWARD, for the K-line chart.
    LRESULT OnIndicatorForward(WPARAM wParam, LPARAM lParam);
    // WM_MORE_CELL_ACTIVE from a chart.
    LRESULT OnCellActive(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    bool KlineShown() const;

    IMarketDataSource* m_source;
    int m_nCtrlId = 1000;
    std::unique_ptr<CMoreKlineWnd> m_pKlineWnd;
    CRect m_rcKline;
    std::unique_ptr<CMoreMinLineWnd> m_pMinLineWnd;
    CRect m_rcMinLine;
    std::string m_strContractCode;
    const int m_nPeriod;
    const int m_nIndex;
    bool m_bActive;
};
