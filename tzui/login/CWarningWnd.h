// CWarningWnd: the modal popup that hosts one warning window: the warning browser (template
// 2001, "预警") or the condition editor (template 2005, "预警条件设置"). It hears the UI data
// store's notifications (quotes 0, warnings 3, results 4) and refreshes its child.
//
// Threads: the UI thread only (the notifications are posted to it). Ownership: the popup owns its
// child; it lives on the stack of whoever runs it.
#pragma once

#include <CPopupWindow.h>
#include <CTzCmdTarget.h>
#include <TzUiData.h>

#include <memory>

class CWarnBrowse;
class CWarnSetting;

class CWarningWnd : public CPopupWindow, public CTzCmdTarget {
    DECLARE_DYNAMIC(CWarningWnd)
    TZ_DECLARE_MSGMAP()
public:
    enum : UINT { kListTemplate = 2001, kSettingTemplate = 2005 };

    CWarningWnd(UINT nIDTemplate, CWnd* pParent);
    ~CWarningWnd() override;

    void SetWarnInfo(const tzui_data::TWarningInfo& info) { m_WarnInfo = info; }
    bool m_bShowList = true;
    bool m_bModify = false;

    CWarnBrowse* GetBrowse() { return m_pBrowse.get(); }
    CWarnSetting* GetSetting() { return m_pSetting.get(); }
    UINT GetTemplateId() const { return m_nTemplateID; }

    bool OnWarnNotify(int id);

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnDestroy() override;

private:
    UINT m_nCtrlID = 1000;
    UINT m_nTemplateID;
    std::unique_ptr<CWarnBrowse> m_pBrowse;
    std::unique_ptr<CWarnSetting> m_pSetting;
    tzui_data::TWarningInfo m_WarnInfo;
};
