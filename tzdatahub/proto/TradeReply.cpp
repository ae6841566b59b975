/*
 * Turns reply envelopes of the trade server into a status, an order outcome or a number for
 * display. Read tests the envelope error here and leaves the rest to the ReplyReader template, and
 * ReadOrder maps the resulting status to flags and text. The risk degree and serial functions work
 * on values already parsed, and no state is kept between calls.
 */
#include "proto/TradeReply.h"

#include <cmath>
#include <cstdlib>

#include "proto/ReplyReader.h"

namespace tzproto {

bool TradeReply::HasEnvelopeError(const BaseMsg& msg) {
    if (!msg.head().has_error()) return false;
    const BaseError& error = msg.head().error();
    // An error record with code 0 and no text counts as no error.
    return error.code() != 0 || !error.message().empty();
}

const RspHead* TradeReply::HeadOf(const google::protobuf::Message& reply) {
    return ReplyReader<RspHead>::HeadOf(reply);
}

bool TradeReply::Succeeded(const RspHead& head) {
    // Presence is tested first because an absent field reads as its default, which must not pass
    // for success.
    return head.has_hrspcode() && head.hrspcode() == 0;
}

ReplyStatus TradeReply::Read(const BaseMsg& msg, int expectedId, google::protobuf::Message& reply) {
    return ReplyReader<RspHead>::Read(HasEnvelopeError(msg), msg, expectedId, reply, &Succeeded);
}

TradeReply::OrderOutcome TradeReply::ReadOrder(const BaseMsg& msg) {
    OrderOutcome out;
    TradeRspOrder reply;
    out.status = Read(msg, Msg_RspOrder, reply);
    switch (out.status) {
        case ReplyStatus::Ok:
            if (reply.has_order() && reply.order().has_localorderno() &&
                !reply.order().localorderno().empty() && reply.order().localorderno() != "0") {
                out.placed = true;
                out.text = kOrderPlacedText;
                out.localOrderNo = reply.order().localorderno();
            } else {
                out.unknown = true;
                out.text = std::string(kOrderUnknownText) + kNoOrderNumberText;
            }
            break;
        case ReplyStatus::Refused:
            out.text = std::string(kOrderFailedText) + reply.head().hrspmsg();
            break;
        case ReplyStatus::EnvelopeError:
            out.text = msg.head().error().message();
            break;
        // Neither status tells whether the order reached the market, so it is not reported as
        // failed.
        case ReplyStatus::Unreadable:
        case ReplyStatus::OtherMessage:
            out.unknown = true;
            out.text = std::string(kOrderUnknownText) + kUnreadableReplyText;
            break;
    }
    return out;
}

const char* TradeReply::FundPasswordText(ReplyStatus status) {
    return status == ReplyStatus::Ok ? kFundPwdChangedText : kFundPwdFailedText;
}

bool TradeReply::ScaleRiskDegree(const std::string& text, int64_t& scaled) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const size_t intStart = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    const size_t intEnd = i;
    size_t fracStart = i, fracEnd = i;
    if (i < text.size() && text[i] == '.') {
        fracStart = ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        fracEnd = i;
    }
    const bool digits = intEnd > intStart || fracEnd > fracStart;
    // Fourteen integer digits plus four decimals make at most 18 digits, which fit in int64_t.
    if (digits && i == text.size() && intEnd - intStart <= 14) {
        // Exact on the decimal digits, so "0.29" gives 2900 and not 2899.
        int64_t value = 0;
        for (size_t k = intStart; k < intEnd; ++k) value = value * 10 + (text[k] - '0');
        // Takes four decimals, filling with zeros and dropping the rest: "1.23456" gives 12345 and
        // "1.5" gives 15000. The sign is applied afterwards, so negative values also truncate
        // toward zero.
        for (size_t k = 0; k < 4; ++k) {
            const size_t pos = fracStart + k;
            value = value * 10 + (pos < fracEnd ? text[pos] - '0' : 0);
        }
        scaled = negative ? -value : value;
        return true;
    }
    // Other number forms (exponents, very large values) go through the floating-point parser.
    if (text.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // Text left over after the number, infinity and NaN are refused, leaving scaled untouched;
    // "1e2" passes and gives 1000000.
    if (end == text.c_str() || *end != '\0' || !std::isfinite(v)) return false;
    const double product = std::trunc(v * 10000.0);
    // The bound lies below the int64_t maximum of about 9.22e18, so the cast is defined.
    if (std::fabs(product) > 9.0e18) return false;
    scaled = static_cast<int64_t>(product);
    return true;
}

bool TradeReply::RiskDegreeScaled(const TradeRspRiskQuery& reply, int64_t& scaled) {
    if (!reply.has_head() || !Succeeded(reply.head())) return false;
    const TradeRspRiskQuery_RspRiskQuery* last = LastOf(reply.riskquery());
    if (last == nullptr) return false;
    return ScaleRiskDegree(last->riskdegree(), scaled);
}

uint64_t TradeReply::SerialOfSerialText(const std::string& serialText) {
    // Shorter text is used whole; sixteen digits cannot overflow uint64_t.
    const size_t n = serialText.size() < 16 ? serialText.size() : 16;
    if (n == 0) return 0;
    uint64_t value = 0;
    for (size_t k = serialText.size() - n; k < serialText.size(); ++k) {
        const char c = serialText[k];
        if (c < '0' || c > '9') return 0;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value;
}

}  // namespace tzproto
