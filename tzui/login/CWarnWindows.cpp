/*
 * Runs the list and setting windows as modal dialogs on the stack and opens the reminder. A member
 * points to each dialog only while its DoModal runs.
 */
#include "CWarnWindows.h"

#include "CWarnRemindWnd.h"
#include "CWarningWnd.h"

#include <CDataStorage.h>

#include <tzwin/ResourceScope.h>

void CWarnWindows::RunListWindow(bool listPage) {
    tzwin::ResourceScope scope("tzui");
    CWarningWnd wnd(CWarningWnd::kListTemplate, AfxGetMainWnd());
    // Set before DoModal, which blocks, so that ShowListWindow can reach the open window from a
    // nested message.
    m_list = &wnd;
    wnd.SetTitleText(L"预警");
    wnd.m_bShowList = listPage;
    wnd.DoModal();
    m_list = nullptr;
}

void CWarnWindows::ShowListWindow() {
    if (m_list && m_list->m_hWnd) m_list->ShowWindow(SW_SHOW);
}

void CWarnWindows::RunSettingWindow(const std::string& code, bool modify) {
    tzwin::ResourceScope scope("tzui");
    CWarningWnd wnd(CWarningWnd::kSettingTemplate, AfxGetMainWnd());
    m_setting = &wnd;
    if (!code.empty()) {
        tzui_data::TWarningInfo info;
        info.ContractCode = code;
        auto map = CDataStorage::GetInstance()->GetWarnInfosMap();
        auto it = map.find(code);
        if (modify && it != map.end() && it->second) info = *it->second;
        // Modifying needs a stored warning; without one the window opens for a new warning with
        // just the contract filled in.
        wnd.m_bModify = modify && it != map.end();
        wnd.SetWarnInfo(info);
    }
    wnd.SetTitleText(L"预警条件设置");
    wnd.DoModal();
    m_setting = nullptr;
}

int CWarnWindows::OpenTipWindow(const CString& line) {
    return CWarnRemindWnd::Open(line, AfxGetMainWnd());
}
