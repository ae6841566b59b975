// The exit settings popup "退出方式设置": what the title bar's close button does (end the program
// or stay minimised) and whether it asks again. The keys are ExitTypeCfg's, read when the window
// is created and written only by "确定".
//
// Threads: the UI thread only. Ownership: the popup owns its five controls and releases its four
// cached images when destroyed.
#pragma once

#include <CCheckEx.h>
#include <CPopupWindow.h>
#include <CTZButton.h>

#include <memory>

class CExitTypeSet : public CPopupWindow {
    DECLARE_DYNAMIC(CExitTypeSet)
public:
    enum { IDD = 2013 };
    enum : UINT { kExit = 1000, kTray = 1001, kNoAlert = 1002, kOk = 1003, kCancel = 1004 };
    static constexpr COLORREF kAccent = RGB(26, 143, 245);
    static constexpr COLORREF kBack = RGB(249, 249, 249);
    static constexpr COLORREF kGrey = RGB(204, 204, 204);

    CExitTypeSet();
    CExitTypeSet(UINT nIDTemplate, CWnd* pParent);
    ~CExitTypeSet() override;

    // The folder of the running program, with a trailing separator.
    static CString GetModeFilePath();
    void SetCtrlValueByCfg();
    void SavaCfg();

    CCheckEx* GetCheck(UINT id);
    CTZButton* GetButton(UINT id);

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnDestroy() override;

protected:
    void PreSubclassWindow() override;
    void OnPaint() override;
    LRESULT OnCheckButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnTZButtonUp(WPARAM wParam, LPARAM lParam);
    void Resize();
    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<CCheckEx> m_tray;
    std::unique_ptr<CCheckEx> m_exit;
    std::unique_ptr<CCheckEx> m_noAlert;
    std::unique_ptr<CTZButton> m_cancel;
    std::unique_ptr<CTZButton> m_ok;
    Gdiplus::Image* m_radioOn = nullptr;
    Gdiplus::Image* m_radioOff = nullptr;
    Gdiplus::Image* m_checkOn = nullptr;
    Gdiplus::Image* m_checkOff = nullptr;
    bool m_resizing = false;
};
