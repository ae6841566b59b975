/*
 * Reads an answer in stages and turns the result into what the trader is told. ReadBody checks the
 * head and parses the body, the header's templates add the answer code, and OrderOutcome or
 * CancelOutcome map the resulting TradeReply to an outcome with its text. Both let
 * HeadErrorOutcome go first, so head errors are classed alike for orders and cancels. No state is
 * kept between calls.
 */
#include "TradeReply.h"

#include <tzbase/CodePage.h>

namespace {

constexpr int64_t kErrUserNotLogin = 7000;
constexpr int64_t kErrInfoNotOk = 7001;
constexpr int64_t kErrNoSecurityKey = 141;
// Made by the trade client itself: the connection, the time-out, a reply it could not read or
// that answered another request (6666); a serial still in flight (6001).
constexpr int64_t kTransportError = 6666;
constexpr int64_t kDuplicateSerial = 6001;

std::wstring W(const std::string& utf8) {
    return tzbase::Utf8ToWide(utf8);
}

// A short form that the outcome functions embed in a longer sentence; FailureReason below words
// the missing text in full.
std::wstring Reason(const TradeReply& r) {
    if (!r.message.empty()) return W(r.message);
    return L"代码 " + std::to_wstring(r.code);
}

}  // namespace

int AnswerMsgId(const std::shared_ptr<tzproto::BaseMsg>& answer) {
    return answer ? (int)answer->head().msgid() : 0;
}

bool IsSessionError(int64_t code) {
    return code == kErrUserNotLogin || code == kErrInfoNotOk || code == kErrNoSecurityKey;
}

std::wstring FailureReason(const TradeReply& r) {
    if (!r.message.empty()) return W(r.message);
    return L"服务器未说明原因（代码 " + std::to_wstring(r.code) + L"）";
}

bool IsOrderNumber(const std::string& number) {
    return !number.empty() && number != "0";
}

namespace {

// A head error: the window's, a refusal by the server, or a request whose fate is not known.
bool HeadErrorOutcome(const TradeReply& r, TradeOutcome& out) {
    // False leaves out untouched and tells the caller to judge by the body's status.
    if (r.status != TradeReply::Status::HeadError) return false;
    if (IsSessionError(r.code)) {
        out.kind = TradeOutcome::Kind::Session;
        out.code = r.code;
        out.text = W(r.message);
    } else if (r.code == kTransportError || r.code == kDuplicateSerial) {
        // Neither code proves that the server turned the request down, so calling it a failure
        // could lead the trader to send the order twice.
        out.kind = TradeOutcome::Kind::Unknown;
        out.text = Reason(r);
    } else {
        // The server answered with an error of its own instead of a reply: it refused.
        out.kind = TradeOutcome::Kind::Refused;
        out.text = Reason(r);
    }
    return true;
}

}  // namespace

TradeOutcome OrderOutcome(const TradeReply& r, const std::string& localOrderNo) {
    TradeOutcome out;
    if (!HeadErrorOutcome(r, out)) {
        switch (r.status) {
            case TradeReply::Status::Ok:
                // Success without a usable number cannot be matched to an order in the list, so it
                // counts as unknown.
                if (IsOrderNumber(localOrderNo)) {
                    out.kind = TradeOutcome::Kind::Done;
                } else {
                    out.kind = TradeOutcome::Kind::Unknown;
                    out.text = L"应答中没有委托号";
                }
                break;
            case TradeReply::Status::Refused:
                out.kind = TradeOutcome::Kind::Refused;
                out.text = r.message.empty()
                               ? L"服务器未说明原因（代码 " + std::to_wstring(r.code) + L"）"
                               : W(r.message);
                break;
            // Head errors were taken above, so only an unreadable answer arrives here.
            default:
                out.kind = TradeOutcome::Kind::Unknown;
                out.text = Reason(r);
                break;
        }
    }
    // Up to here text holds the bare reason; this step wraps it once for every path. A time-out
    // with code 6666 and no message has "代码 6666", which ends up inside the brackets of the
    // unknown text.
    switch (out.kind) {
        case TradeOutcome::Kind::Done:
            out.text = L"委托下单成功!";
            break;
        case TradeOutcome::Kind::Refused:
            out.text = L"委托下单失败，" + out.text;
            break;
        case TradeOutcome::Kind::Unknown:
            out.text =
                L"委托结果未知（" + out.text +
                L"），委托可能已被受理。\n正在重新查询委托、成交、持仓和资金，请以委托列表为准，"
                L"勿重复下单。";
            break;
        // Left unwrapped: the trading window gets the server's message and the code as they came.
        case TradeOutcome::Kind::Session:
            break;
    }
    return out;
}

TradeOutcome CancelOutcome(const TradeReply& r) {
    TradeOutcome out;
    if (!HeadErrorOutcome(r, out)) {
        switch (r.status) {
            case TradeReply::Status::Ok:
                out.kind = TradeOutcome::Kind::Done;
                out.text = r.message.empty() ? L"撤单成功" : W(r.message);
                // The texts of a readable answer are already complete, so both cases return before
                // the wrapping below, which serves head errors and unreadable answers.
                return out;
            case TradeReply::Status::Refused:
                out.kind = TradeOutcome::Kind::Refused;
                out.text = r.message.empty() ? L"撤单失败，服务器未说明原因（代码 " +
                                                   std::to_wstring(r.code) + L"）"
                                             : W(r.message);
                return out;
            default:
                out.kind = TradeOutcome::Kind::Unknown;
                out.text = Reason(r);
                break;
        }
    }
    if (out.kind == TradeOutcome::Kind::Refused) out.text = L"撤单失败，" + out.text;
    if (out.kind == TradeOutcome::Kind::Unknown)
        out.text = L"撤单结果未知（" + out.text + L"），正在重新查询委托，请以委托列表为准。";
    return out;
}

namespace tradereply_detail {

// Status stays at its default, Unreadable, so an order answered this way becomes unknown, not
// refused.
TradeReply NoHead() {
    TradeReply r;
    r.message = "应答缺少应答头";
    return r;
}

// Every early return except the head error leaves status Unreadable and code 0. Until the parse is
// reached, out keeps what the caller passed in.
TradeReply ReadBody(const std::shared_ptr<tzproto::BaseMsg>& answer, int msgId,
                    google::protobuf::MessageLite& out) {
    TradeReply r;
    if (!answer) {
        r.message = "没有应答";
        return r;
    }
    const tzproto::BaseHead& head = answer->head();
    // Comes before the id and body checks, so that an error answer keeps its own code and message
    // even when its id differs or its body is absent. An error record with code 0 is no error.
    if (head.has_error() && head.error().code() != 0) {
        r.status = TradeReply::Status::HeadError;
        r.code = head.error().code();
        r.message = head.error().message();
        return r;
    }
    if ((int)head.msgid() != msgId) {
        r.message = "应答的消息号 " + std::to_string((int)head.msgid()) + " 不是所等的 " +
                    std::to_string(msgId);
        return r;
    }
    // A partial parse: a record the body lacks leaves its fields empty; the head is checked by
    // the caller.
    if (!answer->has_body() || !answer->body().has_msgdata() ||
        !out.ParsePartialFromString(answer->body().msgdata())) {
        r.message = "应答无法解析";
        return r;
    }
    // Ok means only that the body parsed; the templates may still turn it into Refused by the
    // answer code.
    r.status = TradeReply::Status::Ok;
    return r;
}

}  // namespace tradereply_detail
