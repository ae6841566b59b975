/*
 * Paints a popup's title band and turns clicks on it into messages for the popup. OnCreate takes
 * the logo and close images from the shared cache and creates the close button, OnSize keeps that
 * button at the right edge, and the destructor gives the images back. Buttons added by the owner
 * are kept as plain pointers by bar id, and OnButtonUp maps a released button's index back to that
 * id. The title text and logo visibility are read from the popup at each paint.
 */
#include "CTitleBar.h"

#include "CImageOpt.h"
#include "CPopupWindow.h"
#include "CWidgetSkin.h"
#include "WidgetMessages.h"
#include "XXXMS_MEMDC.h"

#include <TzCfg.h>

#include <tzwin/CPaintDC.h>

IMPLEMENT_DYNAMIC(CTitleBar, CWnd)

BEGIN_MESSAGE_MAP(CTitleBar, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_MESSAGE(SSWM_SSBUTTONEX_BUTTONUP, &CTitleBar::OnButtonUp)
END_MESSAGE_MAP()

namespace {
constexpr UINT kTitleBarId = 0x7E10;
constexpr UINT kCloseId = 0x7E11;
constexpr int kCloseWidth = 30;
}  // namespace

CTitleBar::CTitleBar() = default;

// The window goes first, so no paint can use the logo after its reference is given back.
CTitleBar::~CTitleBar() {
    if (m_hWnd) DestroyWindow();
    CImageOpt::DelImage(m_logo);
    for (Gdiplus::Image* im : m_closeImages) CImageOpt::DelImage(im);
}

BOOL CTitleBar::Create(CPopupWindow* pPopup, int height) {
    // Set before the window is created, so handlers that run during creation already see the
    // popup.
    m_pPopup = pPopup;
    CRect rc;
    pPopup->GetClientRect(&rc);
    return CWnd::Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                        CRect(0, 0, rc.Width(), height), pPopup, kTitleBarId);
}

int CTitleBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    TzCfg cfg;
    TTzImgInfoNew img;
    cfg.GetTzNewImg(img);
    m_logo = CImageOpt::AddImage(CWidgetSkin::ImagePath(img.logo_popupboslogo));
    m_closeImages[0] = CImageOpt::AddImage(CWidgetSkin::ImagePath(img.window_closewindow_nor));
    m_closeImages[1] =
        CImageOpt::AddImage(CWidgetSkin::ImagePath(img.window_closewindow_highlight));
    m_closeImages[2] = CImageOpt::AddImage(CWidgetSkin::ImagePath(img.window_closewindow_down));
    // Returning -1 from OnCreate makes the creation of the whole bar fail.
    if (!m_close.CreateEx(WS_VISIBLE, this, kCloseId)) return -1;
    // OnButtonUp tests for this index first, so an added button must not use it or it would close
    // the popup.
    m_close.SetIndex(kCloseIndex);
    m_close.SetBackColor(CWidgetSkin::kPopupTitle);
    if (m_closeImages[0]) {
        m_close.SetImageList(m_closeImages[0], m_closeImages[1], m_closeImages[2], nullptr);
    } else {
        // Without skin images: a drawn cross on the title colour, red under the mouse.
        m_close.SetPureButton(true, CWidgetSkin::kPopupTitle, 0x2311E8, 0x7A70F1,
                              CWidgetSkin::kPopupTitle);
        m_close.SetCornorSize(0);
        m_close.SetButtonText(L"\x2715");
        m_close.SetPureTextColor(0x666666, CWidgetSkin::kWhite, CWidgetSkin::kWhite);
    }
    return 0;
}

void CTitleBar::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    // In a bar 360 wide and 32 high the button lands at x 326, y 4.
    if (m_close.m_hWnd) m_close.MoveWindow(cx - kCloseWidth - 4, (cy - 24) / 2, kCloseWidth, 24);
    Invalidate();
}

// The bar does not own the button, which must outlive its use here. A second button under the same
// id replaces the first; null is ignored.
void CTitleBar::AddBtn(int barId, CTZButton* pButton) {
    if (pButton) m_buttons[barId] = pButton;
}

CTZButton* CTitleBar::GetBtn(int barId) const {
    auto it = m_buttons.find(barId);
    return it == m_buttons.end() ? nullptr : it->second;
}

void CTitleBar::ShowBtn(int barId, bool show) {
    if (CTZButton* b = GetBtn(barId))
        if (b->m_hWnd) b->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CTitleBar::SetBtnRc(int barId, const CRect& rect) {
    if (CTZButton* b = GetBtn(barId))
        if (b->m_hWnd) b->MoveWindow(&rect, TRUE);
}

void CTitleBar::SetBtnToolTip(int barId, const CString& tip) {
    CTZButton* b = GetBtn(barId);
    if (!b || !b->m_hWnd || !m_hWnd) return;
    // The tooltip window is created with the first tip. A tip set before the bar and the button
    // have windows is dropped.
    if (!m_tips.m_hWnd) m_tips.Create(this);
    m_tips.AddTool(b, tip);
}

CString CTitleBar::GetBtnToolTip(int barId) {
    CTZButton* b = GetBtn(barId);
    return b && m_tips.m_hWnd ? m_tips.GetToolText(b) : CString();
}

LRESULT CTitleBar::OnButtonUp(WPARAM, LPARAM lParam) {
    if (!m_pPopup) return 0;
    if ((int)lParam == kCloseIndex) {
        // Closing may destroy the bar, so no member is touched after this call.
        m_pPopup->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    }
    // Owners may give two buttons one index: the one under the pointer is the sender then.
    int found = -1, matches = 0;
    CPoint cursor;
    GetCursorPos(&cursor);
    for (const auto& [id, b] : m_buttons) {
        if (!b->m_hWnd || b->m_nIndex != (int)lParam) continue;
        CRect r;
        b->GetWindowRect(&r);
        // The first match in id order stands unless a later one is under the pointer. If ids 3 and
        // 7 share an index, 7 wins only with the pointer over it.
        if (matches == 0 || r.PtInRect(cursor)) found = id;
        ++matches;
    }
    if (found == -1) return 0;
    m_pPopup->SendMessage(SSWM_TITLEBAR_BUTTONUP, (WPARAM)found, lParam);
    return 0;
}

void CTitleBar::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    // Declared after dc, so it is destroyed first and copies the finished picture while dc is
    // still valid.
    XXXMS_MEMDC mem(&dc, rc);
    mem.FillSolidRect(&rc, CWidgetSkin::kPopupTitle);
    int x = 12;
    if (m_logo && m_pPopup && !m_pPopup->IsLogoHidden()) {
        int w = (int)m_logo->GetWidth(), h = (int)m_logo->GetHeight();
        if (h > rc.Height() - 8) {
            // The width is scaled before h is overwritten. In a bar 32 high, a 100 x 48 logo
            // becomes 50 x 24.
            w = w * (rc.Height() - 8) / (h ? h : 1);
            h = rc.Height() - 8;
        }
        Gdiplus::Graphics g(mem.GetSafeHdc());
        g.DrawImage(m_logo, x, (rc.Height() - h) / 2, w, h);
        x += w + 8;
    }
    if (m_pPopup) {
        CRect text(x, 0, rc.right - kCloseWidth - 8, rc.bottom);
        CWidgetSkin::DrawLabel(&mem, m_pPopup->GetTitleText(), CWidgetSkin::FontStyle(3),
                               CWidgetSkin::kPopupTitleText, text,
                               DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        // Comes last, so what the popup draws lies over the title, in the same buffer.
        m_pPopup->DrawTitle(this, &mem);
    }
}

// OnPaint fills the whole client area, so erasing first would only cause flicker.
BOOL CTitleBar::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CTitleBar::OnLButtonDown(UINT, CPoint point) {
    if (!m_pPopup) return;
    // WM_NCLBUTTONDOWN carries screen coordinates. With HTCAPTION the popup takes the press as one
    // on its own caption and starts the move.
    ClientToScreen(&point);
    m_pPopup->PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
}
