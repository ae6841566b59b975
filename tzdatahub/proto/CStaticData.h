#pragma once

#include <cstdint>
#include <string>

namespace tzproto {
class InstrumentInfo;
class StaticCode;
class TradeTime;
}  // namespace tzproto

// What receivers take from the static data of an exchange and its instruments.
class CStaticData {
public:
    // The instrument's id throughout the system: InstrumentID, a full stop and the ExchangeID.
    static std::string InstrumentKey(const tzproto::StaticCode& code,
                                     const tzproto::InstrumentInfo& instrument);

    // Previous prices of 4294967295 or more stand for no price.
    static bool IsNoPrice(double price);

    // The instrument's own trading periods: from the first detail record present, in the order
    // Sgeinfo, ctpinfo, intgoldinfo; null when it has none.
    static const tzproto::TradeTime* InstrumentTradeTime(const tzproto::InstrumentInfo& instrument);

    // The decimals of the instrument's prices (PriceDecimalBitNum) from the first detail record
    // present, in the order Sgeinfo, ctpinfo, intgoldinfo; -1 when that record does not give them.
    static int PriceDecimals(const tzproto::InstrumentInfo& instrument);

    // Contract size for the average price: Sgeinfo's for "SGE", ctpinfo's for "SHFE", "DCE" and
    // "CZCE", 1 for every other exchange. 0 when the record it needs is absent.
    static int64_t TradingUnit(const tzproto::InstrumentInfo& instrument,
                               const std::string& exchangeId);

    // Turnover divided by (volume x trading unit); false (no value) when the divisor is 0.
    static bool AveragePrice(double amount, int64_t volume, int64_t tradingUnit, double* price);
};
