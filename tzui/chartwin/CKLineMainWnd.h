// The contract-detail page: hosts the K-line chart (control id 1000) and the minute chart (1001)
// and shows one of them. Every choice of period becomes a page step; the window shows what the
// current step says when WM_STEP_CHANGED arrives. Commands come as "klineMainWnd".
//
// The period tab strip, the minute-period button and the F10 button come with the custom
// controls; their clicks arrive as SSWM_CUSTOMTAB_CLICK (strip 1007) and SSWM_SSBUTTONEX_BUTTONUP
// (1010, 1011) and are handled here already. Threads: UI thread only.
#pragma once

#include "CKLineWnd.h"
#include "CQuoteMinLineWnd.h"
#include "IChartDataSource.h"

#include <tzwin/Afx.h>

#include <memory>
#include <string>
#include <vector>

#define SSWM_CUSTOMTAB_CLICK 2140
#define SSWM_SSBUTTONEX_BUTTONUP 2153

class CKLineMainWnd : public CWnd {
public:
    static constexpr int kCycleRequest = 17;  // "the K-line": keep the K-line cycle or the day

    explicit CKLineMainWnd(const std::string& contract = "Au(T+D).SHG",
                           IChartDataSource* source = nullptr);
    ~CKLineMainWnd() override;

    bool GetMessageFromCenter(const std::string& target, const std::string& params);
    // mode 0: nothing; 1, 2: only when the cycle is not the current one; other: always.
    void ShowCurrentWnd(int cycle, int mode);
    void ShowCurrentWindow(int cycle, const std::string& contract);
    void RefreshWindow();
    void SetCurrentWndByKey();
    void SetCurrentInfo(const std::string& contract);
    void SetCurrentPreiod();
    static std::string SetStrPreiodFromInt(int cycle);
    // The PeriodType of a K-line cycle (2 to 16), 0 for the others.
    static int PeriodOfCycle(int cycle);
    static void StrSplit(const std::string& sep, const std::string& text,
                         std::vector<std::string>& out);
    void OnSendCmdToRightWnd(const std::string& contract);
    void ShowCurrentF10();
    BOOL PreTranslateMessage(MSG* pMsg) override;

    int GetCurrentCycle() const { return m_nCycle; }
    const std::string& GetContract() const { return m_strContract; }
    CKLineWnd* GetKLineWnd() const { return m_pKline.get(); }
    CQuoteMinLineWnd* GetMinLineWnd() const { return m_pMin.get(); }
    int GetSelectedTab() const { return m_nSelectedTab; }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    LRESULT onNotifyPeroidTableMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnTitleButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnStepManager(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    void PushCycle(int cycle);

    IChartDataSource* m_source;
    std::unique_ptr<CKLineWnd> m_pKline;
    std::unique_ptr<CQuoteMinLineWnd> m_pMin;
    std::string m_strContract;
    int m_nCycle = -1;
    int m_nSelectedTab = -1;  // what the tab strip shows selected; -1 none
    bool m_bRegistered = false;
};
