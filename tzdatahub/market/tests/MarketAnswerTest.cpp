// Reading an envelope into the answer every listener shares: the body as the message its id
// names, whole, partly read or none.
#include <gtest/gtest.h>

#include "CMarketAnswer.h"
#include "indicator.pb.h"
#include "msgid.pb.h"
#include "push.pb.h"
#include "service.pb.h"

namespace {

// The error goes into the head only when it is not 0, so a default call leaves the field absent
// instead of present with code 0. The request id is the same 7 for every envelope.
tzproto::BaseMsg Envelope(tzproto::EnumMsgID id, const std::string& body, int64_t error = 0) {
    tzproto::BaseMsg msg;
    msg.mutable_head()->set_reqid(7);
    msg.mutable_head()->set_msgid(id);
    if (error) msg.mutable_head()->mutable_error()->set_code(error);
    msg.mutable_body()->set_msgdata(body);
    return msg;
}

// One data row with every field the whole-answer cases need; obj tells one answer from another.
std::string Dyna(const std::string& obj) {
    tzproto::Response rsp;
    rsp.set_result(tzproto::ErrServiceOK);
    rsp.set_service(tzproto::ServiceDyna);
    auto* d = rsp.add_data();
    d->set_obj(obj);
    d->mutable_dynas()->add_lastprice(560.5);
    return rsp.SerializeAsString();
}

TEST(MarketAnswer, TheBodyIsReadAsTheMessageItsIdNames) {
    // Only result is set, so its row has to use SerializePartialAsString: the plain call insists
    // on required fields being there.
    tzproto::Response missingService;
    missingService.set_result(tzproto::ErrServiceOK);
    tzproto::PushData push;
    push.set_msg("{}");
    struct Case {
        const char* name;
        tzproto::BaseMsg msg;
        // Three independent expectations. The failure row shows why they are apart: code 123 with
        // empty bytes still gives a body, an empty Response, but not a complete one.
        bool body, complete, failure;
    } cases[] = {
        {"whole answer", Envelope(tzproto::Msg_Response, Dyna("Au(T+D).SGE")), true, true, false},
        {"a required field missing",
         Envelope(tzproto::Msg_Response, missingService.SerializePartialAsString()), true, false,
         false},
        {"bytes that are no message", Envelope(tzproto::Msg_Response, "\xff\xff\xff"), false, false,
         false},
        {"failure without a body", Envelope(tzproto::Msg_Response, "", 123), true, false, true},
        {"push", Envelope(tzproto::Msg_PushData, push.SerializeAsString()), true, true, false},
        {"an id whose body nobody reads", Envelope(tzproto::Msg_Request, Dyna("x")), false, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MarketAnswerPtr a = CMarketAnswer::Read(c.msg);
        EXPECT_EQ(a->MsgId(), c.msg.head().msgid());
        EXPECT_EQ(a->HasBody(), c.body);
        EXPECT_EQ(a->Complete(), c.complete);
        EXPECT_EQ(a->IsFailure(), c.failure);
        // Asking for the base type Message accepts a body of any type, so a null here can only
        // come from a body that is absent or not complete.
        EXPECT_EQ(a->Whole<google::protobuf::Message>() != nullptr, c.body && c.complete);
    }
    MarketAnswerPtr a = CMarketAnswer::Read(Envelope(tzproto::Msg_Response, Dyna("Au(T+D).SGE")));
    ASSERT_TRUE(a->Whole<tzproto::Response>());
    EXPECT_EQ(a->Whole<tzproto::Response>()->data(0).dynas().lastprice(0), 560.5);
    EXPECT_FALSE(a->Body<tzproto::PushData>()) << "a body is only what its id names";
}

// One object is assigned four times in a row: an answer with error 5, another type, damaged bytes,
// then a good answer. Each step looks for something the step before could have left behind.
TEST(MarketAnswer, AnAnswerReadAgainKeepsNothingOfTheLastOne) {
    CMarketAnswer a;
    ASSERT_TRUE(a.Assign(Envelope(tzproto::Msg_Response, Dyna("Au(T+D).SGE"), 5)));
    tzproto::IndiRsp indi;
    indi.add_types(tzproto::MA);
    ASSERT_TRUE(a.Assign(Envelope(tzproto::Msg_IndiRsp, indi.SerializeAsString())));
    // The first envelope carried code 5 and this one has no error field, so the old error must be
    // gone.
    EXPECT_FALSE(a.HasError());
    EXPECT_FALSE(a.Body<tzproto::Response>());
    ASSERT_TRUE(a.Body<tzproto::IndiRsp>());
    EXPECT_EQ(a.Body<tzproto::IndiRsp>()->types_size(), 1);
    // A failed read must also take away the IndiRsp body that was readable just before.
    EXPECT_FALSE(a.Assign(Envelope(tzproto::Msg_Response, "\xff\xff")));
    EXPECT_FALSE(a.HasBody());
    ASSERT_TRUE(a.Assign(Envelope(tzproto::Msg_Response, Dyna("Ag(T+D).SGE"))));
    // Parsing that added to the first Response would give two rows here, Au(T+D).SGE and
    // Ag(T+D).SGE.
    ASSERT_EQ(a.Body<tzproto::Response>()->data_size(), 1);
    EXPECT_EQ(a.Body<tzproto::Response>()->data(0).obj(), "Ag(T+D).SGE");
}

// Differs from a failure received with empty bytes, which does have a body: here nothing was read,
// so even Body<Response> is null although the id is Msg_Response.
TEST(MarketAnswer, ALocalFailureHasNoBody) {
    MarketAnswerPtr a = CMarketAnswer::Failure(139, "数据错误");
    EXPECT_EQ(a->MsgId(), tzproto::Msg_Response);
    EXPECT_TRUE(a->IsFailure());
    EXPECT_EQ(a->Error().code(), 139);
    EXPECT_EQ(a->Error().message(), "数据错误");
    EXPECT_FALSE(a->HasBody());
    EXPECT_FALSE(a->Body<tzproto::Response>());
}

}  // namespace
