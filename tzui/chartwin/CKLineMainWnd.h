// The contract-detail page: hosts the K-line chart (control id 1000) and the minute chart (1001)
// and shows one of them. Every choice of period becomes a page step; the window shows what the
// current step says when WM_STEP_CHANGED arrives. Commands come as "klineMainWnd".
//
// Above the chart: the period tab strip (cycles 0 to 7; its clicks arrive as SSWM_CUSTOMTAB_CLICK
// from strip 1007), the minute-period button (1011, a menu of cycles 8 to 16) and the F10 button
// (1010), both as SSWM_SSBUTTONEX_BUTTONUP. Threads: UI thread only.
#pragma once

#include "CKLineWnd.h"
#include "CQuoteMinLineWnd.h"
#include "ChartAnswerBox.h"

#include <tzwin/Afx.h>

#include <memory>
#include <string>
#include <vector>

class CSSCustomTab;
class CTZButton;

class CKLineMainWnd : public CWnd {
public:
    static constexpr int kCycleRequest = 17;  // "the K-line": keep the K-line cycle or the day

    explicit CKLineMainWnd(const std::string& contract = "Au(T+D).SHG",
                           IMarketDataSource* source = nullptr);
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
    CSSCustomTab* GetPeriodTab() const { return m_pTab.get(); }
    CTZButton* GetMinuteButton() const { return m_pMinBtn.get(); }
    CTZButton* GetF10Button() const { return m_pF10Btn.get(); }
    // The minute button shows the selected look while a minute K-line (cycles 8 to 16) is shown.
    bool IsMinuteButtonSelected() const { return m_bMinBtnSelected; }
    // The minute-period menu under the minute button; its choice selects that cycle.
    void ShowMinSwitchMenu();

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
    // A step of the cycle for the current step's contract, or for the given one.
    void PushCycle(int cycle);
    void PushCycle(int cycle, const std::string& contract);
    void SelectTab(int tab);
    void SetMinuteButtonLook(bool selected);
    void CreateControls();

    IMarketDataSource* m_source;
    std::unique_ptr<CKLineWnd> m_pKline;
    std::unique_ptr<CQuoteMinLineWnd> m_pMin;
    std::string m_strContract;
    int m_nCycle = -1;
    int m_nSelectedTab = -1;  // what the tab strip shows selected; -1 none
    bool m_bRegistered = false;
    std::unique_ptr<CSSCustomTab> m_pTab;
    std::unique_ptr<CTZButton> m_pF10Btn;
    std::unique_ptr<CTZButton> m_pMinBtn;
    std::vector<Gdiplus::Image*> m_images;  // the F10 button's four and the minute button's two
    bool m_bMinBtnSelected = false;
};
