/*
 * Builds a popup around one of two children, chosen by the template id, and keeps that child sized
 * and up to date. The caller sets the warning record and the mode flags before the window is
 * created, because OnCreate copies them into the child. OnCreate then fits the popup to the child,
 * OnSize fits the child to the popup, and store notifications arrive in OnWarnNotify until
 * OnDestroy drops the child.
 */
#include "CWarningWnd.h"

#include "CWarnBrowse.h"
#include "CWarnSetting.h"

#include <tzwin/DialogTemplate.h>
#include <tzwin/ResourceScope.h>

IMPLEMENT_DYNAMIC(CWarningWnd, CPopupWindow)

TZ_BEGIN_MSGMAP(CWarningWnd, CTzCmdTarget)
TZ_ON_NOTIFY(tzui_data::notify_proc_dyna_update, 0, &CWarningWnd::OnWarnNotify)
TZ_ON_NOTIFY(tzui_data::notify_proc_warning_update, 0, &CWarningWnd::OnWarnNotify)
TZ_ON_NOTIFY(tzui_data::notify_proc_warning_result_update, 0, &CWarningWnd::OnWarnNotify)
TZ_END_MSGMAP()

namespace {

constexpr const char* kModule = "tzui";
constexpr int kTitleHeight = 35;
// The popup draws its one-pixel frame inside its client area: the child leaves it in sight.
constexpr int kFrame = 1;

// Registers both templates whichever is asked for, and returns the id so that the call can stand
// inside the base initializer.
UINT RegisteredTemplate(UINT id) {
    // About 692 x 267 pixels: the browser and the title bar.
    tzwin::RegisterEmptyDialogTemplate(kModule, CWarningWnd::kListTemplate, 463, 165, WS_POPUP);
    // About 500 x 357 pixels: the editor and the title bar.
    tzwin::RegisterEmptyDialogTemplate(kModule, CWarningWnd::kSettingTemplate, 335, 220,
                                       WS_POPUP | WS_VISIBLE);
    return id;
}

}  // namespace

// The template is looked up in the module whose scope is active while the base is constructed.
CWarningWnd::CWarningWnd(UINT nIDTemplate, CWnd* pParent)
    : CPopupWindow((tzwin::ResourceScope(kModule), RegisteredTemplate(nIDTemplate)), pParent),
      m_nTemplateID(nIDTemplate) {}

// Detaches while the object is still whole: the child pointers that OnWarnNotify reads are
// destroyed right after this body.
CWarningWnd::~CWarningWnd() {
    TzDetach();
}

int CWarningWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CPopupWindow::OnCreate(lpCreateStruct) == -1) return -1;
    if (m_nTemplateID == kSettingTemplate) {
        m_pSetting = std::make_unique<CWarnSetting>();
        m_pSetting->SetWarnInfo(m_WarnInfo);
        m_pSetting->SetModify(m_bModify);
        m_pSetting->Create(this, m_nCtrlID++);
    } else {
        m_pBrowse = std::make_unique<CWarnBrowse>();
        m_pBrowse->m_bShowList = m_bShowList;
        m_pBrowse->Create(this, m_nCtrlID++);
    }
    // Without these borders the client area matches the window, so the sums below leave the child
    // its own size.
    ModifyStyle(WS_BORDER | WS_THICKFRAME, 0);
    // The window fits its child below the title bar.
    CRect child;
    if (m_pSetting) m_pSetting->GetWindowRect(&child);
    if (m_pBrowse) m_pBrowse->GetWindowRect(&child);
    // This mirrors the margins in OnSize. A browser of 690 x 231 gives a window of 693 x 267, from
    // which OnSize takes 3 and 36 off again; an editor gets 2 extra in width.
    SetWindowPos((const CWnd*)nullptr, 0, 0, child.Width() + (m_pBrowse ? 2 : 1) + kFrame,
                 child.Height() + kTitleHeight + kFrame, SWP_NOMOVE | SWP_NOZORDER);
    // Both pages are filled now, since OnWarnNotify later refreshes just the page that m_bShowList
    // selects.
    if (m_pBrowse) {
        m_pBrowse->UpdateWarnList();
        m_pBrowse->UpdateWarnResult();
    }
    return 0;
}

void CWarningWnd::OnSize(UINT nType, int cx, int cy) {
    CPopupWindow::OnSize(nType, cx, cy);
    CRect rc;
    GetClientRect(&rc);
    // A size message can arrive before OnCreate has made the child, hence the tests of pointer and
    // handle.
    if (m_pBrowse && m_pBrowse->m_hWnd)
        m_pBrowse->MoveWindow(rc.left + 2, rc.top + kTitleHeight, rc.Width() - 2 - kFrame,
                              rc.Height() - kTitleHeight - kFrame);
    if (m_pSetting && m_pSetting->m_hWnd)
        m_pSetting->MoveWindow(rc.left + kFrame, rc.top + kTitleHeight, rc.Width() - 2 * kFrame,
                               rc.Height() - kTitleHeight - kFrame);
}

void CWarningWnd::OnDestroy() {
    CPopupWindow::OnDestroy();
    // The child's window goes before its object, and the reset pointers make later notifications
    // do nothing.
    if (m_pBrowse && m_pBrowse->m_hWnd) m_pBrowse->DestroyWindow();
    m_pBrowse.reset();
    if (m_pSetting && m_pSetting->m_hWnd) m_pSetting->DestroyWindow();
    m_pSetting.reset();
}

// The browser refreshes its current page whatever the id; the editor repaints without erasing and
// refills its contracts on quote updates alone.
bool CWarningWnd::OnWarnNotify(int id) {
    if (m_pBrowse && m_pBrowse->m_hWnd) {
        if (m_pBrowse->m_bShowList)
            m_pBrowse->UpdateWarnList();
        else
            m_pBrowse->UpdateWarnResult();
    }
    if (m_pSetting && m_pSetting->m_hWnd) {
        m_pSetting->Invalidate(FALSE);
        if (id == tzui_data::notify_proc_dyna_update) m_pSetting->FillContracts();
    }
    return true;
}
