/*
 * Works out the text that a typed character, a deletion or a paste would give, judges it, and sets
 * the whole text itself instead of leaving the change to the native control. Typing and pasting
 * pass CharAllowedByType, the checker's IsAcceptChar and then Judge, while Backspace and Delete
 * ask IsValidInput alone. These paths end in ApplyText, which keeps m_strPsw and the mask in the
 * window in step. For painting, the native edit draws first and DrawOver adds its parts on top,
 * guided by the m_bHover and m_bFocus flags that the mouse and focus handlers maintain.
 */
#include "CEditEx.h"
#include "WidgetHover.h"

#include "CEditCheckerBase.h"
#include "CImageOpt.h"
#include "CWidgetSkin.h"
#include "WidgetMessages.h"

#include <tzwin/CClientDC.h>
#include <tzwin/CDC.h>
#include <tzwin/Clipboard.h>
#include <tzwin/Keyboard.h>

#include <cwchar>
#include <cwctype>

IMPLEMENT_DYNAMIC(CEditEx, CEdit)

BEGIN_MESSAGE_MAP(CEditEx, CEdit)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_MOUSEHOVER()
ON_WM_MOUSELEAVE()
ON_WM_SIZE()
ON_WM_CHAR()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CEditEx::CEditEx()
    : m_clrText(0x333333),
      m_clrFather(CWidgetSkin::kWhite),
      m_clrBkNormal(CWidgetSkin::kWhite),
      m_clrBkHover(CWidgetSkin::kWhite),
      m_clrBkFocus(CWidgetSkin::kWhite),
      m_clrBorder(CWidgetSkin::kFrame),
      m_clrBorderHot(CWidgetSkin::kFrameHot),
      m_font(CWidgetSkin::StdFont()),
      m_hintFont(CWidgetSkin::StdFont()),
      m_clrHint(CWidgetSkin::kHint) {}

CEditEx::~CEditEx() {
    // The window goes while the CEditEx part still exists, so handlers that run during destruction
    // find their members intact.
    if (m_hWnd) DestroyWindow();
}

BOOL CEditEx::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // Stored before creation, so a handler that runs during CEdit::Create already sees the right
    // id.
    m_nCtrlID = nID;
    if (!CEdit::Create(dwStyle | WS_CHILD, rect, pParentWnd, nID)) return FALSE;
    SetFont(m_font);
    SetMargins(4, 4);
    return TRUE;
}

int CEditEx::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CEdit::OnCreate(lpCreateStruct) == -1) return -1;
    CreateBrush();
    return 0;
}

void CEditEx::CreateBrush() {
    COLORREF c = CurrentBack();
    // CtlColor calls this each time, so an unchanged colour keeps its GDI brush; the handle test
    // covers the first call, when there is none yet.
    if (c == m_brushColour && m_brush.GetSafeHandle()) return;
    m_brush.DeleteObject();
    m_brush.CreateSolidBrush(c);
    m_brushColour = c;
}

void CEditEx::SetExType(WORD type) {
    bool wasPassword = IsPassword();
    // GetText depends on the password flag, so the real text is read under the old type and
    // written back under the new one. Switching the flag on with "abc" in the window moves "abc"
    // to m_strPsw and shows three mask characters; switching it off puts "abc" back.
    CString real = GetText();
    m_wExType = type;
    if (m_hWnd && wasPassword != IsPassword()) SetInputString(real);
}

void CEditEx::SetDecimalLimit(int n, bool on) {
    // -1 turns the decimals check in Judge off, while 0 keeps it on and still lets a trailing
    // point through, as in "12.".
    m_nDecimals = on ? n : -1;
}

void CEditEx::SetValueRange(double min, double max) {
    m_bRange = true;
    m_dMin = min;
    m_dMax = max;
}

void CEditEx::SetBkGndColor(COLORREF normal, COLORREF hover, COLORREF focus) {
    m_clrBkNormal = normal;
    m_clrBkHover = hover;
    m_clrBkFocus = focus;
    // The brush is left alone here: CreateBrush compares colours at the next CtlColor and rebuilds
    // it then.
    if (m_hWnd) Invalidate();
}

void CEditEx::SetFatherBackColor(COLORREF c) {
    m_clrFather = c;
    if (m_hWnd) Invalidate();
}

void CEditEx::SetBorderColor(COLORREF normal, COLORREF hot) {
    m_clrBorder = normal;
    m_clrBorderHot = hot;
    if (m_hWnd) Invalidate();
}

void CEditEx::SetDrawBorder(bool on) {
    m_bDrawBorder = on;
    if (m_hWnd) Invalidate();
}

void CEditEx::SetCornorSize(int x, int y) {
    m_nCornerX = x;
    m_nCornerY = y;
    if (m_hWnd) Invalidate();
}

void CEditEx::SetFont(const LOGFONTW& font) {
    m_font = font;
    // Without a window the LOGFONTW is only remembered; Create applies it once the window exists.
    if (!m_hWnd) return;
    m_cfont.DeleteObject();
    // The edit keeps using the font's handle after the call below, so the CFont has to be a member
    // and not a local.
    m_cfont.CreateFontIndirect(&m_font);
    CWnd::SetFont(&m_cfont, TRUE);
}

void CEditEx::SetFont(const CFont& font) {
    LOGFONTW lf{};
    if (font.GetLogFont(&lf)) SetFont(lf);
}

void CEditEx::SetDefaultTextFont(const LOGFONTW& font, COLORREF hintColour) {
    m_hintFont = font;
    m_clrHint = hintColour;
    if (m_hWnd) Invalidate();
}

void CEditEx::SetDefaultString(const CString& hint) {
    m_strHint = hint;
    if (m_hWnd) Invalidate();
}

void CEditEx::SetReadOnlyEx(bool readOnly, bool clear) {
    SetReadOnly(readOnly ? TRUE : FALSE);
    if (clear) SetInputString(CString());
    Invalidate();
}

void CEditEx::SetPswReplacedChar(wchar_t ch) {
    // A zero character would end the mask string at once, so it falls back to '*'.
    m_chPsw = ch ? ch : L'*';
    // Setting the real text again rebuilds the mask with the new character; as a side effect the
    // caret moves to the end.
    if (m_hWnd && IsPassword()) SetInputString(m_strPsw);
}

void CEditEx::SetIconImage(Gdiplus::Image* image, bool show) {
    m_pIconImg = image;
    m_bShowIcon = show;
    if (m_hWnd) Invalidate();
}

void CEditEx::SetInputChecker(CEditCheckerBase* checker) {
    m_pChecker = checker;
    // Passing the checker the edit already owns must not delete it; another pointer, or null,
    // frees the owned one.
    if (checker != m_ownedChecker.get()) m_ownedChecker.reset();
}

void CEditEx::SetInputChecker(std::unique_ptr<CEditCheckerBase> checker) {
    m_ownedChecker = std::move(checker);
    // Read from the member because the argument is null after the move.
    m_pChecker = m_ownedChecker.get();
}

CString CEditEx::GetText() const {
    // The window holds only mask characters in this mode.
    if (IsPassword()) return m_strPsw;
    CString s;
    if (m_hWnd) GetWindowText(s);
    return s;
}

CString CEditEx::GetOriginalPsw() const {
    return GetText();
}

void CEditEx::ApplyText(const CString& text, int caret) {
    if (IsPassword()) {
        m_strPsw = text;
        CString mask(m_chPsw, text.GetLength());
        // This calls the base procedure directly: WM_SETTEXT through this class's own WindowProc
        // would come back to ApplyText in password mode, taking the mask for the real text, and
        // never end.
        CEdit::WindowProc(WM_SETTEXT, 0, (LPARAM)mask.GetString());
    } else {
        CEdit::WindowProc(WM_SETTEXT, 0, (LPARAM)text.GetString());
    }
    // Setting the text moves the caret to the start, so it is placed again here. The same index
    // fits both modes, since the mask has one character for each real one.
    SetSel(caret, caret);
    Invalidate();
}

void CEditEx::SetInputString(const CString& text) {
    if (!m_hWnd) {
        m_strPsw = text;
        return;
    }
    ApplyText(text, text.GetLength());
}

bool CEditEx::GetValidStr(CString& out) const {
    out = GetText();
    // An empty text passes even with a range set, so a caller that requires a value must test for
    // that.
    if (!m_bRange || out.IsEmpty()) return true;
    wchar_t* end = nullptr;
    double v = std::wcstod(out.GetString(), &end);
    // wcstod stops at the first character it cannot use: stopping at the start means no number,
    // stopping before the end means leftovers, as in "12x". Both limits belong to the range, so 50
    // passes in 0 to 50 and 50.1 does not.
    if (end == out.GetString() || *end != 0 || v < m_dMin || v > m_dMax) {
        out.Empty();
        return false;
    }
    return true;
}

bool CEditEx::Judge(const CString& current, const CString& candidate, UINT ch, CString& result) {
    // WM_SETTEXT is not held back by the edit's text limit, so the limit is enforced here. Zero
    // and values from 0x7FFFFFFE up count as no limit.
    UINT limit = GetLimitText();
    if (limit > 0 && limit < 0x7FFFFFFE && (UINT)candidate.GetLength() > limit) return false;
    result = candidate;
    if (m_pChecker) {
        // CheckInput finds the old text in result and leaves its answer there, which may differ
        // from candidate: the base version can reduce it to the typed character alone.
        result = current;
        if (!m_pChecker->CheckInput(result, candidate, ch)) return false;
    }
    if (m_wExType & EDITEX_TYPE_DOUBLE && !result.IsEmpty()) {
        if (!CEditCheckerBase::IsDoubleImpl(result)) return false;
        int dot = result.Find(L'.');
        if (dot >= 0 && m_bInteger) return false;
        // The characters after the point are counted: with a limit of 2, "3.14" gives 4 - 1 - 1 =
        // 2 and passes, while "3.141" gives 3 and is refused.
        if (dot >= 0 && m_nDecimals >= 0 && result.GetLength() - dot - 1 > m_nDecimals)
            return false;
    }
    return true;
}

namespace {

// The first flag found decides, so digit outranks date and date outranks decimal when several are
// set; with none of the three, every character passes.
bool CharAllowedByType(WORD type, UINT ch) {
    bool digit = ch >= '0' && ch <= '9';
    if (type & EDITEX_TYPE_DIGIT) return digit;
    if (type & EDITEX_TYPE_DATE) return digit || ch == '-' || ch == '/' || ch == ':' || ch == ' ';
    if (type & EDITEX_TYPE_DOUBLE) return digit || ch == '.' || ch == '-';
    return true;
}

}  // namespace

void CEditEx::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (GetStyle() & ES_READONLY) return;
    if (nChar == 0x16 || nChar == 3 || nChar == 0x18 || nChar == 1) {
        // Ctrl+V, Ctrl+C, Ctrl+X: the edit turns them into WM_PASTE, WM_COPY, WM_CUT; Ctrl+A
        // selects all.
        CEdit::OnChar(nChar, nRepCnt, nFlags);
        return;
    }
    CString text = GetText();
    int s = 0, e = 0;
    GetSel(s, e);
    if (nChar == 8) {
        CString next = text;
        // A selection goes as a whole with the caret left at its start. Otherwise the character
        // before the caret goes: with the caret at 3 in "abcd", index 2 is deleted, leaving "abd"
        // and the caret at 2. At the very start nothing happens and the parent is not told.
        if (e > s) {
            next.Delete(s, e - s);
        } else if (s > 0) {
            next.Delete(s - 1, 1);
            --s;
        } else {
            return;
        }
        CString current = text;
        // A remainder the checker refuses empties the box; the old text does not come back.
        if (m_pChecker && !m_pChecker->IsValidInput(next, current)) {
            next.Empty();
            s = 0;
        }
        HWND h = m_hWnd;
        ApplyText(next, s);
        // Setting the text can run the parent's handlers, so the window is tested again before
        // this message. The text pointer is good only during the call, so a receiver must copy
        // what it wants to keep.
        if (IsWindow(h)) NotifyParent(SSWM_EDITEX_KEYDOWN, 8, (LPARAM)next.GetString(), false);
        return;
    }
    DWORD style = GetStyle();
    // This has to come before the control character test, which would drop 13. The native edit
    // inserts the break, so neither Judge nor the checker sees it.
    if (nChar == 13 && (style & ES_MULTILINE)) {
        CEdit::OnChar(nChar, nRepCnt, nFlags);  // a new line
        return;
    }
    if (nChar < 0x20) return;  // Enter, Escape, Tab and other control characters add nothing
    // These characters never reach the native OnChar, which would apply the number and case
    // styles, so they are applied here. The case changes first, so that the type rules and the
    // checker judge the character that will be stored.
    if ((style & ES_NUMBER) && !(nChar >= '0' && nChar <= '9')) return;
    if (style & ES_UPPERCASE) nChar = (UINT)std::towupper((wint_t)nChar);
    if (style & ES_LOWERCASE) nChar = (UINT)std::towlower((wint_t)nChar);
    if (!CharAllowedByType(m_wExType, nChar)) return;
    if (m_pChecker && !m_pChecker->IsAcceptChar(nChar)) return;
    CString candidate = text;
    if (e > s) candidate.Delete(s, e - s);
    candidate.Insert(s, (wchar_t)nChar);
    CString result;
    if (!Judge(text, candidate, nChar, result)) return;
    // The caret follows the inserted character: typing 5 at position 1 of "12" gives "152" with
    // the caret at 2. If the checker put another text in place, that position means nothing and
    // the caret goes to the end.
    ApplyText(result, result == candidate ? s + 1 : result.GetLength());
    NotifyParent(SSWM_EDITEX_CHAR, (WPARAM)m_nCtrlID, 0, true);
}

void CEditEx::Paste() {
    if (IsPassword() || (GetStyle() & ES_READONLY)) return;
    CWnd* parent = GetParent();
    if (parent && parent->SendMessage(SSWM_EDITEX_PASTE, 0, (LPARAM)m_hWnd) != 0) return;
    // The parent's handler ran inside SendMessage and may have destroyed the edit.
    if (!m_hWnd) return;
    CString clip;
    if (OpenClipboard(m_hWnd)) {
        if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
            if (auto* p = static_cast<const wchar_t*>(GlobalLock(h))) {
                // The clipboard keeps ownership of the memory, so the text is copied before
                // unlocking and the handle is not freed.
                clip = p;
                GlobalUnlock(h);
            }
        }
        CloseClipboard();
    }
    if (!(GetStyle() & ES_MULTILINE)) {
        // A single-line box takes the first line only: "12\r\n34" pastes "12", and a text that
        // begins with a line break pastes nothing.
        int cut = clip.FindOneOf(L"\r\n");
        if (cut >= 0) clip = clip.Left(cut);
    }
    if (clip.IsEmpty()) return;
    // One refused character rejects the whole paste: "12a" adds nothing to a digits-only box, not
    // even the 12.
    for (int i = 0; i < clip.GetLength(); ++i) {
        UINT ch = clip[i];
        if (!CharAllowedByType(m_wExType, ch)) return;
        if (m_pChecker && !m_pChecker->IsAcceptChar(ch)) return;
    }
    CString text = GetText();
    int s = 0, e = 0;
    GetSel(s, e);
    CString candidate = text;
    if (e > s) candidate.Delete(s, e - s);
    candidate.Insert(s, clip.GetString());
    CString result;
    // CheckInput wants a typed character, so the last pasted one is passed. With the base
    // CheckInput, a refused text whose last character is accepted shrinks to that character.
    if (!Judge(text, candidate, clip[clip.GetLength() - 1], result)) return;
    ApplyText(result, result == candidate ? s + clip.GetLength() : result.GetLength());
}

LRESULT CEditEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETTEXT:
            if (IsPassword()) {
                // The text handed to SetWindowText is the real one and must not show, so ApplyText
                // stores it and gives the window the mask.
                CString real(reinterpret_cast<LPCWSTR>(lParam));
                ApplyText(real, real.GetLength());
                return TRUE;
            }
            break;
        case WM_PASTE:
            Paste();
            return 0;
        case WM_COPY:
        case WM_CUT:
            // A native cut would take mask characters out of the window and leave m_strPsw longer
            // than the mask.
            if (IsPassword()) return 0;
            break;
        case WM_GETDLGCODE:
            // DLGC_WANTTAB and DLGC_WANTALLKEYS are left out, so a dialog still gets Tab, Enter
            // and Escape for its own use.
            return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        default:
            break;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

void CEditEx::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // Shift+Delete is the native cut shortcut and goes to the base class, as does Delete in a
    // read-only box.
    if (nChar == VK_DELETE && !(GetStyle() & ES_READONLY) && GetKeyState(VK_SHIFT) >= 0) {
        // Forward delete follows the Backspace rule, so the checker and the mask stay in charge.
        CString text = GetText();
        int s = 0, e = 0;
        GetSel(s, e);
        if (e == s) e = s + 1;
        if (s >= text.GetLength()) return;
        CString next = text;
        next.Delete(s, e - s);
        CString current = text;
        if (m_pChecker && !m_pChecker->IsValidInput(next, current)) {
            next.Empty();
            s = 0;
        }
        ApplyText(next, s);
        return;
    }
    CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

BOOL CEditEx::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && pMsg->hwnd == m_hWnd) {
        switch (pMsg->wParam) {
            case VK_RETURN:
            case VK_ESCAPE:
            case VK_UP:
            case VK_DOWN:
                // Here lParam is the window handle, but for Backspace (wParam 8) the same message
                // carries a text pointer, so a receiver must look at wParam first. The key itself
                // still goes on to its normal handling.
                NotifyParent(SSWM_EDITEX_KEYDOWN, pMsg->wParam, (LPARAM)m_hWnd, true);
                break;
            default:
                break;
        }
    }
    return CEdit::PreTranslateMessage(pMsg);
}

void CEditEx::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
    HWND h = m_hWnd;
    CEdit::OnKeyUp(nChar, nRepCnt, nFlags);
    if (IsWindow(h)) NotifyParent(SSWM_EDITEX_KEYUP, 0, 0, false);
}

void CEditEx::OnSetFocus(CWnd* pOldWnd) {
    CEdit::OnSetFocus(pOldWnd);
    m_bFocus = true;
    Invalidate();
    NotifyParent(SSWM_EDITEX_SETFOCUS, 0, (LPARAM)m_nCtrlID, true);
}

void CEditEx::OnKillFocus(CWnd* pNewWnd) {
    // Owners call this to restore the unfocused look: the default processing belongs to a real
    // WM_KILLFOCUS only.
    const MSG* current = GetCurrentMessage();
    if (current && current->message == WM_KILLFOCUS && current->hwnd == m_hWnd)
        CEdit::OnKillFocus(pNewWnd);
    bool was = m_bFocus;
    m_bFocus = false;
    m_bHover = false;
    if (!m_hWnd) return;
    Invalidate();
    // Only a real loss of focus is reported, so repeated calls by owners stay silent. The handle
    // travels in wParam, whereas the focus message above carries the control id in lParam.
    if (was) NotifyParent(SSWM_EDITEX_KILLFOCUS, (WPARAM)m_hWnd, 0, true);
}

void CEditEx::OnLButtonDown(UINT nFlags, CPoint point) {
    HWND h = m_hWnd;
    CEdit::OnLButtonDown(nFlags, point);
    if (!IsWindow(h)) return;
    SetCapture();
    NotifyParent(SSWM_EDITEX_LBUTTONDOWN, (WPARAM)m_nCtrlID, 0, false);
}

void CEditEx::OnLButtonUp(UINT nFlags, CPoint point) {
    if (GetCapture() == this) ReleaseCapture();
    CEdit::OnLButtonUp(nFlags, point);
}

void CEditEx::OnMouseMove(UINT nFlags, CPoint point) {
    // The first move after entering starts the hover look and asks for the leave notice; the flag
    // keeps later moves from repeating both until it is cleared.
    if (!m_bHover) {
        m_bHover = true;
        tzwidgets::TrackMouseLeave(*this);
        Invalidate();
    }
    CEdit::OnMouseMove(nFlags, point);
}

void CEditEx::OnMouseHover(UINT nFlags, CPoint point) {
    CEdit::OnMouseHover(nFlags, point);
}

void CEditEx::OnMouseLeave() {
    m_bHover = false;
    Invalidate();
    CEdit::OnMouseLeave();
}

void CEditEx::OnSize(UINT nType, int cx, int cy) {
    CEdit::OnSize(nType, cx, cy);
    Invalidate();
}

// Focus outranks the mouse. CreateBrush and CtlColor both ask here, so the brush and the colour
// behind the text agree.
COLORREF CEditEx::CurrentBack() const {
    if (m_bFocus) return m_clrBkFocus;
    if (m_bHover) return m_clrBkHover;
    return m_clrBkNormal;
}

HBRUSH CEditEx::CtlColor(CDC* pDC, UINT) {
    CreateBrush();
    pDC->SetTextColor(IsWindowEnabled() ? m_clrText : CWidgetSkin::kDisabledText);
    pDC->SetBkColor(CurrentBack());
    return (HBRUSH)m_brush.GetSafeHandle();
}

void CEditEx::OnPaint() {
    CEdit::OnPaint();  // the edit's own painting
    // The base has already answered the paint request, so the additions go through a client DC,
    // which is not limited to the area that needed painting.
    CClientDC dc(this);
    DrawOver(&dc);
}

void CEditEx::DrawOver(CDC* pDC) {
    CRect rc;
    GetClientRect(&rc);
    // The hint gives way to typing; a read-only box takes none, so it keeps its hint focused too.
    const bool typing = m_bFocus && !(GetStyle() & ES_READONLY);
    if (GetText().IsEmpty() && !typing && !m_strHint.IsEmpty()) {
        CRect t = rc;
        t.DeflateRect(5, 0);
        UINT align = (GetStyle() & ES_CENTER) ? DT_CENTER : DT_LEFT;
        CWidgetSkin::DrawLabel(pDC, m_strHint, m_hintFont, m_clrHint, t,
                               align | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
    Gdiplus::Graphics g(pDC->GetSafeHdc());
    if (m_bShowIcon && m_pIconImg) {
        int w = (int)m_pIconImg->GetWidth(), h = (int)m_pIconImg->GetHeight();
        // The icon sits 4 pixels from the right edge, centred in height: a 16 by 16 image in a 100
        // by 20 box lands at 80, 2.
        g.DrawImage(m_pIconImg, rc.right - w - 4, (rc.Height() - h) / 2, w, h);
    }
    if (m_nCornerX > 0 && m_nCornerY > 0) {
        // The corners outside the rounding show the parent's colour.
        Gdiplus::GraphicsPath outside(Gdiplus::FillModeAlternate);
        // With alternate filling, the area inside both the rectangle and the round shape counts as
        // outside the path, so only the corners are painted and the text stays.
        outside.AddRectangle(Gdiplus::RectF(0, 0, (float)rc.Width(), (float)rc.Height()));
        CImageOpt::AddRoundRect(outside, 0, 0, (float)rc.Width(), (float)rc.Height(),
                                (float)m_nCornerX, (float)m_nCornerY);
        Gdiplus::SolidBrush father(CWidgetSkin::ToGdi(m_clrFather));
        g.FillPath(&father, &outside);
    }
    if (m_bDrawBorder) {
        // Crisp one-pixel edges; the small corner radius needs no smoothing.
        COLORREF c = (m_bHover || m_bFocus) ? m_clrBorderHot : m_clrBorder;
        CImageOpt::DrawRoundRectange(g, CWidgetSkin::ToGdi(c), 0, 0, rc.Width(), rc.Height(),
                                     m_nCornerX, m_nCornerY);
    }
}

// Posting returns before the parent handles the message, so a posted message must not carry a
// pointer to a local. Sending waits for the handler, which may destroy the edit before the call
// returns.
void CEditEx::NotifyParent(UINT message, WPARAM wParam, LPARAM lParam, bool post) {
    CWnd* parent = GetParent();
    if (!parent) return;
    if (post)
        parent->PostMessage(message, wParam, lParam);
    else
        parent->SendMessage(message, wParam, lParam);
}
