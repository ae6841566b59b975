// Month calendar over a Qt calendar. A click on a day sends WM_NOTIFY MCN_SELECT (an
// NMSELCHANGE) to the parent; selection changes send MCN_SELCHANGE. It reads as the system's
// month calendar of a Chinese desktop: Chinese names, weeks from Sunday, no week numbers.
#pragma once

#include <tzwin/CWnd.h>

class CMonthCalCtrl : public CWnd {
    DECLARE_DYNAMIC(CMonthCalCtrl)
public:
    CMonthCalCtrl() = default;
    ~CMonthCalCtrl() override;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    BOOL GetCurSel(SYSTEMTIME& date) const;
    BOOL SetCurSel(const SYSTEMTIME& date);

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    const tzwin::NativeControl* GetNativeControl() const override;

private:
    struct Native;  // makes the Qt control
    void Notify(UINT code);
};
