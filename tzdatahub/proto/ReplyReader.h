#pragma once

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include "base.pb.h"
#include "proto/ReplyStatus.h"

namespace tzproto {

// What the readers of the trade and the configuration replies share: every reply carries its head,
// of type Head, in field 1, and is read in one order.
template <class Head>
class ReplyReader {
public:
    // The head of a reply, nullptr when the reply has none.
    static const Head* HeadOf(const google::protobuf::Message& reply) {
        const google::protobuf::FieldDescriptor* f = reply.GetDescriptor()->FindFieldByNumber(1);
        if (f == nullptr || f->is_repeated() || f->message_type() != Head::descriptor()) {
            return nullptr;
        }
        const google::protobuf::Reflection* r = reply.GetReflection();
        if (!r->HasField(reply, f)) return nullptr;
        return dynamic_cast<const Head*>(&r->GetMessage(reply, f));
    }

    // Reads a reply in the order every reader keeps: the envelope's error (envelopeError, as the
    // server side judges it), the message id, the body, the head. A body that lacks a required
    // record is still read (a refusal carries its text in the head), but bytes that do not parse
    // and a reply without its head or without HRspCode are Unreadable: they are never taken for
    // success. succeeded tells a success from a refusal.
    static ReplyStatus Read(bool envelopeError, const BaseMsg& msg, int expectedId,
                            google::protobuf::Message& reply, bool (*succeeded)(const Head&)) {
        reply.Clear();
        if (envelopeError) return ReplyStatus::EnvelopeError;
        if (static_cast<int>(msg.head().msgid()) != expectedId) return ReplyStatus::OtherMessage;
        if (!reply.ParsePartialFromString(msg.body().msgdata())) {
            reply.Clear();
            return ReplyStatus::Unreadable;
        }
        const Head* head = HeadOf(reply);
        if (head == nullptr || !head->has_hrspcode()) return ReplyStatus::Unreadable;
        return succeeded(*head) ? ReplyStatus::Ok : ReplyStatus::Refused;
    }
};

}  // namespace tzproto
