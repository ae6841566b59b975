/*
 * Turns frame bytes into protobuf messages and back, testing completeness on the way in and before
 * anything is written out. A body is parsed only after the head's message id has matched the
 * expected one, so bytes are not read as the wrong type. Failure is judged from the head's error
 * alone. Nothing is held between calls.
 */
#include "CBaseMsgHelper.h"

#include <climits>

#include <google/protobuf/message.h>

bool CBaseMsgHelper::Parse(const void* data, size_t size, google::protobuf::Message* msg) {
    // ParsePartialFromArray takes an int length, so a larger size would be narrowed to a wrong
    // one. A null pointer with size 0 is accepted as an empty message, which still fails below if
    // its type has required fields.
    if (msg == nullptr || size > static_cast<size_t>(INT_MAX) || (data == nullptr && size != 0)) {
        return false;
    }
    // Partial parse and our own completeness test: the library's own would log every miss.
    if (!msg->ParsePartialFromArray(data, static_cast<int>(size))) {
        msg->Clear();
        return false;
    }
    // A well-formed but incomplete message keeps the fields that were read, unlike a malformed
    // one, which is cleared.
    return msg->IsInitialized();
}

bool CBaseMsgHelper::Parse(const std::string& bytes, google::protobuf::Message* msg) {
    return Parse(bytes.data(), bytes.size(), msg);
}

bool CBaseMsgHelper::GetMsgID(const tzproto::BaseMsg& msg, tzproto::EnumMsgID* id) {
    if (!msg.has_head() || !msg.head().has_msgid()) {
        return false;
    }
    if (id != nullptr) {
        *id = msg.head().msgid();
    }
    return true;
}

bool CBaseMsgHelper::IsMsg(const tzproto::BaseMsg& msg, tzproto::EnumMsgID id) {
    tzproto::EnumMsgID got;
    return GetMsgID(msg, &got) && got == id;
}

bool CBaseMsgHelper::ParseBody(const tzproto::BaseMsg& msg, tzproto::EnumMsgID expected,
                               google::protobuf::Message* inner) {
    if (inner == nullptr || !IsMsg(msg, expected)) {
        return false;
    }
    // An absent body reads as empty bytes, so inner then passes only if it has no required fields.
    return Parse(msg.body().msgdata(), inner);
}

bool CBaseMsgHelper::IsFailure(const tzproto::BaseMsg& msg) {
    return ErrorCode(msg) != 0;
}

int64_t CBaseMsgHelper::ErrorCode(const tzproto::BaseMsg& msg) {
    // A missing error and an Error with Code 0 both give 0, and IsFailure treats the two alike.
    if (!msg.has_head() || !msg.head().has_error()) {
        return 0;
    }
    return msg.head().error().code();
}

std::shared_ptr<tzproto::BaseMsg> CBaseMsgHelper::MakeRequest(
    uint64_t reqId, tzproto::EnumMsgID id, const google::protobuf::Message& inner) {
    if (!inner.IsInitialized()) {
        return nullptr;
    }
    auto msg = std::make_shared<tzproto::BaseMsg>();
    msg->mutable_head()->set_reqid(reqId);
    msg->mutable_head()->set_msgid(id);
    inner.SerializeToString(msg->mutable_body()->mutable_msgdata());
    return msg;
}

std::shared_ptr<tzproto::BaseMsg> CBaseMsgHelper::MakeErrorAnswer(uint64_t reqId, int64_t code) {
    auto msg = std::make_shared<tzproto::BaseMsg>();
    msg->mutable_head()->set_reqid(reqId);
    msg->mutable_head()->set_msgid(tzproto::Msg_Response);
    msg->mutable_head()->mutable_error()->set_code(code);
    return msg;
}

bool CBaseMsgHelper::Serialize(const tzproto::BaseMsg& msg, std::string* bytes) {
    if (bytes == nullptr || !msg.IsInitialized()) {
        return false;
    }
    return msg.SerializeToString(bytes);
}
