/*
 * Decides whether a received envelope can be handed on as an answer and, if not, which request it
 * belonged to. ParseFrame turns raw bytes into an envelope or at least tries to recover the
 * request id; IsData then judges the ids and the body; MakeDamagedAnswer builds the local error
 * that can end a request whose answer was unusable. Nothing is kept between calls, so results
 * travel only through the return values and out parameters.
 */
#include "CAnswerCheck.h"

#include <climits>

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format_lite.h>

#include "CBaseMsgHelper.h"
#include "clientinfo.pb.h"
#include "indicator.pb.h"
#include "loadbalance.pb.h"
#include "msgid.pb.h"
#include "push.pb.h"
#include "quote.pb.h"
#include "service.pb.h"
#include "static.pb.h"
#include "user.pb.h"

namespace {
// Parses into a throwaway T: only whether the bytes can be read as T matters, and the content is
// dropped.
template <class T>
bool Complete(const std::string& bytes) {
    T inner;
    return CBaseMsgHelper::Parse(bytes, &inner);
}

// The request id of the first head of a frame that did not parse whole: the fields before it are
// skipped, the head itself must be read to its end, and a head lacking a required field of its
// own still names its request.
bool SalvageReqId(const void* data, size_t size, uint64_t* reqId) {
    using google::protobuf::internal::WireFormatLite;
    // CodedInputStream takes an int, so a larger size would not survive the cast below.
    if (size > static_cast<size_t>(INT_MAX)) return false;
    google::protobuf::io::CodedInputStream in(static_cast<const uint8_t*>(data),
                                              static_cast<int>(size));
    for (;;) {
        uint32_t tag = in.ReadTag();
        // ReadTag gives 0 at the end of the input and also for an invalid tag; either way no head
        // was found.
        if (tag == 0) return false;
        // A tag holds the field number above its low three bits, which are the wire type: 0x0A is
        // field 1, length-delimited, and is taken as the head, while 0x12 is field 2 and is
        // skipped.
        if (WireFormatLite::GetTagFieldNumber(tag) != 1) {
            if (!WireFormatLite::SkipField(&in, tag)) return false;
            continue;
        }
        if (WireFormatLite::GetTagWireType(tag) != WireFormatLite::WIRETYPE_LENGTH_DELIMITED)
            return false;
        std::string bytes;
        // Fails when the stated length runs past the end of the data, so a head that was cut off
        // names no request.
        if (!WireFormatLite::ReadBytes(&in, &bytes)) return false;
        tzproto::BaseHead head;
        if (!head.ParsePartialFromString(bytes) || !head.has_reqid()) return false;
        *reqId = head.reqid();
        // Damage after the first head does not matter, because nothing behind it is read.
        return true;
    }
}
}  // namespace

const char* CAnswerCheck::DamagedText() {
    return "数据错误";
}

// There are three outcomes: true with headRead set; false with headRead set, where reqId is usable
// but msg is not; false with headRead clear, where reqId stays 0.
bool CAnswerCheck::ParseFrame(const void* data, size_t size, tzproto::BaseMsg* msg, bool* headRead,
                              uint64_t* reqId) {
    *headRead = false;
    *reqId = 0;
    if (CBaseMsgHelper::Parse(data, size, msg)) {
        *headRead = true;
        *reqId = msg->head().reqid();
        return true;
    }
    *headRead = SalvageReqId(data, size, reqId);
    return false;
}

bool CAnswerCheck::KnownMsgId(const tzproto::BaseMsg& msg) {
    return CBaseMsgHelper::GetMsgID(msg, nullptr);
}

// For a Response with rsp given, the body is parsed straight into rsp; otherwise it is only
// tested. A failure passes whatever its body holds, because its error stands in the head.
bool CAnswerCheck::BodyComplete(const tzproto::BaseMsg& msg, tzproto::Response* rsp) {
    const std::string& body = msg.body().msgdata();
    if (rsp && msg.head().msgid() == tzproto::Msg_Response) {
        // Read once for the caller, also the body of a failed answer.
        bool complete = CBaseMsgHelper::Parse(body, rsp);
        // Keeps half-read fields from the caller: a failed answer with an unreadable body returns
        // true with an empty rsp.
        if (!complete) rsp->Clear();
        return complete || CBaseMsgHelper::IsFailure(msg);
    }
    if (CBaseMsgHelper::IsFailure(msg)) return true;
    switch (msg.head().msgid()) {
        // Reached only when the caller passed no rsp.
        case tzproto::Msg_Response:
            return Complete<tzproto::Response>(body);
        case tzproto::Msg_IndiRsp:
            return Complete<tzproto::IndiRsp>(body);
        case tzproto::Msg_StaticRsp:
            return Complete<tzproto::StaticRsp>(body);
        case tzproto::Msg_UserLoginRsp:
            return Complete<tzproto::UserLoginRsp>(body);
        case tzproto::Msg_LbRsp:
            return Complete<tzproto::LbRsp>(body);
        case tzproto::Msg_MarketReset:
            return Complete<tzproto::MarketReset>(body);
        case tzproto::Msg_ClientInfoSetRsp:
            return Complete<tzproto::ClientInfoSetRsp>(body);
        case tzproto::Msg_PushData:
            return Complete<tzproto::PushData>(body);
        case tzproto::Msg_PushDataRsp:
            return Complete<tzproto::PushDataRsp>(body);
        case tzproto::Msg_PushSubRsp:
            return Complete<tzproto::PushSubRsp>(body);
        default:
            return true;  // no receiver on this side reads such a body
    }
}

bool CAnswerCheck::OwnRequestId(uint64_t reqId) {
    // Callbacks take the id as an int, so 2147483647 is the last one accepted; 2147483648 would
    // not fit, and 0 is what ParseFrame leaves when it found no id.
    return reqId >= 1 && reqId <= static_cast<uint64_t>(INT32_MAX);
}

bool CAnswerCheck::IsData(const tzproto::BaseMsg& msg, tzproto::Response* rsp) {
    // The body comes last, so it is parsed only for an envelope that passed the other checks. rsp
    // is left untouched when one of them fails, and also for ids other than Msg_Response.
    return msg.IsInitialized() && KnownMsgId(msg) && OwnRequestId(msg.head().reqid()) &&
           BodyComplete(msg, rsp);
}

// The answer carries the id of the request it ends, so pass the one ParseFrame reported.
std::shared_ptr<tzproto::BaseMsg> CAnswerCheck::MakeDamagedAnswer(uint64_t reqId) {
    auto msg = CBaseMsgHelper::MakeErrorAnswer(reqId, kDamagedCode);
    msg->mutable_head()->mutable_error()->set_message(DamagedText());
    return msg;
}
