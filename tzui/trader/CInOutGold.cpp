/*
 * Hosts three child pages side by side and keeps their fund figures current. Creation makes the
 * two panels and the form, and a child whose window fails is dropped, so the later handlers read a
 * null pointer as an absent child. When a transfer ends, the form's callback posts a message back
 * to this window, and that message makes the capital panel query again. Layout runs from left to
 * right, each rectangle starting from the one before it, and painting places its separators from
 * the stored rectangles.
 */
#include "CInOutGold.h"

#include <tzwin/CPaintDC.h>
#include <tzwin/Gdiplus.h>

#include "TraderMessages.h"

BEGIN_MESSAGE_MAP(CInOutGold, CTraderPage)
ON_MESSAGE(WM_INOUT_REFRESH_FUNDS, &CInOutGold::OnRefreshFunds)
END_MESSAGE_MAP()

int CInOutGold::OnCreate(LPCREATESTRUCT cs) {
    if (CTraderPage::OnCreate(cs) == -1) return -1;
    m_background = RGB(255, 255, 255);
    m_info = std::make_unique<CInOutInfo>();
    if (!m_info->CreatePage(this, 1000)) m_info.reset();
    m_capital = std::make_unique<CInOutCapitalInfo>();
    if (!m_capital->CreatePage(this, 1001)) m_capital.reset();
    m_form = std::make_unique<CInOutMoney>();
    if (!m_form->CreatePage(this, 1002)) m_form.reset();
    if (m_form) {
        HWND self = GetSafeHwnd();
        // Captures the window handle rather than this, and posts, so the query starts from the
        // message loop and not inside the form's reply handler.
        m_form->SetOnTransferred([self] { ::PostMessage(self, WM_INOUT_REFRESH_FUNDS, 0, 0); });
    }
    return 0;
}

LRESULT CInOutGold::OnRefreshFunds(WPARAM, LPARAM) {
    if (m_capital) m_capital->ReqFundQuery();
    return 0;
}

void CInOutGold::RefreshView() {
    if (m_info) {
        m_info->ReqFundQuery();
        m_info->ReqAcctNoInfo();
    }
    if (m_capital) {
        m_capital->ReqFundQuery();
        m_capital->ReqAcctNoInfo();
    }
}

void CInOutGold::OnSize(UINT type, int cx, int cy) {
    CTraderPage::OnSize(type, cx, cy);
    CRect r;
    GetClientRect(&r);
    if (m_form) {
        m_formRect = CRect(r.left, r.top, r.left + 265, r.bottom);
        m_form->MoveWindow(&m_formRect, TRUE);
    }
    if (m_info) {
        m_infoRect = CRect(m_formRect.right + 1, m_formRect.top, m_formRect.right + 1 + 300,
                           m_formRect.bottom);
        m_info->MoveWindow(&m_infoRect, TRUE);
    }
    if (m_capital) {
        // With a client width of 700 the form ends at 265 and the customer panel at 566, which
        // leaves 700 - 566 - 1 = 133. At 500 the difference is negative, and the clamp below gives
        // an empty rectangle instead of an inverted one.
        int width = r.right - m_infoRect.right - 1;
        m_capitalRect = CRect(m_infoRect.right + 1, m_infoRect.top,
                              m_infoRect.right + 1 + (width > 0 ? width : 0), m_infoRect.bottom);
        m_capital->MoveWindow(&m_capitalRect, TRUE);
    }
}

void CInOutGold::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, m_background);
    Gdiplus::Graphics g(dc.GetSafeHdc());
    Gdiplus::Pen pen(Gdiplus::Color(0xFF, 0xCA, 0xCC, 0xD0), 3.0f);
    for (int x : {m_formRect.right + 1, m_infoRect.right + 1})
        g.DrawLine(&pen, x, rc.top, x, rc.bottom);
}

void CInOutGold::OnDestroy() {
    CTraderPage::OnDestroy();
    // Destroys the windows while the unique_ptrs keep the objects; the handle test skips a child
    // whose window is already gone.
    for (CWnd* w : {static_cast<CWnd*>(m_info.get()), static_cast<CWnd*>(m_capital.get()),
                    static_cast<CWnd*>(m_form.get())})
        if (w && w->GetSafeHwnd()) w->DestroyWindow();
}
