/*
 * Joins an order board, an order book and a set of lists into one view and passes events between
 * them. The constructor builds the child objects, OnCreate gives them windows and OnDestroy takes
 * the windows away, so a child can exist without a window and GetSafeHwnd tells the difference.
 * Quote notifications and a change of the board's contract both end in UpdateQuoteViews, which
 * takes the contract key from the board and fills the book with that contract's quote. A click on
 * a book price and the "trade" command go the other way, into the board.
 */
#include "CTrade.h"

#include <CComBoxEx.h>
#include <WidgetMessages.h>
#include <XXXMS_MEMDC.h>

#include <tzwin/CPaintDC.h>

#include "CCmdCenter.h"
#include "CTabListArea.h"
#include "CTabVeneerBar.h"
#include "CTradeMmpWnd.h"
#include "TradeCommand.h"
#include "TradeTexts.h"
#include "TzCfg.h"

BEGIN_MESSAGE_MAP(CTrade, CTradeView)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_DESTROY()
ON_MESSAGE(WM_LISTS_FILL_BOARD, &CTrade::OnFillBoard)
ON_MESSAGE(WM_LISTS_STOP_ORDERS_CHANGED, &CTrade::OnStopOrdersChanged)
ON_MESSAGE(WM_BOARD_CONTRACT_CHANGED, &CTrade::OnBoardContractChanged)
ON_MESSAGE(WM_BOARD_ORDER_ACCEPTED, &CTrade::OnOrderAccepted)
END_MESSAGE_MAP()

TZ_BEGIN_MSGMAP(CTrade, CTzCmdTarget)
TZ_ON_NOTIFY(tzui_data::notify_proc_dyna_update, 0, &CTrade::OnQuotes)
TZ_ON_NOTIFY(tzui_data::notify_proc_contracts_update, 0, &CTrade::OnQuotes)
TZ_ON_NOTIFY(tzui_data::notify_proc_mmp_update, 0, &CTrade::OnQuotes)
TZ_ON_NOTIFY(tzui_data::notify_proc_active_contracts_update, 0, &CTrade::OnActiveContracts)
TZ_END_MSGMAP()

CTrade::CTrade(const TradeWndContext& context) : m_ctx(context) {
    CStopOrders* stops = m_ctx.stops;
    if (!stops) {
        // Without a store from the context the panel makes its own. The lists are built on it, and
        // m_ownStops is declared before m_lists so that it is destroyed after them.
        m_ownStops = std::make_unique<CStopOrders>(*m_ctx.cfg, m_ctx.post);
        stops = m_ownStops.get();
    }
    m_board = std::make_unique<CTabVeneerBar>(m_ctx);
    m_lists = std::make_unique<CTabListArea>(m_ctx, *stops);
    m_book = std::make_unique<CTradeMmpWnd>();
    m_book->clickCallback = [this](CTradeMmpWnd::tagCClckInfo click) {
        // An empty level of the book shows 0: no price to take.
        if (click.value > 0 && m_board->GetSafeHwnd()) m_board->SetOrderPrice(click.value);
    };
    m_ctx.commands->Register("trade", [this](std::string n, std::string p) {
        return OnTradeCommand(std::move(n), std::move(p));
    });
}

CTrade::~CTrade() {
    TzDetach();
    // The registered handler captures this, so the name has to be given up before the panel is
    // gone.
    m_ctx.commands->UnRegister("trade");
}

int CTrade::OnCreate(LPCREATESTRUCT cs) {
    if (CTradeView::OnCreate(cs) == -1) return -1;
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
    m_book->Create(nullptr, nullptr, style, CRect(), this, 1000);
    m_board->Create(nullptr, nullptr, style, CRect(), this, 1001);
    m_lists->Create(nullptr, nullptr, style, CRect(), this, 1002);
    return 0;
}

void CTrade::OnDestroy() {
    // The children's windows go while the panel's own window still exists; their objects live on
    // until the destructor.
    for (CWnd* w : {(CWnd*)m_board.get(), (CWnd*)m_lists.get(), (CWnd*)m_book.get()})
        if (w && w->GetSafeHwnd()) w->DestroyWindow();
    CTradeView::OnDestroy();
}

void CTrade::OnSize(UINT type, int cx, int cy) {
    CTradeView::OnSize(type, cx, cy);
    Layout();
}

void CTrade::Layout() {
    CRect c;
    GetClientRect(&c);
    // In a client area 1000 wide the board takes 0 to 220, the book 221 to 384 and the lists 385
    // to 1000. The single columns left between them show the background that OnPaint fills.
    m_boardRect = CRect(c.left, c.top, c.left + 220, c.bottom);
    m_bookRect = CRect(m_boardRect.left + 221, c.top, m_boardRect.left + 221 + 163, c.bottom);
    m_listsRect = CRect(m_boardRect.left + 385, c.top, c.right, c.bottom);
    if (m_board->GetSafeHwnd()) m_board->MoveWindow(&m_boardRect);
    if (m_lists->GetSafeHwnd()) m_lists->MoveWindow(&m_listsRect);
    if (m_book->GetSafeHwnd()) m_book->MoveWindow(&m_bookRect);
    Invalidate();
}

void CTrade::OnPaint() {
    CPaintDC dc(this);
    CRect c;
    GetClientRect(&c);
    XXXMS_MEMDC mem(&dc, &c);
    mem.FillSolidRect(&c, TzCfg().GetColor("L1"));
}

void CTrade::RefreshView() {
    // Sends the board its current contract again as if it had just been picked. The message is
    // posted, so the board handles it after this call has returned.
    if (m_board->GetSafeHwnd() && m_board->ContractChoice())
        m_board->PostMessage(SSWM_COMBOXEX_SELCHANGE,
                             (WPARAM)m_board->ContractChoice()->GetCurSel(), 0);
    if (m_lists->GetSafeHwnd()) m_lists->RefreshLists();
}

bool CTrade::OnTradeCommand(std::string name, std::string parameters) {
    if (!m_board->GetSafeHwnd()) return false;
    std::optional<OrderTemplate> t = ReadTradeCommand(name, parameters, *m_ctx.quotes);
    if (!t) return false;
    // Set before SetPosition, so that the flag already stands while the board takes over the
    // record.
    if (t->Price != 0) m_board->SetPriceFromCommand(true);
    m_board->SetPosition(*t);
    return false;
}

LRESULT CTrade::OnFillBoard(WPARAM, LPARAM lParam) {
    OrderTemplate t{"", "", "", "", 0, 0};
    // The sender's record is read through a pointer, so it must stay alive until this handler has
    // run. A null lParam gives the board an empty record.
    if (lParam) t = *reinterpret_cast<const OrderTemplate*>(lParam);
    m_board->SetPosition(t);
    return 0;
}

LRESULT CTrade::OnStopOrdersChanged(WPARAM, LPARAM) {
    if (CWnd* parent = GetParent(); parent && parent->GetSafeHwnd())
        parent->PostMessage(WM_TRADE_STOP_ORDERS_CHANGED, 0, 0);
    return 0;
}

LRESULT CTrade::OnBoardContractChanged(WPARAM, LPARAM) {
    UpdateQuoteViews();
    return 0;
}

LRESULT CTrade::OnOrderAccepted(WPARAM, LPARAM) {
    if (m_lists->GetSafeHwnd()) m_lists->PostMessage(WM_BOARD_ORDER_ACCEPTED, 0, 0);
    return 0;
}

bool CTrade::OnQuotes(int) {
    UpdateQuoteViews();
    return true;
}

bool CTrade::OnActiveContracts(int) {
    // The list often comes after the window opened (the quote login, a refresh).
    if (m_board->GetSafeHwnd()) m_board->FillContractList();
    return true;
}

void CTrade::UpdateQuoteViews() {
    // The positions' profits follow the market, not only the next positions answer.
    if (m_lists && m_lists->GetSafeHwnd()) m_lists->RefreshFigures();
    std::string key;
    if (m_board->GetSafeHwnd()) {
        m_board->RefreshQuote();
        key = m_board->GetContractKey();
    }
    TradeQuote q;
    if (!m_book->GetSafeHwnd() || key.empty() || !m_ctx.quotes->Find(key, q))
        return;  // the book stays as it was
    QuoteSnapshot s;
    s.key = key;
    // The key is the contract code, a dot and the exchange; the code is what stands before the
    // last dot.
    s.InstrumentID = key.substr(0, key.rfind('.'));
    s.InstrumentName = q.nameUtf8;
    s.PreClosePrice = q.preClose;
    s.PreSettlementPrice = q.preSettle;
    s.UpperLimitPrice = q.upperLimit;
    s.LowerLimitPrice = q.lowerLimit;
    s.LastPrice = q.last;
    for (int i = 0; i < 5; ++i) {
        s.BuyPrice[i] = q.bids[i], s.SellPrice[i] = q.asks[i];
        s.BuyVolume[i] = q.bidVolumes[i], s.SellVolume[i] = q.askVolumes[i];
    }
    // Level 1 as the board sees it, also when the store gave no deeper levels.
    if (s.BuyPrice[0] <= 0) s.BuyPrice[0] = q.bid1;
    // With asks[0] at 0 and ask1 at 3501 the first sell level becomes 3501. Deeper empty levels
    // stay 0, and the click callback takes no price from those.
    if (s.SellPrice[0] <= 0) s.SellPrice[0] = q.ask1;
    m_book->Update(s);
}
