// CWarnWindows: the warning windows CWarner opens: the warning window (template 2001, "预警"),
// the condition dialog (template 2005, "预警条件设置") and the reminder (template 2017,
// "金价提醒"), each with the application's main window as parent.
//
// Threads: the UI thread only.
#pragma once

#include "IWarnerSeams.h"

class CWarningWnd;

class CWarnWindows : public IWarnWindows {
public:
    void RunListWindow(bool listPage) override;
    void ShowListWindow() override;
    void RunSettingWindow(const std::string& code, bool modify) override;
    int OpenTipWindow(const CString& line) override;

    // The warning window or the condition dialog while it runs, else null.
    CWarningWnd* ListWindow() const { return m_list; }
    CWarningWnd* SettingWindow() const { return m_setting; }

private:
    CWarningWnd* m_list = nullptr;
    CWarningWnd* m_setting = nullptr;
};
