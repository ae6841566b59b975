/*
 * Sets the grid's default look and turns the base grid's event hooks into messages to the parent
 * window. The overrides pack their arguments into wParam and lParam and pass them to Send, which
 * is synchronous, so the parent's handler has finished before the hook returns to the base grid.
 */
#include "CGridCtrlEx.h"

#include "CWidgetSkin.h"
#include "WidgetMessages.h"

IMPLEMENT_DYNCREATE(CGridCtrlEx, CGridCtrl)

CGridCtrlEx::CGridCtrlEx() {
    // The program's look: horizontal lines only, light alternating rows, hover on.
    m_nGridLines = GVL_HORZ;
    m_clrLine = CWidgetSkin::SkinColor("L4", 0xF0F0F0);
    m_clrBk1 = CWidgetSkin::kWhite;
    // COLORREF is laid out as 0x00BBGGRR, so this is red F5, green F7, blue FA.
    m_clrBk2 = 0xFAF7F5;
    m_clrSelect = CWidgetSkin::SkinColor("bg3", 0xF5E3D3);
    m_clrHover = CWidgetSkin::SkinColor("bg4", 0xFFF6F2);
    m_bHover = true;
    m_font = CWidgetSkin::StdFont();
}

// Without a parent the event is dropped and 0 comes back; the overrides here ignore the result.
LRESULT CGridCtrlEx::Send(UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* parent = GetParent();
    return parent ? parent->SendMessage(message, wParam, lParam) : 0;
}

void CGridCtrlEx::OnGridClick(CCellID cell) {
    Send(SSWM_GRIDCTRL_CLICKONCELL, MakeGridCellParam(cell.row, cell.col), (LPARAM)m_nIndex);
}

void CGridCtrlEx::OnGridDblClick(CCellID cell) {
    Send(SSWM_GRIDCTRL_DBLCLKONCELL, MakeGridCellParam(cell.row, cell.col), (LPARAM)m_nIndex);
}

void CGridCtrlEx::OnGridColumnMoved(int from, int to) {
    Send(SSWM_GRDICTRL_ONDROP, (WPARAM)from, (LPARAM)to);
}

void CGridCtrlEx::OnGridColumnResized(int col, int width) {
    Send(SSWM_GRIDCTRL_RESIZECOL, (WPARAM)col, (LPARAM)width);
}

void CGridCtrlEx::OnGridKeyMoved(int row, UINT key) {
    Send(SSWM_GRIDCTRL_KEYDOWN, (WPARAM)row, (LPARAM)key);
}

void CGridCtrlEx::OnGridFixedRowUp(int col) {
    Send(SSWM_GRIDCTRL_CLICKUPFIXROW, 0, (LPARAM)col);
}
