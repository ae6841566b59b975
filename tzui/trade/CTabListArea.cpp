/*
 * Shows the positions, orders and deals in three grids under a tab strip, with the buttons that
 * act on the selected row. CTradeListsModel holds the records, the current tab and the selected
 * position and order; only the selected deal is kept here. Clicks go into the model first, then
 * Fill redraws the grid from it and ApplyButtons sets the buttons; the model's listChanged hook
 * leads down the same path when records change. RefreshFigures is the light path, rewriting only
 * position texts that differ. Grid row 0 is the header, so grid row r shows record r - 1 and
 * selections count from 1.
 */
#include "CTabListArea.h"

#include <algorithm>
#include <numeric>

#include <CGridCtrlEx.h>
#include <CGridImageButton.h>
#include <CSSCustomTab.h>
#include <CSkinScrollBar.h>
#include <CTZButton.h>
#include <GridDefs.h>
#include <ReadableColour.h>
#include <WidgetMessages.h>
#include <XXXMS_MEMDC.h>

#include <tzbase/CodePage.h>
#include <tzwin/CClientDC.h>
#include <tzwin/CFont.h>
#include <tzwin/CPaintDC.h>

#include "CSurplusLossWnd.h"
#include "CTabVeneerBar.h"
#include "CTradeSysWnd.h"
#include "TradeDraw.h"
#include "TradeImages.h"
#include "TradeListCells.h"
#include "TradeSkin.h"
#include "TradeTexts.h"
#include "TraderTable.h"
#include "TzCfg.h"

BEGIN_MESSAGE_MAP(CTabListArea, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
ON_MESSAGE(SSWM_CUSTOMTAB_CLICK, &CTabListArea::OnTabClick)
ON_MESSAGE(SSWM_SSBUTTONEX_BUTTONDOWN, &CTabListArea::OnButtonDown)
ON_MESSAGE(SSWM_GRIDCTRL_CLICKONCELL, &CTabListArea::OnCellClick)
ON_MESSAGE(SSWM_GRIDCTRL_DBLCLKONCELL, &CTabListArea::OnCellDoubleClick)
ON_MESSAGE(WM_BOARD_ORDER_ACCEPTED, &CTabListArea::OnOrderAccepted)
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kBack = 0xEDEAE8;
constexpr COLORREF kWhiteRows = 0xFFFFFF;  // the grids' own row colours
// Indexed by the slot in m_buttons. These values are set as the buttons' indexes and come back in
// OnButtonDown, so the order here must match the captions in OnCreate.
const int kButtonIndex[4] = {CTabListArea::kBrackets, CTabListArea::kClose,
                             CTabListArea::kCloseHalf, CTabListArea::kCloseThird};
const char* const kColumnKeys[3] = {"PositionColName", "OrderColNames", "TradeColNames"};

// The rows' background: the skin's "bg8" where the lists' dark text reads on it, else the
// rows' white (a dark skin's "bg8" would hide the text).
COLORREF RowBack(COLORREF bg8) {
    return ContrastRatio(kListText, bg8) >= 4.5 ? bg8 : kWhiteRows;
}

// The skin's selection colour is dark: on a selected row the plain texts go light and the red
// and green take the skin's own rise and fall colours, made to be read on its dark colours.
COLORREF TextColour(const TradeListCell& cell, bool selected) {
    if (!selected) return cell.colour;
    if (cell.colour == kListText) return TzCfg().GetColor("T1");
    if (cell.colour == kProfitColour) return TzCfg().GetColor("rise");
    if (cell.colour == kLossColour) return TzCfg().GetColor("fall");
    return cell.colour;
}

constexpr int kCellMargin = 6;

// What each column needs to show its texts whole: the widest of its header (in the header's
// font) and its cells (in the rows' font), with the margins; with `reserve`, a money column also
// the widest amount it is made room for.
std::vector<int> ColumnNeeds(CGridCtrlEx* grid, const std::vector<std::string>& titles,
                             const LOGFONTW& headerFont, const LOGFONTW& rowFont, int margin,
                             bool reserve) {
    // The texts are read back from the grid, so it must already be filled with one column per
    // title. The result has one width per title, in the same order.
    std::vector<int> needs(titles.size(), 0);
    CClientDC dc(grid);
    CFont header, rows;
    header.CreateFontIndirect(&headerFont);
    rows.CreateFontIndirect(&rowFont);
    CFont* old = dc.SelectObject(&header);
    auto widen = [&](size_t col, const CString& text) {
        if (!text.IsEmpty()) needs[col] = std::max(needs[col], (int)dc.GetTextExtent(text).cx);
    };
    for (size_t col = 0; col < titles.size(); ++col) widen(col, grid->GetItemText(0, (int)col));
    dc.SelectObject(&rows);
    for (size_t col = 0; col < titles.size(); ++col) {
        // A null from WidestAmount marks a column for which no room is reserved; it is sized by
        // its header and cells alone.
        if (const wchar_t* widest = WidestAmount(titles[col]); reserve && widest)
            widen(col, CString(widest));
        for (int row = 1; row < grid->GetRowCount(); ++row)
            widen(col, grid->GetItemText(row, (int)col));
    }
    // The old font goes back before `header` and `rows` are destroyed, since a GDI font must not
    // be deleted while it is selected in a device context.
    dc.SelectObject(old);
    // Each side gets the margin, and 2 pixels are added: with a margin of 6, a text 50 pixels wide
    // needs 64.
    for (int& n : needs) n += 2 * margin + 2;
    return needs;
}

COLORREF SkinColor(const char* key) {
    return TradeSkin::Color("TabListArea", key);
}

int SkinInt(const char* key) {
    return TradeSkin::Int("TabListArea", key);
}

}  // namespace

CTabListArea::CTabListArea(const TradeWndContext& context, CStopOrders& stops)
    : m_ctx(context), m_stops(stops) {
    const TradeWndContext& s = m_ctx;
    // The hooks capture `this` and are handed to the model, which this window owns. They can be
    // called with no window present, so those that touch the window test its handle, or rely on
    // Fill and ApplyButtons to return early.
    CTradeListsModel::Hooks hooks;
    hooks.serviceError = [this](int64_t code, const std::wstring& message) {
        m_ctx.PostError(code, message);
    };
    hooks.fundsChanged = [this] { m_ctx.PostRefreshMoney(); };
    // Posted, not sent, so the parent handles it only after the model's current call has returned.
    // OpenStopLossWindow posts the same message after a save.
    hooks.stopOrdersChanged = [this] {
        if (CWnd* parent = GetParent(); parent && GetSafeHwnd())
            parent->PostMessage(WM_LISTS_STOP_ORDERS_CHANGED, 0, 0);
    };
    // Only the list on show is refilled; a hidden one catches up in SelectTab. The floating profit
    // is reported whichever tab is open, because the funds depend on the positions and not on what
    // is displayed.
    hooks.listChanged = [this](CTradeListsModel::Tab tab) {
        if (tab == m_model->CurrentTab()) Fill(tab);
        if (tab == CTradeListsModel::kPositions) ReportFloating();
        ApplyButtons();
        // The strip below the grids says when the list shown could not be refreshed.
        if (GetSafeHwnd()) Invalidate(FALSE);
    };
    ITradePrompt* prompt = s.prompt;
    hooks.notice = [prompt](const std::wstring& text) { prompt->Ask(text, L"提示", 0); };
    // The trade, configuration, quotes and prompt pointers of the context are dereferenced here,
    // so they must be set before this window is constructed.
    m_model = std::make_unique<CTradeListsModel>(*s.trade, *s.cfg, *s.quotes, *s.prompt, stops,
                                                 s.post, hooks);
}

CTabListArea::~CTabListArea() = default;

// Looks up by the index given to the button, not by its slot. The result is null for an unknown
// index, and also before OnCreate and after OnDestroy.
CTZButton* CTabListArea::Button(int index) const {
    for (int i = 0; i < 4; ++i)
        if (kButtonIndex[i] == index) return m_buttons[i];
    return nullptr;
}

int CTabListArea::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    TzCfg cfg;
    const int gridIds[3] = {kPositionsGrid, kOrdersGrid, kDealsGrid};
    for (int i = 0; i < 3; ++i) {
        m_grids[i] = TraderTable::CreateGrid(this, (UINT)gridIds[i], 1, cfg.GetColor("bg3"),
                                             TradeSkin::Color("TradeSystem", "GridLineColor"));
        // Only the positions grid starts visible, in step with the tab strip, which is set to tab
        // 0 below.
        if (m_grids[i] && i > 0) m_grids[i]->ShowWindow(SW_HIDE);
    }
    m_tabs = new CSSCustomTab;
    m_tabs->Create(CRect(), this, kTabs);
    m_tabs->SetTabWidth(100);
    m_tabs->setBackgroundClr(0xE6E0DC);
    m_tabs->SetNormalClr(kBack);
    m_tabs->SetHorverClr(kBack);
    m_tabs->SetClickClr(0xFFFFFF);
    m_tabs->SetTextNormalClr(0);
    m_tabs->SetTabGap(1);
    m_tabs->SetFont(TradeSkin::Font("TabListArea", "TabFont"));
    for (const wchar_t* t : {L"持仓", L"委托", L"成交"}) m_tabs->AddTab(t, 1, 1);
    m_tabs->SetCurrentTab(0);

    // The list's action images, into the image cache with the list.
    TradeImage("img0/btn/BtnPlusLoss.png");
    TradeImage("img0/btn/BtnUnwind.png");
    const wchar_t* const captions[4] = {L"止盈止损", L"全平", L"平1/2", L"平1/3"};
    const LOGFONTW font = TradeSkin::Font("TradeSystem", "AppBarTxtFont");
    for (int i = 0; i < 4; ++i) {
        auto* b = new CTZButton;
        b->Create(WS_CHILD | WS_VISIBLE, CRect(), this, UINT(1100 + i));
        b->SetIndex(kButtonIndex[i]);
        b->SetBackColor(0xF9F9F9);
        b->SetPureButton(true, SkinColor("StopBtnNormal"), SkinColor("StopBtnHover"),
                         SkinColor("StopBtnPres"), SkinColor("StopBtnDisable"));
        b->SetPureTextColor(SkinColor("StopBtnTxtNormal"), SkinColor("StopBtnTxtHover"),
                            SkinColor("StopBtnTxtPres"), SkinColor("StopBtnTxtDisable"));
        b->SetBorder(1, 0xCCC7C4);
        b->SetButtonText(captions[i]);
        b->SetFont(font);
        m_buttons[i] = b;
    }
    ApplyButtons();
    RefreshLists();
    // All three grids get their columns and header even when the model has no records yet; later
    // changes arrive through the listChanged hook.
    for (int tab = 0; tab < 3; ++tab) Fill(tab);
    return 0;
}

void CTabListArea::OnDestroy() {
    CWnd::OnDestroy();
    // Takes the pointer by reference so that the member itself becomes null. Fill, ApplyButtons
    // and OnSize test these members and do nothing for a control that is gone.
    auto destroy = [](auto*& w) {
        if (w && w->GetSafeHwnd()) w->DestroyWindow();
        delete w;
        w = nullptr;
    };
    for (auto*& g : m_grids) destroy(g);
    destroy(m_tabs);
    for (auto*& b : m_buttons) destroy(b);
}

void CTabListArea::RefreshLists() {
    m_model->RefreshLists();
}

// The keys are the texts of two cells of the selected row, so the column numbers below depend on
// the order of the titles in the skin. Both strings come back empty when no row, the header or a
// row past the end is selected.
void CTabListArea::GetSelectedKeys(CString& first, CString& second) const {
    static const int cols[3][2] = {{0, 1}, {2, 3}, {3, 4}};
    const int tab = m_model->CurrentTab();
    const int row = tab == 0   ? m_model->SelectedPosition()
                    : tab == 1 ? m_model->SelectedOrder()
                               : m_selDeal;
    CGridCtrlEx* grid = m_grids[tab];
    first = second = CString();
    if (!grid || row < 1 || row >= grid->GetRowCount()) return;
    first = grid->GetItemText(row, cols[tab][0]);
    second = grid->GetItemText(row, cols[tab][1]);
}

// Rebuilds one grid completely from the model: sizes, texts, colours, selection and column widths.
// It can be called at any time, as it returns at once while the grid has no window.
void CTabListArea::Fill(int tab) {
    CGridCtrlEx* grid = m_grids[tab];
    if (!grid || !grid->GetSafeHwnd()) return;
    std::vector<std::string> titles;
    for (const std::string& t : TradeSkin::List("TabListArea", kColumnKeys[tab]))
        titles.push_back(t);
    const int records = tab == 0   ? (int)m_model->Positions().size()
                        : tab == 1 ? (int)m_model->Orders().size()
                                   : (int)m_model->Deals().size();
    const int selected = tab == 0   ? m_model->SelectedPosition()
                         : tab == 1 ? m_model->SelectedOrder()
                                    : m_selDeal;
    grid->SetColumnCount((int)titles.size());
    grid->SetRowCount(records + 1);
    grid->SetFixedRowCount(1);
    ITradeQuotes& quotes = *m_ctx.quotes;
    const LOGFONTW font = TradeSkin::Font("TradeSystem", "AppBarTxtFont");
    const LOGFONTW dataFont = TzCfg().GetFontStyle((EmFontStyle)5);
    const COLORREF rowBack = RowBack(TzCfg().GetColor("bg8"));
    const COLORREF selectBack = TzCfg().GetColor("bg3");
    // Worked out once for the whole list and indexed like Deals(), so row r takes entry r - 1. A
    // contract without a quote counts with a previous settlement of 0.
    std::vector<std::optional<double>> closeProfits;
    if (tab == 2)
        closeProfits = CloseProfits(m_model->Deals(), [&quotes](const std::string& code) {
            TradeQuote q;
            return quotes.Find(code + "." + GetExchangeCode(), q) ? q.preSettle : 0.0;
        });
    // Row 0 goes through the same formatters as the records, with an empty record and no quote,
    // and yields the header texts.
    for (int row = 0; row <= records; ++row) {
        std::string code;
        if (row > 0)
            code = tab == 0   ? m_model->Positions()[row - 1].ProdCode
                   : tab == 1 ? m_model->Orders()[row - 1].ProdCode
                              : m_model->Deals()[row - 1].ProdCode;
        // Declared inside the row loop because `quote` points at it: each row gets its own quote,
        // or null when none is found, and never the previous row's figures.
        TradeQuote q;
        const TradeQuote* quote =
            row > 0 && quotes.Find(code + "." + GetExchangeCode(), q) ? &q : nullptr;
        int height = 35;
        for (int col = 0; col < (int)titles.size(); ++col) {
            TradeListCell cell;
            if (tab == 0)
                cell = FormatPositionCell(titles[col], row,
                                          row ? m_model->Positions()[row - 1] : PositionRecord(),
                                          quote);
            else if (tab == 1)
                cell = FormatOrderCell(titles[col], row,
                                       row ? m_model->Orders()[row - 1] : OrderRecord(), quote);
            else
                cell =
                    FormatDealCell(titles[col], row, row ? m_model->Deals()[row - 1] : DealRecord(),
                                   quote, row ? closeProfits[row - 1] : std::nullopt);
            GV_ITEM item;
            item.row = row;
            item.col = col;
            item.mask = GVIF_TEXT | GVIF_STATE | GVIF_FORMAT | GVIF_FGCLR | GVIF_FONT | GVIF_MARGIN;
            // A cell's own background hides the selection and the hover: a selected row takes the
            // selection colour, the others keep the rows' own colours unless the skin's differs.
            if (row > 0) {
                item.mask |= GVIF_BKCLR;
                item.crBkClr = rowBack == kWhiteRows ? GRID_CLR_DEFAULT : rowBack;
                if (row == selected) item.crBkClr = selectBack;
            }
            item.strText = cell.text;
            item.nFormat = cell.format;
            // The row > 0 test matters for the deals, where a click on the header stores 0 in
            // m_selDeal: without it the header would be coloured as selected.
            item.crFgClr = TextColour(cell, row > 0 && row == selected);
            item.lfFont = row > 0 ? dataFont : font;
            item.nMargin = kCellMargin;
            item.nState = row > 0 && row == selected ? GVIS_SELECTED : 0;
            grid->SetItem(&item);
            if (cell.imageButton) SetBracketCell(row, col, "img/enable.png");
            // Each column overwrites this, so the last column's cell sets the row's height; 35
            // remains only when there are no titles.
            height = cell.height;
        }
        grid->SetRowHeight(row, height);
    }
    // The columns share the width the rows are shown in: without the vertical scroll bar's
    // strip once the rows overflow, so the last column is not cut under it. A column is never
    // narrower than its widest text, so a figure is not cut at its left; money columns keep
    // room for nine digits where the list is wide enough for that, so that their widths stay
    // put as the amounts grow.
    if (!titles.empty()) {
        CRect g;
        grid->GetClientRect(&g);
        // The header counts as well: with a header and 9 records of 35 pixels each, the rows take
        // 350, and a grid 300 high loses the scroll bar's thickness from its width.
        int total = 0;
        for (int row = 0; row <= records; ++row) total += grid->GetRowHeight(row);
        const int width = g.Width() - (total > g.Height() ? CSkinScrollBar::kThickness : 0);
        std::vector<int> needs = ColumnNeeds(grid, titles, font, dataFont, kCellMargin, true);
        // The reserve is dropped for all columns together: if the needs with it add up to 900 in a
        // width of 800, every column is measured again by its present texts only.
        if (std::accumulate(needs.begin(), needs.end(), 0) > width)
            needs = ColumnNeeds(grid, titles, font, dataFont, kCellMargin, false);
        const std::vector<int> widths = ShareColumnWidths(width, needs);
        for (int col = 0; col < (int)titles.size(); ++col) grid->SetColumnWidth(col, widths[col]);
    }
    // Loads the order board once with the first position, without a click. The flag is cleared
    // before the call because the message is sent synchronously: a Fill of the positions started
    // by its handler must not send the template again.
    if (tab == 0 && m_firstFill && m_model->SelectedPosition() == 1 && records > 0) {
        m_firstFill = false;
        SendBoardTemplate(1);
    }
    grid->Refresh();
}

// The context may have no trading window, in which case there is nowhere to report to.
void CTabListArea::ReportFloating() {
    if (CTradeSysWnd* w = m_ctx.window)
        w->Model().SetMarketFloating(PositionsFloatingProfit(m_model->Positions(), *m_ctx.quotes));
}

// Updates the positions grid in place, without the full rebuild of Fill, so unchanged cells are
// not redrawn. The floating profit is reported first, so it stays current even when the grid
// cannot be updated.
void CTabListArea::RefreshFigures() {
    ReportFloating();
    CGridCtrlEx* grid = m_grids[0];
    const auto& positions = m_model->Positions();
    // A different row count means the grid does not yet show the model's present list, and writing
    // by row number would put figures beside the wrong contract. The column check below does the
    // same for the titles.
    if (!grid || !grid->GetSafeHwnd() || grid->GetRowCount() != (int)positions.size() + 1) return;
    const std::vector<std::string> titles = TradeSkin::List("TabListArea", kColumnKeys[0]);
    if (grid->GetColumnCount() != (int)titles.size()) return;
    ITradeQuotes& quotes = *m_ctx.quotes;
    bool longer = false;  // a figure grew a digit: the columns are shared out again
    for (int row = 1; row <= (int)positions.size(); ++row) {
        const PositionRecord& p = positions[row - 1];
        TradeQuote q;
        const TradeQuote* quote =
            quotes.Find(p.ProdCode + "." + GetExchangeCode(), q) ? &q : nullptr;
        for (int col = 0; col < (int)titles.size(); ++col) {
            const TradeListCell cell = FormatPositionCell(titles[col], row, p, quote);
            const CString shown = grid->GetItemText(row, col);
            // Image cells are skipped because their content is a picture managed by
            // SetBracketCell, not a figure.
            if (cell.imageButton || shown == cell.text) continue;
            // Length stands in for width: 99.50 becoming 100.25 goes from 5 to 6 characters and
            // leads to a Fill after the loop. A text that gets shorter leaves the columns as they
            // are.
            longer = longer || cell.text.GetLength() > shown.GetLength();
            grid->SetItemText(row, col, cell.text);
            grid->SetItemFgColour(row, col, TextColour(cell, row == m_model->SelectedPosition()));
            grid->RedrawCell(row, col);
        }
    }
    if (longer) Fill(0);
}

void CTabListArea::ApplyButtons() {
    // An empty first slot means that OnCreate has not made the buttons yet, or that OnDestroy has
    // deleted them.
    if (!m_buttons[0]) return;
    const int tab = m_model->CurrentTab();
    const bool positions = !m_model->Positions().empty();
    const bool orders = !m_model->Orders().empty();
    auto show = [&](int i, bool visible, bool enabled) {
        m_buttons[i]->ShowWindow(visible ? SW_SHOW : SW_HIDE);
        m_buttons[i]->EnableButton(enabled ? 1 : 0);
    };
    // The first two buttons serve two tabs under different captions. OnButtonDown picks the action
    // by the same tab number, so a change to the captions here needs the matching change there.
    if (tab == 0) {
        m_buttons[0]->SetButtonText(L"止盈止损");
        m_buttons[1]->SetButtonText(L"平仓");
        const bool on = positions && m_model->SelectedPosition() != -1;
        for (int i = 0; i < 4; ++i) show(i, true, on);
    } else if (tab == 1) {
        m_buttons[0]->SetButtonText(L"全部撤单");
        m_buttons[1]->SetButtonText(L"撤单");
        show(0, true, orders);
        // "撤单" only while the selected order still has lots to cancel: once it is filled or
        // cancelled there is nothing left for the button to do.
        const int sel = m_model->SelectedOrder();
        // The selection counts from 1, so order 3 is Orders()[2]. The upper bound is tested
        // because the stored selection is used as an index into the present list.
        const bool cancellable = sel > 0 && sel <= (int)m_model->Orders().size() &&
                                 CancellableLots(m_model->Orders()[sel - 1]) > 0;
        show(1, true, cancellable);
        show(2, false, false);
        show(3, false, false);
    } else {
        for (int i = 0; i < 4; ++i) show(i, false, false);
    }
}

void CTabListArea::SelectTab(int tab) {
    if (tab < 0 || tab > 2) return;
    if (m_tabs) m_tabs->SetCurrentTab(tab);
    // The model must know the new tab before Fill and ApplyButtons run: the buttons are chosen by
    // its current tab, and listChanged refills only the list that is current there.
    m_model->SetCurrentTab(tab);  // sends the three list queries
    for (int i = 0; i < 3; ++i)
        if (m_grids[i]) m_grids[i]->ShowWindow(i == tab ? SW_SHOW : SW_HIDE);
    Fill(tab);
    ApplyButtons();
}

LRESULT CTabListArea::OnTabClick(WPARAM, LPARAM) {
    SelectTab(m_tabs ? m_tabs->GetCurrentTab() : 0);
    return 0;
}

// The confirmation settings are read again before each user action, so a change in the settings
// takes effect at the next click. The order is closing, cancelling one order, cancelling all
// orders.
void CTabListArea::ApplyConfirmations() {
    TDealInfo deal;
    TzCfg().GetDealInfo(deal);
    m_model->SetConfirmations({deal.QukUnWind, deal.CancelOrder, deal.AllCancelOrder});
}

// The message carries the cell in wParam and the grid's id in lParam. The row is selected first
// because closing and cancelling act on the model's selection. A double click on the header of the
// positions or orders does nothing.
LRESULT CTabListArea::OnCellDoubleClick(WPARAM wParam, LPARAM lParam) {
    const int row = GridParamRow(wParam), col = GridParamCol(wParam);
    if (row < 0 || col < 0) return 0;
    ApplyConfirmations();
    if (lParam == kPositionsGrid && row >= 1 && row <= (int)m_model->Positions().size()) {
        m_model->SelectPosition(row);
        m_model->ClosePosition(-1);
    } else if (lParam == kOrdersGrid && row >= 1 && row <= (int)m_model->Orders().size()) {
        m_model->SelectOrder(row);
        m_model->CancelSelectedOrder();
    } else if (lParam == kDealsGrid) {
        m_selDeal = row;
    }
    return 0;
}

LRESULT CTabListArea::OnButtonDown(WPARAM, LPARAM lParam) {
    const int tab = m_model->CurrentTab();
    ApplyConfirmations();
    switch ((int)lParam) {
        case kBrackets:
            if (tab == 0) OpenStopLossWindow();
            if (tab == 1) m_model->CancelAllOrders();
            break;
        case kClose:
            if (tab == 0) m_model->ClosePosition(-1);
            if (tab == 1) m_model->CancelSelectedOrder();
            break;
        // This case and the next do not look at the tab: ApplyButtons shows these two buttons only
        // with the positions. The argument is the divisor in the caption, 2 for a half and 3 for a
        // third.
        case kCloseHalf:
            m_model->ClosePart(2);
            break;
        case kCloseThird:
            m_model->ClosePart(3);
            break;
        default:
            break;
    }
    return 0;
}

void CTabListArea::SendBoardTemplate(int row) {
    OrderTemplate t = m_model->PositionTemplate(row);
    // Must stay a SendMessage: lParam is the address of a local, valid only until this function
    // returns. A posted message would reach the parent with a dangling pointer, and the parent
    // must copy what it keeps.
    if (CWnd* parent = GetParent(); parent && parent->GetSafeHwnd())
        parent->SendMessage(WM_LISTS_FILL_BOARD, (WPARAM)row, (LPARAM)&t);
}

// The cell's class serves as the mark of a bracket cell: the result is null until SetBracketCell
// has changed the cell's type, and for ordinary text cells.
CGridImageButton* CTabListArea::BracketCell(int row, int col) const {
    CGridCtrlEx* grid = m_grids[0];
    return grid ? dynamic_cast<CGridImageButton*>(grid->GetCell(row, col)) : nullptr;
}

void CTabListArea::SetBracketCell(int row, int col, const char* image) {
    CGridCtrlEx* grid = m_grids[0];
    // The type is changed only the first time; later calls find the image cell in place and just
    // exchange its picture and colour.
    if (!BracketCell(row, col)) grid->SetCellType(row, col, RUNTIME_CLASS(CGridImageButton));
    if (CGridImageButton* cell = BracketCell(row, col)) {
        cell->SetImage(TradeImage(image));
        // The selected row is one band: there the cell takes the row's selection colour.
        cell->m_clr =
            row == m_model->SelectedPosition() ? GRID_CLR_DEFAULT : TzCfg().GetColor("T4");
        cell->m_pOwner = this;
    }
}

LRESULT CTabListArea::OnCellClick(WPARAM wParam, LPARAM lParam) {
    const int row = GridParamRow(wParam), col = GridParamCol(wParam);
    if (row < 0 || col < 0) return 0;
    if (lParam == kPositionsGrid) {
        if (row < 1 || row > (int)m_model->Positions().size()) return 0;
        m_model->SelectPosition(row);
        SendBoardTemplate(row);
        Fill(0);
        // The bracket cell ("止损盈") opens the bracket editor of its row; the cell shows its
        // pressed image while the editor is open.
        if (BracketCell(row, col)) {
            // This has to follow the Fill above, which puts the normal image back into every
            // bracket cell. The single cell is redrawn now because the editor then holds this
            // handler until it closes.
            SetBracketCell(row, col, "img/disable.png");
            m_grids[0]->RedrawCell(row, col);
            // The buttons must follow the new selection before the editor opens, since this branch
            // returns without reaching the call at the end.
            ApplyButtons();
            ApplyConfirmations();
            OpenStopLossWindow();
            // The modal run handles messages, so this window may have been destroyed meanwhile.
            // Otherwise the Fill brings the normal image back and shows whatever changed in the
            // list.
            if (GetSafeHwnd()) Fill(0);
            return 0;
        }
    } else if (lParam == kOrdersGrid) {
        if (row < 1 || row > (int)m_model->Orders().size()) return 0;
        m_model->SelectOrder(row);
        Fill(1);
    } else if (lParam == kDealsGrid) {
        m_selDeal = row;
        Fill(2);
    }
    ApplyButtons();
    return 0;
}

void CTabListArea::OpenStopLossWindow() {
    const int row = m_model->SelectedPosition();
    const auto& rows = m_model->Positions();
    if (row < 1 || row > (int)rows.size()) return;
    const PositionRecord& p = rows[row - 1];
    // A long position is closed by selling: its brackets are kept under the side "s".
    const std::string key = p.ProdCode + (p.IsLong() ? "s" : "b");
    std::map<std::string, std::vector<TStopOrderInfo>> stored;
    if (auto it = m_stops.Map().find(key); it != m_stops.Map().end()) stored = it->second;
    TradeQuote q;
    const bool known = m_ctx.quotes->Find(p.ProdCode + "." + GetExchangeCode(), q);
    CSurplusLossWnd box(m_ctx, this);
    box.SetTitleText(L"止盈止损");
    // Without a quote the editor is given 2 decimals and a latest price of 0. Everything needed
    // from `p` is passed before DoModal, because the list it refers to can be replaced while the
    // modal loop runs.
    box.SetOrderData(AnsiToCString(p.ProdCode), p.IsLong() ? L"多" : L"空", p.Amt, stored,
                     known ? q.decimals : 2, known ? q.last : 0);
    box.DoModal();
    // The result is read after the modal run because the popup sets it when its window is
    // destroyed. 0 tells that a save was attempted, not that it succeeded; the parent is notified
    // in both cases.
    if (box.Result() == 0 && GetSafeHwnd() && GetParent())
        GetParent()->PostMessage(WM_LISTS_STOP_ORDERS_CHANGED, 0, 0);
}

LRESULT CTabListArea::OnOrderAccepted(WPARAM, LPARAM) {
    RefreshLists();
    return 0;
}

void CTabListArea::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    CRect c;
    GetClientRect(&c);
    for (CGridCtrlEx* g : m_grids)
        if (g) g->MoveWindow(c.left, c.top + 30, c.Width(), c.Height() - 60);
    if (m_tabs) m_tabs->MoveWindow(c.left, c.top, m_tabs->GetAllTabWidth(), 30);
    if (m_buttons[0]) {
        const int h = SkinInt("Hight"), top = c.top + (30 - h) / 2, gap = SkinInt("Interval");
        int right = c.right - SkinInt("BtnRightMargin");
        // These widths go by place from the right, not by button slot: the third place holds slot
        // 3, "平1/3", and takes the third width.
        const int widths[4] = {SkinInt("StopBtnWidth"), SkinInt("AllCloseBtnWidth"),
                               SkinInt("Close13BtnWidth"), SkinInt("Close12BtnWidth")};
        const int order[4] = {0, 1, 3, 2};  // 1002, 1003, 1010, 1009 from the right
        for (int k = 0; k < 4; ++k) {
            m_buttons[order[k]]->MoveWindow(right - widths[k], top, widths[k], h);
            // The next button ends one gap left of this one: with a right edge of 1000, a width of
            // 80 and a gap of 10, this one starts at 920 and the next ends at 910.
            right -= widths[k] + gap;
        }
    }
    // The column widths depend on the grid's size, so the hidden grids are filled again too and
    // are right when their tab is opened.
    for (int tab = 0; tab < 3; ++tab) Fill(tab);
}

void CTabListArea::OnPaint() {
    CPaintDC dc(this);
    CRect c;
    GetClientRect(&c);
    XXXMS_MEMDC mem(&dc, &c);
    mem.FillSolidRect(&c, kBack);
    CRect strip(c.left, c.bottom - 30, c.right, c.bottom);
    mem.FillSolidRect(&strip, 0xFFFFFF);
    CRect text = strip;
    text.left += 20;
    // The text belongs to the current tab, so a failed refresh of another list does not replace
    // the settlement note here. The listChanged hook invalidates the window to bring a change of
    // this text to the screen.
    const std::wstring& stale = m_model->StaleText((CTradeListsModel::Tab)m_model->CurrentTab());
    if (!stale.empty())
        DrawTextGdiPlus(stale + L"。列表未能刷新，显示的是上次查询的结果", text, -12,
                        L"Microsoft Yahei", 0, 1, 400, &mem, 0x1724E6);
    else
        DrawTextGdiPlus(L"说明：闭市时，上金所对当个交易日持仓盈亏进行清算，直接结算到资金账户",
                        text, -12, L"Microsoft Yahei", 0, 1, 400, &mem, 0x666666);
    DrawLineGdiPlus(mem.GetSafeHdc(), 0xE6DCD8, {strip.left, strip.top}, {strip.right, strip.top});
}
