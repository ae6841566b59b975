/*
 * Simulates one trading account in memory, with prices and time handed in by the caller. Place
 * checks an order, reserves money for an opening one and runs MatchPending, which passes orders
 * whose limit is met to Fill; Fill books the deal, the fee, the cash and the position. Balances
 * other than cash and the day's fees are not stored but worked out by Funds from orders and
 * positions. Requests return 0 or a failure code, with a text either way.
 */
#include "SimTradeAccount.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "SimTradeCrypto.h"

namespace {
// Pads the counter to six digits: prefix "L", date "20300102" and 7 give "L20300102000007". Larger
// counters simply take more digits.
std::string Numbered(const char* prefix, const std::string& date, uint64_t n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%s%06llu", prefix, date.c_str(),
                  static_cast<unsigned long long>(n));
    return buf;
}
std::string ExchTypeOf(const std::string& bs, const std::string& offset) {
    bool buy = bs == "b";
    if (offset == "0") return buy ? "4041" : "4042";
    return buy ? "4044" : "4043";
}
}  // namespace

SimTradeAccount::SimTradeAccount(std::string account, const std::string& password, double cash,
                                 PriceFn units)
    : m_account(std::move(account)),
      m_units(std::move(units)),
      m_exchPwd(SimTradeCrypto::Md5Hex(password)),
      m_fundPwd(SimTradeCrypto::Md5Hex(password)),
      m_cash(cash) {}

double SimTradeAccount::Multiplier(const std::string& prodCode) const {
    const double units = m_units ? m_units(prodCode) : 0;
    return units > 0 ? units : 1;  // a product the market does not list: per unit traded
}

int64_t SimTradeAccount::ChangeExchPwd(const std::string& oldMd5, const std::string& newMd5,
                                       std::string* text) {
    // Digests are compared as text, and the new one is stored exactly as given.
    if (oldMd5 != m_exchPwd) {
        *text = "原交易密码错误";
        return 2001;
    }
    m_exchPwd = newMd5;
    *text = "交易密码修改成功";
    return 0;
}

int64_t SimTradeAccount::ChangeFundPwd(const std::string& oldMd5, const std::string& newMd5,
                                       std::string* text) {
    if (oldMd5 != m_fundPwd) {
        *text = "原资金密码错误";
        return 2002;
    }
    m_fundPwd = newMd5;
    *text = "资金密码修改成功";
    return 0;
}

double SimTradeAccount::FloatingOf(const PriceFn& prices) const {
    double f = 0;
    for (const auto& [key, p] : m_positions) {
        if (p.amount == 0) continue;
        // The key is (product, long side). A position without a current price counts as 0 in the
        // sum.
        double last = prices(key.first);
        if (last <= 0) continue;
        // Two long lots opened at 100 with last 103 and multiplier 10 give 3 * 10 * 2 = 60; the
        // same lots short give -60.
        double diff = key.second ? last - p.openPrice : p.openPrice - last;
        f += diff * Multiplier(key.first) * static_cast<double>(p.amount);
    }
    return f;
}

SimTradeAccount::FundsView SimTradeAccount::Funds(const PriceFn& prices) const {
    FundsView v;
    v.bal = m_cash;
    for (const auto& o : m_orders) v.frozen += o.frozen;
    for (const auto& [key, p] : m_positions) v.posiMargin += p.margin;
    v.floating = FloatingOf(prices);
    v.fare = m_dayFare;
    // A floating loss lowers the usable money, a floating profit does not raise it. With balance
    // 1000, margin 200 and frozen 100, a floating -50 leaves 650 and +50 leaves 700.
    v.canUse = v.bal - v.posiMargin - v.frozen + std::min(0.0, v.floating);
    v.canGet = std::max(0.0, v.canUse);
    return v;
}

void SimTradeAccount::Snapshot(const PriceFn& prices, const Stamp& now) {
    // A later snapshot on the same date replaces the earlier one.
    m_days[now.date] = Funds(prices);
}

int64_t SimTradeAccount::CanClose(const std::string& prodCode, bool longSide) const {
    auto it = m_positions.find({prodCode, longSide});
    int64_t held = it == m_positions.end() ? 0 : it->second.amount;
    // Closing orders still waiting hold their lots.
    for (const auto& o : m_orders) {
        // A sell closes the long side and a buy the short side, hence the comparison of "s" with
        // longSide.
        if (o.unmatched > 0 && o.offsetFlag == "1" && o.prodCode == prodCode &&
            (o.bs == "s") == longSide && (o.stat == "o" || o.stat == "p"))
            held -= o.unmatched;
    }
    return held;
}

int64_t SimTradeAccount::Place(const std::string& prodCode, const std::string& bs,
                               const std::string& offset, double price, int64_t amount,
                               const PriceFn& prices, const Stamp& now, std::string* localOrderNo,
                               std::string* text) {
    if (bs != "b" && bs != "s") {
        *text = "买卖方向无效";
        return 3001;
    }
    if (offset != "0" && offset != "1") {
        *text = "开平标志无效";
        return 3002;
    }
    // Written as a negation so that a NaN price is refused too.
    if (amount <= 0 || !(price > 0) || !std::isfinite(price)) {
        *text = "委托价格或数量无效";
        return 3003;
    }
    double last = prices(prodCode);
    if (last <= 0) {
        *text = "合约不存在";
        return 3004;
    }
    double mult = Multiplier(prodCode);
    OrderRec o;
    o.prodCode = prodCode;
    o.bs = bs;
    o.offsetFlag = offset;
    o.price = price;
    o.amount = amount;
    o.unmatched = amount;
    o.date = now.date;
    o.time = now.time;
    o.exchType = ExchTypeOf(bs, offset);
    if (offset == "0") {
        // Margin and fee are reserved at the limit price; the amount stays frozen until Fill or
        // Cancel clears it.
        double need = price * mult * static_cast<double>(amount) * (kMarginRate + kFareRate);
        if (need > Funds(prices).canUse) {
            *text = "可用资金不足";
            return 3005;
        }
        o.frozen = need;
    } else if (CanClose(prodCode, bs == "s") < amount) {
        *text = "可平仓数量不足";
        return 3006;
    }
    // Both numbers share one counter value and differ only by the "L".
    uint64_t n = m_nextOrder++;
    o.orderNo = Numbered("", now.date, n);
    o.localOrderNo = Numbered("L", now.date, n);
    o.stat = "o";
    m_orders.push_back(o);
    *localOrderNo = o.localOrderNo;
    *text = "委托成功";
    // The order must be in m_orders by now, since matching walks that list. The result is 0
    // whether the order fills at once or stays waiting.
    MatchPending(prices, now);
    return 0;
}

int64_t SimTradeAccount::Cancel(const std::string& prodCode, const std::string& orderNo,
                                const Stamp& now, std::string* text) {
    for (auto& o : m_orders) {
        if (o.orderNo != orderNo && o.localOrderNo != orderNo) continue;
        // A matching number under another product ends the search and is reported as not found; an
        // empty product code skips this check.
        if (!prodCode.empty() && o.prodCode != prodCode) break;
        if (o.stat != "o" && o.stat != "p") {
            *text = "委托已成交或已撤销";
            return 4002;
        }
        // Either new state takes the order out of MatchPending and CanClose, although unmatched
        // keeps its value.
        o.stat = o.stat == "p" ? "3" : "d";
        o.cancelTime = now.time;
        // Funds adds up frozen over all orders whatever their state, so the reserve must be
        // cleared here.
        o.frozen = 0;
        *text = "撤单成功";
        return 0;
    }
    *text = "委托不存在";
    return 4001;
}

void SimTradeAccount::MatchPending(const PriceFn& prices, const Stamp& now) {
    for (auto& o : m_orders) {
        if (o.unmatched <= 0 || (o.stat != "o" && o.stat != "p")) continue;
        double last = prices(o.prodCode);
        if (last <= 0) continue;
        // With last at 100, a buy limited to 101 and a sell limited to 99 both cross, and both
        // fill at 100 rather than at their limit.
        bool crosses = o.bs == "b" ? o.price >= last : o.price <= last;
        if (crosses) Fill(o, last, now);
    }
}

void SimTradeAccount::Fill(OrderRec& o, double price, const Stamp& now) {
    // The first fill on a new date restarts the day's fees.
    if (m_fareDate != now.date) {
        m_fareDate = now.date;
        m_dayFare = 0;
    }
    double mult = Multiplier(o.prodCode);
    int64_t lots = o.unmatched;
    double value = price * mult * static_cast<double>(lots);
    double fare = value * kFareRate;
    MatchRec m;
    m.date = now.date;
    m.time = now.time;
    m.matchNo = Numbered("M", now.date, m_nextMatch++);
    m.orderNo = o.orderNo;
    m.localOrderNo = o.localOrderNo;
    m.prodCode = o.prodCode;
    m.bs = o.bs;
    m.offsetFlag = o.offsetFlag;
    m.exchType = o.exchType;
    m.price = price;
    m.amount = lots;
    m.exchBal = value;
    m.fare = fare;
    m_cash -= fare;
    m_dayFare += fare;
    if (o.offsetFlag == "0") {
        Position& p = m_positions[{o.prodCode, o.bs == "b"}];
        // Averages the open price by lots: 2 lots at 100 plus 1 at 103 give 303 / 3 = 101. The
        // total is taken before p.amount grows.
        double total =
            p.openPrice * static_cast<double>(p.amount) + price * static_cast<double>(lots);
        p.amount += lots;
        p.dayOpen += lots;
        p.openPrice = total / static_cast<double>(p.amount);
        m.margin = value * kMarginRate;
        p.margin += m.margin;
    } else {
        bool longSide = o.bs == "s";
        Position& p = m_positions[{o.prodCode, longSide}];
        // Profit and margin are booked for no more lots than the position holds.
        int64_t closed = std::min(lots, p.amount);
        double diff = longSide ? price - p.openPrice : p.openPrice - price;
        m_cash += diff * mult * static_cast<double>(closed);
        // Releases margin in proportion: closing 1 of 3 lots that hold 300 frees 100. This must
        // come before p.amount shrinks.
        double released =
            p.amount > 0 ? p.margin * static_cast<double>(closed) / static_cast<double>(p.amount)
                         : 0;
        p.margin -= released;
        p.amount -= closed;
        p.dayCov += closed;
        // Clears any rounding remainder, so that an empty position ties up no margin.
        if (p.amount == 0) {
            p.margin = 0;
            p.openPrice = 0;
        }
        m.margin = released;
    }
    o.unmatched = 0;
    o.frozen = 0;
    o.stat = "c";
    m_matches.push_back(m);
}

int64_t SimTradeAccount::Transfer(const std::string& accessWay, double amount,
                                  const std::string& exchMd5, const std::string& fundMd5,
                                  const PriceFn& prices, const Stamp& now, std::string* text) {
    // Both passwords must match, for deposits as well as withdrawals, before anything else is
    // looked at.
    if (exchMd5 != m_exchPwd || fundMd5 != m_fundPwd) {
        *text = "交易密码或资金密码错误";
        return 5001;
    }
    if (!(amount > 0) || !std::isfinite(amount)) {
        *text = "转账金额无效";
        return 5002;
    }
    if (accessWay == "1") {
        m_cash += amount;
    } else if (accessWay == "2") {
        // canGet already leaves out margin, frozen money and floating losses, so a withdrawal
        // cannot draw on them.
        if (amount > Funds(prices).canGet) {
            *text = "可取资金不足";
            return 5003;
        }
        m_cash -= amount;
    } else {
        *text = "转账方向无效";
        return 5004;
    }
    // Reached only after the cash has moved, so refused transfers leave no record and use up no
    // serial number.
    TransferRec t;
    t.date = now.date;
    t.serialNo = Numbered("T", now.date, m_nextTransfer++);
    t.accessWay = accessWay;
    t.amount = amount;
    m_transfers.push_back(t);
    *text = "转账成功";
    return 0;
}
