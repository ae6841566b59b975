#include "TradeReply.h"

int AnswerMsgId(const std::shared_ptr<tzproto::BaseMsg>& answer) {
    return answer ? (int)answer->head().msgid() : 0;
}

namespace tradereply_detail {

TradeReply ReadBody(const std::shared_ptr<tzproto::BaseMsg>& answer, int msgId,
                    google::protobuf::MessageLite& out) {
    TradeReply r;
    if (!answer) {
        r.message = "no answer";
        return r;
    }
    const tzproto::BaseHead& head = answer->head();
    if (head.has_error() && head.error().code() != 0) {
        r.status = TradeReply::Status::HeadError;
        r.code = head.error().code();
        r.message = head.error().message();
        return r;
    }
    if ((int)head.msgid() != msgId || !answer->has_body() || !answer->body().has_msgdata() ||
        !out.ParseFromString(answer->body().msgdata())) {
        r.message = "unreadable answer";
        return r;
    }
    r.status = TradeReply::Status::Ok;
    return r;
}

}  // namespace tradereply_detail
