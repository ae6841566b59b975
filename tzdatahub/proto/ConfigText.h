#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

namespace tzproto {

// Texts of the configuration messages: the forms of their time fields, warning ids, the shown
// text of a fired warning and the report of a failed configuration request. Texts are UTF-8.
class ConfigText {
public:
    // Local time as "%Y%m%d%H%M%S" (14 digits): ActionTime of the trade settings and
    // LastUpdateTime of a single automatic bracket.
    static std::string LocalTimeText(std::time_t t);
    // Milliseconds from 1970-01-01 00:00 to the local wall-clock time (local, not UTC): ActionTime
    // of the warning records and modifyTime of the watch list.
    static int64_t LocalWallClockMillis(std::chrono::system_clock::time_point t);

    // A warning id of 16 characters made from a time text: three characters (a letter "a" to
    // "i", a digit "0" to "8", a letter "a" to "i") each inserted at a random position before the
    // text's last character, the result cut to its last 16 characters. A text of 16 characters or
    // more gets no insertions: it is kept, or cut to its last 16.
    // random(n) gives a number from 0 to n - 1.
    static std::string MakeWarningId(const std::string& timeText,
                                     const std::function<int(int)>& random);

    // The conditions of a price warning ("1" to "6") and their labels in the setting window.
    static const char* DirectionLabel(const std::string& direction);

    // The shown text of a fired warning from its WarningReason object: the contract, a blank and
    // the condition with its score. A reason that is not a JSON object is shown as it came.
    static std::string WarningReasonText(const std::string& reasonJson);
    // The contract of a warning result as the results list shows it: the text before its last ".".
    static std::string ResultContractText(const std::string& contractCode);
    // Splits an instrument key at its last "." into code and exchange; false when it has none.
    static bool SplitInstrumentKey(const std::string& key, std::string& code,
                                   std::string& exchange);

    // The log line and the message box text of a refused configuration request.
    static std::string ErrorLogText(uint64_t reqId, int msgId, const std::string& rspMsg);
    static std::string ErrorBoxText(const std::string& rspMsg);
    static constexpr const char* kErrorBoxTitle = "提示";
};

}  // namespace tzproto
