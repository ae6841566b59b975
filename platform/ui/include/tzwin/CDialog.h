// Dialogs from templates: modal (DoModal runs a nested loop and disables the owner) and
// modeless (Create). Keyboard: Enter -> OnOK (or the default button), Esc -> OnCancel,
// Tab/Shift+Tab -> next/previous WS_TABSTOP control, all in PreTranslateMessage,
// unless the focused control's WM_GETDLGCODE answer takes the key (DLGC_WANTALLKEYS: every key,
// DLGC_WANTTAB: Tab; wParam of the query is the key, lParam the MSG).
#pragma once

#include <tzwin/CWnd.h>

#include <memory>
#include <string>
#include <vector>

class CDialog;

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
};

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    virtual INT_PTR DoModal();
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    using CWnd::Create;
    void EndDialog(int nResult);
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetDefID(UINT nID) { m_nDefID = nID; }
    DWORD GetDefID() const { return m_nDefID; }
    BOOL IsModal() const { return m_bModal; }
    void MapDialogRect(LPRECT lpRect) const;

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    UINT m_nIDHelp = 0;
    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL CreateFromTemplate(UINT nIDTemplate, CWnd* pParentWnd, bool modal);

    DECLARE_MESSAGE_MAP()

private:
    std::string m_module;
    bool m_bModal = false;
    bool m_bEnded = false;
    int m_nResult = IDCANCEL;
    UINT m_nDefID = IDOK;
    void* m_pLoop = nullptr;
    std::vector<std::unique_ptr<CWnd>> m_templateControls;
};
