// The private messages the controls send to their parent (or owner). The numbers are fixed: the
// owners' message maps use them. Unless noted, lParam carries the index the owner gave the
// control (SetIndex).
#pragma once

#include <tzwin/Messages.h>

// CCheckEx, after a click toggled it (sent): wParam the new state (1 checked).
constexpr UINT SSWM_CHECKEX_CHANGE = 2124;
// CEditEx / CComEditEx, left button down (sent): wParam the control id.
constexpr UINT SSWM_EDITEX_LBUTTONDOWN = 2129;
// CEditEx: Enter, Escape, Up, Down (posted: wParam the key, lParam the edit window); after an
// applied Backspace (sent: wParam 8, lParam the new text as LPCWSTR, valid during the call).
constexpr UINT SSWM_EDITEX_KEYDOWN = 2132;
// CEditEx gained the focus (posted): wParam 0, lParam the control id.
constexpr UINT SSWM_EDITEX_SETFOCUS = 2133;
// CEditEx lost the focus (posted): wParam the edit window, lParam 0.
constexpr UINT SSWM_EDITEX_KILLFOCUS = 2134;
// CTitleBar, release of a button added with AddBtn (sent to the popup): wParam the bar id,
// lParam the button's index.
constexpr UINT SSWM_TITLEBAR_BUTTONUP = 2135;
// CEditEx, after a character the checker took (posted): wParam the control id, lParam 0.
constexpr UINT SSWM_EDITEX_CHAR = 2137;
// CSSCustomTab, after a click made a tab current (sent): wParam the tab.
constexpr UINT SSWM_CUSTOMTAB_CLICK = 2140;
// CComBoxEx, the user picked an item (posted): wParam the new position.
constexpr UINT SSWM_COMBOXEX_SELCHANGE = 2143;
// CComBoxEx, a click inside the open list (posted): 0, 0.
constexpr UINT SSWM_COMBOXEX_CLICKINLIST = 2146;
// CTZButton (sent, except the leave): wParam 0.
constexpr UINT SSWM_SSBUTTONEX_BUTTONDOWN = 2152;
constexpr UINT SSWM_SSBUTTONEX_BUTTONUP = 2153;
constexpr UINT SSWM_SSBUTTONEX_MOUSELEAVE = 2155;  // posted
constexpr UINT SSWM_SSBUTTONEX_MOUSEMOVE = 2156;
// CComEditEx, every left click into the edit, after stepping (posted): wParam an owned CString*
// with the text (take it with TakePayload<CString>(wParam, 0); it is freed if nobody does).
constexpr UINT SSWM_SPIN_CHANGE = 2364;
// CEditEx, key up (sent): 0, 0.
constexpr UINT SSWM_EDITEX_KEYUP = 2366;
// CGridCtrlEx (sent). Clicks carry MakeGridCellParam(row, column) in wParam, the grid's index in
// lParam; row 0 is the header. A press outside every cell carries row and column -1.
constexpr UINT SSWM_GRIDCTRL_CLICKONCELL = 2377;
constexpr UINT SSWM_GRIDCTRL_DBLCLKONCELL = 2378;
// After a column drag moved a column: wParam the dragged column, lParam its new position.
constexpr UINT SSWM_GRDICTRL_ONDROP = 2380;
// A column width changed by the user: wParam the column, lParam the new width.
constexpr UINT SSWM_GRIDCTRL_RESIZECOL = 2384;
// A key moved the focus cell: wParam the new focus row, lParam the key.
constexpr UINT SSWM_GRIDCTRL_KEYDOWN = 2385;
// Button up over a header (fixed-row) cell: wParam 0, lParam the column.
constexpr UINT SSWM_GRIDCTRL_CLICKUPFIXROW = 2394;
// CDropListPanel, its selection changed (posted): wParam the new row, lParam the old row.
constexpr UINT SSWM_DROPLIST_SELCHANGE = 2404;
// CEditEx, before a paste (sent): wParam 0, lParam the edit window; non-zero cancels the paste.
constexpr UINT SSWM_EDITEX_PASTE = 2425;

// Grid cells in one message word: both halves 16-bit signed, -1 for "no cell".
inline WPARAM MakeGridCellParam(int row, int col) {
    return (WPARAM)(((DWORD)(WORD)(short)col << 16) | (DWORD)(WORD)(short)row);
}
inline int GridParamRow(WPARAM wParam) {
    return (short)LOWORD(wParam);
}
inline int GridParamCol(WPARAM wParam) {
    return (short)HIWORD(wParam);
}
