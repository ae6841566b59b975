/*
 * Pins the message schema to exact bytes, so that a changed field number, wire type, default or
 * enum value fails here rather than against a peer. A table pairs a function that fills a message
 * with the bytes expected for it, and one loop checks both directions through the common Message
 * base. The later tests cover what a table of round trips cannot show: input in a form this
 * program does not write, undeclared enum numbers, and values read from unset fields.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "proto/CBaseMsgHelper.h"
#include "TestBytes.h"
#include "base.pb.h"
#include "indicator.pb.h"
#include "loadbalance.pb.h"
#include "push.pb.h"
#include "quote.pb.h"
#include "service.pb.h"
#include "user.pb.h"

namespace {

// The message is built by a function rather than stored, so rows of different message types fit
// one array.
struct GoldenCase {
    const char* name;
    std::function<std::unique_ptr<google::protobuf::Message>()> make;
    std::string bytes;
};

// T has to be named at the call, since it cannot be deduced from a lambda. The result is handed
// over as the base type, and Message's virtual destructor makes deleting it through that type
// valid.
template <typename T>
std::unique_ptr<google::protobuf::Message> Make(std::function<void(T&)> fill) {
    auto m = std::make_unique<T>();
    fill(*m);
    return m;
}

TEST(GoldenBytesTest, MessagesSerialiseToTheWireBytesAndBack) {
    const GoldenCase cases[] = {
        {"QuoteDyna one record",
         [] {
             // 300 is split into groups of seven bits, lowest first: 0x2c with the continuation
             // bit is ac, then 02. Tag 0x31 is field 6 as eight fixed bytes, and 2.5 follows in
             // little-endian order, so its 04 40 comes last.
             return Make<tzproto::QuoteDyna>([](auto& m) {
                 m.add_id(7);
                 m.add_time(300);
                 m.add_lastprice(2.5);
             });
         },
         Bytes({0x08, 0x07, 0x10, 0xac, 0x02, 0x31, 0, 0, 0, 0, 0, 0, 0x04, 0x40})},
        {"LbReq 0 1 2 unpacked",
         [] {
             // Each element repeats the tag 08, and an element of 0 is written like any other.
             // Packed, the same list would be 0a 03 00 01 02, which a peer comparing bytes would
             // see as a different message.
             return Make<tzproto::LbReq>([](auto& m) {
                 m.add_type(0);
                 m.add_type(1);
                 m.add_type(2);
             });
         },
         Bytes({0x08, 0x00, 0x08, 0x01, 0x08, 0x02})},
        {"PushSubReq on 42",
         [] {
             return Make<tzproto::PushSubReq>([](auto& m) {
                 m.set_type(tzproto::PushSubReqOn);
                 m.set_uid("42");
             });
         },
         Bytes({0x08, 0x01, 0x12, 0x02, 0x34, 0x32})},
        {"PushData writes an explicit 0",
         [] {
             // In proto2 a field that was set is written even when its value is the default, so 10
             // 00 must appear.
             return Make<tzproto::PushData>([](auto& m) {
                 m.set_type(tzproto::PushDataBroadcast);
                 m.set_time(0);
             });
         },
         Bytes({0x08, 0x01, 0x10, 0x00})},
        {"PushData content in field 4",
         [] { return Make<tzproto::PushData>([](auto& m) { m.set_msg("x"); }); },
         Bytes({0x22, 0x01, 0x78})},
        {"PushDataRsp content in field 3",
         [] { return Make<tzproto::PushDataRsp>([](auto& m) { m.set_msg("x"); }); },
         Bytes({0x1a, 0x01, 0x78})},
        {"MarketReset SGE",
         [] { return Make<tzproto::MarketReset>([](auto& m) { m.add_markets("SGE"); }); },
         Bytes({0x0a, 0x03, 0x53, 0x47, 0x45})},
        {"field 1000 key C2 3E",
         [] {
             // The tag is 1000 * 8 + 2 = 8002. Its low seven bits with the continuation bit give
             // c2, and 8002 / 128 = 62 gives 3e. The 08 after it is the length of the list
             // message, whose single element takes six bytes.
             return Make<tzproto::BaseBody>([](auto& m) {
                 auto* kv = m.mutable_extensions()->add_elements();
                 kv->set_key("a");
                 kv->set_value("b");
             });
         },
         Bytes({0xc2, 0x3e, 0x08, 0x0a, 0x06, 0x0a, 0x01, 'a', 0x12, 0x01, 'b'})},
        {"Request with Service and Sub only",
         [] {
             // Fields left unset are not written, even those whose declared default is not zero,
             // such as the count of -1.
             return Make<tzproto::Request>([](auto& m) {
                 m.set_service(tzproto::ServiceKline);
                 m.set_sub(tzproto::SubOn);
             });
         },
         Bytes({0x08, 0x02, 0x10, 0x02})},
        {"UserLoginReq sends service present and empty",
         [] {
             return Make<tzproto::UserLoginReq>([](auto& m) {
                 m.set_userid("u");
                 m.set_password("p");
                 m.set_application("vrs");
                 m.set_apptype("1");
                 m.set_channel("0");
                 m.set_service("");
             });
         },
         Bytes({0x0a, 0x01, 'u', 0x12, 0x01, 'p', 0x1a, 0x03, 'v', 'r', 's', 0x22, 0x01, '1', 0x2a,
                0x01, '0', 0x32, 0x00})},
        {"IndiReq VOL list is field 17",
         [] {
             // From field 16 on a tag takes two bytes: 17 * 8 + 2 = 138 becomes 8a 01. The request
             // has this list one number higher than the answer, where 16 * 8 + 2 = 130 becomes 82
             // 01. The leading 12 00 is the empty source data.
             return Make<tzproto::IndiReq>([](auto& m) {
                 m.mutable_srcdata();
                 m.add_vol();
             });
         },
         Bytes({0x12, 0x00, 0x8a, 0x01, 0x00})},
        {"IndiRsp VOL list is field 16",
         [] { return Make<tzproto::IndiRsp>([](auto& m) { m.add_vol(); }); },
         Bytes({0x82, 0x01, 0x00})},
        {"BaseMsg head with ReqID and MsgID",
         [] {
             // The head is four bytes long: request id 1 in field 1, then message id 15 in field
             // 9.
             return Make<tzproto::BaseMsg>([](auto& m) {
                 m.mutable_head()->set_reqid(1);
                 m.mutable_head()->set_msgid(tzproto::Msg_LbReq);
             });
         },
         Bytes({0x0a, 0x04, 0x08, 0x01, 0x48, 0x0f})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto msg = c.make();
        // The partial calls skip the check for required fields, so a row fills only what it is
        // about. Hex keeps a mismatch readable in the test output.
        EXPECT_EQ(Hex(msg->SerializePartialAsString()), Hex(c.bytes));
        // New() gives an empty message of the same concrete type and leaves it to the caller to
        // delete.
        std::unique_ptr<google::protobuf::Message> back(msg->New());
        ASSERT_TRUE(back->ParsePartialFromString(c.bytes));
        EXPECT_EQ(back->SerializePartialAsString(), c.bytes);
    }
}

TEST(GoldenBytesTest, PackedColumnsAreAccepted) {
    tzproto::QuoteDyna dyna;
    // One tag, a length of 2 and both ids: the packed form. A protobuf parser takes either form
    // for a repeated number, whichever one the schema writes.
    ASSERT_TRUE(CBaseMsgHelper::Parse(Bytes({0x0a, 0x02, 0x07, 0x08}), &dyna));
    ASSERT_EQ(dyna.id_size(), 2);
    EXPECT_EQ(dyna.id(0), 7u);
    EXPECT_EQ(dyna.id(1), 8u);
}

TEST(GoldenBytesTest, UndeclaredEnumNumbersGoToUnknownFields) {
    // StatusType 7: unset, kept, and the message is incomplete.
    tzproto::QuoteInstStatus status;
    // The unknown number leaves the required field unset, so the checked parse fails. The partial
    // parse then shows that the number was not lost and is written out again unchanged.
    EXPECT_FALSE(CBaseMsgHelper::Parse(Bytes({0x08, 0x07}), &status));
    ASSERT_TRUE(status.ParsePartialFromString(Bytes({0x08, 0x07})));
    EXPECT_FALSE(status.has_statustype());
    EXPECT_EQ(status.GetReflection()->GetUnknownFields(status).field_count(), 1);
    EXPECT_EQ(status.SerializePartialAsString(), Bytes({0x08, 0x07}));

    // Types 1, 16, 15: MA and VOL, 16 kept as field 1.
    tzproto::IndiRsp rsp;
    ASSERT_TRUE(rsp.ParseFromString(Bytes({0x08, 0x01, 0x08, 0x10, 0x08, 0x0f})));
    // Three numbers arrive but only two entries result, so positions in types() need not match
    // positions on the wire.
    ASSERT_EQ(rsp.types_size(), 2);
    EXPECT_EQ(rsp.types(0), tzproto::MA);
    EXPECT_EQ(rsp.types(1), tzproto::VOL);
    const auto& unknown = rsp.GetReflection()->GetUnknownFields(rsp);
    ASSERT_EQ(unknown.field_count(), 1);
    EXPECT_EQ(unknown.field(0).number(), 1);
    EXPECT_EQ(unknown.field(0).varint(), 16u);

    // A push type 7 reads as unset.
    tzproto::PushData push;
    ASSERT_TRUE(CBaseMsgHelper::Parse(Bytes({0x08, 0x07}), &push));
    EXPECT_FALSE(push.has_type());
    EXPECT_EQ(push.type(), tzproto::PushDataUndefine);
}

TEST(GoldenBytesTest, DefaultsOfTheSchema) {
    tzproto::Request req;
    EXPECT_EQ(req.start(), 0);
    EXPECT_EQ(req.count(), -1);
    EXPECT_EQ(req.period(), tzproto::Min1);
    EXPECT_EQ(req.service(), tzproto::ServiceDyna);
    EXPECT_EQ(req.sub(), tzproto::SubNone);
    // The period numbers do not follow the minutes: 3 minutes is 15 and 15 minutes is 3. Code must
    // use the names and not compute the number.
    EXPECT_EQ(tzproto::Min3, 15);
    EXPECT_EQ(tzproto::Min15, 3);

    tzproto::BaseHead head;
    EXPECT_EQ(head.priority(), 8u);
    EXPECT_EQ(head.replyto(), tzproto::DEFAULT);
    EXPECT_EQ(head.msgid(), tzproto::Msg_Request);
    EXPECT_FALSE(head.IsInitialized());  // ReqID is required

    tzproto::QuoteInstStatus status;
    EXPECT_EQ(status.statustype(), tzproto::TypeInst_Trade_Invalid);
    tzproto::Information info;
    EXPECT_EQ(info.iftype(), tzproto::IFClear);
    tzproto::MaRsp ma;
    // An untouched result reads as OK although its required code is missing, so errcode() alone
    // does not prove success.
    EXPECT_EQ(ma.errcode(), tzproto::ErrIndiOK);
    EXPECT_FALSE(ma.IsInitialized());
}

TEST(GoldenBytesTest, EnumerationsHaveTheirSizes) {
    EXPECT_EQ(tzproto::EnumMsgID_descriptor()->value_count(), 96);
    EXPECT_EQ(tzproto::BaseErrorCode_descriptor()->value_count(), 53);
    EXPECT_EQ(tzproto::IndiType_descriptor()->value_count(), 15);
    EXPECT_EQ(tzproto::IndiReq::descriptor()->file()->message_type_count(), 32);
    // These numbers are gaps in the id list. A new message that takes one of them would fail here.
    for (int n : {3, 4, 12, 18, 0, 21, 100, 147, 200, 231, 300, 305}) {
        EXPECT_FALSE(tzproto::EnumMsgID_IsValid(n)) << n;
    }
    EXPECT_EQ(tzproto::Msg_RspFundHisQuery, 146);
    EXPECT_EQ(tzproto::Config_RspOptionalShareDelete, 230);
    EXPECT_EQ(tzproto::Config_ReqTradeReqBracketsGet, 219);
    EXPECT_EQ(tzproto::ErrBaseSckOthers, 140);
    EXPECT_EQ(tzproto::ErrIndiPackUnmashal, 4006);
}

}  // namespace
