// An owner-drawn combo box of (display text, value) pairs with a drop-down list. A pick by the
// user posts 2143 (new position, index) and a click in the open list 2146 (0, 0); SetCurSel
// notifies nobody. After DelAllString / clear the kept selection index names no item: GetCurSel
// answers -1 then, and the item getters answer empty texts outside the items.
#pragma once

#include "CDropListPanel.h"

#include <tzwin/CWnd.h>

#include <vector>

class CComBoxEx : public CWnd {
    DECLARE_DYNAMIC(CComBoxEx)
public:
    CComBoxEx();
    ~CComBoxEx() override;

    using CWnd::Create;
    BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP);

    void SetIndex(int index) { m_nIndex = index; }
    using CWnd::SetFont;
    void SetFont(const LOGFONTW& font);
    void SetBkColor(COLORREF c);
    void SetFatherBackColor(COLORREF c);
    void SetISDrawLine(int on);
    // true: nothing is selected until the user or the owner picks.
    void SetFlagDftNoSel(bool noDefault) { m_bNoDefaultSel = noDefault; }

    int AddString(const CString& text, const CString& value = CString());
    void DelAllString();
    void clear() { DelAllString(); }
    int GetCount() const { return (int)m_items.size(); }
    CString GetDataText(int n) const;
    CString GetDataValue(int n) const;

    // Non-zero when the position exists (-1 clears).
    int SetCurSel(int n);
    // By value first, then by display text.
    int SetCurSel(const CString& valueOrText);
    int SetCurSel(const wchar_t* valueOrText) { return SetCurSel(CString(valueOrText)); }
    int SetCurSelByValue(const CString& value);
    int SetCurSelByText(const CString& text);
    int GetCurSel() const;

    void ShowDropDown(bool show);
    bool IsDropped() const { return m_list.IsListVisible(); }
    CDropListPanel& GetList() { return m_list; }

    int m_nIndex = 0;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnEnable(BOOL bEnable) override;
    void OnDestroy() override;
    LRESULT OnListSelChange(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    struct Item {
        CString text;
        CString value;
    };
    void Pick(int n);

    std::vector<Item> m_items;
    int m_nSel = -1;
    bool m_bNoDefaultSel = false;
    bool m_bDrawLine = true;
    COLORREF m_clrBk, m_clrFather, m_clrText, m_clrBorder;
    LOGFONTW m_font;
    CDropListPanel m_list;
};
