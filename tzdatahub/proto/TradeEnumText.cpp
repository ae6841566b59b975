/*
 * Translates the text codes of the trade messages into enumerations and formats times, dates and
 * numbers for display. The two lookups for trade types and order states scan static tables that
 * tie code, enumerator and meaning together, so a new code needs its row there. Codes without a
 * row become Unknown or Other, and time or date text that does not fit is returned as it came.
 */
#include "proto/TradeEnumText.h"

#include <cstdio>

namespace tzproto {

namespace {

// Tests the byte range '0' to '9', so a sign, a blank or a UTF-8 byte fails, as does empty text;
// TimeNumber relies on this before calling std::stoll.
bool AllDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace

const std::vector<TradeEnumText::ExchTypeEntry>& TradeEnumText::ExchTypes() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Unknown has no row, which is why ExchTypeCode falls through to "".
    static const std::vector<ExchTypeEntry> table = {
        {"4011", ExchType::SpotBuy, "spot buy"},
        {"4012", ExchType::SpotSell, "spot sell"},
        {"4021", ExchType::ForwardOpenLong, "forward: open long"},
        {"4022", ExchType::ForwardOpenShort, "forward: open short"},
        {"4041", ExchType::DeferOpenLong, "deferred delivery: open long"},
        {"4042", ExchType::DeferOpenShort, "deferred delivery: open short"},
        {"4043", ExchType::DeferCloseLong, "deferred delivery: close long"},
        {"4044", ExchType::DeferCloseShort, "deferred delivery: close short"},
        {"4045", ExchType::DeferReceive, "deferred delivery: receive gold"},
        {"4046", ExchType::DeferDeliver, "deferred delivery: deliver gold"},
        {"4047", ExchType::NeutralReceive, "deferred delivery, neutral position: receive gold"},
        {"4048", ExchType::NeutralDeliver, "deferred delivery, neutral position: deliver gold"},
    };
    return table;
}

TradeEnumText::ExchType TradeEnumText::ExchTypeOf(const std::string& code) {
    for (const ExchTypeEntry& e : ExchTypes()) {
        if (code == e.code) return e.type;
    }
    return ExchType::Unknown;
}

const char* TradeEnumText::ExchTypeCode(ExchType type) {
    for (const ExchTypeEntry& e : ExchTypes()) {
        if (e.type == type) return e.code;
    }
    return "";
}

const std::vector<TradeEnumText::EntrStatEntry>& TradeEnumText::EntrStats() {
    static const std::vector<EntrStatEntry> table = {
        {"1", EntrStat::Submitting, "being submitted to the exchange"},
        {"2", EntrStat::Invalid, "invalid"},
        {"3", EntrStat::PartFilledCanceled, "partly filled, rest cancelled"},
        {"c", EntrStat::Filled, "completely filled"},
        {"d", EntrStat::Canceled, "cancelled"},
        {"o", EntrStat::Accepted, "accepted by the exchange"},
        {"p", EntrStat::PartFilled, "partly filled"},
        {"s", EntrStat::SystemCanceled, "cancelled by the system"},
    };
    return table;
}

TradeEnumText::EntrStat TradeEnumText::EntrStatOf(const std::string& code) {
    // The comparison is exact and case-sensitive: "c" is Filled, but "C" ends as Other.
    for (const EntrStatEntry& e : EntrStats()) {
        if (code == e.code) return e.state;
    }
    return EntrStat::Other;
}

bool TradeEnumText::IsCancelableState(const std::string& code) {
    // A code without a row maps to Other and is therefore not cancelable.
    const EntrStat s = EntrStatOf(code);
    return s == EntrStat::Submitting || s == EntrStat::Accepted || s == EntrStat::PartFilled;
}

std::string TradeEnumText::OffsetFlagText(const std::string& offsetFlag) {
    if (offsetFlag == kOpen) return "开仓";
    if (offsetFlag == kClose) return "平仓";
    if (offsetFlag == kForcedClose) return "强平";
    return "-";
}

std::string TradeEnumText::OrDash(bool present, const std::string& text) {
    return present && !text.empty() ? text : std::string("-");
}

int64_t TradeEnumText::TimeNumber(const std::string& hhmmss) {
    // At most nine digits pass, so std::stoll cannot overflow. Leading zeros vanish: "093005" and
    // "93005" both give 93005.
    if (!AllDigits(hhmmss) || hhmmss.size() > 9) return -1;
    return std::stoll(hhmmss);
}

std::string TradeEnumText::TimeText(const std::string& hhmmss) {
    if (hhmmss.empty()) return std::string();
    const int64_t n = TimeNumber(hhmmss);
    if (n < 0) return hhmmss;
    char buf[32];
    // For 93005 the parts are 9, 930 % 100 = 30 and 5; padding to two digits gives "09:30:05".
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(n / 10000),
                  static_cast<long long>(n / 100 % 100), static_cast<long long>(n % 100));
    return buf;
}

std::string TradeEnumText::DateText(const std::string& yyyymmdd, char separator) {
    // The length test keeps the substr calls below in range; month and day are not checked against
    // the calendar.
    if (yyyymmdd.size() != 8 || !AllDigits(yyyymmdd)) return yyyymmdd;
    return yyyymmdd.substr(0, 4) + separator + yyyymmdd.substr(4, 2) + separator +
           yyyymmdd.substr(6, 2);
}

std::string TradeEnumText::FixedText(double value, int decimals) {
    // printf treats a negative precision as absent and would write six decimals, hence the clamp
    // to 0.
    if (decimals < 0) decimals = 0;
    if (decimals > 10) decimals = 10;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return buf;
}

std::string TradeEnumText::DateDigits(const std::string& dottedDate) {
    std::string out;
    for (char c : dottedDate) {
        // Nothing is padded, so month and day must already have two digits for an eight-digit
        // result.
        if (c != '.') out += c;
    }
    return out;
}

}  // namespace tzproto
