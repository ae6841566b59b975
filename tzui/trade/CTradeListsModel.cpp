#include "CTradeListsModel.h"

#include <algorithm>

#include <tzbase/CodePage.h>
#include <tzbase/WinTypes.h>

#include "TradeTexts.h"

#ifndef IDOK
#define IDOK 1
#endif

namespace {

// One answer read on the delivery thread, applied on the UI thread.
struct Delivery {
    int msgId = 0;
    TradeReply reply;
    std::vector<PositionRecord> positions;
    std::vector<OrderRecord> orders;
    std::vector<DealRecord> deals;
};

Delivery Read(const std::shared_ptr<tzproto::BaseMsg>& answer) {
    Delivery d;
    d.msgId = AnswerMsgId(answer);
    switch (d.msgId) {
        case tzproto::Msg_RspOrder: {
            tzproto::TradeRspOrder rsp;
            d.reply = ReadTradeReply(answer, d.msgId, rsp);
            break;
        }
        case tzproto::Msg_RspCancelOrder: {
            tzproto::TradeRspCancelOrder rsp;
            d.reply = ReadTradeReply(answer, d.msgId, rsp);
            break;
        }
        case tzproto::Msg_RspOrderQuery: {
            tzproto::TradeRspOrderQuery rsp;
            d.reply = ReadTradeReply(answer, d.msgId, rsp);
            if (d.reply.ok())
                for (const auto& r : rsp.orderquery()) d.orders.push_back(OrderRecord::From(r));
            break;
        }
        case tzproto::Msg_RspMatchQuery: {
            tzproto::TradeRspMatchQuery rsp;
            d.reply = ReadTradeReply(answer, d.msgId, rsp);
            if (d.reply.ok())
                for (const auto& r : rsp.matchquery()) d.deals.push_back(DealRecord::From(r));
            break;
        }
        case tzproto::Msg_RspPositionSplitQuery: {
            tzproto::TradeRspPositionSplitQuery rsp;
            d.reply = ReadTradeReply(answer, d.msgId, rsp);
            if (d.reply.ok())
                for (const auto& r : rsp.positionquery())
                    d.positions.push_back(PositionRecord::From(r));
            break;
        }
        case tzproto::Config_RspTradeRspBracketsOrderSet: {
            tzproto::TradeRspBracketsOrderSet rsp;
            d.reply = ReadConfigReply(answer, d.msgId, rsp);
            break;
        }
        default:
            // Without a message id only the head can tell what happened.
            if (answer && answer->head().has_error() && answer->head().error().code() != 0) {
                d.reply.status = TradeReply::Status::HeadError;
                d.reply.code = answer->head().error().code();
                d.reply.message = answer->head().error().message();
            }
            break;
    }
    return d;
}

std::wstring W(const std::string& utf8) {
    return tzbase::Utf8ToWide(utf8);
}

std::wstring Format(const wchar_t* format, ...) {
    wchar_t text[512];
    va_list args;
    va_start(args, format);
    std::vswprintf(text, sizeof text / sizeof text[0], format, args);
    va_end(args);
    return text;
}

}  // namespace

struct CTradeListsModel::CancelBatch {
    struct Line {
        std::string orderNo;
        std::wstring outcome;
        bool answered = false;
    };
    std::vector<Line> lines;
};

CTradeListsModel::CTradeListsModel(ITradeService& trade, ITradeConfigService& cfg,
                                   ITradeQuotes& quotes, ITradePrompt& prompt, CStopOrders& stops,
                                   TradeUiPoster post, Hooks hooks)
    : m_trade(trade),
      m_cfg(cfg),
      m_quotes(quotes),
      m_prompt(prompt),
      m_stops(stops),
      m_post(std::move(post)),
      m_hooks(std::move(hooks)),
      m_alive(std::make_shared<CTradeListsModel*>(this)) {}

CTradeListsModel::~CTradeListsModel() {
    for (uint64_t serial : m_pendingCfg) m_cfg.DelCallback(serial);
    for (uint64_t serial : m_pendingTrade) m_trade.DelCallback(serial);
}

void CTradeListsModel::Track(uint64_t serial) {
    if (serial != ITradeService::kNoRequest && serial != 0) m_pendingTrade.push_back(serial);
}

void CTradeListsModel::TrackCfg(uint64_t serial) {
    if (serial != ITradeConfigService::kNoRequest) m_pendingCfg.push_back(serial);
}

MsgCallback CTradeListsModel::Handler() {
    std::weak_ptr<CTradeListsModel*> weak = m_alive;
    TradeUiPoster post = m_post;
    return [weak, post](std::shared_ptr<tzproto::BaseMsg> answer) {
        auto delivery = std::make_shared<Delivery>(Read(answer));
        post([weak, delivery] {
            auto self = weak.lock();
            if (!self) return;
            CTradeListsModel& m = **self;
            const TradeReply& r = delivery->reply;
            if (r.status == TradeReply::Status::HeadError) {
                if (m.m_hooks.serviceError) m.m_hooks.serviceError(r.code, W(r.message));
                return;
            }
            switch (delivery->msgId) {
                case tzproto::Msg_RspOrderQuery:
                    if (!r.ok()) return m.ReportError(r, L"委托查询失败，");
                    // An empty day's orders keeps the rows shown.
                    if (delivery->orders.empty()) return;
                    m.m_orders = std::move(delivery->orders);
                    if (m.m_hooks.listChanged) m.m_hooks.listChanged(kOrders);
                    return;
                case tzproto::Msg_RspMatchQuery:
                    if (!r.ok()) return m.ReportError(r, L"成交查询失败，");
                    m.m_deals = std::move(delivery->deals);
                    if (m.m_hooks.listChanged) m.m_hooks.listChanged(kDeals);
                    if (m.m_hooks.fundsChanged) m.m_hooks.fundsChanged();
                    return;
                case tzproto::Msg_RspPositionSplitQuery:
                    if (!r.ok()) return m.ReportError(r, L"持仓查询失败，");
                    return m.ApplyPositions(std::move(delivery->positions));
                case tzproto::Msg_RspOrder:
                    if (!r.ok()) return m.ReportError(r, L"委托下单失败，");
                    if (m.m_hooks.notice) m.m_hooks.notice(L"委托下单成功!");
                    m.RefreshLists();
                    if (m.m_hooks.fundsChanged) m.m_hooks.fundsChanged();
                    return;
                case tzproto::Msg_RspCancelOrder:
                    if (r.status == TradeReply::Status::Unreadable)
                        m.ReportError(r, L"撤单失败，");
                    else if (m.m_hooks.notice)
                        m.m_hooks.notice(W(r.message));
                    m.Track(m.m_trade.OrderQuery(100, 1, m.Handler()));
                    if (m.m_hooks.fundsChanged) m.m_hooks.fundsChanged();
                    return;
                case tzproto::Config_RspTradeRspBracketsOrderSet:
                    if (m.m_hooks.stopOrdersChanged) m.m_hooks.stopOrdersChanged();
                    return;
                default:
                    return;
            }
        });
    };
}

void CTradeListsModel::ReportError(const TradeReply& reply, const wchar_t* what) {
    if (!m_hooks.notice) return;
    if (reply.status == TradeReply::Status::Unreadable)
        m_hooks.notice(std::wstring(what) + L"应答无法读取");
    else
        m_hooks.notice(std::wstring(what) + W(reply.message));
}

void CTradeListsModel::RefreshLists() {
    Track(m_trade.MatchQuery(100, 1, Handler()));
    Track(m_trade.OrderQuery(100, 1, Handler()));
    Track(m_trade.PositionQuery(Handler()));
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
    if (m_selPosition > (int)PositionTable::Rows().size())
        m_selPosition = PositionTable::Rows().empty() ? -1 : 1;
    if (m_selPosition == -1 && !PositionTable::Rows().empty()) m_selPosition = 1;
    if (m_hooks.listChanged) m_hooks.listChanged(kPositions);
    CleanUpStopOrders();
}

void CTradeListsModel::CleanUpStopOrders() {
    if (!TradeSession::IsLoggedIn()) return;
    std::vector<BracketRecord> records;
    for (const std::string& key : m_quotes.ActiveContracts()) {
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
                                            Handler()));
}

OrderTemplate CTradeListsModel::PositionTemplate(int row) const {
    OrderTemplate t;
    const auto& rows = PositionTable::Rows();
    if (row < 1 || row > (int)rows.size()) return t;
    const PositionRecord& p = rows[row - 1];
    t.ProdCode = p.ProdCode;
    t.OffsetFlag = "1";
    t.Bs = p.IsLong() ? "s" : "b";
    t.Amount = p.Amt;
    return t;
}

void CTradeListsModel::ClosePosition(int lots) {
    const auto& rows = PositionTable::Rows();
    if (m_tab != kPositions || m_selPosition < 1 || m_selPosition > (int)rows.size()) return;
    const PositionRecord p = rows[m_selPosition - 1];
    const std::string bs = p.IsLong() ? "s" : "b";
    const int n = lots == -1 ? p.CanUse : lots;
    TradeQuote q;
    if (!m_quotes.Find(p.ProdCode + "." + GetExchangeCode(), q)) return;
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
                              Format(L", %ls平,  %d手", bs == "s" ? L"卖" : L"买", n);
    if (!m_confirm.close || m_prompt.Ask(text, L"提示", 1) == IDOK)
        PlaceOrder(p.ProdCode, bs, n, price);
    RefreshLists();
}

void CTradeListsModel::ClosePart(int divisor) {
    const auto& rows = PositionTable::Rows();
    if (m_tab != kPositions || m_selPosition < 1 || m_selPosition > (int)rows.size()) return;
    ClosePosition(PartOfLots(rows[m_selPosition - 1].Amt, divisor));
}

void CTradeListsModel::PlaceOrder(const std::string& code, const std::string& bs, int lots,
                                  double price) {
    Track(m_trade.Order(code, bs, "1", price, lots, Handler()));
}

void CTradeListsModel::CancelSelectedOrder() {
    if (m_tab != kOrders || m_selOrder < 1 || m_selOrder > (int)m_orders.size()) return;
    const OrderRecord o = m_orders[m_selOrder - 1];
    if (m_confirm.cancel) {
        const int c = CancellableLots(o);
        TradeQuote q;
        if (m_quotes.Find(o.ProdCode + "." + GetExchangeCode(), q)) {
            if (c == 0) {
                m_prompt.Ask(L"没有可撤单，无法撤单", L"提示", 0);
                return;
            }
            if (m_prompt.Ask(W(q.nameUtf8) + Format(L", 可撤单有 %d手, 是否撤销", c), L"提示", 1) !=
                IDOK)
                return;
        }
    }
    Track(m_trade.CancelOrder(o.ProdCode, o.OrderNo, Handler()));
    RefreshLists();
}

uint64_t CTradeListsModel::SendCancel(const OrderRecord& order,
                                      const std::shared_ptr<CancelBatch>& batch) {
    const size_t line = batch->lines.size();
    batch->lines.push_back({order.OrderNo, L"", false});
    std::weak_ptr<CTradeListsModel*> weak = m_alive;
    TradeUiPoster post = m_post;
    return m_trade.CancelOrder(
        order.ProdCode, order.OrderNo,
        [weak, post, batch, line](std::shared_ptr<tzproto::BaseMsg> answer) {
            tzproto::TradeRspCancelOrder rsp;
            TradeReply r = ReadTradeReply(answer, tzproto::Msg_RspCancelOrder, rsp);
            post([weak, batch, line, r] {
                auto self = weak.lock();
                if (!self) return;
                CTradeListsModel& m = **self;
                std::wstring outcome;
                switch (r.status) {
                    case TradeReply::Status::Ok:
                        outcome = r.message.empty() ? L"撤单成功" : W(r.message);
                        break;
                    case TradeReply::Status::Refused:
                    case TradeReply::Status::HeadError:
                        outcome = L"撤单失败，" + W(r.message);
                        break;
                    case TradeReply::Status::Unreadable:
                        outcome = L"撤单失败，应答无法读取";
                        break;
                }
                batch->lines[line].outcome = outcome;
                batch->lines[line].answered = true;
                for (const auto& l : batch->lines)
                    if (!l.answered) return;
                std::wstring text;
                for (const auto& l : batch->lines)
                    text += AnsiToCString(l.orderNo).str() + L": " + l.outcome + L"\n";
                if (m.m_hooks.notice) m.m_hooks.notice(text);
                m.Track(m.m_trade.OrderQuery(100, 1, m.Handler()));
                if (m.m_hooks.fundsChanged) m.m_hooks.fundsChanged();
            });
        });
}

void CTradeListsModel::CancelAllOrders() {
    int total = 0;
    for (const OrderRecord& o : m_orders) total += CancellableLots(o);
    if (m_confirm.cancelAll) {
        const std::wstring head = Format(L"可撤单共有%d手, ", total);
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
        const uint64_t serial = SendCancel(o, batch);
        if (serial == ITradeService::kNoRequest) {
            batch->lines.back().outcome = L"撤单未发出";
            batch->lines.back().answered = true;
        }
        Track(serial);
    }
}
