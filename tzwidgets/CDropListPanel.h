// A drop-down list window: rows of text, one selected. It is a child of its parent, shown over
// the parent's other children at a rectangle of the parent's client area. SetCurSel and a click
// on a row post 2404 (new row, old row) to the notify window (the parent unless set); a click
// also hides the list, as does Escape.
#pragma once

#include <tzwin/CWnd.h>

#include <vector>

struct DropListItem {
    CString strText;
    DWORD_PTR dwData = 0;
};

class CDropListPanel : public CWnd {
    DECLARE_DYNAMIC(CDropListPanel)
public:
    CDropListPanel();
    ~CDropListPanel() override;

    using CWnd::Create;
    BOOL Create(CWnd* pParent);
    void SetNotifyWnd(CWnd* pWnd) { m_pNotify = pWnd; }

    void SetBorderClr(COLORREF c) { m_clrBorder = c; }
    void SetItemClr(COLORREF normal, COLORREF selected);
    void SetTextClr(COLORREF normal, COLORREF selected);
    void SetItemHight(int h) { m_nItemHeight = h > 0 ? h : 1; }
    int GetItemHight() const { return m_nItemHeight; }
    using CWnd::SetFont;
    void SetFont(const LOGFONTW& font) { m_font = font; }

    void AddItem(const DropListItem& item);
    void AddItem(const CString& text) { AddItem(DropListItem{text, 0}); }
    void DeleteAll();
    int GetCount() const { return (int)m_items.size(); }
    const DropListItem* GetItem(int row) const;
    // -1 clears; out of range is ignored. Posts 2404 when the selection changes.
    void SetCurSel(int row);
    int GetCurSel() const { return m_nSel; }

    void ShowListWnd(const CRect& rectInParent);
    void HideListWnd();
    bool IsListVisible() const { return m_hWnd && IsWindowVisible(); }
    int RowAt(CPoint client) const;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    DECLARE_MESSAGE_MAP()

private:
    std::vector<DropListItem> m_items;
    CWnd* m_pNotify = nullptr;
    int m_nSel = -1;
    int m_nHover = -1;
    int m_nTop = 0;
    int m_nItemHeight = 24;
    COLORREF m_clrBorder, m_clrItem, m_clrItemSel, m_clrText, m_clrTextSel;
    LOGFONTW m_font;
};
