// A skinned edit: colours per state (normal, mouse over, focus), a rounded frame, a hint text
// while empty, password masking, and input rules (type flags and an optional checker).
//
// Messages to the parent (WidgetMessages.h): 2129 on a left press (sent, the mouse is captured
// until release), 2132 for Enter/Escape/Up/Down (posted) and after an applied Backspace (sent,
// with the new text), 2133/2134 on focus changes (posted), 2137 after a taken character
// (posted), 2366 on key up (sent), 2425 before a paste (sent; non-zero cancels).
//
// Typed characters: with the digit flag only digits, with the date flag digits and "-/: ";
// a character the checker's IsAcceptChar refuses is dropped; otherwise the checker's CheckInput
// judges the text the keystroke would give (and with the decimal flag IsDoubleImpl, whole
// numbers only with SetInterger, at most the decimal-place limit). A paste passes the same
// rules as one input. Password mode keeps the real text apart: the window text is the mask,
// SetWindowText and SetInputString set the real text, GetOriginalPsw reads it; nothing is
// pasted, copied or cut.
#pragma once

#include <tzwin/CBrush.h>
#include <tzwin/CEdit.h>
#include <tzwin/CFont.h>
#include <tzwin/Gdiplus.h>

#include <memory>

class CEditCheckerBase;

// Input type flags (SetExType, or m_wExType written directly).
constexpr WORD EDITEX_TYPE_DIGIT = 0x0001;
constexpr WORD EDITEX_TYPE_DATE = 0x0002;
constexpr WORD EDITEX_TYPE_DOUBLE = 0x0200;
constexpr WORD EDITEX_TYPE_PASSWORD = 0x0400;

class CEditEx : public CEdit {
    DECLARE_DYNAMIC(CEditEx)
public:
    CEditEx();
    ~CEditEx() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    void SetIndex(int index) { m_nIndex = index; }
    void SetExType(WORD type);
    WORD GetExType() const { return m_wExType; }
    void SetInterger(bool wholeOnly) { m_bInteger = wholeOnly; }
    // At most n decimals while on.
    void SetDecimalLimit(int n, bool on);
    // GetValidStr empties the text of a number outside [min, max].
    void SetValueRange(double min, double max);
    void SetbEmpty(int v) { m_bEmpty = v; }

    void SetBkGndColor(COLORREF normal, COLORREF hover, COLORREF focus);
    void SetFatherBackColor(COLORREF c);
    void SetBorderColor(COLORREF normal, COLORREF hot);
    void SetDrawBorder(bool on);
    void SetCornorSize(int x, int y);
    using CWnd::SetFont;
    void SetFont(const LOGFONTW& font);
    void SetFont(const CFont& font);
    void SetDefaultTextFont(const LOGFONTW& font, COLORREF hintColour);
    void SetDefaultString(const CString& hint);
    void SetReadOnlyEx(bool readOnly, bool clear);
    void SetPswReplacedChar(wchar_t ch);
    void SetIconImage(Gdiplus::Image* image, bool show);

    // Replaces the text (the real one in password mode), caret at the end.
    void SetInputString(const CString& text);
    // The text; false (and empty) when a value range is set and the number lies outside it.
    bool GetValidStr(CString& out) const;
    CString GetOriginalPsw() const;
    // The text as typed (the real one in password mode).
    CString GetText() const;

    // Not owned: the caller keeps it alive while the edit uses it.
    void SetInputChecker(CEditCheckerBase* checker);
    // Owned: the edit deletes it with itself or when another checker is set.
    void SetInputChecker(std::unique_ptr<CEditCheckerBase> checker);
    CEditCheckerBase* GetInputChecker() const { return m_pChecker; }

    // Public state that owners and derived edits read or write.
    UINT m_nCtrlID = 0;
    COLORREF m_clrText;
    int m_nIndex = 0;
    COLORREF m_clrFather;
    int m_nCornerX = 2;
    int m_nCornerY = 2;
    Gdiplus::Image* m_pIconImg = nullptr;
    bool m_bShowIcon = false;
    WORD m_wExType = 0;
    // The input-mode value (1 whole numbers, 0x200 decimals), kept with the type flags.
    WORD& m_nInputMode = m_wExType;
    int m_bEmpty = 0;

    // Restores the unfocused look; owners call it as well.
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    virtual void CreateBrush();
    // Draws frame, hint and icon over the edit's own painting.
    virtual void DrawOver(CDC* pDC);

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseHover(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor) override;
    DECLARE_MESSAGE_MAP()

protected:
    // The text after a successful check of candidate (typed character ch, 0 for a paste).
    bool Judge(const CString& current, const CString& candidate, UINT ch, CString& result);
    // Sets the real text and the caret.
    void ApplyText(const CString& text, int caret);
    bool IsPassword() const { return (m_wExType & EDITEX_TYPE_PASSWORD) != 0; }
    void Paste();
    COLORREF CurrentBack() const;
    void NotifyParent(UINT message, WPARAM wParam, LPARAM lParam, bool post);

    COLORREF m_clrBkNormal, m_clrBkHover, m_clrBkFocus;
    COLORREF m_clrBorder, m_clrBorderHot;
    bool m_bDrawBorder = true;
    LOGFONTW m_font;
    CFont m_cfont;
    LOGFONTW m_hintFont;
    COLORREF m_clrHint;
    CString m_strHint;
    wchar_t m_chPsw = L'*';
    CString m_strPsw;
    bool m_bHover = false;
    bool m_bFocus = false;
    bool m_bInteger = false;
    int m_nDecimals = -1;
    bool m_bRange = false;
    double m_dMin = 0, m_dMax = 0;
    CEditCheckerBase* m_pChecker = nullptr;
    std::unique_ptr<CEditCheckerBase> m_ownedChecker;
    CBrush m_brush;
    COLORREF m_brushColour = (COLORREF)-1;
};
