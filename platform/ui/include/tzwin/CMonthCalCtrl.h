// Month calendar over a Qt calendar. A click on a day sends WM_NOTIFY MCN_SELECT (an
// NMSELCHANGE) to the parent; selection changes send MCN_SELCHANGE.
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

    QWidget* CreateWidget(QWidget* pParentWidget) override;
    bool IsNativeControl() const override { return true; }
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Notify(UINT code);
};
