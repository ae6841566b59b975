#include "CInformationDlg.h"

#include <CWidgetSkin.h>
#include <WidgetMessages.h>

#include <tzwin/CPaintDC.h>
#include <tzwin/DialogTemplate.h>
#include <tzwin/ResourceScope.h>

IMPLEMENT_DYNAMIC(CInformationDlg, CPopupWindow)

BEGIN_MESSAGE_MAP(CInformationDlg, CPopupWindow)
ON_WM_PAINT()
ON_MESSAGE(SSWM_SSBUTTONEX_BUTTONDOWN, &CInformationDlg::OnCloseButton)
END_MESSAGE_MAP()

namespace {

constexpr const char* kModule = "tzui";

UINT RegisteredTemplate() {
    return tzwin::RegisterEmptyDialogTemplate(kModule, CInformationDlg::IDD, 704, 262,
                                              WS_POPUP | WS_BORDER | WS_SYSMENU);
}

}  // namespace

// The template is looked up in the module whose scope is active while the base is constructed.
CInformationDlg::CInformationDlg()
    : CPopupWindow((tzwin::ResourceScope(kModule), RegisteredTemplate()), nullptr) {}

CInformationDlg::~CInformationDlg() = default;

int CInformationDlg::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CPopupWindow::OnCreate(lpCreateStruct) == -1) return -1;
    m_pClose = std::make_unique<CTZButton>();
    m_pClose->Create(WS_CHILD | WS_VISIBLE, CRect(), this, kCloseId);
    m_pClose->SetPureButton(true, 0xF58F1A, 0xFFA32E, 0xE17B06, 0xCCCCCC);
    m_pClose->SetBackColor(0xFFFFFF);
    m_pClose->SetPureTextColor(0xE6E6E6, (COLORREF)-1, (COLORREF)-1, 0xE6E6E6);
    m_pClose->SetButtonText(L"关闭");
    m_pClose->SetIndex(0);

    m_pEdit = std::make_unique<CEditEx>();
    m_pEdit->Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(), this, kTextId);
    m_pEdit->SetReadOnly(TRUE);
    m_pEdit->SetFatherBackColor(0xFFFFFF);
    m_pEdit->SetInputString(m_strText);
    m_pEdit->SetDrawBorder(false);
    // The trade skin's "LoginFont" is the standard font until the trade skin file is read here.
    m_pEdit->SetFont(CWidgetSkin::StdFont());
    m_pEdit->SetCornorSize(0, 0);

    SetTitleText(m_strTitle);
    return 0;
}

void CInformationDlg::OnSize(UINT nType, int cx, int cy) {
    CPopupWindow::OnSize(nType, cx, cy);
    CRect rc;
    GetClientRect(&rc);
    // The text runs down to the popup's one-pixel frame, which is drawn inside the client area
    // here: the edit stops above it so that the frame stays whole.
    if (m_pEdit && m_pEdit->m_hWnd)
        m_pEdit->MoveWindow(
            CRect(rc.left + 20, rc.top + GetTitleHeight() + 15, rc.right - 18, rc.bottom - 1));
    if (m_pClose && m_pClose->m_hWnd) m_pClose->ShowWindow(SW_HIDE);
}

void CInformationDlg::OnDestroy() {
    if (m_pEdit && m_pEdit->m_hWnd) m_pEdit->DestroyWindow();
    m_pEdit.reset();
    if (m_pClose && m_pClose->m_hWnd) m_pClose->DestroyWindow();
    m_pClose.reset();
    CPopupWindow::OnDestroy();
}

void CInformationDlg::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, 0xFFFFFF);
    // The frame of the program's popups: white on white, the window had no edge.
    CBrush border(CWidgetSkin::kPopupBorder);
    dc.FrameRect(&rc, &border);
}

LRESULT CInformationDlg::OnCloseButton(WPARAM, LPARAM) {
    PostMessage(WM_CLOSE);
    return 0;
}
