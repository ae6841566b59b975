/*
 * Draws a button from four parallel sets of fills, caption colours and images, indexed by a state
 * worked out from the enabled, pressed and hover flags. The mouse handlers change those flags, ask
 * for a repaint and then tell the parent through Notify; OnPaint has DrawButton compose everything
 * in a memory DC. Setters store their values with or without a window and repaint only when there
 * is one. A click is a press and a release both inside the button, with the mouse captured in
 * between.
 */
#include "CTZButton.h"
#include "WidgetHover.h"

#include "CImageOpt.h"
#include "CWidgetSkin.h"
#include "WidgetMessages.h"
#include "XXXMS_MEMDC.h"

#include <TzButtonStyle.h>

#include <tzwin/CDC.h>
#include <tzwin/CFont.h>
#include <tzwin/CPaintDC.h>

IMPLEMENT_DYNAMIC(CTZButton, CWnd)

BEGIN_MESSAGE_MAP(CTZButton, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_MOUSELEAVE()
ON_WM_ENABLE()
ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

namespace {
// Marks a colour as not given. Passed to a setter it mostly means "keep the old one"; stored in a
// table it means "use the normal state's colour".
constexpr COLORREF kUnset = (COLORREF)-1;
}

// Hover and pressed captions start unset and so follow the normal caption colour until they get
// their own. The fills are all set, but show only with the pure look.
CTZButton::CTZButton()
    : m_backColor(CWidgetSkin::kWhite),
      m_fills{CWidgetSkin::kWhite, CWidgetSkin::kWhite, CWidgetSkin::kWhite,
              CWidgetSkin::kDisabledFill},
      m_textColors{CWidgetSkin::kBlack, kUnset, kUnset, CWidgetSkin::kDisabledText},
      m_borderColor(CWidgetSkin::kFrame),
      m_font(CWidgetSkin::StdFont()) {}

CTZButton::~CTZButton() {
    // The window is destroyed while this class's members still exist, since its handlers can run
    // during the destruction.
    if (m_hWnd) DestroyWindow();
}

BOOL CTZButton::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return Create(L"", dwStyle, rect, pParentWnd, nID);
}

BOOL CTZButton::Create(LPCWSTR caption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                       UINT nID) {
    // A null caption leaves text set earlier in place for drawing.
    if (caption) m_strText = caption;
    return CWnd::Create(nullptr, caption, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CTZButton::CreateEx(DWORD dwStyle, CWnd* pParentWnd, UINT nID) {
    // The index is stored before the window exists, so that every notification carries it.
    m_nIndex = (int)nID;
    return Create(dwStyle, CRect(0, 0, 0, 0), pParentWnd, nID);
}

void CTZButton::SetImageList(Gdiplus::Image* normal, Gdiplus::Image* hover, Gdiplus::Image* pressed,
                             Gdiplus::Image* disabled) {
    m_images[StateNormal] = normal;
    m_images[StateHover] = hover;
    m_images[StatePressed] = pressed;
    m_images[StateDisabled] = disabled;
    if (m_hWnd) Invalidate();
}

void CTZButton::SetImageList(const std::vector<Gdiplus::Image*>& images) {
    Gdiplus::Image* im[4] = {nullptr, nullptr, nullptr, nullptr};
    // Missing entries stay null and those after the fourth are ignored. A list of two gives normal
    // and hover images, while pressed and disabled fall back to the normal one.
    for (size_t i = 0; i < images.size() && i < 4; ++i) im[i] = images[i];
    SetImageList(im[0], im[1], im[2], im[3]);
}

void CTZButton::SetBackColor(COLORREF colour) {
    m_backColor = colour;
    if (m_hWnd) Invalidate();
}

void CTZButton::SetButtonText(const CString& text) {
    m_strText = text;
    if (m_hWnd) {
        SetWindowText(text);
        Invalidate();
    }
}

void CTZButton::SetFont(const CFont& font) {
    LOGFONTW lf{};
    // When the font cannot be described, the old one stays.
    if (font.GetLogFont(&lf)) SetFont(lf);
}

void CTZButton::SetFont(const LOGFONTW& font) {
    m_font = font;
    if (m_hWnd) Invalidate();
}

void CTZButton::SetBtnTextFont(int fontStyle) {
    SetFont(CWidgetSkin::FontStyle(fontStyle));
}

void CTZButton::SetPureTextColor(COLORREF normal, COLORREF hover, COLORREF pressed,
                                 COLORREF disabled) {
    // The order matches the State values 0 to 3, so the loop index is also the state.
    COLORREF in[4] = {normal, hover, pressed, disabled};
    for (int i = 0; i < 4; ++i)
        if (in[i] != kUnset) m_textColors[i] = in[i];
    if (m_hWnd) Invalidate();
}

void CTZButton::SetPureButton(bool on, COLORREF normal, COLORREF hover, COLORREF pressed,
                              COLORREF disabled) {
    m_bPure = on;
    COLORREF in[4] = {normal, hover, pressed, disabled};
    for (int i = 0; i < 4; ++i)
        if (in[i] != kUnset) m_fills[i] = in[i];
    if (m_hWnd) Invalidate();
}

void CTZButton::SetIconImg(Gdiplus::Image* image, int mode, int x, int y, Gdiplus::Image* image2) {
    m_icon = image;
    m_icon2 = image2;
    m_iconMode = mode;
    m_iconX = x;
    m_iconY = y;
    if (m_hWnd) Invalidate();
}

void CTZButton::SetCornorSize(int radius) {
    m_corner = radius < 0 ? 0 : radius;
    if (m_hWnd) Invalidate();
}

void CTZButton::SetBorder(int on, COLORREF colour) {
    m_border = on;
    m_borderColor = colour;
    if (m_hWnd) Invalidate();
}

void CTZButton::SetButtonStyle(int n) {
    TzButtonStyle styles;
    EmButtonClrStyle style = static_cast<EmButtonClrStyle>(n);
    TButtonStyle s = styles.GetButtonStyle(style);
    auto unset = [](const TRgbColor& c) { return c.red == 0 && c.green == 0 && c.blue == 0; };
    if (unset(s.normal) && unset(s.hot) && unset(s.press)) return;  // no such style: keep the look
    // One colour other than black is enough for a style to be accepted. The disabled fill is not
    // passed and therefore stays as it was.
    SetPureButton(true, CWidgetSkin::FromRgb(s.normal), CWidgetSkin::FromRgb(s.hot),
                  CWidgetSkin::FromRgb(s.press));
}

void CTZButton::SetBtnCheckedStatus(COLORREF bgNormal, COLORREF bgHover, COLORREF caption,
                                    COLORREF captionHover, Gdiplus::Image* icon) {
    m_bPure = true;
    if (bgNormal != kUnset) m_fills[StateNormal] = bgNormal;
    // A pressed button shares the hover fill, so pressing does not change the background.
    if (bgHover != kUnset) m_fills[StateHover] = m_fills[StatePressed] = bgHover;
    if (caption != kUnset) m_textColors[StateNormal] = caption;
    // Unlike the other colours this one is stored even when unset, which drops earlier hover and
    // pressed colours and makes those captions follow the normal one.
    m_textColors[StateHover] = m_textColors[StatePressed] = captionHover;
    m_icon = icon;
    m_icon2 = nullptr;
    if (m_hWnd) Invalidate();
}

void CTZButton::SetDefAlign(int centre, int x, int y) {
    m_nCenter = centre;
    m_nX = x;
    m_nY = y;
    if (m_hWnd) Invalidate();
}

void CTZButton::EnableButton(int enable) {
    // Forgetting the press here means that a later release does not count as a click.
    m_bPressed = false;
    if (m_hWnd) {
        EnableWindow(enable ? TRUE : FALSE);
        Invalidate();
    }
}

void CTZButton::EnableCustomDarw(bool on) {
    m_bCustomDraw = on;
    if (m_hWnd) Invalidate();
}

bool CTZButton::IsButtonEnabled() const {
    // Without a window the button counts as disabled, so GetState then gives StateDisabled.
    return m_hWnd && IsWindowEnabled();
}

// The order sets the priority: disabled beats pressed, and pressed beats hover, because both flags
// are usually set while the button is held down.
CTZButton::State CTZButton::GetState() const {
    if (!IsButtonEnabled()) return StateDisabled;
    if (m_bPressed) return StatePressed;
    if (m_bHover) return StateHover;
    return StateNormal;
}

COLORREF CTZButton::GetStateTextColor(State s) const {
    COLORREF c = m_textColors[s];
    return c == kUnset ? m_textColors[StateNormal] : c;
}

COLORREF CTZButton::GetStateFillColor(State s) const {
    COLORREF c = m_fills[s];
    return c == kUnset ? m_fills[StateNormal] : c;
}

// The result is null when the normal image is missing too; DrawButton then draws no image.
Gdiplus::Image* CTZButton::StateImage(State s) const {
    return m_images[s] ? m_images[s] : m_images[StateNormal];
}

void CTZButton::CustomDraw(CDC*) {}

void CTZButton::DrawButton(CDC* pDC, const CRect& rc) {
    // Read once, so that fill, image, icon and caption show the same state.
    State s = GetState();
    {
        // The block ends the Graphics object before CustomDraw and the caption use the same DC
        // through GDI, so that the GDI+ output is finished beneath them.
        Gdiplus::Graphics g(pDC->GetSafeHdc());
        g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        if (m_bPure) {
            // The corners outside the rounding show the back colour.
            pDC->FillSolidRect(&rc, m_backColor);
            CImageOpt::FillRoundRectangle(g, CWidgetSkin::ToGdi(GetStateFillColor(s)), rc.left,
                                          rc.top, rc.Width(), rc.Height(), m_corner, m_corner);
        } else {
            pDC->FillSolidRect(&rc, m_backColor);
        }
        g.SetSmoothingMode(Gdiplus::SmoothingModeNone);  // crisp one-pixel frame
        if (m_border)
            CImageOpt::DrawRoundRectange(g, CWidgetSkin::ToGdi(m_borderColor), rc.left, rc.top,
                                         rc.Width(), rc.Height(), m_corner, m_corner,
                                         (float)(m_border > 1 ? m_border : 1));
        if (Gdiplus::Image* im = StateImage(s))
            g.DrawImage(im, rc.left, rc.top, rc.Width(), rc.Height());
        Gdiplus::Image* icon = (s == StatePressed && m_icon2) ? m_icon2 : m_icon;
        if (icon) {
            int w = (int)icon->GetWidth(), h = (int)icon->GetHeight();
            int x = m_iconX, y = m_iconY;
            if (m_iconMode == 1) {
                // In a button 100 wide at left 0, an icon 20 wide with m_iconX 5 lands at 40 + 5 =
                // 45. In the other mode the offsets are used as they are.
                x += rc.left + (rc.Width() - w) / 2;
                y += rc.top + (rc.Height() - h) / 2;
            }
            g.DrawImage(icon, x, y, w, h);
        }
    }
    if (m_bCustomDraw) CustomDraw(pDC);
    CRect text = rc;
    // A tab in a caption separates its parts (a state and its time, for one).
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_EXPANDTABS;
    if (m_nCenter) {
        format |= DT_CENTER;
    } else {
        text.left += m_nX == -1 ? 0 : m_nX;
        format |= DT_LEFT;
    }
    // The whole rectangle moves, so the vertically centred text moves with it: in a height of 30,
    // an offset of 4 puts its middle at 19 instead of 15.
    if (m_nY != -1) text.OffsetRect(0, m_nY);
    CWidgetSkin::DrawLabel(pDC, m_strText, m_font, GetStateTextColor(s), text, format);
}

void CTZButton::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    XXXMS_MEMDC mem(&dc, rc);
    DrawButton(&mem, rc);
}

// DrawButton fills the whole area in memory first, so a separate erase would only cause flicker.
BOOL CTZButton::OnEraseBkgnd(CDC*) {
    return TRUE;
}

// A sent message runs the parent's handler before this returns, and that handler may change the
// button. The mouse handlers therefore update their flags first and call this as their last step.
// The leave message is posted and handled later. Without a parent nothing is sent.
LRESULT CTZButton::Notify(UINT message) {
    CWnd* parent = GetParent();
    if (!parent) return 0;
    if (message == SSWM_SSBUTTONEX_MOUSELEAVE)
        return parent->PostMessage(message, 0, (LPARAM)m_nIndex);
    return parent->SendMessage(message, 0, (LPARAM)m_nIndex);
}

void CTZButton::OnLButtonDown(UINT, CPoint) {
    if (!IsButtonEnabled()) return;
    m_bPressed = true;
    SetCapture();
    Invalidate();
    Notify(SSWM_SSBUTTONEX_BUTTONDOWN);
}

// Windows delivers the second press of a double click as this message instead of another button
// down, while its release is an ordinary button up.
void CTZButton::OnLButtonDblClk(UINT nFlags, CPoint point) {
    // A quick second click is a click as well.
    OnLButtonDown(nFlags, point);
}

void CTZButton::OnLButtonUp(UINT, CPoint point) {
    // The flag is saved and cleared before ReleaseCapture, which calls OnCaptureChanged at once;
    // that handler then finds no press to cancel.
    bool wasPressed = m_bPressed;
    m_bPressed = false;
    if (GetCapture() == this) ReleaseCapture();
    if (!IsButtonEnabled()) return;
    Invalidate();
    CRect rc;
    GetClientRect(&rc);
    // Capture also brings releases from outside the button, so dragging off before letting go
    // cancels the click.
    if (wasPressed && rc.PtInRect(point)) Notify(SSWM_SSBUTTONEX_BUTTONUP);
}

void CTZButton::OnMouseMove(UINT, CPoint) {
    if (!IsButtonEnabled()) return;
    // Leave tracking is requested only on entry; OnMouseLeave clears the flag, so the next entry
    // requests it again. The parent, however, hears of every move.
    if (!m_bHover) {
        m_bHover = true;
        tzwidgets::TrackMouseLeave(*this);
        Invalidate();
    }
    Notify(SSWM_SSBUTTONEX_MOUSEMOVE);
}

void CTZButton::OnMouseLeave() {
    // OnEnable clears the hover flag on disabling, so a leave that arrives afterwards ends here
    // without a message to the parent.
    if (!m_bHover) return;
    m_bHover = false;
    Invalidate();
    if (IsButtonEnabled()) Notify(SSWM_SSBUTTONEX_MOUSELEAVE);
}

void CTZButton::OnEnable(BOOL bEnable) {
    // A disabled window gets no mouse input, so the release or leave that would normally clear
    // these flags may not arrive.
    if (!bEnable) m_bHover = m_bPressed = false;
    Invalidate();
}

void CTZButton::OnCaptureChanged(CWnd* pWnd) {
    // Capture can be taken by another window without a button up. Dropping the press keeps the
    // button from staying drawn as pressed.
    if (pWnd != this && m_bPressed) {
        m_bPressed = false;
        Invalidate();
    }
}
