#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "base.pb.h"
#include "service.pb.h"

// What makes a received envelope data for the request it names: the envelope is complete, its
// message id is one the protocol knows, its request id is one this side can have given (a positive
// 32-bit id widened to 64 bits), and its body is complete as the message the id names. Anything
// else is not data: its request is told by a local answer carrying kDamagedCode.
class CAnswerCheck {
public:
    // ErrBaseSckDataError: the local answer to a request whose answer arrived damaged.
    static constexpr int64_t kDamagedCode = 139;
    static const char* DamagedText();  // "数据错误", UTF-8

    // Parses one frame into msg; true when the envelope is complete. headRead tells whether the
    // head's request id could be read, also from a frame spoilt after its head or with a head that
    // lacks a required field of its own; reqId is then that id.
    static bool ParseFrame(const void* data, size_t size, tzproto::BaseMsg* msg, bool* headRead,
                           uint64_t* reqId);

    // The head carries a message id of EnumMsgID (an absent one is not taken for Msg_Request).
    static bool KnownMsgId(const tzproto::BaseMsg& msg);
    // The body is complete as the message its id names, for every answer a receiver reads; a
    // failed answer (an Error with a non-zero Code) needs no body.
    // For Msg_Response, rsp (when given) receives the Response when it is complete, and is left
    // clear otherwise.
    static bool BodyComplete(const tzproto::BaseMsg& msg, tzproto::Response* rsp = nullptr);
    // A request id this side can have sent: 1 to 2^31 - 1.
    static bool OwnRequestId(uint64_t reqId);

    // A complete envelope that passes the three tests above; rsp as for BodyComplete.
    static bool IsData(const tzproto::BaseMsg& msg, tzproto::Response* rsp = nullptr);

    // The local answer for a damaged one: the request id, Msg_Response and an Error with
    // kDamagedCode and DamagedText.
    static std::shared_ptr<tzproto::BaseMsg> MakeDamagedAnswer(uint64_t reqId);
};
