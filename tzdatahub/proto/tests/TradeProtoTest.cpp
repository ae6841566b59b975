// Wire facts of the trade messages.
#include <gtest/gtest.h>

#include <algorithm>

#include <google/protobuf/util/message_differencer.h>

#include "msgid.pb.h"
#include "trade.pb.h"
#include "proto/TradeMsgTable.h"
#include "MessageFill.h"
#include "TestBytes.h"

using google::protobuf::util::MessageDifferencer;
using namespace tzproto;

namespace {

// The serial number is text: its twenty digits exceed a signed 64-bit integer.
ReqHead Head() {
    ReqHead head;
    head.set_huserid("1234567890");
    head.set_hserialno("12345678901234567890");
    return head;
}

// The empty message and the zero code are set explicitly, so both count as present and are
// written. Replies built on this head can then pass the full parse.
RspHead OkHead() {
    RspHead head;
    head.set_huserid("1234567890");
    head.set_hserialno("1");
    head.set_hrspmsg("");
    head.set_hrspcode(0);
    return head;
}

}  // namespace

// A proto2 field that was set is written even when its value is empty, so setting "" and not
// setting the field give different bytes. Each tag is number * 8 + wire type: 1a is field 3 with a
// length, and the 00 after it is that length.
TEST(TradeProto, EmptyFiltersAreWrittenAsPresentFields) {
    TradeReqOrderQuery_ReqOrderQuery q;
    q.set_paginalnum(100);
    q.set_currpage(1);
    q.set_prodcode("");
    q.set_exchtype("");
    q.set_offsetflag("");
    EXPECT_EQ(Hex(q), "08 64 10 01 1a 00 22 00 2a 00");

    TradeReqAcctNoInfoQuery_ReqAcctNoInfoQuery a;
    a.set_acctno("1");
    a.set_certtypeid("");
    a.set_certnum("");
    // 0a 01 31 is field 1, length 1, character '1'; the two empty fields follow with length 0.
    EXPECT_EQ(Hex(a), "0a 01 31 12 00 1a 00");

    TradeReqNoticeQuery_ReqNoticeQuery n;
    n.set_startdate("");
    n.set_enddate("");
    n.set_bulletinid("");
    n.set_title("");
    EXPECT_EQ(Hex(n), "0a 00 12 00 1a 00 22 00");
}

// A negative integer is extended to 64 bits before it is written, and at seven bits per byte that
// takes ten bytes: nine of ff and a final 01 for the top bit.
TEST(TradeProto, NegativeNumbersAreTenByteVarints) {
    TradeReqOrderPageQuery_ReqOrderPageTag tag;
    tag.set_queryflag(-1);
    tag.set_prevpage(0);
    EXPECT_EQ(Hex(tag), "08 ff ff ff ff ff ff ff ff ff 01 10 00");
    TradeReqOrderPageQuery_ReqOrderPageTag back;
    ASSERT_TRUE(back.ParseFromString(tag.SerializeAsString()));
    EXPECT_EQ(back.queryflag(), -1);

    // A page size of -1 widened with its sign, not 4294967295.
    TradeReqFundHisQuery_ReqFundHisQuery his;
    // The cast must start from a signed 32-bit value. From an unsigned one the result would be
    // 4294967295, which takes only the five bytes ff ff ff ff 0f.
    his.set_paginalnum(static_cast<int64_t>(int32_t{-1}));
    EXPECT_EQ(Hex(his), "18 ff ff ff ff ff ff ff ff ff 01");

    RspHead head;
    head.set_hrspcode(-7);
    RspHead headBack;
    // Only the code is set in this head, so both directions use the partial calls, which do not
    // insist on required fields.
    ASSERT_TRUE(headBack.ParsePartialFromString(head.SerializePartialAsString()));
    EXPECT_EQ(headBack.hrspcode(), -7);  // a plain number, not an enumeration
}

// A message's type is not part of its bytes, so these five requests can be told apart only by the
// message id sent with them. That is what lets one go out under the id of another.
TEST(TradeProto, HeadOnlyRequestsHaveTheSameBytes) {
    TradeReqRiskQuery risk;
    TradeReqPositionSplitQuery split;
    TradeReqPositionQuery position;
    TradeReqFundQuery fund;
    TradeReqStorageQuery storage;
    *risk.mutable_head() = Head();
    *split.mutable_head() = Head();
    *position.mutable_head() = Head();
    *fund.mutable_head() = Head();
    *storage.mutable_head() = Head();
    const std::string bytes = risk.SerializeAsString();
    EXPECT_EQ(split.SerializeAsString(), bytes);
    EXPECT_EQ(position.SerializeAsString(), bytes);
    EXPECT_EQ(fund.SerializeAsString(), bytes);
    EXPECT_EQ(storage.SerializeAsString(), bytes);
    // The position query goes out under the split query's id.
    EXPECT_EQ(TradeMsgTable::kPositionQuerySendId, 135);
    // The choice of id also decides the answer: 136 must be read as the split query's reply type,
    // not as TradeRspPositionQuery.
    EXPECT_EQ(TradeMsgTable::ReplyIdOf(TradeMsgTable::kPositionQuerySendId), 136);
    EXPECT_STREQ(TradeMsgTable::Find(136)->name, "TradeRspPositionSplitQuery");
}

// The day queries have page size and page number as fields 1 and 2, the history queries as 3 and
// 4. 100 is therefore written as 08 64 in one and 18 64 in the other, and code that fills one type
// cannot stand in for the other.
TEST(TradeProto, DayAndHistoryQueriesNumberTheirFieldsApart) {
    TradeReqMatchQuery_ReqMatchQuery day;
    day.set_paginalnum(100);
    day.set_currpage(1);
    TradeReqMatchHisQuery_ReqMatchHisQuery his;
    his.set_paginalnum(100);
    his.set_currpage(1);
    EXPECT_EQ(Hex(day), "08 64 10 01");
    EXPECT_EQ(Hex(his), "18 64 20 01");

    TradeReqFundDetailQuery_ReqFundDetailQuery fday;
    fday.set_paginalnum(10);
    fday.set_currpage(1);
    fday.set_accessway("");
    TradeReqFundDetailHisQuery_ReqFundDetailHisQuery fhis;
    fhis.set_paginalnum(10);
    fhis.set_currpage(1);
    fhis.set_accessway("");
    EXPECT_EQ(Hex(fday), "08 0a 10 01 1a 00");
    // The access way moves as well, from field 3 (1a) to field 5 (2a).
    EXPECT_EQ(Hex(fhis), "18 0a 20 01 2a 00");
}

TEST(TradeProto, RequiredFieldChecks) {
    // Fills every field of a fresh message and then clears the named one, so that IsInitialized
    // depends on this field alone. An empty name clears nothing.
    auto filled = [](const google::protobuf::Message& proto, const char* clear) {
        std::unique_ptr<google::protobuf::Message> m(proto.New());
        MessageFill::FillAll(*m);
        if (*clear != 0) {
            const auto* f = m->GetDescriptor()->FindFieldByName(clear);
            EXPECT_NE(f, nullptr) << clear;
            // The check above does not stop the test, and ClearField needs a real descriptor,
            // hence the guard for a misspelled field name.
            if (f != nullptr) m->GetReflection()->ClearField(m.get(), f);
        }
        return m;
    };
    // A row holds only a reference; the default instances live as long as the program and serve
    // merely as prototypes for New().
    struct Row {
        const google::protobuf::Message& proto;
        const char* cleared;
        bool initialized;
    };
    const Row rows[] = {
        {TradeRspMatchQuery_RspMatchQuery::default_instance(), "ExchType", true},
        {TradeRspMatchQuery_RspMatchQuery::default_instance(), "MarketId", true},
        {TradeRspMatchQuery_RspMatchQuery::default_instance(), "ExchDate", false},
        {TradeReqFundTransfer_ReqFundTransfer::default_instance(), "ExchPwd", true},
        {TradeReqFundTransfer_ReqFundTransfer::default_instance(), "FundPwd", false},
        {TradeRspFundDetailQuery_RspFundDetailQuery::default_instance(), "InAccountFlag", false},
        {TradeRspRiskQuery_RspRiskQuery::default_instance(), "DebtCall", false},
        {TradeRspRiskQuery_RspRiskQuery::default_instance(), "RiskGradeMsg", true},
        {TradeRspFundHisQuery_RspFundHisQuery::default_instance(), "FloatSurplus", false},
        {TradeRspFundHisQuery_RspFundHisQuery::default_instance(), "DayLongFroz", true},
        {TradeRspFundHisQuery_RspFundHisQuery::default_instance(), "MarkSurplus", true},
        {TradeReqOrderPageQuery::default_instance(), "OrderPageTag", false},
        {TradeRspOrderPageQuery::default_instance(), "OrderPageQuery", true},
        {TradeRspOrderPageQuery::default_instance(), "OrderPageTag", false},
        {TradeReqAcctNoInfoQuery::default_instance(), "AcctNoInfoQuery", false},
        {TradeRspOrderQuery_RspOrderQuery::default_instance(), "ExchType", true},
        {TradeRspOrderQuery_RspOrderQuery::default_instance(), "LocalOrderNo", false},
        {TradeRspOrder::default_instance(), "Order", false},
    };
    // A result of true means the cleared field is optional or a list, false that it is required.
    // TradeRspOrderPageQuery shows both: it may lack its OrderPageQuery list but not its
    // OrderPageTag.
    for (const Row& row : rows) {
        auto m = filled(row.proto, row.cleared);
        EXPECT_EQ(m->IsInitialized(), row.initialized)
            << row.proto.GetTypeName() << " without " << row.cleared;
    }
    // Records whose fields are all optional are complete when empty.
    EXPECT_TRUE(TradeRspPositionSplitQuery_RspPositionQuery().IsInitialized());
    EXPECT_TRUE(TradeRspPositionQuery_RspPositionQuery().IsInitialized());
    EXPECT_TRUE(TradeRspNoticeQuery_RspNoticeQuery().IsInitialized());
    EXPECT_TRUE(TradeRspAcctNoInfoQuery_RspAcctNoInfoQuery().IsInitialized());
    EXPECT_TRUE(TradeRspLogin_RspLogin().IsInitialized());
}

// A refused order comes back without its required Order record, so the message is incomplete, yet
// the head is already parsed and readable. A reader has to look at the head's code and message
// before it gives up on an incomplete reply.
TEST(TradeProto, ReplyWithoutItsRecordStillYieldsItsHead) {
    TradeRspOrder refused;
    *refused.mutable_head() = OkHead();
    refused.mutable_head()->set_hrspcode(3);
    refused.mutable_head()->set_hrspmsg("资金不足");
    TradeRspOrder back;
    EXPECT_FALSE(back.ParsePartialFromString(refused.SerializePartialAsString()) &&
                 back.IsInitialized());
    EXPECT_EQ(back.head().hrspmsg(), "资金不足");
    EXPECT_EQ(back.head().hrspcode(), 3);

    TradeRspMatchQuery none;
    *none.mutable_head() = OkHead();
    TradeRspMatchQuery noneBack;
    // Here the records are a list, so a reply without any is complete and the full parse accepts
    // it.
    ASSERT_TRUE(noneBack.ParseFromString(none.SerializeAsString()));
    EXPECT_EQ(noneBack.matchquery_size(), 0);
}

TEST(TradeProto, EveryTypeSurvivesARoundTrip) {
    const auto* file = ReqHead::descriptor()->file();
    // The 46 messages of the id table plus the two heads; nested record types are not in this
    // count, but AllTypes below adds them.
    EXPECT_EQ(file->message_type_count(), 48);
    for (const auto* d : MessageFill::AllTypes(file)) {
        // GetPrototype returns a shared instance owned by the factory; New() makes a separate one,
        // which the unique_ptr owns.
        std::unique_ptr<google::protobuf::Message> msg(
            google::protobuf::MessageFactory::generated_factory()->GetPrototype(d)->New());
        MessageFill::FillAll(*msg);
        std::vector<const google::protobuf::FieldDescriptor*> set;
        msg->GetReflection()->ListFields(*msg, &set);
        // ListFields reports only fields that are set, so equal counts prove that FillAll missed
        // none. Without this, a field left unset would pass the comparison below unnoticed.
        EXPECT_EQ(static_cast<int>(set.size()), d->field_count()) << d->full_name();
        EXPECT_TRUE(msg->IsInitialized()) << d->full_name();
        const std::string bytes = msg->SerializeAsString();
        std::unique_ptr<google::protobuf::Message> back(msg->New());
        ASSERT_TRUE(back->ParseFromString(bytes)) << d->full_name();
        EXPECT_TRUE(MessageDifferencer::Equals(*back, *msg)) << d->full_name();
        EXPECT_EQ(back->SerializeAsString(), bytes);
    }
}

// The table and the schema file must stay in step: entry i has id 101 + i and describes message
// type i + 2, since the two heads come first. Requests and replies alternate, so entry 34 is
// request 135, answered by 136. A message inserted in the middle of either one shifts all that
// follow and fails here.
TEST(TradeProto, FileOrderAndShapeFollowTheIdTable) {
    const auto* file = ReqHead::descriptor()->file();
    const auto& entries = TradeMsgTable::Entries();
    // These two sizes are asserted because the loop indexes the file's types by table position.
    ASSERT_EQ(entries.size(), 46u);
    ASSERT_EQ(file->message_type_count(), 48);
    EXPECT_EQ(file->message_type(0)->name(), "ReqHead");
    EXPECT_EQ(file->message_type(1)->name(), "RspHead");
    const int pageQueries[] = {Msg_ReqOrderPageQuery,      Msg_RspOrderPageQuery,
                               Msg_ReqMatchPageQuery,      Msg_RspMatchPageQuery,
                               Msg_ReqFundDetailPageQuery, Msg_RspFundDetailPageQuery};
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        const auto* d = file->message_type(static_cast<int>(i) + 2);
        EXPECT_EQ(d->name(), e.name);
        EXPECT_EQ(e.id, static_cast<int>(101 + i));
        EXPECT_EQ(TradeMsgTable::DescriptorOf(e.id), d);
        // Compares addresses: the lookup must return the table's own entry, not an equal copy.
        EXPECT_EQ(TradeMsgTable::FindByName(e.name), &e);
        const bool request = i % 2 == 0;
        // A request names the next id as its answer; a reply has 0.
        EXPECT_EQ(e.answeredBy, request ? e.id + 1 : 0) << e.name;
        // Head first, of the right kind; the page queries carry their tag as field 2.
        const auto* head = d->FindFieldByNumber(1);
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->name(), "Head");
        EXPECT_EQ(head->message_type(), request ? ReqHead::descriptor() : RspHead::descriptor());
        EXPECT_TRUE(head->is_required());
        const bool paged = std::find(std::begin(pageQueries), std::end(pageQueries), e.id) !=
                           std::end(pageQueries);
        // Exactly the six page messages have three fields: head, tag and body. The others have a
        // head and at most one more.
        EXPECT_EQ(d->field_count() == 3, paged) << e.name;
        // Requests that consist of a head alone have no body to check.
        if (d->field_count() >= 2) {
            const auto* body = d->field(d->field_count() - 1);
            // The last declared field is the body. It is a list in replies, except for login and
            // order, which carry a single record, and it is never a list in a request.
            EXPECT_EQ(body->is_repeated(), !request && e.id != Msg_LoginRsp && e.id != Msg_RspOrder)
                << e.name;
        }
    }
    // Requests the client never sends.
    for (int id : {125, 139, 141, 143}) EXPECT_FALSE(TradeMsgTable::Find(id)->sentByClient) << id;
    EXPECT_TRUE(TradeMsgTable::Find(Msg_ReqFundHisQuery)->sentByClient);
    EXPECT_TRUE(TradeMsgTable::IsRequest(Msg_ReqOrder));
    EXPECT_FALSE(TradeMsgTable::IsRequest(Msg_RspOrder));
    // The ids end at 146, so 201 is not found and gives null; a caller with an id from outside has
    // to check before using the result.
    EXPECT_EQ(TradeMsgTable::Find(201), nullptr);
    EXPECT_EQ(TradeMsgTable::NewMessage(Msg_RspOrder)->GetTypeName(), "tzproto.TradeRspOrder");
    // The split query's record is its own type, not the position query's.
    EXPECT_EQ(TradeRspPositionSplitQuery_RspPositionQuery::descriptor()->field_count(), 10);
    EXPECT_EQ(TradeRspPositionQuery_RspPositionQuery::descriptor()->field_count(), 16);
}
