// Reading trade replies into what the trading windows show.
#include <gtest/gtest.h>

#include "base.pb.h"
#include "msgid.pb.h"
#include "trade.pb.h"
#include "proto/TradeEnumText.h"
#include "proto/TradeReply.h"
#include "TestEnvelope.h"

using namespace tzproto;

namespace {

// The code is set even when it is 0, so a success has the field present. A test that wants a head
// without a code has to clear it afterwards.
RspHead Head(int64_t code, const std::string& text = "") {
    RspHead head;
    head.set_huserid("1234567890");
    head.set_hserialno("1");
    head.set_hrspmsg(text);
    head.set_hrspcode(code);
    return head;
}

// Builds the reply that ReadOrder gets in most cases below, under the order's own message id.
BaseMsg OrderReply(int64_t code, const std::string& text, const char* localOrderNo) {
    TradeRspOrder reply;
    *reply.mutable_head() = Head(code, text);
    // Null leaves the order part out of the reply altogether, while "" sends an order whose number
    // is empty. The two differ on the wire and have to be read alike.
    if (localOrderNo != nullptr) reply.mutable_order()->set_localorderno(localOrderNo);
    // Partial serialisation skips the check for required fields, so an order with nothing set but
    // its number can still be sent.
    return Envelope(Msg_RspOrder, reply.SerializePartialAsString());
}

}  // namespace

// Each row is read as a cancel reply, and most differ from the good one in a single respect, so a
// wrong status points at the check that failed.
TEST(TradeReply, ReadTellsFailuresFromSuccess) {
    RspHead noCode = Head(0);
    // The code must be absent here, not 0, because 0 would read as carried out.
    noCode.clear_hrspcode();
    TradeRspCancelOrder withoutCode;
    *withoutCode.mutable_head() = noCode;
    TradeRspCancelOrder refused;
    *refused.mutable_head() = Head(17);  // refused with an empty text
    TradeRspCancelOrder ok;
    *ok.mutable_head() = Head(0, "撤单成功");

    // Both error envelopes carry the body of a successful cancel. Their status can therefore come
    // only from the envelope's head, which has to win over what the body says.
    BaseMsg errorCode = Envelope(Msg_RspCancelOrder, ok.SerializeAsString());
    errorCode.mutable_head()->mutable_error()->set_code(6666);
    BaseMsg errorText = Envelope(Msg_RspCancelOrder, ok.SerializeAsString());
    // An error text counts as an error even though the code beside it is 0.
    errorText.mutable_head()->mutable_error()->set_code(0);
    errorText.mutable_head()->mutable_error()->set_message("连接失败");

    struct Case {
        const char* what;
        BaseMsg msg;
        ReplyStatus status;
    } cases[] = {
        {"carried out", Envelope(Msg_RspCancelOrder, ok.SerializeAsString()), ReplyStatus::Ok},
        {"refused", Envelope(Msg_RspCancelOrder, refused.SerializeAsString()),
         ReplyStatus::Refused},
        {"error code", errorCode, ReplyStatus::EnvelopeError},
        {"error text only", errorText, ReplyStatus::EnvelopeError},
        {"another reply", Envelope(Msg_RspOrder, ok.SerializeAsString()),
         ReplyStatus::OtherMessage},
        {"bytes that do not parse", Envelope(Msg_RspCancelOrder, "\x0a\x05\x01"),
         ReplyStatus::Unreadable},
        {"empty body", Envelope(Msg_RspCancelOrder, ""), ReplyStatus::Unreadable},
        {"head without a result code",
         Envelope(Msg_RspCancelOrder, withoutCode.SerializePartialAsString()),
         ReplyStatus::Unreadable},
    };
    // A fresh reply for each row keeps the fields of an earlier row from influencing the next.
    for (Case& c : cases) {
        TradeRspCancelOrder reply;
        EXPECT_EQ(TradeReply::Read(c.msg, Msg_RspCancelOrder, reply), c.status) << c.what;
    }
    // The head is filled by hand and the body is never touched. Read has to report this as
    // Unreadable too, although the message id is the expected one.
    BaseMsg noBody;
    noBody.mutable_head()->set_reqid(1);
    noBody.mutable_head()->set_msgid(Msg_RspCancelOrder);
    TradeRspCancelOrder reply;
    EXPECT_EQ(TradeReply::Read(noBody, Msg_RspCancelOrder, reply), ReplyStatus::Unreadable);
}

// The result has two flags: placed for a confirmed order, and unknown for an outcome nobody can
// tell. Both are false only when the order is known to have failed, so a caller must not take "not
// placed" alone for a failure.
TEST(TradeReply, OnlyAReadableAcceptedOrderIsPlaced) {
    auto placed = TradeReply::ReadOrder(OrderReply(0, "", "L0001"));
    EXPECT_TRUE(placed.placed);
    EXPECT_EQ(placed.text, "委托下单成功!");
    EXPECT_EQ(placed.localOrderNo, "L0001");

    // Accepted without a number, or with "0": not known to be placed, never a failure.
    for (const char* no : {(const char*)nullptr, "", "0"}) {
        // The three forms of a missing number give one result. Even "0" comes out as an empty
        // localOrderNo, so a caller never gets it as an order number.
        auto bare = TradeReply::ReadOrder(OrderReply(0, "", no));
        EXPECT_FALSE(bare.placed);
        EXPECT_TRUE(bare.unknown);
        EXPECT_EQ(bare.localOrderNo, "");
        EXPECT_EQ(bare.text, "委托结果未知，应答中没有委托号");
    }

    // A refusal is definite, so unknown stays false. The server's text is put behind a fixed
    // beginning: "资金不足" becomes "委托下单失败，资金不足".
    auto refused = TradeReply::ReadOrder(OrderReply(5, "资金不足", nullptr));
    EXPECT_FALSE(refused.placed);
    EXPECT_FALSE(refused.unknown);
    EXPECT_EQ(refused.status, ReplyStatus::Refused);
    EXPECT_EQ(refused.text, "委托下单失败，资金不足");

    auto garbage = TradeReply::ReadOrder(Envelope(Msg_RspOrder, "\xff\xff\xff"));
    EXPECT_FALSE(garbage.placed);
    EXPECT_EQ(garbage.status, ReplyStatus::Unreadable);
    // An answer that cannot be read does not tell whether the order went through, so it counts as
    // unknown and not as refused.
    EXPECT_TRUE(garbage.unknown);
    EXPECT_EQ(garbage.text, "委托结果未知，应答无法读取");
    // A reply under the cancel's id is no answer to the order.
    auto other = TradeReply::ReadOrder(OrderReply(0, "", "L0001"));
    // This is the control for the next case: the same reply under its own id is placed, so only
    // the changed id makes the difference.
    EXPECT_TRUE(other.placed);
    BaseMsg asCancel = OrderReply(0, "", "L0001");
    asCancel.mutable_head()->set_msgid(Msg_RspCancelOrder);
    auto cancelId = TradeReply::ReadOrder(asCancel);
    EXPECT_FALSE(cancelId.placed);
    EXPECT_TRUE(cancelId.unknown);

    TradeRspOrder headless;
    headless.mutable_order()->set_localorderno("L9");
    // The order part holds a number, but without a head nothing says that the order was accepted,
    // so L9 must not be handed on.
    auto noHead =
        TradeReply::ReadOrder(Envelope(Msg_RspOrder, headless.SerializePartialAsString()));
    EXPECT_FALSE(noHead.placed);
    EXPECT_EQ(noHead.localOrderNo, "");

    // The body reports success with a number, yet the error in the envelope decides. Its message
    // is shown as it stands, without the beginning that a refusal gets.
    BaseMsg failed = OrderReply(0, "", "L0001");
    failed.mutable_head()->mutable_error()->set_code(141);
    failed.mutable_head()->mutable_error()->set_message("no key");
    auto local = TradeReply::ReadOrder(failed);
    EXPECT_FALSE(local.placed);
    EXPECT_EQ(local.status, ReplyStatus::EnvelopeError);
    EXPECT_EQ(local.text, "no key");
}

TEST(TradeReply, FundPasswordSuccessNeedsAReadableReply) {
    TradeRspUpFundPwd ok;
    *ok.mutable_head() = Head(0);
    TradeRspUpFundPwd noCode;
    *noCode.mutable_head() = Head(0);
    noCode.mutable_head()->clear_hrspcode();
    TradeRspUpFundPwd reply;
    // All calls read into the one reply captured by reference. The body without a code follows a
    // success, so it would pass as one if Read kept the old code 0 in the reply.
    auto text = [&reply](const std::string& body) {
        return std::string(TradeReply::FundPasswordText(
            TradeReply::Read(Envelope(Msg_RspUpFundPwd, body), Msg_RspUpFundPwd, reply)));
    };
    EXPECT_EQ(text(ok.SerializeAsString()), "密码修改成功!");
    EXPECT_EQ(text(noCode.SerializePartialAsString()), "密码修改失败，请确认原密码!");
    EXPECT_EQ(text("\x22"), "密码修改失败，请确认原密码!");
    *ok.mutable_head() = Head(9, "原密码错误");
    // Unlike an order's refusal, this one does not show the server's own text: each status other
    // than Ok gives the same sentence.
    EXPECT_EQ(text(ok.SerializeAsString()), "密码修改失败，请确认原密码!");
}

TEST(TradeReply, RiskDegreeTakesTheLastRecordOfASuccess) {
    TradeRspRiskQuery reply;
    *reply.mutable_head() = Head(0);
    int64_t scaled = -1;
    EXPECT_FALSE(TradeReply::RiskDegreeScaled(reply, scaled));  // no record: nothing changes
    EXPECT_EQ(scaled, -1);

    // Only the last record may count. The first two would give 5000 and 7000, so a wrong choice
    // shows at once.
    for (const char* degree : {"0.5", "0.7", "0.123456"}) {
        auto* r = reply.add_riskquery();
        r->set_riskdegree(degree);
        r->set_riskgrade("1");
    }
    EXPECT_FALSE(reply.IsInitialized());  // DebtCall missing, still read
    ASSERT_TRUE(TradeReply::RiskDegreeScaled(reply, scaled));
    // The degree is multiplied by 10000 and cut, not rounded: 0.123456 gives 1234.56, which
    // becomes 1234.
    EXPECT_EQ(scaled, 1234);  // shown as 12.34, not 12.35

    reply.mutable_head()->set_hrspcode(1);
    // The three records are still in the reply, but a result code other than 0 makes them
    // unusable.
    EXPECT_FALSE(TradeReply::RiskDegreeScaled(reply, scaled));

    // Cutting goes towards zero, so -1234.56 becomes -1234 and 0.9 becomes 0. 0.29 has no exact
    // binary form, and its row makes sure that it does not end as 2899. The whole text must be a
    // number: "0.1x" fails although it starts with one.
    struct {
        const char* text;
        bool ok;
        int64_t scaled;
    } cases[] = {
        {"0.29", true, 2900}, {"1", true, 10000},         {"0.00009", true, 0},
        {".5", true, 5000},   {"-0.123456", true, -1234}, {"1.5e-1", true, 1500},
        {"", false, 0},       {"abc", false, 0},          {"0.1x", false, 0},
    };
    for (const auto& c : cases) {
        int64_t v = 0;
        EXPECT_EQ(TradeReply::ScaleRiskDegree(c.text, v), c.ok) << c.text;
        // The value is compared only after a success; the 0 in the failing rows is a filler.
        if (c.ok) {
            EXPECT_EQ(v, c.scaled) << c.text;
        }
    }
}

TEST(TradeReply, ListsAreReadByIndexOnlyWithinTheirSize) {
    TradeRspAcctNoInfoQuery reply;
    // An empty list gives a null pointer, so callers have to test the result before they use it.
    EXPECT_EQ(TradeReply::LastOf(reply.acctnoinfoquery()), nullptr);
    EXPECT_EQ(TradeReply::At(reply.acctnoinfoquery(), 0), nullptr);
    reply.add_acctnoinfoquery()->set_acctno("A");
    reply.add_acctnoinfoquery()->set_acctno("B");
    EXPECT_EQ(TradeReply::LastOf(reply.acctnoinfoquery())->acctno(), "B");
    EXPECT_EQ(TradeReply::At(reply.acctnoinfoquery(), 0)->acctno(), "A");
    // Index 2 equals the size, one past the last record; a negative index is turned away as well.
    EXPECT_EQ(TradeReply::At(reply.acctnoinfoquery(), 2), nullptr);
    EXPECT_EQ(TradeReply::At(reply.acctnoinfoquery(), -1), nullptr);
}

TEST(TradeReply, SerialOfSerialText) {
    // Only the last 16 characters count: of these 22 digits the first six, 123456, are dropped.
    EXPECT_EQ(TradeReply::SerialOfSerialText("1234567890123456789012"), 7890123456789012ull);
    EXPECT_EQ(TradeReply::SerialOfSerialText("42"), 42ull);
    // Letters ahead of the last 16 characters do no harm, but one among them, as in the next line,
    // makes the result 0. An empty text gives 0 as well, so 0 means that there is no serial.
    EXPECT_EQ(TradeReply::SerialOfSerialText("abcd1234567890123456"), 1234567890123456ull);
    EXPECT_EQ(TradeReply::SerialOfSerialText("12345678901234x6"), 0ull);
    EXPECT_EQ(TradeReply::SerialOfSerialText(""), 0ull);
}

TEST(TradeEnumText, CodeTables) {
    // The size is pinned because the loop below checks just the rows that exist and would not
    // notice a lost one.
    ASSERT_EQ(TradeEnumText::ExchTypes().size(), 12u);
    for (const auto& e : TradeEnumText::ExchTypes()) {
        EXPECT_EQ(TradeEnumText::ExchTypeOf(e.code), e.type);
        EXPECT_STREQ(TradeEnumText::ExchTypeCode(e.type), e.code);
    }
    EXPECT_EQ(TradeEnumText::ExchTypeOf("4043"), TradeEnumText::ExchType::DeferCloseLong);
    EXPECT_EQ(TradeEnumText::ExchTypeOf("4049"), TradeEnumText::ExchType::Unknown);
    EXPECT_EQ(TradeEnumText::ExchTypeOf(""), TradeEnumText::ExchType::Unknown);
    // Unknown and the empty code lead to each other, so a type that was not recognised is never
    // turned into a real code.
    EXPECT_STREQ(TradeEnumText::ExchTypeCode(TradeEnumText::ExchType::Unknown), "");

    ASSERT_EQ(TradeEnumText::EntrStats().size(), 8u);
    EXPECT_EQ(TradeEnumText::EntrStatOf("c"), TradeEnumText::EntrStat::Filled);
    // Codes are case sensitive: "c" is filled, while "C" falls to Other.
    EXPECT_EQ(TradeEnumText::EntrStatOf("C"), TradeEnumText::EntrStat::Other);
    // Collects the cancelable codes in table order. The comparison with "1op" thus notices a state
    // that became cancelable, one that ceased to be, and a change of their order.
    std::string cancelable;
    for (const auto& e : TradeEnumText::EntrStats()) {
        if (TradeEnumText::IsCancelableState(e.code)) cancelable += e.code;
    }
    EXPECT_EQ(cancelable, "1op");
    EXPECT_FALSE(TradeEnumText::IsCancelableState("x"));
}

TEST(TradeEnumText, DisplayForms) {
    EXPECT_EQ(TradeEnumText::OffsetFlagText("0"), "开仓");
    EXPECT_EQ(TradeEnumText::OffsetFlagText("1"), "平仓");
    EXPECT_EQ(TradeEnumText::OffsetFlagText("2"), "强平");
    // A flag outside the three known ones, or an empty one, shows a dash instead of a guess.
    EXPECT_EQ(TradeEnumText::OffsetFlagText("3"), "-");
    EXPECT_EQ(TradeEnumText::OffsetFlagText(""), "-");

    EXPECT_EQ(TradeEnumText::TimeText("143005"), "14:30:05");
    EXPECT_EQ(TradeEnumText::TimeText("93005"), "09:30:05");  // an hour before 10
    EXPECT_EQ(TradeEnumText::TimeText("093005"), "09:30:05");
    // Short times are filled with zeros on the left to six digits: "5" becomes 000005 and then
    // 00:00:05. An empty text stays empty and does not turn into midnight, and a text that is not
    // all digits comes back as it is.
    EXPECT_EQ(TradeEnumText::TimeText("5"), "00:00:05");
    EXPECT_EQ(TradeEnumText::TimeText(""), "");
    EXPECT_EQ(TradeEnumText::TimeText("14:30"), "14:30");
    EXPECT_EQ(TradeEnumText::TimeNumber("093005"), 93005);
    // -1 marks a text that is no number; a time of day is never negative.
    EXPECT_EQ(TradeEnumText::TimeNumber("x"), -1);

    EXPECT_EQ(TradeEnumText::DateText("20261227"), "2026-12-27");
    // Seven digits could mean 12-7 or 1-27, so the text is returned unchanged.
    EXPECT_EQ(TradeEnumText::DateText("2026127"), "2026127");
    EXPECT_EQ(TradeEnumText::DateDigits("2026.01.05"), "20260105");

    EXPECT_EQ(TradeEnumText::OrDash(false, "4011"), "-");
    // The dash stands for either reason: the flag is false, whatever the text, or the text is
    // empty.
    EXPECT_EQ(TradeEnumText::OrDash(true, ""), "-");
    EXPECT_EQ(TradeEnumText::OrDash(true, "4011"), "4011");
    // The second argument is what is left, not what is filled: 10 lots with 3 left make 7.
    EXPECT_EQ(TradeEnumText::FilledLots(10, 3), 7);
    // This text is rounded, 385.456 to 385.46, unlike the risk degree above, which is cut.
    EXPECT_EQ(TradeEnumText::FixedText(385.456, 2), "385.46");
    EXPECT_EQ(TradeEnumText::FixedText(3, 0), "3");

    EXPECT_TRUE(TradeEnumText::IsLong("long"));
    EXPECT_FALSE(TradeEnumText::IsLong("short"));
    EXPECT_FALSE(TradeEnumText::IsLong(""));
    // A record with just its product code set reads its other fields as protobuf defaults. An
    // absent direction is therefore not long, and the amount is 0.
    TradeRspPositionSplitQuery_RspPositionQuery onlyCode;
    onlyCode.set_prodcode("Au(T+D)");
    EXPECT_FALSE(TradeEnumText::IsLong(onlyCode.longorshort()));
    EXPECT_EQ(onlyCode.amt(), 0);
    EXPECT_FALSE(TradeEnumText::IsBooked("0"));
    EXPECT_TRUE(TradeEnumText::IsBooked("1"));
}
