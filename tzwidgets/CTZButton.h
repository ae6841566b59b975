// An owner-drawn button, also used as caption, label and value display.
//
// It tells its parent about the user only through messages (WidgetMessages.h), each with the
// button's index as lParam: 2152 on a press, 2156 on a move, 2153 when the button is released
// inside it (a click), all sent; 2155 posted when the mouse leaves. A disabled button draws
// disabled and ignores the mouse. Images are not owned (they come from CImageOpt).
//
// Painting: fill (back colour, or with the pure look the state's fill, rounded by the corner
// size) and border, the state's image stretched over the button (a missing one falls back to
// the normal image), the icon, CustomDraw when enabled, the caption.
#pragma once

#include <tzwin/CWnd.h>
#include <tzwin/Gdiplus.h>

#include <vector>

class CDC;
class CFont;

class CTZButton : public CWnd {
    DECLARE_DYNAMIC(CTZButton)
public:
    enum State { StateNormal = 0, StateHover = 1, StatePressed = 2, StateDisabled = 3 };

    CTZButton();
    ~CTZButton() override;

    using CWnd::Create;
    using CWnd::CreateEx;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    BOOL Create(LPCWSTR caption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // An empty button whose control id is also its index.
    BOOL CreateEx(DWORD dwStyle, CWnd* pParentWnd, UINT nID);

    void SetIndex(int index) { m_nIndex = index; }
    int GetIndex() const { return m_nIndex; }

    // Look (each repaints).
    void SetImageList(Gdiplus::Image* normal, Gdiplus::Image* hover, Gdiplus::Image* pressed,
                      Gdiplus::Image* disabled);
    void SetImageList(const std::vector<Gdiplus::Image*>& images);
    void SetBackColor(COLORREF colour);
    void SetButtonText(const CString& text);
    const CString& GetButtonText() const { return m_strText; }
    using CWnd::SetFont;
    void SetFont(const CFont& font);
    void SetFont(const LOGFONTW& font);
    void SetBtnTextFont(int fontStyle);
    // -1 keeps the colour; the normal one is also the current caption colour.
    void SetPureTextColor(COLORREF normal, COLORREF hover = (COLORREF)-1,
                          COLORREF pressed = (COLORREF)-1, COLORREF disabled = (COLORREF)-1);
    void SetPureButton(bool on, COLORREF normal = (COLORREF)-1, COLORREF hover = (COLORREF)-1,
                       COLORREF pressed = (COLORREF)-1, COLORREF disabled = (COLORREF)-1);
    // mode 0: the icon at (x, y); mode 1: centred, then moved by (x, y). image2, when given, is
    // shown while pressed.
    void SetIconImg(Gdiplus::Image* image, int mode, int x, int y,
                    Gdiplus::Image* image2 = nullptr);
    void SetCornorSize(int radius);
    void SetBorder(int on, COLORREF colour);
    // The colours of the skin's button style n (normal, hot, pressed) as the pure look.
    void SetButtonStyle(int n);
    // One look at once: fills for normal and hover, caption colours (-1 unset) and an icon.
    void SetBtnCheckedStatus(COLORREF bgNormal, COLORREF bgHover, COLORREF caption,
                             COLORREF captionHover = (COLORREF)-1, Gdiplus::Image* icon = nullptr);
    void SetDefAlign(int centre, int x, int y);
    // Non-zero enables, zero disables.
    void EnableButton(int enable);
    void DisableButton(int enable) { EnableButton(enable); }
    void EnableCustomDarw(bool on);

    // Caption placement, also written directly: centre flag (1 centred), x offset (with centre
    // 0 the caption starts there), y offset (added to the vertically centred place); -1 = none.
    int m_nCenter = 1;
    int m_nX = -1;
    int m_nY = -1;
    int m_nIndex = 0;

    // For derived drawing.
    State GetState() const;
    COLORREF GetCurTextColor() const { return m_textColors[StateNormal]; }
    COLORREF GetDisabledTextColor() const { return m_textColors[StateDisabled]; }
    COLORREF GetStateTextColor(State s) const;
    COLORREF GetStateFillColor(State s) const;
    const LOGFONTW& GetLogFont() const { return m_font; }
    bool IsButtonEnabled() const;
    bool IsPure() const { return m_bPure; }

protected:
    // Called with the memory DC after background and images and before the caption.
    virtual void CustomDraw(CDC* pDC);
    virtual void DrawButton(CDC* pDC, const CRect& rc);

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    void OnEnable(BOOL bEnable) override;
    void OnCaptureChanged(CWnd* pWnd) override;

    DECLARE_MESSAGE_MAP()

private:
    LRESULT Notify(UINT message);
    Gdiplus::Image* StateImage(State s) const;

    Gdiplus::Image* m_images[4] = {nullptr, nullptr, nullptr, nullptr};
    Gdiplus::Image* m_icon = nullptr;
    Gdiplus::Image* m_icon2 = nullptr;
    int m_iconMode = 0, m_iconX = 0, m_iconY = 0;
    COLORREF m_backColor;
    COLORREF m_fills[4];
    COLORREF m_textColors[4];
    bool m_bPure = false;
    int m_corner = 2;
    int m_border = 0;
    COLORREF m_borderColor;
    CString m_strText;
    LOGFONTW m_font;
    bool m_bHover = false;
    bool m_bPressed = false;
    bool m_bCustomDraw = false;
};
