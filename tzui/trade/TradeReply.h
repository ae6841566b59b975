// Reading an answer of the trade or configuration client: the head's error, the message id, the
// inner message and its answer code. An answer that failed, is missing or cannot be read is
// never taken for a success. A body that lacks a required record is still read (a refusal carries
// its reason in the head alone); a body without its head or its answer code is unreadable.
//
// The outcome of an order or a cancel follows from its answer: carried out, refused (with the
// server's text), a session the server no longer knows (the trading window's notice), or unknown
// (no answer, an answer that cannot be read, a success without the order's number): an unknown
// outcome is never reported as a failure, and the lists and funds are queried again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base.pb.h"

struct TradeReply {
    enum class Status {
        Ok,          // read, and the server carried the request out
        HeadError,   // the head carries an error (transport, time-out, no key...)
        Refused,     // read, but the server's answer code says it was not carried out
        Unreadable,  // no answer, another message id, or a body that does not parse
    };
    Status status = Status::Unreadable;
    int64_t code = 0;     // head error code or the server's answer code
    std::string message;  // UTF-8: the head error's or the server's text

    bool ok() const { return status == Status::Ok; }
};

// The outcome of an order or a cancel, as the trader is told it.
struct TradeOutcome {
    enum class Kind {
        Done,     // carried out
        Refused,  // refused by the server: text holds its reason
        Session,  // a head error for the trading window (remote login, unknown session, no key)
        Unknown,  // whether it was carried out cannot be told: the lists and funds are queried
    };
    Kind kind = Kind::Unknown;
    std::wstring text;  // the box's text (Session: the server's message)
    int64_t code = 0;   // the head error's code (Session)
};

// Head error codes the trading window acts on: a login elsewhere (7000), a session the server
// does not know (7001) and a missing trade key (141).
bool IsSessionError(int64_t code);
// An order's answer (Msg_RspOrder); localOrderNo is the number of its record ("" or "0": none).
TradeOutcome OrderOutcome(const TradeReply& reply, const std::string& localOrderNo);
// A cancel's answer (Msg_RspCancelOrder).
TradeOutcome CancelOutcome(const TradeReply& reply);
// Why a request failed, for the trader: the server's or the client's text, or the code when the
// text is empty.
std::wstring FailureReason(const TradeReply& reply);
// Whether an order number names an order (neither empty nor "0").
bool IsOrderNumber(const std::string& number);

// The message id of an answer, 0 without one.
int AnswerMsgId(const std::shared_ptr<tzproto::BaseMsg>& answer);

// Trade answers: success is HRspCode 0. Parses the body into out.
template <class T>
TradeReply ReadTradeReply(const std::shared_ptr<tzproto::BaseMsg>& answer, int msgId, T& out);
// Configuration answers: success is HRspCode SUCCESS (1).
template <class T>
TradeReply ReadConfigReply(const std::shared_ptr<tzproto::BaseMsg>& answer, int msgId, T& out);

namespace tradereply_detail {
// Head error or wrong id or body that does not parse; status Ok when the body parsed into out.
TradeReply ReadBody(const std::shared_ptr<tzproto::BaseMsg>& answer, int msgId,
                    google::protobuf::MessageLite& out);
TradeReply NoHead();
}  // namespace tradereply_detail

template <class T>
TradeReply ReadTradeReply(const std::shared_ptr<tzproto::BaseMsg>& answer, int msgId, T& out) {
    TradeReply r = tradereply_detail::ReadBody(answer, msgId, out);
    if (!r.ok()) return r;
    if (!out.has_head() || !out.head().has_hrspcode()) return tradereply_detail::NoHead();
    r.code = out.head().hrspcode();
    r.message = out.head().hrspmsg();
    if (r.code != 0) r.status = TradeReply::Status::Refused;
    return r;
}

template <class T>
TradeReply ReadConfigReply(const std::shared_ptr<tzproto::BaseMsg>& answer, int msgId, T& out) {
    TradeReply r = tradereply_detail::ReadBody(answer, msgId, out);
    if (!r.ok()) return r;
    if (!out.has_head() || !out.head().has_hrspcode()) return tradereply_detail::NoHead();
    r.code = out.head().hrspcode();
    r.message = out.head().hrspmsg();
    if (r.code != 1) r.status = TradeReply::Status::Refused;
    return r;
}
