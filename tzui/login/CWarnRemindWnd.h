// The warning reminder "金价提醒": a modeless topmost popup at the bottom-right of the work area
// with one line for a fired price warning; it closes itself after ten seconds, and its button
// "查看预警结果" closes it and opens the warning window on its results page.
//
// Threads: the UI thread only (the close timer is a window timer). Ownership: always made on the
// heap; it deletes itself when its window is gone and then tells CWarner (SetCloseTipWnd with its
// id), so several reminders can be open at once.
#pragma once

#include <CPopupWindow.h>
#include <CTZButton.h>

#include <memory>
#include <string>

class CWarnRemindWnd : public CPopupWindow {
    DECLARE_DYNAMIC(CWarnRemindWnd)
public:
    enum { IDD = 2017 };
    static constexpr UINT kViewId = 1001;
    static constexpr UINT_PTR kCloseTimer = 10;
    static constexpr UINT kCloseAfterMs = 10000;

    CWarnRemindWnd();
    CWarnRemindWnd(UINT nIDTemplate, CWnd* pParent);
    ~CWarnRemindWnd() override;

    // Makes, fills and shows a reminder; its id, 0 when the window could not be made.
    static int Open(const CString& line, CWnd* pParent = nullptr);
    // The reminder of that id while its window is open, else null.
    static CWarnRemindWnd* Find(int id);

    // The line for a pushed tip (an unreadable tip gives an empty line).
    void SetWarningRstInfo(const std::string& json);
    void SetTipLine(const CString& line) { m_strTip = line; }
    const CString& GetTip() const { return m_strTip; }
    int GetId() const { return m_id; }
    CTZButton* GetViewButton() { return m_pBtnView.get(); }

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnDestroy() override;

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    void OnPaint() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    LRESULT OnButtonDown(WPARAM wParam, LPARAM lParam);
    void ResetPos();
    void Resize();
    void DrawTipText(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<CTZButton> m_pBtnView;
    CRect m_rcButton;
    CString m_strTip;
    CPoint m_ptText;
    int m_id = 0;
    bool m_placing = false;
};
