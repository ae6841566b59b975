// The keyboard wizard "键盘精灵": a small popup near the main window's bottom right with a one-line
// edit, a result grid and a close button. A character typed over the main window opens it with
// that character; each further character narrows the matches (WizardSearch); Enter, a double
// click, or the arrow keys and Enter run the chosen entry's command (a command-centre command or
// a page step); Escape, a press outside or the close button hide it. Served under "wizardWnd"
// ("Status" = "show" or "hide") from construction until the window is destroyed.
//
// Typing over the main window reaches the wizard through PreProcessMsg, which the main window
// calls from its pre-translation. Only characters aimed at a window of the wizard's parent's own
// tree that takes no text are captured: never those of edits (password fields included), other
// top-level windows or modal dialogs.
//
// Threads: the UI thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CEditCheckerBase.h"
#include "CPopupWindow.h"
#include "CWizardCfg.h"
#include "CWizardData.h"
#include "WizardSearch.h"

class CEditEx;
class CGridCtrlEx;
class CTZButton;

class CWizardWnd : public CPopupWindow {
public:
    enum {
        IDD = 2002,
        kGridId = 1001,
        kCloseId = 1002,
        kEditId = 1003,
        kWidth = 230,
        kHeight = 270,
        kEditHeight = 20,
        kRowHeight = 23
    };

    // The search box's characters: digits, ASCII letters, the signs of contract codes and of the
    // shifted digit row.
    class CEditFilter : public CEditCheckerBase {
    public:
        BOOL IsValidChar(UINT ch) override;
        // The edit asks this first: a character outside the set is not taken.
        BOOL IsAcceptChar(UINT ch) override;
    };

    CWizardWnd(UINT nIDTemplate, CWnd* pParent);
    ~CWizardWnd() override;

    void SetCfgObj(std::shared_ptr<CWizardCfg> cfg);
    void SetDataSrc(std::shared_ptr<CWizardSource> source);
    // Reloads every source; the source added last comes first.
    void Update();
    void SetWindowRect(int x, int y, int width, int height);
    bool GetMessageFromCenter(const std::string& target, const std::string& params);
    virtual void PreProcessMsg(MSG* pMsg);
    void InitSearch();
    void Show(bool show);
    void Focus(bool focus);
    void UpdateGrid(const CWizardData& results);
    // Runs the command of the selected result.
    void Notify();
    void Resize();

    CEditEx* GetEdit() const { return m_pEdit; }
    CGridCtrlEx* GetGrid() const { return m_pGrid; }
    int GetSelectedRow() const { return m_nSelRow; }
    const CWizardData& GetResults() const { return m_results; }
    const CWizardData& GetEntries() const { return m_entries; }

    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override;
    void OnCancel() override;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT OnButtonUp(WPARAM wParam, LPARAM lParam);
    LRESULT OnEditChar(WPARAM wParam, LPARAM lParam);
    LRESULT OnEditKeyDown(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Clears, then hides the window while it is shown.
    void Close();
    // Steps 1 to 3 of a text change: false when the text became empty (the wizard closed).
    bool TakeText();
    bool IsMember(HWND hwnd) const;
    // A window of the parent's own tree that takes no text.
    bool IsCapturable(HWND hwnd) const;
    void Unregister();

    CGridCtrlEx* m_pGrid = nullptr;
    CEditEx* m_pEdit = nullptr;
    CTZButton* m_pClose = nullptr;
    Gdiplus::Image* m_closeImages[3] = {nullptr, nullptr, nullptr};  // normal, hover, pressed
    CString m_strTitle;
    CString m_strCur;
    CWizardData m_entries;
    CWizardData m_results;
    LOGFONTW m_font{};
    int m_nSelRow = -1;
    CWnd* m_pFocusBefore = nullptr;
    std::vector<std::shared_ptr<CWizardSource>> m_sources;
    std::shared_ptr<CWizardCfg> m_cfg;
    WizardSearch m_search;
    std::unique_ptr<CEditFilter> m_pFilter;  // handed to the edit, which owns it from then on
    CRect m_presetRect;
    CWnd* m_pParent;
    bool m_registered = false;
};
