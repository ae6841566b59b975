// The edit control over a Qt line edit (or a plain-text edit with ES_MULTILINE).
// Typed keys and characters pass the message system first: a subclass sees WM_KEYDOWN, WM_CHAR
// and WM_PASTE and may swallow them; Default() lets the edit do its own processing.
// WM_CHAR sent by code inserts the character as if typed. Ctrl+V and Shift+Insert become
// WM_PASTE, Ctrl+C WM_COPY, Ctrl+X WM_CUT. Password mode (ES_PASSWORD) never pastes or copies.
#pragma once

#include <tzwin/CWnd.h>

class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    CEdit() = default;
    ~CEdit() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
    void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE);
    void GetSel(int& nStartChar, int& nEndChar) const;
    DWORD GetSel() const;
    void ReplaceSel(LPCWSTR lpszNewText, BOOL bCanUndo = FALSE);
    void LimitText(int nChars = 0);
    void SetLimitText(UINT nMax) { LimitText((int)nMax); }
    UINT GetLimitText() const;
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    void SetMargins(UINT nLeft, UINT nRight);
    void SetPasswordChar(wchar_t ch);
    wchar_t GetPasswordChar() const;
    int GetLineCount() const;
    void Clear();
    void Copy();
    void Cut();
    void Paste();
    BOOL Undo();

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    const tzwin::NativeControl* GetNativeControl() const override;

private:
    struct Native;  // makes the Qt control
    void Notify(UINT code);
    void InsertChar(UINT ch);
    UINT m_limit = 0;
    wchar_t m_passwordChar = 0;
};
