// A cell drawn as a button with a caption. It has no action of its own: a click on it reaches
// the owner as the grid's click message (2377).
#pragma once

#include "CGridCell.h"

class CWnd;

class CGridCellButton : public CGridCell {
    DECLARE_DYNCREATE(CGridCellButton)
public:
    CGridCellButton();
    void SetGridCellButtonText(const CString& text) { m_strBtnText = text; }
    const CString& GetGridCellButtonText() const { return m_strBtnText; }
    void Draw(CDC* pDC, int row, int col, const CRect& rect, COLORREF back, COLORREF text,
              CFont* font) override;
    // The button inside the cell rectangle.
    static CRect ButtonRect(const CRect& cell);

    COLORREF m_clrBtnText;
    COLORREF m_clrBtnBorder;
    CWnd* m_pOwner = nullptr;

private:
    CString m_strBtnText;
};
