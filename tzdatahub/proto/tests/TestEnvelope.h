#pragma once

#include <string>

#include "base.pb.h"
#include "msgid.pb.h"

// A received envelope as the readers of replies get it: the message id and the body's bytes,
// under a request id of this side.
inline tzproto::BaseMsg Envelope(int msgId, const std::string& body) {
    tzproto::BaseMsg msg;
    msg.mutable_head()->set_reqid(42);
    msg.mutable_head()->set_msgid(static_cast<tzproto::EnumMsgID>(msgId));
    msg.mutable_body()->set_msgdata(body);
    return msg;
}
