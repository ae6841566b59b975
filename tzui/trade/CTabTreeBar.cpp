/*
 * Shows a two-level menu of button rows and keeps one group open at a time. OnCreate copies the
 * fixed table into m_items, creates a button for each row and links child rows to their group in
 * m_groups. A button press reaches OnButtonDown, which lets SelectItem move the selection and then
 * posts the resulting m_current to the parent. RelayoutItems and OnPaint both walk m_order and
 * step by the same row height, so a change to one needs the same change in the other.
 */
#include "CTabTreeBar.h"

#include <WidgetMessages.h>
#include <XXXMS_MEMDC.h>

#include <tzwin/CPaintDC.h>

#include "CCustomButton.h"
#include "TradeDraw.h"
#include "TradeViewIds.h"
#include "TraderMessages.h"
#include "TradeSkin.h"
#include "TzCfg.h"

BEGIN_MESSAGE_MAP(CTabTreeBar, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_DESTROY()
ON_MESSAGE(SSWM_SSBUTTONEX_BUTTONDOWN, &CTabTreeBar::OnButtonDown)
END_MESSAGE_MAP()

namespace {

COLORREF Skin(const char* key) {
    return TradeSkin::Color("TradeSystem", key);
}

}  // namespace

// Built once, on the first call, and shared from then on; OnCreate copies each row before it adds
// the button.
const std::vector<TabTreeItem>& TradeMenuItems() {
    static const std::vector<TabTreeItem> items = [] {
        struct Row {
            const wchar_t* text;
            int id, parent, selected;
        };
        // A group row must stand before its children, because OnCreate links a child only when the
        // group's entry already exists. Among the top-level rows exactly one has selected = 1, the
        // group open at start; SelectItem closes only one group, so a second one would stay open.
        // Among children the flag marks the one that a press on the group row chooses first.
        const Row rows[] = {
            {L"交易", kViewTrade, -1, 1},
            {L"出入金", kViewTransfer, -1, 0},
            {L"当日出入金明细", kViewDayTransfers, -1, 0},
            {L"历史查询", kViewHistory, -1, 0},
            {L"会员公告查询", kViewNotices, -1, 0},
            {L"设置", kViewSettings, -1, 0},
            {L"交易设置", kViewTradeSettings, kViewSettings, 1},
            {L"修改密码", kViewPasswords, -1, 0},
            {L"修改交易密码", kViewTradePassword, kViewPasswords, 1},
            {L"修改资金密码", kViewFundPassword, kViewPasswords, 0},
            {L"历史成交", kViewHistoryDeals, kViewHistory, 1},
            {L"历史委托", kViewHistoryOrders, kViewHistory, 0},
            {L"出入金明细", kViewHistoryTransfers, kViewHistory, 0},
        };
        std::vector<TabTreeItem> out;
        for (const Row& r : rows) {
            TabTreeItem item;
            item.text = r.text;
            item.id = r.id, item.parent = r.parent, item.selected = r.selected;
            out.push_back(item);
        }
        return out;
    }();
    return items;
}

// These colours are read once and kept for the life of the bar, while the skin colours are looked
// up again at each use.
CTabTreeBar::CTabTreeBar() {
    TzCfg cfg;
    m_back = cfg.GetColor("bg2");
    m_selected = cfg.GetColor("bg6");
    m_normal = cfg.GetColor("bg2");
    m_normalText = cfg.GetColor("T1");
}

CTabTreeBar::~CTabTreeBar() = default;

BOOL CTabTreeBar::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style &= ~WS_BORDER;
    return CWnd::PreCreateWindow(cs);
}

const TabTreeItem* CTabTreeBar::Item(int id) const {
    auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : &it->second;
}

CCustomButton* CTabTreeBar::Button(int id) const {
    const TabTreeItem* item = Item(id);
    return item ? item->button.get() : nullptr;
}

int CTabTreeBar::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    TDealInfo deal;
    TzCfg().GetDealInfo(deal);
    const LOGFONTW font = TradeSkin::Font("TradeSystem", "AppBarTxtFont");
    const COLORREF bk = Skin("AppBarSecondLevelItemBk"), hot = Skin("AppBarSecondLevelItemBkHot");
    const COLORREF txtHot = Skin("AppbarTxtHot"), txtSel = Skin("AppbarSelectTxtClr");
    const auto& rows = TradeMenuItems();
    for (size_t n = 0; n < rows.size(); ++n) {
        TabTreeItem item = rows[n];
        auto button = std::make_shared<CCustomButton>();
        // The control ids 1000 to 1012 only tell the child windows apart; the index set below is
        // the view id that OnButtonDown works with.
        button->Create(WS_CHILD | WS_VISIBLE, CRect(), this, UINT(1000 + n));
        button->SetIndex(item.id);
        button->SetButtonText(item.text);
        button->EnableCustomDarw(true);
        // Square rows over the bar's own colour: a rounded corner would show the button's
        // default white back at both ends of every row boundary.
        button->SetCornorSize(0);
        button->SetBackColor(m_back);
        button->SetDefAlign(0, 20, -1);
        button->SetPureTextColor(0, txtHot, 0, hot);
        button->SetFont(font);
        if (item.id == kViewAutoBrackets) item.enabled = deal.StopLoss;
        // A row that is on keeps its look while the trading window is disabled under a modal box
        // (its rows then read the window's state as theirs); only a row switched off shows the
        // skin's disabled colours.
        const bool on = item.enabled != 0;
        // The row open at start has no children, so its own id can serve as m_current. For a group
        // with children SelectItem stores a child's id instead.
        if (item.parent == -1 && item.selected) {
            m_current = item.id;
            button->SetPureButton(true, m_selected, m_selected, m_selected, on ? m_selected : bk);
            button->SetPureTextColor(txtSel, txtSel, 0, on ? txtSel : hot);
        } else if (item.parent == -1) {
            button->SetPureButton(true, m_normal, hot, hot, on ? m_normal : bk);
            button->SetPureTextColor(m_normalText, txtHot, 0, on ? m_normalText : hot);
        } else {
            button->SetDefAlign(0, 35, -1);
            button->SetPureButton(true, bk, hot, hot, bk);
            button->SetPureTextColor(0, txtHot, 0, on ? 0 : hot);
        }
        button->EnableButton(item.enabled);
        item.button = button;
        m_items[item.id] = item;
        m_order.push_back(item.id);
        // Each row gets an entry, children too, but GroupOf leads a child to its parent's entry,
        // so a child's own entry stays without children.
        m_groups[item.id].item = item.id;
        if (item.parent != -1 && m_groups.count(item.parent))
            m_groups[item.parent].children.push_back(item.id);
    }
    // The children of the group shown at start are visible; all other children are hidden.
    for (auto& [id, item] : m_items)
        if (item.parent != -1) {
            const TabTreeItem& group = m_items[item.parent];
            item.button->ShowWindow(group.selected ? SW_SHOW : SW_HIDE);
            // The default child is marked even while its group is closed.
            item.button->SetMarked(item.selected != 0);
        }
    return 0;
}

CTabTreeBar::Group* CTabTreeBar::GroupOf(int id) {
    auto it = m_items.find(id);
    if (it == m_items.end()) return nullptr;
    const int groupId = it->second.parent == -1 ? id : it->second.parent;
    auto g = m_groups.find(groupId);
    return g == m_groups.end() ? nullptr : &g->second;
}

// Sets colours only; the repaint comes from RelayoutItems, which SelectItem calls at the end on
// every path.
void CTabTreeBar::PaintGroupRow(TabTreeItem& item, bool chosen) {
    const COLORREF bk = Skin("AppBarSecondLevelItemBk"), hot = Skin("AppBarSecondLevelItemBkHot");
    const bool on = item.enabled != 0;  // as in OnCreate
    if (chosen) {
        const COLORREF sel = Skin("AppbarSelectTxtClr");
        item.button->SetPureButton(true, m_selected, m_selected, m_selected, on ? m_selected : bk);
        item.button->SetPureTextColor(sel, sel, 0, on ? sel : hot);
    } else {
        item.button->SetPureButton(true, m_normal, hot, Skin("AppBarSecondLevelItemBkPres"),
                                   on ? m_normal : bk);
        item.button->SetPureTextColor(m_normalText, Skin("AppbarTxtHot"), 0,
                                      on ? m_normalText : hot);
    }
}

// Closes the group of m_current, opens the group of id and settles which child is chosen. A press
// on the history group at first gives kViewHistoryDeals, whose flag is set in the table. After a
// press on kViewHistoryOrders the flags are 0, 1, 0, so a later press on the group row brings that
// child back. An unknown id leaves no group open but still becomes m_current.
void CTabTreeBar::SelectItem(int id) {
    if (Group* old = GroupOf(m_current)) {
        TabTreeItem& item = m_items[old->item];
        item.selected = 0;
        PaintGroupRow(item, false);
        // The children are hidden but keep their selected flags, which are the group's memory of
        // its last choice.
        for (int child : old->children) m_items[child].button->ShowWindow(SW_HIDE);
    }
    Group* group = GroupOf(id);
    if (!group) {
        m_current = id;
        RelayoutItems();
        return;
    }
    TabTreeItem& item = m_items[group->item];
    item.selected = 1;
    PaintGroupRow(item, true);
    int chosen = -1;
    for (int child : group->children) {
        TabTreeItem& c = m_items[child];
        // Only a press on a child rewrites the flags; a press on the group row leaves them as they
        // were.
        if (id != group->item) c.selected = child == id;
        if (c.selected && chosen == -1) chosen = child;
        c.button->ShowWindow(SW_SHOW);
    }
    if (chosen == -1 && !group->children.empty()) {
        chosen = group->children.front();
        m_items[chosen].selected = 1;
    }
    for (int child : group->children) m_items[child].button->SetMarked(child == chosen);
    // A group without children is its own view, so the id itself is kept.
    m_current = chosen == -1 ? id : chosen;
    RelayoutItems();
}

// Places top-level rows in table order, with the children of the open group directly under it.
// With the client top at 0 the first row covers 0 to 31 and the next starts at 31, or at 31 plus
// 30 for each child shown between them.
void CTabTreeBar::RelayoutItems() {
    if (!GetSafeHwnd()) return;
    CRect c;
    GetClientRect(&c);
    int y = c.top + 1;
    bool first = true;
    for (int id : m_order) {
        TabTreeItem& item = m_items[id];
        if (item.parent != -1) continue;
        if (first)
            item.button->MoveWindow(c.left, y - 1, c.Width(), kRowHeight + 1);
        else
            item.button->MoveWindow(c.left, y, c.Width(), kRowHeight);
        first = false;
        y += kRowHeight;
        if (!item.selected) continue;
        for (int child : m_groups[id].children) {
            m_items[child].button->MoveWindow(c.left, y, c.Width(), kRowHeight);
            y += kRowHeight;
        }
    }
    // A button that kept its place is not repainted by the move, yet its colours may have changed.
    for (auto& [id, item] : m_items) item.button->Invalidate();
    Invalidate();
}

void CTabTreeBar::EnableStopLossItem(bool enable) {
    auto it = m_items.find(10);
    if (it == m_items.end()) return;
    // The flag is stored as well as passed to the button, because PaintGroupRow picks its colours
    // from it.
    it->second.enabled = enable;
    it->second.button->EnableButton(enable);
}

void CTabTreeBar::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    RelayoutItems();
}

void CTabTreeBar::OnPaint() {
    CPaintDC dc(this);
    CRect c;
    GetClientRect(&c);
    XXXMS_MEMDC mem(&dc, &c);
    // OnEraseBkgnd erases nothing, so this fill has to cover the whole client area.
    mem.FillSolidRect(&c, m_back);
    const COLORREF line = TzCfg().GetColor("L2");
    int y = c.top;
    for (int id : m_order) {
        const TabTreeItem& item = m_items[id];
        if (item.parent != -1) continue;
        DrawLineGdiPlus(mem.GetSafeHdc(), line, {c.left, y}, {c.right - 1, y});
        y += kRowHeight;
        // Skips the open group's children, so no line is drawn between them. With all seven groups
        // closed or childless the last line is at 210; with the three history rows open it is at
        // 300.
        if (item.selected) y += kRowHeight * (int)m_groups[id].children.size();
    }
    DrawLineGdiPlus(mem.GetSafeHdc(), line, {c.left, y}, {c.right - 1, y});
    DrawLineGdiPlus(mem.GetSafeHdc(), Skin("AppBarBorder"), {c.right - 1, c.top},
                    {c.right - 1, c.bottom});
}

void CTabTreeBar::OnDestroy() {
    CWnd::OnDestroy();
    // The button windows go first; clearing m_items then releases the shared pointers that keep
    // the button objects alive.
    for (auto& [id, item] : m_items)
        if (item.button && item.button->GetSafeHwnd()) item.button->DestroyWindow();
    m_items.clear();
    m_order.clear();
    m_groups.clear();
}

LRESULT CTabTreeBar::OnButtonDown(WPARAM, LPARAM lParam) {
    SelectItem((int)lParam);
    // m_current is sent rather than lParam, since a press on a group row may have ended on one of
    // its children.
    if (CWnd* parent = GetParent(); parent && parent->GetSafeHwnd())
        parent->PostMessage(WM_TRADE_SHOW_VIEW, (WPARAM)m_current, 0);
    return 0;
}
