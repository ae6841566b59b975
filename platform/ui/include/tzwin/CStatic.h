// Static text over a Qt label.
#pragma once

#include <tzwin/CWnd.h>

// Adds an icon handle to a CWnd whose widget comes from GetNativeControl, with its own default
// message processing.
class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    CStatic() = default;
    ~CStatic() override;
    // Labels sharing the default nID cannot be told apart by GetDlgItem.
    BOOL Create(LPCWSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID = 0xffff);
    HICON SetIcon(HICON hIcon);
    HICON GetIcon() const { return m_icon; }

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    const tzwin::NativeControl* GetNativeControl() const override;

private:
    struct Native;  // makes the Qt control
    // Null until an icon is set.
    HICON m_icon = nullptr;
};
