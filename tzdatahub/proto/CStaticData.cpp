/*
 * Takes single facts out of an exchange's static data: an instrument's key, price decimals,
 * trading periods and contract size. Details sit in optional sub-records; for decimals and periods
 * the first one present decides, for the contract size the exchange id does. TradingUnit feeds
 * AveragePrice, which refuses a unit of 0. No state is kept between calls.
 */
#include "CStaticData.h"

#include "static.pb.h"

std::string CStaticData::InstrumentKey(const tzproto::StaticCode& code,
                                       const tzproto::InstrumentInfo& instrument) {
    return instrument.instrumentid() + "." + code.exchangeid();
}

bool CStaticData::IsNoPrice(double price) {
    // The negated comparison makes NaN count as no price too; price >= 4294967295.0 would let it
    // through.
    return !(price < 4294967295.0);
}

int CStaticData::PriceDecimals(const tzproto::InstrumentInfo& instrument) {
    // A record that is present but lacks the field ends the search with -1; later records are not
    // consulted.
    if (instrument.has_sgeinfo())
        return instrument.sgeinfo().has_pricedecimalbitnum()
                   ? instrument.sgeinfo().pricedecimalbitnum()
                   : -1;
    if (instrument.has_ctpinfo())
        return instrument.ctpinfo().has_pricedecimalbitnum()
                   ? instrument.ctpinfo().pricedecimalbitnum()
                   : -1;
    if (instrument.has_intgoldinfo())
        return instrument.intgoldinfo().has_pricedecimalbitnum()
                   ? instrument.intgoldinfo().pricedecimalbitnum()
                   : -1;
    return -1;
}

const tzproto::TradeTime* CStaticData::InstrumentTradeTime(
    const tzproto::InstrumentInfo& instrument) {
    if (instrument.has_sgeinfo()) {
        // Points into the instrument, so it must not outlive it. An unset tradetime still gives a
        // non-null pointer, to an empty message.
        return &instrument.sgeinfo().tradetime();
    }
    if (instrument.has_ctpinfo()) {
        return &instrument.ctpinfo().tradetime();
    }
    if (instrument.has_intgoldinfo()) {
        return &instrument.intgoldinfo().tradetime();
    }
    return nullptr;
}

int64_t CStaticData::TradingUnit(const tzproto::InstrumentInfo& instrument,
                                 const std::string& exchangeId) {
    if (exchangeId == "SGE") {
        return instrument.has_sgeinfo() ? instrument.sgeinfo().tradingunit() : 0;
    }
    if (exchangeId == "SHFE" || exchangeId == "DCE" || exchangeId == "CZCE") {
        return instrument.has_ctpinfo() ? instrument.ctpinfo().tradingunit() : 0;
    }
    return 1;
}

bool CStaticData::AveragePrice(double amount, int64_t volume, int64_t tradingUnit, double* price) {
    // On false *price stays untouched. The divisor is multiplied as double, so it cannot overflow
    // int64_t: 4000000 / (10 x 1000) gives 400.
    if (price == nullptr || volume == 0 || tradingUnit == 0) {
        return false;
    }
    *price = amount / (static_cast<double>(volume) * static_cast<double>(tradingUnit));
    return true;
}
