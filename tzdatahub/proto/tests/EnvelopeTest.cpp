/*
 * Builds envelope frames, some byte by byte and some through CBaseMsgHelper, and checks which ones
 * are accepted as data. Reading takes two steps that must run in order: Parse checks the frame and
 * its head, then ParseBody checks the message id and decodes the payload. A frame can pass the
 * first step and still fail the second. The remaining tests follow the opposite direction, from a
 * request or a local error answer to bytes and back.
 */
#include <gtest/gtest.h>

#include <string>

#include "proto/CBaseMsgHelper.h"
#include "TestBytes.h"
#include "base.pb.h"
#include "loadbalance.pb.h"
#include "service.pb.h"

namespace {

// A frame written by hand, so that it can carry any MsgID number; -1 leaves MsgID out.
std::string Frame(uint64_t reqId, long long msgId, const std::string& body) {
    // A tag is the field number times 8 plus the wire type: 0x08 is field 1 as a varint, and 0x48
    // below is field 9 as a varint, 9 * 8 = 72.
    std::string head = "\x08" + Varint(reqId);
    if (msgId >= 0) {
        head += "\x48" + Varint(static_cast<unsigned long long>(msgId));
    }
    // The payload is wrapped twice: field 1 inside the body message, and that message as field 2
    // of the frame.
    return LenField(1, head) + LenField(2, LenField(1, body));
}

TEST(EnvelopeTest, DamagedOrIncompleteFramesAreNotData) {
    tzproto::LbRsp rsp;
    rsp.add_items()->set_type(0);
    rsp.mutable_items(0)->set_lbvalue("127.0.0.1:9000");
    const std::string good = Frame(5, tzproto::Msg_LbRsp, rsp.SerializeAsString());

    tzproto::BaseMsg msg;
    ASSERT_TRUE(CBaseMsgHelper::Parse(good, &msg));
    EXPECT_EQ(msg.head().reqid(), 5u);

    // Every cut of the frame is refused, but the one right after the head: the body is optional.
    const size_t headEnd = 2 + static_cast<unsigned char>(good[1]);
    // good[1] is the head's length, which fits one byte while the head is shorter than 128 bytes;
    // the 2 covers the tag and that length byte. A cut at this point leaves a whole head and no
    // body.
    for (size_t n = 1; n < good.size(); ++n) {
        if (n == headEnd) {
            continue;
        }
        EXPECT_FALSE(CBaseMsgHelper::Parse(good.substr(0, n), &msg)) << n;
    }
    EXPECT_FALSE(CBaseMsgHelper::Parse(std::string(), &msg));                    // no head
    EXPECT_FALSE(CBaseMsgHelper::Parse(Bytes({0x0a, 0x02, 0x48, 0x01}), &msg));  // no ReqID
    EXPECT_FALSE(CBaseMsgHelper::Parse(Bytes({0x0b, 0xff}), &msg));              // bad wire type
    EXPECT_FALSE(CBaseMsgHelper::Parse(nullptr, 3, &msg));

    // A body that is cut or lacks a required field is refused too.
    tzproto::LbRsp out;
    // The refused calls above reused msg, so it has to be filled again before its body is read.
    ASSERT_TRUE(CBaseMsgHelper::Parse(good, &msg));
    EXPECT_TRUE(CBaseMsgHelper::ParseBody(msg, tzproto::Msg_LbRsp, &out));
    EXPECT_EQ(out.items(0).lbvalue(), "127.0.0.1:9000");
    std::string body = msg.body().msgdata();
    // To the envelope the payload is opaque bytes, so a payload cut to four bytes still parses
    // here and only ParseBody notices.
    ASSERT_TRUE(CBaseMsgHelper::Parse(Frame(5, tzproto::Msg_LbRsp, body.substr(0, 4)), &msg));
    EXPECT_FALSE(CBaseMsgHelper::ParseBody(msg, tzproto::Msg_LbRsp, &out));
    tzproto::LbRsp noType;
    noType.add_items()->set_lbvalue("x:1");
    ASSERT_TRUE(CBaseMsgHelper::Parse(
        Frame(5, tzproto::Msg_LbRsp, noType.SerializePartialAsString()), &msg));
    EXPECT_FALSE(CBaseMsgHelper::ParseBody(msg, tzproto::Msg_LbRsp, &out));
}

TEST(EnvelopeTest, AbsentOrUnknownMsgIdIsNotMsgRequest) {
    tzproto::BaseMsg msg;
    tzproto::EnumMsgID id;
    // -1 omits the id and the others are numbers the enum does not declare. A proto2 parser stores
    // those as unknown fields, so the accessor falls back to its default, Msg_Request; without a
    // presence check, each frame would pass for a request.
    for (long long number : {-1LL, 0LL, 3LL, 4LL, 12LL, 18LL, 999LL}) {
        SCOPED_TRACE(number);
        ASSERT_TRUE(CBaseMsgHelper::Parse(Frame(1, number, ""), &msg));
        EXPECT_EQ(msg.head().msgid(), tzproto::Msg_Request);  // what the plain accessor says
        EXPECT_FALSE(CBaseMsgHelper::GetMsgID(msg, &id));
        EXPECT_FALSE(CBaseMsgHelper::IsMsg(msg, tzproto::Msg_Request));
        tzproto::Request req;
        EXPECT_FALSE(CBaseMsgHelper::ParseBody(msg, tzproto::Msg_Request, &req));
    }
    ASSERT_TRUE(CBaseMsgHelper::Parse(Frame(1, tzproto::Msg_Request, ""), &msg));
    ASSERT_TRUE(CBaseMsgHelper::GetMsgID(msg, &id));
    EXPECT_EQ(id, tzproto::Msg_Request);

    // The right id with another body type still needs that body to parse.
    ASSERT_TRUE(CBaseMsgHelper::Parse(Frame(1, tzproto::Msg_Response, ""), &msg));
    tzproto::Response rsp;
    EXPECT_FALSE(CBaseMsgHelper::ParseBody(msg, tzproto::Msg_Response, &rsp));  // required fields
    // The id in the frame is Msg_Response, so asking for Msg_LbRsp fails whatever the body holds.
    EXPECT_FALSE(CBaseMsgHelper::ParseBody(msg, tzproto::Msg_LbRsp, &rsp));
}

TEST(EnvelopeTest, ErrorsAndLocalAnswers) {
    tzproto::BaseMsg msg;
    msg.mutable_head()->set_reqid(9);
    EXPECT_FALSE(CBaseMsgHelper::IsFailure(msg));
    msg.mutable_head()->mutable_error()->set_code(0);
    EXPECT_FALSE(CBaseMsgHelper::IsFailure(msg));  // code 0 is no error
    msg.mutable_head()->mutable_error()->set_code(6666);
    EXPECT_TRUE(CBaseMsgHelper::IsFailure(msg));
    EXPECT_EQ(CBaseMsgHelper::ErrorCode(msg), 6666);

    // The largest 64-bit id shows that no step of the round trip narrows or sign-converts it.
    auto answer = CBaseMsgHelper::MakeErrorAnswer(0xffffffffffffffffull, 130);
    ASSERT_TRUE(answer);
    std::string frame;
    ASSERT_TRUE(CBaseMsgHelper::Serialize(*answer, &frame));
    tzproto::BaseMsg back;
    ASSERT_TRUE(CBaseMsgHelper::Parse(frame, &back));
    EXPECT_EQ(back.head().reqid(), 0xffffffffffffffffull);
    EXPECT_TRUE(CBaseMsgHelper::IsMsg(back, tzproto::Msg_Response));
    EXPECT_EQ(back.head().error().code(), 130);
    EXPECT_FALSE(back.head().error().has_message());

    // There is no head, hence no ReqID, and a frame that its receiver would refuse must not be
    // produced.
    tzproto::BaseMsg incomplete;
    EXPECT_FALSE(CBaseMsgHelper::Serialize(incomplete, &frame));
}

TEST(EnvelopeTest, RequestsCarryOnlyReqIdAndMsgIdInTheHead) {
    tzproto::Request req;
    req.set_service(tzproto::ServiceDyna);
    req.set_sub(tzproto::SubOn);
    req.add_objs("Au(T+D).SGE");
    // A signed request id is widened with its sign.
    const int32_t counter = -2;
    // -2 becomes 2^64 - 2. Passing through uint32_t instead would give 4294967294, and the id
    // would no longer match.
    auto msg = CBaseMsgHelper::MakeRequest(static_cast<uint64_t>(static_cast<int64_t>(counter)),
                                           tzproto::Msg_Request, req);
    ASSERT_TRUE(msg);
    tzproto::BaseHead expected;
    expected.set_reqid(0xfffffffffffffffeull);
    expected.set_msgid(tzproto::Msg_Request);
    // Comparing the serialised heads also catches an extra field that was set to its default
    // value, which comparing accessors would miss.
    EXPECT_EQ(msg->head().SerializeAsString(), expected.SerializeAsString());
    tzproto::Request back;
    ASSERT_TRUE(CBaseMsgHelper::ParseBody(*msg, tzproto::Msg_Request, &back));
    EXPECT_EQ(back.objs(0), "Au(T+D).SGE");

    // Sub is required, so no message is built and the caller has to check for null before sending.
    tzproto::Request missingSub;
    missingSub.set_service(tzproto::ServiceDyna);
    EXPECT_EQ(CBaseMsgHelper::MakeRequest(1, tzproto::Msg_Request, missingSub), nullptr);
}

}  // namespace
