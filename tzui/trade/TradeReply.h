// Reading an answer of the trade or configuration client: the head's error, the message id, the
// inner message and its answer code. An answer that failed, is missing or cannot be read is
// never taken for a success.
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
}  // namespace tradereply_detail

template <class T>
TradeReply ReadTradeReply(const std::shared_ptr<tzproto::BaseMsg>& answer, int msgId, T& out) {
    TradeReply r = tradereply_detail::ReadBody(answer, msgId, out);
    if (!r.ok()) return r;
    r.code = out.head().hrspcode();
    r.message = out.head().hrspmsg();
    if (r.code != 0) r.status = TradeReply::Status::Refused;
    return r;
}

template <class T>
TradeReply ReadConfigReply(const std::shared_ptr<tzproto::BaseMsg>& answer, int msgId, T& out) {
    TradeReply r = tradereply_detail::ReadBody(answer, msgId, out);
    if (!r.ok()) return r;
    r.code = out.head().hrspcode();
    r.message = out.head().hrspmsg();
    if (r.code != 1) r.status = TradeReply::Status::Refused;
    return r;
}
