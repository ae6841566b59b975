/*
 * Keeps tooltip texts by window handle and lets Qt show them as the widgets' own tooltips. The
 * table is shared by all CToolTipCtrl objects; UpdateTipText fills it, and Activate copies the
 * texts to the widgets or blanks them there.
 */
#include <tzwin/CToolTipCtrl.h>

#include "ControlNotify.h"

#include <map>

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

namespace {
std::map<HWND, CString>& Tips() {
    static std::map<HWND, CString> t;
    return t;
}
}  // namespace

CToolTipCtrl::~CToolTipCtrl() {
    if (m_hWnd) DestroyWindow();
}

BOOL CToolTipCtrl::Create(CWnd*, DWORD) {
    // A message-only window suffices: it gives the control a handle, and Qt draws the tips.
    return CreateMessageWindow(L"tooltips");
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCWSTR lpszText, LPCRECT, UINT_PTR) {
    if (!pWnd || !pWnd->m_hWnd) return FALSE;
    UpdateTipText(lpszText, pWnd);
    return TRUE;
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR) {
    if (!pWnd) return;
    Tips().erase(pWnd->m_hWnd);
    if (tzwin::WidgetOf(pWnd)) tzwin::WidgetOf(pWnd)->setToolTip(QString());
}

void CToolTipCtrl::UpdateTipText(LPCWSTR lpszText, CWnd* pWnd, UINT_PTR) {
    if (!pWnd) return;
    CString text(lpszText ? lpszText : L"");
    Tips()[pWnd->m_hWnd] = text;
    // While inactive the widget gets an empty tip, but the table keeps the text for a later
    // Activate.
    if (tzwin::WidgetOf(pWnd))
        tzwin::WidgetOf(pWnd)->setToolTip(m_active ? tzwin::ToQ(text.GetString()) : QString());
}

void CToolTipCtrl::Activate(BOOL bActivate) {
    m_active = bActivate != FALSE;
    for (auto& t : Tips())
        if (CWnd* w = CWnd::FromHandle(t.first))
            if (tzwin::WidgetOf(w))
                tzwin::WidgetOf(w)->setToolTip(m_active ? tzwin::ToQ(t.second.GetString())
                                                        : QString());
}

CString CToolTipCtrl::GetToolText(CWnd* pWnd) const {
    // A null window is treated like an unknown one and yields an empty string.
    auto it = pWnd ? Tips().find(pWnd->m_hWnd) : Tips().end();
    return it == Tips().end() ? CString() : it->second;
}
