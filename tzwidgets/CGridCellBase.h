// A grid cell: its text, state, format (DrawText flags), colours, font and margin, and how it
// draws. The grid decides the background (selection, hover, alternating rows) and passes it in.
#pragma once

#include "GridDefs.h"

#include <tzwin/CObject.h>

#include <memory>

class CDC;
class CFont;
class CGridCtrl;

class CGridCellBase : public CObject {
    DECLARE_DYNAMIC(CGridCellBase)
public:
    CGridCellBase() = default;
    ~CGridCellBase() override = default;

    void SetText(const CString& text) { m_strText = text; }
    const CString& GetText() const { return m_strText; }
    void SetState(UINT state) { m_nState = state; }
    UINT GetState() const { return m_nState; }
    void SetFormat(UINT format) { m_nFormat = format; }
    UINT GetFormat() const { return m_nFormat; }
    void SetTextClr(COLORREF c) { m_crFg = c; }
    COLORREF GetTextClr() const { return m_crFg; }
    void SetBackClr(COLORREF c) { m_crBk = c; }
    COLORREF GetBackClr() const { return m_crBk; }
    // Null: the grid's font.
    void SetFont(const LOGFONTW* font);
    const LOGFONTW* GetFont() const { return m_font.get(); }
    void SetMargin(UINT margin) { m_nMargin = margin; }
    UINT GetMargin() const { return m_nMargin; }
    void SetData(LPARAM data) { m_lParam = data; }
    LPARAM GetData() const { return m_lParam; }
    void SetGrid(CGridCtrl* grid) { m_pGrid = grid; }
    CGridCtrl* GetGrid() const { return m_pGrid; }

    // Text, state, format, colours, font, margin and data of other.
    void CopyFrom(const CGridCellBase& other);

    // Fills rect with back and draws the content; text and font are the resolved ones.
    virtual void Draw(CDC* pDC, int row, int col, const CRect& rect, COLORREF back, COLORREF text,
                      CFont* font);
    // A left press inside the cell (point in cell coordinates). Nothing by default.
    virtual void OnClick(CPoint point);

protected:
    CString m_strText;
    UINT m_nState = 0;
    UINT m_nFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
    COLORREF m_crFg = GRID_CLR_DEFAULT;
    COLORREF m_crBk = GRID_CLR_DEFAULT;
    std::unique_ptr<LOGFONTW> m_font;
    UINT m_nMargin = 4;
    LPARAM m_lParam = 0;
    CGridCtrl* m_pGrid = nullptr;
};
