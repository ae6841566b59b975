/*
 * Shows a modal message box and turns the released button into the dialog's result. The
 * constructor takes width and spacing from the skin, OnInitDialog sizes the window to the text and
 * creates the buttons, and OnPaint draws the same text in the space above them. A button's index
 * is its dialog id, so OnButtonUp can end the box with the number it receives. For tests, one
 * static responder can answer in place of a user, through a message posted at the end of
 * OnInitDialog.
 */
#include "CTZMessageBoxWnd.h"

#include "CWidgetSkin.h"
#include "WidgetMessages.h"

#include <TzCfg.h>

#include <tzwin/CDC.h>
#include <tzwin/CFont.h>
#include <tzwin/CPaintDC.h>
#include <tzwin/DialogTemplate.h>
#include <tzwin/ModalHooks.h>
#include <tzwin/ResourceScope.h>

#include <algorithm>
#include <cstdio>

IMPLEMENT_DYNAMIC(CTZMessageBoxWnd, CPopupWindow)

BEGIN_MESSAGE_MAP(CTZMessageBoxWnd, CPopupWindow)
ON_WM_PAINT()
ON_MESSAGE(SSWM_SSBUTTONEX_BUTTONUP, &CTZMessageBoxWnd::OnButtonUp)
ON_MESSAGE(WM_APP + 0x7E20, &CTZMessageBoxWnd::OnRespond)
END_MESSAGE_MAP()

namespace {

constexpr const char* kModule = "tzwidgets";
constexpr UINT kTemplateId = 0x7E20;
// The message map above writes this number out, so the two must change together.
constexpr UINT kRespond = WM_APP + 0x7E20;
constexpr int kMinHeight = 170;
constexpr int kButtonW = 80, kButtonH = 30;

// A function-local static is built on first use and shared by the boxes of the process, so a
// responder stays in force until SetResponder replaces it.
CTZMessageBoxWnd::Responder& TheResponder() {
    static CTZMessageBoxWnd::Responder responder;
    return responder;
}

UINT RegisteredTemplate() {
    // The static initialiser runs once, so the template is registered when the first box is made
    // and later calls only return the id.
    static const bool done = [] {
        tzwin::DialogTemplate t;
        t.style = WS_POPUP;
        t.cx = 240;  // 360 x 170 pixels at 8 pt; OnInitDialog fits the height to the text
        t.cy = 105;
        tzwin::RegisterDialogTemplate(kModule, kTemplateId, t);
        return true;
    }();
    (void)done;
    return kTemplateId;
}

// The template is looked up in the module active when the dialog object is made.
UINT TemplateInScope() {
    return RegisteredTemplate();
}

void StyleButton(CTZButton& b, bool primary) {
    b.SetPureButton(true, primary ? CWidgetSkin::kAccent : CWidgetSkin::kWhite,
                    primary ? CWidgetSkin::kAccentHover : 0xFFF6F2,
                    primary ? CWidgetSkin::kAccentPressed : 0xF2E8E0, CWidgetSkin::kDisabledFill);
    b.SetPureTextColor(primary ? CWidgetSkin::kWhite : 0x333333, (COLORREF)-1, (COLORREF)-1,
                       CWidgetSkin::kWhite);
    if (!primary) b.SetBorder(1, 0x9C9997);
    b.SetCornorSize(2);
}

}  // namespace

// The ResourceScope temporary in the comma expression lives until the base constructor returns, so
// the module stays active while the template is looked up.
CTZMessageBoxWnd::CTZMessageBoxWnd(CWnd* pOwner, const CString& text, const CString& caption,
                                   UINT type)
    : CPopupWindow((tzwin::ResourceScope(kModule), TemplateInScope()), pOwner),
      m_strText(text),
      m_strCaption(caption),
      m_nType(type) {
    // The skin's popup-box record, where it gives values.
    TzCfg cfg;
    TPopUpBox box;
    // Small or missing skin values must not squeeze the layout. A content_box_x of 5 becomes 16,
    // while 0 keeps the default 30; a captions_w below 240 keeps the width at 360.
    if (cfg.GetPopUpBox(box)) {
        if (box.captions_w >= 240) m_nWidth = box.captions_w;
        if (box.content_box_x > 0) m_nPadX = std::max(box.content_box_x, 16);
        if (box.content_box_y > 0) m_nPadY = std::max(box.content_box_y, 12);
        if (box.btnspace > 0) m_nGap = box.btnspace;
    }
}

// Destroys the window while the buttons and strings still exist, because members are destroyed
// only after this body.
CTZMessageBoxWnd::~CTZMessageBoxWnd() {
    if (m_hWnd) DestroyWindow();
}

void CTZMessageBoxWnd::SetResponder(Responder responder) {
    TheResponder() = std::move(responder);
}

const CTZMessageBoxWnd::Responder& CTZMessageBoxWnd::GetResponder() {
    return TheResponder();
}

// Gives null before OnInitDialog has created the buttons, and for IDCANCEL in a box whose type has
// no Cancel.
CTZButton* CTZMessageBoxWnd::GetButton(int id) {
    if (id == IDOK) return m_ok.m_hWnd ? &m_ok : nullptr;
    if (id == IDCANCEL) return m_cancel.m_hWnd ? &m_cancel : nullptr;
    return nullptr;
}

// The warning look moves the text right by 42: a disc of 28 and a gap of 14. The bottom stays 58
// above the client edge to leave room for the button row.
CRect CTZMessageBoxWnd::TextRect() const {
    CRect rc;
    GetClientRect(&rc);
    int left = m_nPadX + (IsWarning() ? 42 : 0);
    return CRect(left, GetTitleHeight() + m_nPadY, rc.right - m_nPadX, rc.bottom - kButtonH - 28);
}

BOOL CTZMessageBoxWnd::OnInitDialog() {
    CPopupWindow::OnInitDialog();
    SetTitleText(m_strCaption);
    // Fit the height to the text.
    CRect rc;
    GetClientRect(&rc);
    CRect measure = TextRect();
    {
        CDC* dc = GetDC();
        CFont f;
        LOGFONTW lf = CWidgetSkin::StdFont();
        f.CreateFontIndirect(&lf);
        CFont* old = dc->SelectObject(&f);
        CString text = m_strText;
        text.Replace(L"\r\n", L"\n");
        // DT_CALCRECT draws nothing and only adjusts the rectangle. Font, line breaks and wrapping
        // flags must match those of OnPaint, or the measured height will not fit the drawn text.
        dc->DrawText(text, &measure, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        dc->SelectObject(old);
        ReleaseDC(dc);
    }
    // With a padding of 24 and text 40 high this gives the title height plus 142, so the minimum
    // of 170 applies to titles lower than 28.
    int height = GetTitleHeight() + m_nPadY + measure.Height() + 28 + kButtonH + 20;
    if (height < kMinHeight) height = kMinHeight;
    CRect wr;
    GetWindowRect(&wr);
    MoveWindow(wr.left, wr.top - (height - wr.Height()) / 2, m_nWidth, height);
    CenterWindow();
    // Read again because the resize moved the bottom edge from which the buttons are placed.
    GetClientRect(&rc);
    int y = rc.bottom - kButtonH - 18;
    // Buttons are laid out from the right. In a client width of 360 the first one starts at 260;
    // if that is Cancel, OK moves left by 80 + 12 to 168.
    int x = rc.right - 20 - kButtonW;
    if (HasCancel()) {
        m_cancel.Create(L"取消", WS_VISIBLE, CRect(x, y, x + kButtonW, y + kButtonH), this,
                        IDCANCEL);
        m_cancel.SetIndex(IDCANCEL);
        StyleButton(m_cancel, false);
        x -= kButtonW + m_nGap;
    }
    m_ok.Create(L"确定", WS_VISIBLE, CRect(x, y, x + kButtonW, y + kButtonH), this, IDOK);
    m_ok.SetIndex(IDOK);
    StyleButton(m_ok, true);
    // Posted, not called, so the responder runs only after OnInitDialog has returned and messages
    // are being handled.
    if (GetResponder() || tzwin::ModalHooks::TestMode()) PostMessage(kRespond);
    return TRUE;
}

LRESULT CTZMessageBoxWnd::OnRespond(WPARAM, LPARAM) {
    // Works on a copy, so a responder may call SetResponder while it is running.
    Responder responder = GetResponder();
    if (!responder) {
        std::fprintf(stderr, "CTZMessageBox \"%ls\" without a responder in test mode: cancelled\n",
                     m_strText.GetString());
        EndDialog(IDCANCEL);
        return 0;
    }
    // The responder may click a button and so end the box itself. The handle is saved beforehand
    // to check that the window still exists before ending it with the answer.
    HWND h = m_hWnd;
    int id = responder(*this);
    if (id != 0 && IsWindow(h)) EndDialog(id);
    return 0;
}

LRESULT CTZMessageBoxWnd::OnButtonUp(WPARAM, LPARAM lParam) {
    EndDialog((int)lParam);
    return 0;
}

void CTZMessageBoxWnd::OnPaint() {
    CPaintDC dc(this);
    PaintGround(dc);
    if (IsWarning()) {
        // An orange disc with an exclamation mark.
        Gdiplus::Graphics g(dc.GetSafeHdc());
        g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        Gdiplus::SolidBrush disc(CWidgetSkin::ToGdi(0x1A8FF5));
        int top = GetTitleHeight() + m_nPadY - 2;
        g.FillEllipse(&disc, m_nPadX, top, 28, 28);
        CWidgetSkin::DrawLabel(&dc, L"!", CWidgetSkin::FontStyle(3), CWidgetSkin::kWhite,
                               CRect(m_nPadX, top, m_nPadX + 28, top + 28),
                               DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    CString text = m_strText;
    // The same replacement as in the measurement, so both see the same lines.
    text.Replace(L"\r\n", L"\n");
    CWidgetSkin::DrawLabel(&dc, text, CWidgetSkin::StdFont(), 0x333333, TextRect(),
                           DT_LEFT | DT_TOP | DT_WORDBREAK);
}
