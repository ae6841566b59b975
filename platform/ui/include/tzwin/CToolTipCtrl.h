// Tool tips: the text of a tool is the Qt tool tip of its window.
#pragma once

#include <tzwin/CWnd.h>

class CToolTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolTipCtrl)
public:
    CToolTipCtrl() = default;
    ~CToolTipCtrl() override;
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
    BOOL AddTool(CWnd* pWnd, LPCWSTR lpszText, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
    void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
    void UpdateTipText(LPCWSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    void Activate(BOOL bActivate);
    void RelayEvent(LPMSG) {}
    int SetMaxTipWidth(int iWidth) { return iWidth; }
    void SetDelayTime(UINT) {}
    // The text registered for a tool (for tests).
    CString GetToolText(CWnd* pWnd) const;

private:
    bool m_active = true;
};
