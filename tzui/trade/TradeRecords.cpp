/*
 * Turns the trade client's protobuf rows into display records, answers how many lots of an order
 * can be withdrawn, and holds the one position table. The From functions copy fields and replace
 * codes with GBK texts; the cancel checks then compare those texts, so conversion has to come
 * first. The table lives in a function-local static that Replace overwrites whole and
 * CalculateCanUse sums.
 */
#include "TradeRecords.h"

#include <cmath>
#include <cstdlib>

#include <tzbase/CodePage.h>

#include "TradeTexts.h"

namespace {

std::string Gbk(const char* utf8) {
    return tzbase::Utf8ToGbkBytes(utf8);
}

// The fallback is the caller's, since orders show "-" and deals "未知" for a flag outside 0 to 2.
std::string OffsetText(const std::string& flag, const char* other) {
    if (flag == "0") return Gbk("开仓");
    if (flag == "1") return Gbk("平仓");
    if (flag == "2") return Gbk("强平");
    return Gbk(other);
}

std::vector<PositionRecord>& Table() {
    static std::vector<PositionRecord> rows;
    return rows;
}

}  // namespace

PositionRecord PositionRecord::From(const tzproto::TradeRspPositionSplitQuery_RspPositionQuery& r) {
    PositionRecord p;
    p.ProdCode = r.prodcode();
    p.LongOrShort = r.longorshort();
    p.Amt = (int32_t)r.amt();
    p.CanUse = (int32_t)r.canuse();
    p.DayOpen = (int32_t)r.dayopen();
    p.DayCov = (int32_t)r.daycov();
    p.OpenPrice = r.openprice();
    p.PosiPrice = r.posiprice();
    p.Margin = r.margin();
    p.LastSettlePrice = r.lastsettleprice();
    return p;
}

OrderRecord OrderRecord::From(const tzproto::TradeRspOrderQuery_RspOrderQuery& r) {
    OrderRecord o;
    o.OrderNo = r.orderno();
    o.EntrDate = r.entrdate();
    o.EntrTime = r.entrtime();
    o.ProdCode = r.prodcode();
    o.EntrAmt = (int32_t)r.entramt();
    o.EntrPrice = r.entrprice();
    o.UnmatchAmt = (int32_t)r.unmatchamt();
    o.Bs = r.bs();
    o.OffsetFlag = OffsetText(r.offsetflag(), "-");
    o.EntrStat = OrderStatusText(r.entrstat());
    o.CancelTime = r.canceltime().empty() ? "-" : r.canceltime();
    o.LocalOrderNo = r.localorderno();
    // Tests presence, not content: an exchange type sent as an empty text stays empty, unlike the
    // cancel time above.
    o.ExchType = r.has_exchtype() ? r.exchtype() : "-";
    return o;
}

DealRecord DealRecord::From(const tzproto::TradeRspMatchQuery_RspMatchQuery& r) {
    DealRecord d;
    d.ExchDate = r.exchdate();
    d.ExchTime = r.exchtime();
    d.MatchNo = r.matchno();
    d.OrderNo = r.orderno();
    d.ProdCode = r.prodcode();
    d.MatchPrice = r.matchprice();
    d.MatchAmount = (int32_t)r.matchamount();
    d.Bs = r.bs();
    d.OffsetFlag = OffsetText(r.offsetflag(), "未知");
    d.DeliFlag = r.deliflag();
    d.ExchBal = r.exchbal();
    d.ExchFare = r.exchfare();
    d.Margin = r.margin();
    d.LocalOrderNo = r.localorderno();
    d.ExchType = r.has_exchtype() ? r.exchtype() : "-";
    return d;
}

int32_t CancellableLots(const OrderRecord& order) {
    // The texts are matched byte for byte, so these literals must equal what OrderStatusText
    // yields; a changed wording there would make the order count as 0 lots.
    if (order.EntrStat == Gbk("正在申报") || order.EntrStat == Gbk("已报入")) return order.EntrAmt;
    if (order.EntrStat == Gbk("部分成交")) return order.UnmatchAmt;
    return 0;
}

// Must name the same statuses as CancellableLots, or the two would disagree about an order.
bool IsCancellable(const OrderRecord& order) {
    return order.EntrStat == Gbk("已报入") || order.EntrStat == Gbk("部分成交") ||
           order.EntrStat == Gbk("正在申报");
}

std::string FormatTradeTime(const std::string& hhmmss) {
    // Read as one number, which makes the leading zero optional: "93005" gives 9, 30 and 5, hence
    // "09:30:05". An empty text gives "00:00:00".
    const long t = std::atol(hhmmss.c_str());
    char text[32];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", t / 10000, (t / 100) % 100, t % 100);
    return text;
}

int32_t PartOfLots(int32_t lots, int divisor) {
    const double x = divisor == 2 ? lots * 0.5 : lots / (double)divisor;
    const double t = std::trunc(x);
    // A whole quotient is kept; otherwise adding 1 before the cast rounds up: 5/3 is 1.667,
    // truncated 1, so 2.667 becomes 2. The divisor must not be 0.
    return std::fabs(t - x) <= 1e-7 ? (int32_t)t : (int32_t)(x + 1);
}

const std::vector<PositionRecord>& PositionTable::Rows() {
    return Table();
}

// Rows() hands out the table itself, so references to its elements do not survive this call.
void PositionTable::Replace(std::vector<PositionRecord> rows) {
    Table() = std::move(rows);
}

int PositionTable::CalculateCanUse(const std::string& contract, const std::string& side) {
    int sum = 0;
    for (const PositionRecord& p : Table())
        if (p.ProdCode == contract && p.LongOrShort == side) sum += p.CanUse;
    return sum;
}
