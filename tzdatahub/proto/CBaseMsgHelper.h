#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "base.pb.h"

namespace google::protobuf {
class Message;
}

// Envelope handling shared by every connection: building requests and local answers, parsing
// frames and bodies with the outcome checked, and reading the head's message id and error.
class CBaseMsgHelper {
public:
    // Parses bytes into msg. True only when the bytes are well formed and every required field
    // is present; on false the message must not be used as data.
    static bool Parse(const void* data, size_t size, google::protobuf::Message* msg);
    static bool Parse(const std::string& bytes, google::protobuf::Message* msg);

    // The head's message id. False when the head carries none, or a number the enumeration does
    // not know (the reader keeps such a number among the unknown fields): that is not Msg_Request.
    static bool GetMsgID(const tzproto::BaseMsg& msg, tzproto::EnumMsgID* id);
    static bool IsMsg(const tzproto::BaseMsg& msg, tzproto::EnumMsgID id);

    // Parses the body into inner when the head names expected; false otherwise.
    static bool ParseBody(const tzproto::BaseMsg& msg, tzproto::EnumMsgID expected,
                          google::protobuf::Message* inner);

    // A failed request: the head holds an Error whose Code is not 0.
    static bool IsFailure(const tzproto::BaseMsg& msg);
    static int64_t ErrorCode(const tzproto::BaseMsg& msg);

    // An envelope with the request id, the message id and inner serialised as the body. Null when
    // inner lacks a required field: the peer could not read it.
    static std::shared_ptr<tzproto::BaseMsg> MakeRequest(uint64_t reqId, tzproto::EnumMsgID id,
                                                         const google::protobuf::Message& inner);

    // The answer made locally for a request that failed on this side: the request's id,
    // Msg_Response and an Error with the code and no message.
    static std::shared_ptr<tzproto::BaseMsg> MakeErrorAnswer(uint64_t reqId, int64_t code);

    // The bytes of one frame; false when the envelope is incomplete.
    static bool Serialize(const tzproto::BaseMsg& msg, std::string* bytes);
};
