// A numeric CEditEx with up and down areas. Every left click into the edit posts 2364 to the
// parent (wParam an owned copy of the text, see WidgetMessages.h; lParam the index), after
// stepping the value by 10^-digit when the click falls into an area. A text that is no number
// is left for the parent to replace. Values do not go below 0.
#pragma once

#include "CEditEx.h"

enum COMEDITEX_TYPE : int {
    COMEDITEX_LEFTRIGHT = 0,  // down area at the left edge, up area at the right edge
    COMEDITEX_RIGHT = 1,      // both at the right edge, up in the upper half
};

class CComEditEx : public CEditEx {
    DECLARE_DYNAMIC(CComEditEx)
public:
    CComEditEx() = default;
    ~CComEditEx() override = default;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    void SetType(COMEDITEX_TYPE type);
    COMEDITEX_TYPE GetType() const { return m_type; }
    void SetDigit(int digits);
    int GetDigit() const { return m_nDigit; }
    // The areas in client coordinates.
    CRect GetUpRect() const;
    CRect GetDownRect() const;

protected:
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void DrawOver(CDC* pDC) override;
    DECLARE_MESSAGE_MAP()

private:
    void Step(int direction);
    void UpdateMargins();

    COMEDITEX_TYPE m_type = COMEDITEX_LEFTRIGHT;
    int m_nDigit = 0;
    static constexpr int kArea = 18;
};
