// The display records of the position, order and deal lists, the order template handed between
// the lists, the order board and the trading window, and the process-wide position table.
// Byte strings are as the trade server sends them; texts made here are GBK.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TradeMoney.h"
#include "trade.pb.h"

struct PositionRecord {
    std::string ProdCode;
    std::string LongOrShort;  // "long" for a long position, anything else is short
    int32_t Amt = 0;
    int32_t CanUse = 0;
    int32_t DayOpen = 0;
    int32_t DayCov = 0;
    double OpenPrice = 0;
    double PosiPrice = 0;
    double Margin = 0;
    double LastSettlePrice = 0;

    bool IsLong() const { return LongOrShort == "long"; }
    static PositionRecord From(const tzproto::TradeRspPositionSplitQuery_RspPositionQuery& r);
};

struct OrderRecord {
    std::string OrderNo, EntrDate, EntrTime, ProdCode;
    int32_t EntrAmt = 0;
    double EntrPrice = 0;
    int32_t UnmatchAmt = 0;
    std::string Bs;
    std::string OffsetFlag;  // "开仓", "平仓", "强平" or "-"
    std::string EntrStat;    // the status text
    std::string CancelTime;  // "-" when empty
    std::string LocalOrderNo;
    std::string ExchType;  // "-" when absent

    static OrderRecord From(const tzproto::TradeRspOrderQuery_RspOrderQuery& r);
};

struct DealRecord {
    std::string ExchDate, ExchTime, MatchNo, OrderNo, ProdCode;
    double MatchPrice = 0;
    int32_t MatchAmount = 0;
    std::string Bs;
    std::string OffsetFlag;  // "开仓", "平仓", "强平" or "未知"
    std::string DeliFlag;
    double ExchBal = 0, ExchFare = 0, Margin = 0;
    std::string LocalOrderNo;
    std::string ExchType;

    static DealRecord From(const tzproto::TradeRspMatchQuery_RspMatchQuery& r);
};

// An order to pre-fill or a position that was closed.
struct OrderTemplate {
    std::string ProdCode;
    std::string Extra;
    std::string Bs;          // "b", "s" or empty
    std::string OffsetFlag;  // "1" for a close
    double Price = 0;
    int32_t Amount = 0;
};

// The lots of an order that can still be cancelled: all of them while it is being entered or
// entered, the unmatched ones when partly filled, none otherwise.
int32_t CancellableLots(const OrderRecord& order);
// Whether the order is one that "cancel all" withdraws.
bool IsCancellable(const OrderRecord& order);
// hhmmss (leading zero optional; read up to the first non-digit) -> "hh:mm:ss".
std::string FormatTradeTime(const std::string& hhmmss);
// Half or third of a position, any fraction rounded up: 5/2 -> 3, 4/2 -> 2, 5/3 -> 2.
int32_t PartOfLots(int32_t lots, int divisor);

// The positions last delivered, shared by the lists, the order board and the trading window.
// UI thread only.
class PositionTable {
public:
    static const std::vector<PositionRecord>& Rows();
    static void Replace(std::vector<PositionRecord> rows);
    // Sum of CanUse over the rows of the contract and direction text.
    static int CalculateCanUse(const std::string& contract, const std::string& side);
};
