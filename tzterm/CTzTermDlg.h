// The terminal's main window: a borderless, resizable dialog hosting every other window of the
// terminal as a child. It shows one page at a time (the current page step decides which children
// show and where), and is the hub of the program's commands ("tztermDlg" through the command
// centre), of the own links ("gw://", "gm://") its browser panels offer before navigating, of
// the notifications of trade and quote logins and pushed data, and of its children's messages.
//
// Frame: a one-pixel "clrBorder" line around the client area; the resize band around it is painted
// in the colour key RGB(23, 0, 0), so it is invisible where the window system keys the colour out.
// The band (WS_THICKFRAME) is there only while the window is neither maximised nor as large as the
// full-screen client area. The window cannot be made smaller than 1200 x 720 and maximises to the
// work area.
//
// Threads: the UI thread. Commands arrive synchronously from windows on the UI thread; the
// notifications are posted to it by the dispatcher.
#pragma once

#include "CTzCmdTarget.h"
#include "STEP_CONF.h"
#include "TermChildren.h"

#include <tzwin/Afx.h>

#include <functional>
#include <string>
#include <vector>

class CAccelerators;
class CTzCefBrowser;

class CTzTermDlg : public CDialogEx, public CTzCmdTarget {
    TZ_DECLARE_MSGMAP()
public:
    enum { kMinWidth = 1200, kMinHeight = 720 };
    static constexpr COLORREF kColorKey = RGB(23, 0, 0);

    // The argument is ignored: the dialog never has a parent. sources: where the data windows
    // take their data (the data centre by default).
    explicit CTzTermDlg(CWnd* pParent = nullptr,
                        const tzterm::TermDataSources& sources = tzterm::TermDataSources());
    ~CTzTermDlg() override;

    // What the dialog asks of the windows made for it; set before the window is created.
    void SetChildHooks(const tzterm::TermChildHooks& hooks) { m_hooks = hooks; }
    // What resuming from sleep runs (the data centre's resetNet by default).
    void SetResumeAction(std::function<void()> action) { m_resume = std::move(action); }

    // The command centre's handler of "tztermDlg".
    bool OnCmdCenter(std::string target, std::string parameters);
    // Applies the current step: the page's visible children, flags and pages, then the places.
    void ApplyCurrentStep();
    // Shows exactly the children of indexes and hides the others.
    void ShowChildSet(const std::vector<int>& indexes);
    // Asks the trading window to close (posted) and forgets it.
    void CloseTradeSysWnd();

    CWnd* GetChild(int index) const;
    CTzCefBrowser* GetBrowser(int index) const;
    const std::vector<int>& GetChildFlags() const { return m_vecChildVisible; }
    const std::string& GetCurContract() const { return m_strCurContract; }
    const std::string& GetLastLink() const { return m_strLastLink; }
    CWnd* GetTradeSysWnd() const { return m_pTradeSysWnd; }
    CWnd* GetCrossInfoDlg() const { return m_pCrossInfoDlg; }
    CWnd* GetWizardWnd() const { return m_pWizardWnd; }
    bool IsDetailDownUnfold() const { return m_bDetailDownUnfold; }
    bool IsDetailRightHide() const { return m_bDetailRightHide; }

    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSysCommand(UINT nID, LPARAM lParam) override;
    void OnPaint() override;
    HCURSOR OnQueryDragIcon() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp) override;
    void OnNcPaint() override;
    BOOL OnNcActivate(BOOL bActive) override;
    void OnGetMinMaxInfo(MINMAXINFO* lpMMI) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

    LRESULT OnNavButton(WPARAM wParam, LPARAM lParam);
    LRESULT OnWebCommand(WPARAM wParam, LPARAM lParam);
    LRESULT OnTradeRelogin(WPARAM wParam, LPARAM lParam);
    LRESULT OnStepChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnTitleGoBack(WPARAM wParam, LPARAM lParam);
    LRESULT OnWarningWnd(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    bool OnTradeLoginChanged(int id);
    bool OnPushData(int id);
    bool OnQuoteLoginChanged(int id);

private:
    // Creates the seventeen children in order (CreateChildWindows of the window's creation).
    bool CreateChildWindows();
    // The resize band: present unless the window is maximised (the one place that adds or
    // removes it, so the platform's band follows the style).
    void SetResizeBand(bool on);
    void PaintFrame();
    // The window at index shows, as the window system reports it.
    bool ChildShown(int index) const;
    void RunUserLogin();
    void ShowTradeSysWnd();
    // Moves the cross-hair dialog to the chart's left edge + left and top edge + 55 (screen):
    // + 1 on the contract-detail page step, + 80 on the chart command.
    static constexpr int kCrossInfoLeftOfPage = 1;
    static constexpr int kCrossInfoLeftOfCommand = 80;
    void MoveCrossInfoDlg(int left);
    void PlaceChildren();
    // Pushes a copy of the current step with the page type (and the more-information address).
    void GoPage(int pageType, const CString* moreInfoUrl = nullptr);
    void SendToTarget(const std::string& target,
                      const std::vector<std::pair<std::string, std::string>>& params);

    HICON m_hIcon;
    UINT m_nNextChildId = tzterm::kFirstChildId;
    CWnd* m_pWizardWnd = nullptr;
    CAccelerators* m_pAccelerators;
    CWnd* m_pTradeSysWnd = nullptr;
    CWnd* m_pCrossInfoDlg = nullptr;
    std::vector<CWnd*> m_vecChildren;
    std::vector<int> m_vecChildVisible;
    std::string m_strLastLink;
    bool m_bDetailDownShow = true;
    bool m_bDetailDownUnfold = true;
    bool m_bDetailRightHide = false;
    bool m_bListRightHide = false;
    bool m_bDealRightHide = false;
    // A command showed a page of its own over the current step's page (no step was pushed): the
    // back button first returns to the step's page.
    bool m_bPageOffStep = false;
    std::string m_strCurContract = "Au(T+D).SGE";

    std::string m_strF10Contract;  // the contract whose F10 page was loaded last
    UINT m_nLastSizeCommand = 0;   // the last minimise/restore decision of WM_SYSCOMMAND
    bool m_bRegistered = false;
    tzterm::TermDataSources m_sources;
    tzterm::TermChildHooks m_hooks;
    std::function<void()> m_resume;
};
