// A borderless popup dialog with a drawn title bar (a CTitleBar child along the top of the
// client area; content goes below GetTitleHeight). The title bar's close button and WM_CLOSE
// end a modal popup with IDCANCEL through OnCancel (modeless derived windows override OnCancel).
// Derived windows call OnCreate, OnSize and OnDestroy first from their own handlers.
#pragma once

#include "CTitleBar.h"

#include <tzwin/CDialog.h>

#include <memory>

class CPopupWindow : public CDialog {
    DECLARE_DYNAMIC(CPopupWindow)
public:
    CPopupWindow();
    explicit CPopupWindow(UINT nIDTemplate, CWnd* pParent = nullptr);
    ~CPopupWindow() override;

    void SetTitleText(const CString& title);
    const CString& GetTitleText() const { return m_strTitle; }
    int GetTitleHeight() const { return m_nTitleHeight; }
    void SetTitleHeight(int h);
    CTitleBar* GetTitleBar() { return &m_titleBar; }
    // true hides the product logo in the title bar.
    void CancleVrsLogo(bool hide);
    bool IsLogoHidden() const { return m_bNoLogo; }
    // Called while the title bar paints, after its own drawing; empty by default.
    virtual void DrawTitle(CTitleBar* pBar, CDC* pDC);

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnDestroy() override;

protected:
    // No system frame: the whole window is client area, the title bar draws the band.
    void OnNcPaint() override;
    BOOL OnNcActivate(BOOL bActive) override;
    void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;
    void OnSysCommand(UINT nID, LPARAM lParam) override;
    // The popup's ground: the client area in the back colour inside a one-pixel border.
    void PaintGround(CDC& dc);

    COLORREF m_clrBack;
    COLORREF m_clrBorder;
    DECLARE_MESSAGE_MAP()

private:
    CTitleBar m_titleBar;
    CString m_strTitle;
    int m_nTitleHeight = 35;
    bool m_bNoLogo = false;
};
