// The menu tree down the left of the trading window: thirteen fixed rows, 30 pixels high, in
// groups (a top-level row and its child rows, shown while the group is chosen). A press selects
// the row (a group row chooses the child last chosen in it) and posts WM_TRADE_SHOW_VIEW with the
// chosen id to the parent. UI thread only.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <tzwin/Afx.h>

class CCustomButton;

struct TabTreeItem {
    CString text;
    int id = 0;
    int parent = -1;
    int selected = 0;
    std::shared_ptr<CCustomButton> button;
    int enabled = 1;
};

// The fixed rows, in order.
const std::vector<TabTreeItem>& TradeMenuItems();

class CTabTreeBar : public CWnd {
public:
    static constexpr int kRowHeight = 30;

    CTabTreeBar();
    ~CTabTreeBar() override;

    void SelectItem(int id);
    void RelayoutItems();
    void EnableStopLossItem(bool enable);

    int CurrentId() const { return m_current; }
    const TabTreeItem* Item(int id) const;
    // The row's button (null for an unknown id).
    CCustomButton* Button(int id) const;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override;
    void OnDestroy() override;
    LRESULT OnButtonDown(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    struct Group {
        int item = -1;
        std::vector<int> children;
    };
    // The group of an id (a child leads to its parent's group); null when unknown.
    Group* GroupOf(int id);
    void PaintGroupRow(TabTreeItem& item, bool chosen);

    std::map<int, TabTreeItem> m_items;
    std::vector<int> m_order;       // ids in table order
    std::map<int, Group> m_groups;  // id -> group (a child's own entry has no children)
    int m_current = 0;
    COLORREF m_back, m_selected, m_normal;
    // The top-level rows' text: the light text of the dark windows, as their "bg2" is dark.
    COLORREF m_normalText;
};
