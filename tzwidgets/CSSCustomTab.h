// An owner-drawn tab strip. Tabs sit side by side (tab width, gap); a click on an enabled tab
// makes it current and then sends 2140 (wParam the tab, lParam the strip's index).
#pragma once

#include <tzwin/CWnd.h>

#include <vector>

enum EmClickTabStyle : int {
    ClickTabStyleNone = 0,      // no frame around the current tab
    ClickTabStyleFrame = 1,     // a full frame
    ClickTabStyleNoBottom = 2,  // a frame without its bottom edge
};

class CSSCustomTab : public CWnd {
    DECLARE_DYNAMIC(CSSCustomTab)
public:
    explicit CSSCustomTab(CWnd* pParent = nullptr);
    ~CSSCustomTab() override;

    using CWnd::Create;
    BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE);

    // An empty text adds nothing.
    void AddTab(const CString& text, int enabled = 1, int visible = 1);
    int GetTabCount() const { return (int)m_tabs.size(); }
    CString GetTabText(int tab) const;
    void SetTabWidth(int px);
    void SetTabGap(int px);

    // -1 selects none; another index outside the tabs keeps the selection.
    void SetCurrentItem(int tab);
    void SetCurrentTab(int tab) { SetCurrentItem(tab); }
    int GetCurrentTab() const { return m_nCurrent; }
    int GetCurrentItem() const { return m_nCurrent; }

    // Hiding the current tab moves the selection to its nearest visible neighbour.
    void SetTabVisable(int tab, bool visible);
    bool IsTabVisable(int tab) const;
    void SetTabEnable(int tab, bool enabled);
    // Width of all tabs (or the visible ones) with the gaps between them.
    int GetAllTabWidth() const;
    int GetVisableTabWidth() const;
    // The tab under a client point, or -1.
    int HitTest(CPoint point) const;
    CRect GetTabRect(int tab) const;

    void SetTabTextFont(int fontStyle);
    using CWnd::SetFont;
    void SetFont(const LOGFONTW& font);

    void setBackgroundClr(COLORREF c);
    void SetNormalClr(COLORREF c);
    void SetHorverClr(COLORREF c);
    void SetClickClr(COLORREF c);
    void SetTextNormalClr(COLORREF c);
    void SetTextClickClr(COLORREF c);
    void SetBorderVisble(bool on);
    void SetClickTabBorderStyle(EmClickTabStyle style);
    void SetClickTabBorderColor(COLORREF c);
    void SetIndex(int index) { m_nIndex = index; }

    // Colours, also written directly.
    COLORREF m_clrBackground;
    COLORREF m_clrNormal;
    COLORREF m_clrHover;
    COLORREF m_clrClick;
    COLORREF m_clrTextNormal;
    COLORREF m_clrTextClick;
    COLORREF m_clrBorder;  // frame of the other tabs when borders are visible
    int m_nIndex = 0;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    DECLARE_MESSAGE_MAP()

private:
    struct Tab {
        CString text;
        bool enabled = true;
        bool visible = true;
    };
    int WidthOf(bool visibleOnly) const;

    std::vector<Tab> m_tabs;
    int m_nCurrent = -1;
    int m_nHover = -1;
    int m_nTabWidth = 80;
    int m_nGap = 0;
    bool m_bBorder = false;
    EmClickTabStyle m_clickStyle = ClickTabStyleNone;
    COLORREF m_clrClickBorder;
    LOGFONTW m_font;
};
