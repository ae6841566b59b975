#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tzproto {

// The codes that recur in the text fields of the trade messages, and the display forms of the
// values the trading windows show. Texts are UTF-8.
class TradeEnumText {
public:
    // Trade types (ExchType), four digits.
    enum class ExchType {
        SpotBuy,           // "4011"
        SpotSell,          // "4012"
        ForwardOpenLong,   // "4021"
        ForwardOpenShort,  // "4022"
        DeferOpenLong,     // "4041"
        DeferOpenShort,    // "4042"
        DeferCloseLong,    // "4043"
        DeferCloseShort,   // "4044"
        DeferReceive,      // "4045" receive gold
        DeferDeliver,      // "4046" deliver gold
        NeutralReceive,    // "4047" neutral position, receive gold
        NeutralDeliver,    // "4048" neutral position, deliver gold
        Unknown,
    };
    struct ExchTypeEntry {
        const char* code;
        ExchType type;
        const char* meaning;
    };
    static const std::vector<ExchTypeEntry>& ExchTypes();
    static ExchType ExchTypeOf(const std::string& code);
    static const char* ExchTypeCode(ExchType type);  // "" for Unknown

    // Order states (EntrStat), one character.
    enum class EntrStat {
        Submitting,          // "1" being submitted to the exchange
        Invalid,             // "2"
        PartFilledCanceled,  // "3" partly filled, rest cancelled
        Filled,              // "c"
        Canceled,            // "d"
        Accepted,            // "o" accepted by the exchange
        PartFilled,          // "p"
        SystemCanceled,      // "s"
        Other,
    };
    struct EntrStatEntry {
        const char* code;
        EntrStat state;
        const char* meaning;
    };
    static const std::vector<EntrStatEntry>& EntrStats();
    static EntrStat EntrStatOf(const std::string& code);
    // The states whose orders a cancel of all orders withdraws: "1", "o" and "p".
    static bool IsCancelableState(const std::string& code);

    // Sides (Bs) and open or close (OffsetFlag).
    static constexpr const char* kBuy = "b";
    static constexpr const char* kSell = "s";
    static constexpr const char* kOpen = "0";
    static constexpr const char* kClose = "1";
    static constexpr const char* kForcedClose = "2";
    // "开仓", "平仓", "强平", and "-" for any other value.
    static std::string OffsetFlagText(const std::string& offsetFlag);

    // Directions of fund transfers (AccessWay).
    static constexpr const char* kMoneyIn = "1";   // bank to trading account
    static constexpr const char* kMoneyOut = "2";  // trading account to bank
    // InAccountFlag: "0" not booked, any other value booked.
    static bool IsBooked(const std::string& inAccountFlag) { return inAccountFlag != "0"; }
    // LongOrShort: "long" is a long position, every other value short.
    static bool IsLong(const std::string& longOrShort) { return longOrShort == "long"; }

    // "-" for an absent or empty text (trade type, cancel time, notice title and date).
    static std::string OrDash(bool present, const std::string& text);
    // A time of digits HHMMSS read as the number n: hour n / 10000, minute n / 100 % 100, second
    // n % 100, as "hh:mm:ss". Empty for an empty text; a text that is not all digits as it stands.
    static std::string TimeText(const std::string& hhmmss);
    // The time digits as the number hh * 10000 + mm * 100 + ss; -1 when they are not digits.
    static int64_t TimeNumber(const std::string& hhmmss);
    // Eight digits YYYYMMDD as "YYYY-MM-DD"; any other text as it stands.
    static std::string DateText(const std::string& yyyymmdd, char separator = '-');
    // Lots ordered less lots not filled.
    static int64_t FilledLots(int64_t entrAmt, int64_t unmatchAmt) { return entrAmt - unmatchAmt; }
    // A price or an amount with a fixed number of decimals.
    static std::string FixedText(double value, int decimals);
    // A date shown as year, month and day joined by points, with the points removed for sending.
    static std::string DateDigits(const std::string& dottedDate);
};

}  // namespace tzproto
