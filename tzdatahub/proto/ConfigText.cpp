/*
 * Builds and takes apart the texts that go with configuration messages. Time functions produce the
 * fields' local-time forms, and MakeWarningId scrambles such a text into an id. The remaining
 * functions turn codes, reasons and keys into what the user or the log sees. Input that cannot be
 * interpreted mostly comes back unchanged or as empty text instead of raising an error.
 */
#include "proto/ConfigText.h"

#include <cinttypes>
#include <cstdio>

#include <rapidjson/document.h>

#include "config.pb.h"

namespace tzproto {

std::string ConfigText::LocalTimeText(std::time_t t) {
    std::tm tm{};
    // localtime_r fills the caller's own struct, so threads do not share a result buffer as they
    // would with localtime.
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d%H%M%S", &tm);
    return buf;
}

int64_t ConfigText::LocalWallClockMillis(std::chrono::system_clock::time_point t) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch());
    const int64_t utcMs = ms.count();
    int64_t secs = utcMs / 1000;
    int64_t rest = utcMs % 1000;
    // Rounds down for times before 1970: -1 ms becomes second -1 with 999 ms left over. At UTC+8
    // the instant 0 gives 28800000.
    if (rest < 0) {
        rest += 1000;
        --secs;
    }
    const std::time_t tt = static_cast<std::time_t>(secs);
    std::tm tm{};
    localtime_r(&tt, &tm);
    // The local calendar time read as if it were UTC.
    return static_cast<int64_t>(timegm(&tm)) * 1000 + rest;
}

std::string ConfigText::MakeWarningId(const std::string& timeText,
                                      const std::function<int(int)>& random) {
    if (timeText.size() >= 16) return timeText.substr(timeText.size() - 16);
    std::string id = timeText;
    // The three characters are drawn first, in this order, and the positions later; a scripted
    // random must follow that sequence.
    const char inserts[3] = {static_cast<char>('a' + random(9)), static_cast<char>('0' + random(9)),
                             static_cast<char>('a' + random(9))};
    for (char c : inserts) {
        // Recomputed as the id grows: with 14 characters the position is 0 to 13, so the last
        // character stays last. Texts of at most one character insert at 0 without a draw for the
        // first position.
        const int before = id.empty() ? 0 : static_cast<int>(id.size()) - 1;
        const int pos = before > 0 ? random(before + 1) : 0;
        id.insert(static_cast<size_t>(pos), 1, c);
    }
    // A 14-digit time grows to 17 characters and loses its first one here.
    return id.size() > 16 ? id.substr(id.size() - 16) : id;
}

const char* ConfigText::DirectionLabel(const std::string& direction) {
    if (direction == "1") return "价格涨到";
    if (direction == "2") return "价格跌到";
    if (direction == "3") return "日涨幅(%)";
    if (direction == "4") return "日跌幅(%)";
    if (direction == "5") return "涨停提醒";
    if (direction == "6") return "跌停提醒";
    return "";
}

std::string ConfigText::WarningReasonText(const std::string& reasonJson) {
    rapidjson::Document doc;
    doc.Parse(reasonJson.c_str(), reasonJson.size());
    if (doc.HasParseError() || !doc.IsObject()) return reasonJson;
    auto member = [&doc](const char* name) {
        auto it = doc.FindMember(name);
        // A missing member, or one that is not a string, reads as empty text; GetString may only
        // be called on a string.
        if (it == doc.MemberEnd() || !it->value.IsString()) return std::string();
        return std::string(it->value.GetString(), it->value.GetStringLength());
    };
    const std::string flag = member("directionFlag");
    const std::string score = member("score");
    std::string text = member("contractCode") + " ";
    // Contract "Au99.99", flag "1" and score "450" give "Au99.99 价格涨到450元". An unknown flag leaves
    // just the contract and the blank.
    if (flag == "1") {
        text += "价格涨到" + score + "元";
    } else if (flag == "2") {
        text += "价格跌到" + score + "元";
    } else if (flag == "3") {
        text += "日涨幅达" + score + "%";
    } else if (flag == "4") {
        text += "日跌幅达" + score + "%";
    } else if (flag == "5") {
        text += "涨停";
    } else if (flag == "6") {
        text += "跌停";
    }
    return text;
}

std::string ConfigText::ResultContractText(const std::string& contractCode) {
    // The last full stop is used because codes may contain one themselves: "Au99.99.SGE" gives
    // "Au99.99".
    const size_t dot = contractCode.rfind('.');
    return dot == std::string::npos ? contractCode : contractCode.substr(0, dot);
}

bool ConfigText::SplitInstrumentKey(const std::string& key, std::string& code,
                                    std::string& exchange) {
    const size_t dot = key.rfind('.');
    // Without a full stop, code and exchange keep their old values.
    if (dot == std::string::npos) return false;
    code = key.substr(0, dot);
    exchange = key.substr(dot + 1);
    return true;
}

std::string ConfigText::ErrorLogText(uint64_t reqId, int msgId, const std::string& rspMsg) {
    char buf[256];
    // Only the fixed text and three numbers go through the buffer; rspMsg is appended afterwards,
    // so its length is not limited. The casts give each argument the 64-bit width that PRIu64
    // expects.
    std::snprintf(
        buf, sizeof buf,
        "配置请求错误，请求ID =%" PRIu64 ",错误码 =%" PRIu64 ",请求类型=%" PRIu64 ",错误消息=",
        reqId, static_cast<uint64_t>(static_cast<int64_t>(FAILURE)), static_cast<uint64_t>(msgId));
    return buf + rspMsg;
}

std::string ConfigText::ErrorBoxText(const std::string& rspMsg) {
    return "配置服务器:" + rspMsg;
}

}  // namespace tzproto
