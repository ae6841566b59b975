/*
 * Runs a small confirmation popup whose content is drawn by a callback of the caller. OnCreate
 * builds the two buttons, OnSize keeps them in the bottom right corner, and OnPaint calls the
 * painter for the area below the title strip. A button press arrives as a message carrying the
 * button's index and goes on to OnOK or OnCancel. The captions are read only in OnCreate, so
 * okText and cancelText must be set before the window exists.
 */
#include "COrderConfirmationBox.h"

#include <CTZButton.h>
#include <WidgetMessages.h>
#include <XXXMS_MEMDC.h>

#include <tzwin/CBrush.h>
#include <tzwin/CPaintDC.h>
#include <tzwin/DialogTemplate.h>
#include <tzwin/ResourceScope.h>

#include "TradeSkin.h"

IMPLEMENT_DYNAMIC(COrderConfirmationBox, CPopupWindow)

BEGIN_MESSAGE_MAP(COrderConfirmationBox, CPopupWindow)
ON_WM_PAINT()
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_MESSAGE(SSWM_SSBUTTONEX_BUTTONDOWN, &COrderConfirmationBox::OnButtonDown)
ON_MESSAGE(SSWM_SSBUTTONEX_MOUSEMOVE, &COrderConfirmationBox::OnButtonHover)
ON_MESSAGE(SSWM_SSBUTTONEX_MOUSELEAVE, &COrderConfirmationBox::OnButtonLeave)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

constexpr const char* kModule = "tzui";
constexpr int kOk = 1001, kCancel = 1002;

// The size is in dialog units: with base units of 6 by 13 pixels, 212 * 6 / 4 = 318 and 117 * 13 /
// 8 = 190.
UINT RegisteredTemplate() {
    // 318 x 190 pixels
    return tzwin::RegisterEmptyDialogTemplate(kModule, COrderConfirmationBox::IDD, 212, 117,
                                              WS_POPUP | WS_VISIBLE);
}

}  // namespace

// The comma expression builds the ResourceScope first, and that temporary lives until the base
// constructor returns, so the registration and the base construction both run inside the scope.
COrderConfirmationBox::COrderConfirmationBox()
    : CPopupWindow((tzwin::ResourceScope(kModule), RegisteredTemplate()), nullptr) {}

COrderConfirmationBox::~COrderConfirmationBox() = default;

int COrderConfirmationBox::OnCreate(LPCREATESTRUCT cs) {
    if (CPopupWindow::OnCreate(cs) == -1) return -1;
    const LOGFONTW font = TradeSkin::Font("TradeSystem", "ConfirmBtnFont");
    m_ok = new CTZButton;
    m_ok->Create(WS_CHILD | WS_VISIBLE, CRect(), this, kOk);
    m_ok->SetIndex(kOk);
    m_ok->SetPureButton(true, 0xF58F1A, 0xFFA32E, 0xE17B06, 0xCCCCCC);
    m_ok->SetBackColor(0xF9F9F9);
    m_ok->SetPureTextColor(0xFFFFFF, (COLORREF)-1, (COLORREF)-1, 0xFFFFFF);
    m_ok->SetButtonText(okText);
    m_ok->SetFont(font);
    m_ok->SetFocus();
    m_cancel = new CTZButton;
    m_cancel->Create(WS_CHILD | WS_VISIBLE, CRect(), this, kCancel);
    m_cancel->SetIndex(kCancel);
    m_cancel->SetPureButton(true, 0xFFFFFF, 0xF58F1A, 0xF58F1A, 0xCCCCCC);
    m_cancel->SetPureTextColor(0xF58F1A, (COLORREF)-1, (COLORREF)-1, 0xFFFFFF);
    m_cancel->SetButtonText(cancelText);
    m_cancel->SetBorder(1, 0xF58F1A);
    m_cancel->SetFont(font);
    ModifyStyle(WS_CAPTION | WS_THICKFRAME, 0);
    return 0;
}

void COrderConfirmationBox::OnSize(UINT type, int cx, int cy) {
    CPopupWindow::OnSize(type, cx, cy);
    // A size message can come while the buttons do not exist, before OnCreate has made them or
    // after OnDestroy has cleared them.
    if (!m_ok || !m_cancel) return;
    CRect c;
    GetClientRect(&c);
    const int w = TradeSkin::Int("TradeSystem", "BtnWidth");
    const int h = TradeSkin::Int("TradeSystem", "BtnHight");
    const int right = c.right - TradeSkin::Int("TradePorxySetting", "ProcxyBtnRightMargin");
    const int bottom = c.bottom - TradeSkin::Int("TradePorxySetting", "ProcxyBtnBttomMargin");
    m_cancel->MoveWindow(right - w, bottom - h, w, h);
    // With right = 300 and w = 80, Cancel spans 220 to 300 and OK 130 to 210, which leaves the gap
    // of 10.
    m_ok->MoveWindow(right - w - 10 - w, bottom - h, w, h);
}

void COrderConfirmationBox::OnDestroy() {
    CPopupWindow::OnDestroy();
    // The box owns both buttons and frees them here, as the destructor does not. The null pointers
    // then stop OnSize and the hover handlers from using them.
    for (CTZButton** b : {&m_ok, &m_cancel}) {
        if (*b && (*b)->GetSafeHwnd()) (*b)->DestroyWindow();
        delete *b;
        *b = nullptr;
    }
}

void COrderConfirmationBox::OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    const CRect whole = r;
    r.top += GetTitleHeight();
    {
        XXXMS_MEMDC mem(&dc, &r);
        mem.FillSolidRect(&r, m_back);
        if (contentPainter) contentPainter(&mem, r.left, r.top, r.right, r.bottom);
    }
    // The popup's one-pixel frame around the whole box: a white box has no edge of its own on
    // the white trade pages under it.
    CBrush border(m_clrBorder);
    dc.FrameRect(&whole, &border);
}

LRESULT COrderConfirmationBox::OnButtonDown(WPARAM, LPARAM lParam) {
    if (lParam == kOk) OnOK();
    if (lParam == kCancel) OnCancel();
    return 0;
}

// OnCreate gives Cancel the same 0xF58F1A for its caption and for some of its fills, so the
// caption turns white under the mouse to stay readable; OnButtonLeave puts the colour back.
LRESULT COrderConfirmationBox::OnButtonHover(WPARAM, LPARAM lParam) {
    if (lParam == kCancel && m_cancel)
        m_cancel->SetPureTextColor(0xFFFFFF, (COLORREF)-1, (COLORREF)-1, 0xFFFFFF);
    return 0;
}

LRESULT COrderConfirmationBox::OnButtonLeave(WPARAM, LPARAM lParam) {
    if (lParam == kCancel && m_cancel)
        m_cancel->SetPureTextColor(0xF58F1A, (COLORREF)-1, (COLORREF)-1, 0xFFFFFF);
    return 0;
}
