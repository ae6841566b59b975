/*
 * Keeps the rows of positions, orders and deals and sends the queries, closing orders and cancels
 * that go with them. Handler supplies the usual callback: it reads the answer into a Delivery
 * where it arrives and posts that to the UI thread, where Apply changes the rows and calls the
 * hooks. Cancelling all orders has its own path, in which SendCancel gathers the answers in a
 * CancelBatch and ReportBatch shows them in one notice. A good positions answer also leads to
 * CleanUpStopOrders, which deals with brackets whose position is gone.
 */
#include "CTradeListsModel.h"

#include <algorithm>

#include <tzbase/CodePage.h>
#include <tzbase/WinTypes.h>

#include "TradePromptFormat.h"
#include "TradeTexts.h"

#ifndef IDOK
#define IDOK 1
#endif

// One answer read on the delivery thread, applied on the UI thread. The answer is read as the
// reply of the request that was sent (expected), whatever message id it carries: a reply under
// another id is unreadable, never taken for the answer of another kind of request.
struct CTradeListsModel::Delivery {
    int msgId = 0;  // the reply id waited for
    TradeReply reply;
    std::string localOrderNo;  // an order's reply
    std::vector<PositionRecord> positions;
    std::vector<OrderRecord> orders;
    std::vector<DealRecord> deals;
};

// Copies plain records out of the answer, so the UI thread does not need the protocol message.
// Rows are taken only from a good reply. A failed query therefore leaves the vectors empty, and
// Apply has to check the reply before it takes them for an empty list.
CTradeListsModel::Delivery CTradeListsModel::Read(const std::shared_ptr<tzproto::BaseMsg>& answer,
                                                  int expected) {
    Delivery d;
    d.msgId = expected;
    switch (expected) {
        case tzproto::Msg_RspOrder: {
            tzproto::TradeRspOrder rsp;
            d.reply = ReadTradeReply(answer, expected, rsp);
            d.localOrderNo = rsp.order().localorderno();
            break;
        }
        case tzproto::Msg_RspCancelOrder: {
            tzproto::TradeRspCancelOrder rsp;
            d.reply = ReadTradeReply(answer, expected, rsp);
            break;
        }
        case tzproto::Msg_RspOrderQuery: {
            tzproto::TradeRspOrderQuery rsp;
            d.reply = ReadTradeReply(answer, expected, rsp);
            if (d.reply.ok())
                for (const auto& r : rsp.orderquery()) d.orders.push_back(OrderRecord::From(r));
            break;
        }
        case tzproto::Msg_RspMatchQuery: {
            tzproto::TradeRspMatchQuery rsp;
            d.reply = ReadTradeReply(answer, expected, rsp);
            if (d.reply.ok())
                for (const auto& r : rsp.matchquery()) d.deals.push_back(DealRecord::From(r));
            break;
        }
        case tzproto::Msg_RspPositionSplitQuery: {
            tzproto::TradeRspPositionSplitQuery rsp;
            d.reply = ReadTradeReply(answer, expected, rsp);
            if (d.reply.ok())
                for (const auto& r : rsp.positionquery())
                    d.positions.push_back(PositionRecord::From(r));
            break;
        }
        case tzproto::Config_RspTradeRspBracketsOrderSet: {
            tzproto::TradeRspBracketsOrderSet rsp;
            d.reply = ReadConfigReply(answer, expected, rsp);
            break;
        }
        default:
            break;
    }
    return d;
}

namespace {

std::wstring W(const std::string& utf8) {
    return tzbase::Utf8ToWide(utf8);
}

}  // namespace

// Shared by the callbacks of one cancel-all run, which keep it alive until the last of them is
// done. Each order has one line, and reported keeps the joint notice from going out twice.
struct CTradeListsModel::CancelBatch {
    struct Line {
        std::string orderNo;
        std::wstring outcome;
        bool answered = false;
    };
    std::vector<Line> lines;
    bool reported = false;
};

// m_alive holds a pointer to the model itself. Callbacks keep only a weak reference to it, so
// after the model's end they find it expired and do nothing.
CTradeListsModel::CTradeListsModel(ITradeSource& trade, IConfigSource& cfg, ITradeQuotes& quotes,
                                   ITradePrompt& prompt, CStopOrders& stops, TradeUiPoster post,
                                   Hooks hooks)
    : m_trade(trade),
      m_cfg(cfg),
      m_quotes(quotes),
      m_prompt(prompt),
      m_stops(stops),
      m_post(std::move(post)),
      m_hooks(std::move(hooks)),
      m_alive(std::make_shared<CTradeListsModel*>(this)) {}

CTradeListsModel::~CTradeListsModel() {
    // Withdraws the callbacks of the tracked requests. A delivery that is already posted is out of
    // reach here and is stopped by the expired m_alive instead.
    for (uint64_t serial : m_pendingCfg) m_cfg.DelCallback(serial);
    for (uint64_t serial : m_pendingTrade) m_trade.DelCallback(serial);
}

void CTradeListsModel::Track(uint64_t serial) {
    if (ITradeSource::IsSent(serial)) m_pendingTrade.push_back(serial);
}

void CTradeListsModel::TrackCfg(uint64_t serial) {
    if (serial != IConfigSource::kNoRequest) m_pendingCfg.push_back(serial);
}

// The callback copies the weak reference and the poster instead of capturing this, because it may
// run after the model is gone. The reference is locked only in the posted function, on the UI
// thread. The shared pointer lets that function be copied without copying the rows, and lets Apply
// move them out.
MsgCallback CTradeListsModel::Handler(int expected) {
    std::weak_ptr<CTradeListsModel*> weak = m_alive;
    TradeUiPoster post = m_post;
    return [weak, post, expected](std::shared_ptr<tzproto::BaseMsg> answer) {
        auto delivery = std::make_shared<Delivery>(Read(answer, expected));
        post([weak, delivery] {
            if (auto self = weak.lock()) (*self)->Apply(*delivery);
        });
    };
}

void CTradeListsModel::Apply(Delivery& d) {
    const TradeReply& r = d.reply;
    switch (d.msgId) {
        case tzproto::Msg_RspOrderQuery:
            if (!QueryAnswered(r, kOrders, L"委托查询失败，")) return;
            // An empty day's orders keeps the rows shown.
            if (d.orders.empty()) return;
            m_orders = std::move(d.orders);
            if (m_hooks.listChanged) m_hooks.listChanged(kOrders);
            return;
        case tzproto::Msg_RspMatchQuery:
            if (!QueryAnswered(r, kDeals, L"成交查询失败，")) return;
            // Unlike the orders above, an empty answer does replace the deals and clears the list.
            m_deals = std::move(d.deals);
            if (m_hooks.listChanged) m_hooks.listChanged(kDeals);
            if (m_hooks.fundsChanged) m_hooks.fundsChanged();
            return;
        case tzproto::Msg_RspPositionSplitQuery:
            if (!QueryAnswered(r, kPositions, L"持仓查询失败，")) return;
            return ApplyPositions(std::move(d.positions));
        case tzproto::Msg_RspOrder: {
            const TradeOutcome o = OrderOutcome(r, d.localOrderNo);
            if (o.kind == TradeOutcome::Kind::Session) {
                if (m_hooks.serviceError) m_hooks.serviceError(o.code, o.text);
                return;
            }
            if (o.kind != TradeOutcome::Kind::Refused) {
                // Placed, or perhaps placed: the lists and funds are asked for before the outcome
                // is shown, so that they show what the server holds while its box is up.
                RefreshLists();
                if (m_hooks.fundsChanged) m_hooks.fundsChanged();
            }
            if (m_hooks.notice) m_hooks.notice(o.text);
            return;
        }
        case tzproto::Msg_RspCancelOrder: {
            const TradeOutcome o = CancelOutcome(r);
            if (o.kind == TradeOutcome::Kind::Session) {
                if (m_hooks.serviceError) m_hooks.serviceError(o.code, o.text);
            } else if (m_hooks.notice) {
                m_hooks.notice(o.text);
            }
            // Asked for whatever the outcome: a failed cancel can also mean that the row shown is
            // out of date, for example because the order was filled meanwhile.
            Track(m_trade.OrderQuery(100, 1, Handler(tzproto::Msg_RspOrderQuery)));
            if (m_hooks.fundsChanged) m_hooks.fundsChanged();
            return;
        }
        case tzproto::Config_RspTradeRspBracketsOrderSet:
            if (r.status == TradeReply::Status::HeadError && IsSessionError(r.code)) {
                if (m_hooks.serviceError) m_hooks.serviceError(r.code, W(r.message));
                return;
            }
            if (m_hooks.stopOrdersChanged) m_hooks.stopOrdersChanged();
            return;
        default:
            return;
    }
}

// Returns true only for a good reply, after clearing the tab's stale text, and the caller may then
// take the new rows. A session error goes to serviceError and a refusal to a notice; other
// failures show only in the stale text.
bool CTradeListsModel::QueryAnswered(const TradeReply& r, Tab tab, const wchar_t* what) {
    if (r.ok()) {
        m_stale[tab].clear();
        return true;
    }
    if (r.status == TradeReply::Status::HeadError && IsSessionError(r.code)) {
        if (m_hooks.serviceError) m_hooks.serviceError(r.code, W(r.message));
    } else if (r.status == TradeReply::Status::Refused) {
        ReportError(r, what);
    }
    // The rows shown stay, marked as not refreshed, until a good answer comes.
    m_stale[tab] = std::wstring(what) + FailureReason(r);
    if (m_hooks.listChanged) m_hooks.listChanged(tab);
    return false;
}

void CTradeListsModel::ReportError(const TradeReply& reply, const wchar_t* what) {
    if (m_hooks.notice) m_hooks.notice(std::wstring(what) + FailureReason(reply));
}

void CTradeListsModel::RefreshLists() {
    Track(m_trade.MatchQuery(100, 1, Handler(tzproto::Msg_RspMatchQuery)));
    Track(m_trade.OrderQuery(100, 1, Handler(tzproto::Msg_RspOrderQuery)));
    Track(m_trade.PositionQuery(Handler(tzproto::Msg_RspPositionSplitQuery)));
}

void CTradeListsModel::SetCurrentTab(int tab) {
    m_tab = tab;
    RefreshLists();
}

void CTradeListsModel::ApplyPositions(std::vector<PositionRecord> rows) {
    // A row of lots closed today and nothing left (Amt 0) holds no position: it leaves the list.
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [](const PositionRecord& p) { return p.Amt <= 0; }),
               rows.end());
    PositionTable::Replace(std::move(rows));
    // Selections count from 1, and -1 means none. With row 3 selected and two rows left the
    // selection goes back to 1; with no rows left it becomes -1. The check after it gives an
    // unselected list its first row.
    if (m_selPosition > (int)PositionTable::Rows().size())
        m_selPosition = PositionTable::Rows().empty() ? -1 : 1;
    if (m_selPosition == -1 && !PositionTable::Rows().empty()) m_selPosition = 1;
    if (m_hooks.listChanged) m_hooks.listChanged(kPositions);
    CleanUpStopOrders();
}

// Must run only after a good positions answer. With no rows, hasLong and hasShort stay false for
// each active contract and the records of both sides are collected, so a failed query taken for an
// empty list would give up brackets that are still needed. QueryAnswered stops such a reply before
// it gets here.
void CTradeListsModel::CleanUpStopOrders() {
    if (!TradeSession::IsLoggedIn()) return;
    std::vector<BracketRecord> records;
    for (const std::string& key : m_quotes.ActiveContracts()) {
        // A row matches by its code with the exchange or by its code alone. If rb2501 is held
        // short only, hasLong stays false and CancelRecords gets "rb2501s"; the brackets that buy
        // the short back are left alone.
        const std::string base = key.substr(0, key.find('.'));
        bool hasLong = false, hasShort = false;
        for (const PositionRecord& p : PositionTable::Rows()) {
            // A row of the day's closed lots (Amt 0) holds nothing.
            if (p.Amt <= 0) continue;
            if (p.ProdCode + "." + GetExchangeCode() != key && p.ProdCode != base) continue;
            (p.IsLong() ? hasLong : hasShort) = true;
        }
        // Brackets whose closing order sells belong to a long position, and the other way round;
        // they go once the position of their side is gone (filled closes, not accepted ones).
        if (!hasLong)
            for (auto& r : m_stops.CancelRecords(base + "s")) records.push_back(std::move(r));
        if (!hasShort)
            for (auto& r : m_stops.CancelRecords(base + "b")) records.push_back(std::move(r));
    }
    TrackCfg(m_cfg.TradeReqBracketsOrderSet(TradeSession::Account(), TradeSession::Token(), records,
                                            Handler(tzproto::Config_RspTradeRspBracketsOrderSet)));
}

OrderTemplate CTradeListsModel::PositionTemplate(int row) const {
    OrderTemplate t;
    const auto& rows = PositionTable::Rows();
    if (row < 1 || row > (int)rows.size()) return t;
    const PositionRecord& p = rows[row - 1];
    t.ProdCode = p.ProdCode;
    t.OffsetFlag = "1";
    // A close trades against the position: a long one is sold, a short one is bought.
    t.Bs = p.IsLong() ? "s" : "b";
    t.Amount = p.Amt;
    return t;
}

void CTradeListsModel::ClosePosition(int lots) {
    const auto& rows = PositionTable::Rows();
    if (m_tab != kPositions || m_selPosition < 1 || m_selPosition > (int)rows.size()) return;
    // Copied, not referenced, because a positions answer applied while the prompt waits would
    // replace the rows.
    const PositionRecord p = rows[m_selPosition - 1];
    const std::string bs = p.IsLong() ? "s" : "b";
    // -1 asks for the CanUse lots of the row, not for its whole Amt.
    const int n = lots == -1 ? p.CanUse : lots;
    TradeQuote q;
    if (!m_quotes.Find(p.ProdCode + "." + GetExchangeCode(), q)) return;
    // The close takes the best price of the other side. With a bid of 3500 and an ask of 3501 a
    // long position is sold at 3500 and a short one is bought back at 3501.
    const double price = bs == "b" ? q.ask1 : q.bid1;
    if (price <= 0 || n < 1) {
        // No opposite price (or nothing to close): never an order at price 0.
        m_prompt.Ask(price <= 0 ? L"当前无对手价，无法平仓" : L"没有可平仓的持仓", L"提示", 0);
        RefreshLists();
        return;
    }
    wchar_t priceText[64];
    std::swprintf(priceText, 64, L"%0.*f", q.decimals, price);
    const std::wstring text = W(q.nameUtf8) + L" , " + priceText +
                              FormatPrompt(L", %ls平,  %d手", bs == "s" ? L"卖" : L"买", n);
    if (!m_confirm.close || m_prompt.Ask(text, L"提示", 1) == IDOK)
        PlaceOrder(p.ProdCode, bs, n, price);
    RefreshLists();
}

void CTradeListsModel::ClosePart(int divisor) {
    const auto& rows = PositionTable::Rows();
    if (m_tab != kPositions || m_selPosition < 1 || m_selPosition > (int)rows.size()) return;
    // The part is reckoned from Amt, the lots held, whereas a full close uses CanUse. A part of 0
    // lots ends in ClosePosition's message instead of an order.
    ClosePosition(PartOfLots(rows[m_selPosition - 1].Amt, divisor));
}

void CTradeListsModel::PlaceOrder(const std::string& code, const std::string& bs, int lots,
                                  double price) {
    // The "1" is the same value that PositionTemplate puts into OffsetFlag. The answer comes back
    // through Apply, which asks for the lists once more unless the order was refused or the
    // session failed.
    Track(m_trade.Order(code, bs, "1", price, lots, Handler(tzproto::Msg_RspOrder)));
}

void CTradeListsModel::CancelSelectedOrder() {
    if (m_tab != kOrders || m_selOrder < 1 || m_selOrder > (int)m_orders.size()) return;
    const OrderRecord o = m_orders[m_selOrder - 1];
    // A cancel names the order by its number: a row without one cannot be cancelled.
    if (!IsOrderNumber(o.OrderNo)) {
        m_prompt.Ask(L"该委托没有委托号，无法撤单，请刷新委托列表后再试", L"提示", 0);
        return;
    }
    if (m_confirm.cancel) {
        const int c = CancellableLots(o);
        TradeQuote q;
        if (m_quotes.Find(o.ProdCode + "." + GetExchangeCode(), q)) {
            if (c == 0) {
                m_prompt.Ask(L"没有可撤单，无法撤单", L"提示", 0);
                return;
            }
            if (m_prompt.Ask(W(q.nameUtf8) + FormatPrompt(L", 可撤单有 %d手, 是否撤销", c), L"提示",
                             1) != IDOK)
                return;
        }
    }
    Track(m_trade.CancelOrder(o.ProdCode, o.OrderNo, Handler(tzproto::Msg_RspCancelOrder)));
    // This query may still show the order as it was before the cancel took effect; Apply asks for
    // the orders again once the cancel is answered.
    RefreshLists();
}

// Adds the order's line to the batch and sends its cancel. The callback is not Handler's, because
// the outcome belongs in the joint notice and not in one of its own. The caller has to track the
// serial and to close the line itself if nothing was sent.
uint64_t CTradeListsModel::SendCancel(const OrderRecord& order,
                                      const std::shared_ptr<CancelBatch>& batch) {
    // The callback remembers its line by index, which stays right even if the vector moves its
    // elements while growing.
    const size_t line = batch->lines.size();
    batch->lines.push_back({order.OrderNo, L"", false});
    std::weak_ptr<CTradeListsModel*> weak = m_alive;
    TradeUiPoster post = m_post;
    return m_trade.CancelOrder(
        order.ProdCode, order.OrderNo,
        [weak, post, batch, line](std::shared_ptr<tzproto::BaseMsg> answer) {
            // Only the outcome is worked out where the answer arrives. The batch is changed on the
            // UI thread alone, so it needs no lock.
            tzproto::TradeRspCancelOrder rsp;
            const TradeOutcome o =
                CancelOutcome(ReadTradeReply(answer, tzproto::Msg_RspCancelOrder, rsp));
            post([weak, batch, line, o] {
                auto self = weak.lock();
                if (!self) return;
                CTradeListsModel& m = **self;
                if (o.kind == TradeOutcome::Kind::Session && m.m_hooks.serviceError)
                    m.m_hooks.serviceError(o.code, o.text);
                // A session error has gone to serviceError already but must still fill its line,
                // or the batch would never be complete.
                batch->lines[line].outcome =
                    o.kind == TradeOutcome::Kind::Session ? L"撤单失败，" + o.text : o.text;
                batch->lines[line].answered = true;
                m.ReportBatch(*batch);
            });
        });
}

// Called after each answer and once after the sending, and returns early until every line is
// answered. With three cancels sent and two answered nothing is shown; the third answer brings one
// notice of three lines. The flag is set before the hook, so a call that comes in while the notice
// is up does not repeat it.
void CTradeListsModel::ReportBatch(CancelBatch& batch) {
    if (batch.reported) return;
    for (const auto& l : batch.lines)
        if (!l.answered) return;
    batch.reported = true;
    std::wstring text;
    for (const auto& l : batch.lines)
        text += AnsiToCString(l.orderNo).str() + L": " + l.outcome + L"\n";
    if (m_hooks.notice) m_hooks.notice(text);
    Track(m_trade.OrderQuery(100, 1, Handler(tzproto::Msg_RspOrderQuery)));
    if (m_hooks.fundsChanged) m_hooks.fundsChanged();
}

void CTradeListsModel::CancelAllOrders() {
    int total = 0;
    // A sum of lots, not of orders: two orders with 3 and 2 cancellable lots give 5.
    for (const OrderRecord& o : m_orders) total += CancellableLots(o);
    if (m_confirm.cancelAll) {
        const std::wstring head = FormatPrompt(L"可撤单共有%d手, ", total);
        const bool any = !m_orders.empty() && total > 0;
        if (m_prompt.Ask(any ? head + L"是否要全部撤单！" : std::wstring(L"现在无任何可撤单！"),
                         L"提示", 1) != IDOK)
            return;
    }
    auto batch = std::make_shared<CancelBatch>();
    // All lines exist before the first answer can be counted.
    std::vector<OrderRecord> targets;
    for (const OrderRecord& o : m_orders)
        if (IsCancellable(o)) targets.push_back(o);
    batch->lines.reserve(targets.size());
    for (const OrderRecord& o : targets) {
        if (!IsOrderNumber(o.OrderNo)) {
            // Never a cancel of no number: the row is reported, nothing is sent for it.
            batch->lines.push_back({o.OrderNo, L"该委托没有委托号，无法撤单", true});
            continue;
        }
        const uint64_t serial = SendCancel(o, batch);
        // No answer is awaited for a request that was not sent, so its line is closed here to let
        // the batch finish. SendCancel has just added that line, which makes it the last one.
        if (serial == ITradeSource::kNoRequest) {
            batch->lines.back().outcome = L"撤单未发出";
            batch->lines.back().answered = true;
        }
        Track(serial);
    }
    // Lines that were never sent are reported as well, also when no cancel went out.
    if (!batch->lines.empty()) ReportBatch(*batch);
}
