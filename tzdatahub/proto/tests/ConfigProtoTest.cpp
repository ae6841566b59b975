// Wire facts of the configuration messages.
#include <gtest/gtest.h>

#include <google/protobuf/util/message_differencer.h>

#include "config.pb.h"
#include "msgid.pb.h"
#include "proto/ConfigMsgTable.h"
#include "MessageFill.h"
#include "TestBytes.h"

using google::protobuf::util::MessageDifferencer;
using namespace tzproto;

// Pins the wire form of the result code. The key byte 10 is field 2 with wire type varint (2 * 8 +
// 0), and the bytes after it are the value.
TEST(ConfigProto, ResultCodesEncodeAsVarints) {
    RspConfigHead head;
    head.set_hrspcode(FAILURE);
    // A negative enumeration value is sign-extended to ten bytes.
    EXPECT_EQ(Hex(head), "10 ff ff ff ff ff ff ff ff ff 01");
    head.set_hrspcode(SUCCESS);
    EXPECT_EQ(Hex(head), "10 01");

    RspConfigHead back;
    // The bytes hold the code alone, so the partial parse is used, which does not insist on
    // required fields.
    ASSERT_TRUE(back.ParsePartialFromString(Bytes("10 ff ff ff ff ff ff ff ff ff 01")));
    EXPECT_EQ(back.hrspcode(), FAILURE);
}

// Setting a string to "" still marks it present, so it is written as key 12 (field 2,
// length-delimited) with length 0. Leaving the setter out would drop both bytes.
TEST(ConfigProto, EmptyTokenIsWrittenAsPresentField) {
    ReqConfigHead head;
    head.set_huserid("u");
    head.set_husertoken("");
    EXPECT_EQ(Hex(head), "0a 01 75 12 00");
}

TEST(ConfigProto, UnknownResultCodeSurvivesAmongUnknownFields) {
    // Field 1 is "u", field 2 is the varint 2, and field 3 is "ok". The enumeration of field 2
    // does not declare the value 2.
    const std::string wire = Bytes("0a 01 75 10 02 1a 02 6f 6b");
    RspConfigHead head;
    ASSERT_TRUE(head.ParsePartialFromString(wire));
    EXPECT_FALSE(head.IsInitialized());  // HRspCode is absent
    EXPECT_FALSE(head.has_hrspcode());
    EXPECT_EQ(head.hrspcode(), SUCCESS);  // what an absent code reads as
    EXPECT_EQ(head.hrspmsg(), "ok");
    // Protobuf keeps an undeclared proto2 enumeration value among the unknown fields instead of
    // storing it in the field. Code that reads hrspcode() without has_hrspcode() would thus take
    // this reply for a success.
    const auto& unknown = head.GetReflection()->GetUnknownFields(head);
    ASSERT_EQ(unknown.field_count(), 1);
    EXPECT_EQ(unknown.field(0).number(), 2);
    EXPECT_EQ(unknown.field(0).varint(), 2u);

    RspConfigHead again;
    // Unknown fields are written back on serialization, so passing the head on does not lose the
    // code.
    ASSERT_TRUE(again.ParsePartialFromString(head.SerializePartialAsString()));
    EXPECT_EQ(again.GetReflection()->GetUnknownFields(again).field(0).varint(), 2u);
    // The bytes are searched, not compared whole, because the unknown field need not return to its
    // old place between fields 1 and 3.
    EXPECT_NE(Hex(head).find("10 02"), std::string::npos);

    // The same in a bracket record: 5 in bracketActionSetEnum leaves the field absent.
    TradeReqBracketsOrderSet_ReqBracketsOrderSet only;
    // Key 40 is field 8 as a varint.
    ASSERT_TRUE(only.ParsePartialFromString(Bytes("40 05")));
    EXPECT_FALSE(only.has_bracketactionsetenum());
    EXPECT_EQ(only.bracketactionsetenum(), BRACKETACTION_NEW);
    EXPECT_EQ(Hex(only.SerializePartialAsString()), "40 05");
}

// The request and reply records number the same fields differently, so their bytes cannot be
// swapped. Key 49 is field 9 as a 64-bit value (9 * 8 + 1) and 51 is field 10; the active flag
// moves from field 10 (key 50) to field 11 (key 58). The double 3 is written low byte first and so
// ends in 08 40.
TEST(ConfigProto, BracketRecordsPlaceOrderPriceAtNineAndTen) {
    TradeReqBracketsOrderSet_ReqBracketsOrderSet req;
    req.set_orderprice(3);
    req.set_isactive(true);
    EXPECT_EQ(Hex(req), "49 00 00 00 00 00 00 08 40 50 01");

    TradeRspBracketsOrderGet_RspBracketsOrderGet rsp;
    rsp.set_orderprice(3);
    rsp.set_isactive(true);
    EXPECT_EQ(Hex(rsp), "51 00 00 00 00 00 00 08 40 58 01");
}

// Some text fields declare "-1" as their default, so an unset one does not read as empty. Code
// that tests such a field for emptiness would miss the unset case.
TEST(ConfigProto, DefaultsOfMinusOne) {
    TradeRspActiveContractCodeGet_RspActiveContractCodeGet contract;
    EXPECT_EQ(contract.contractmechanismname(), "-1");
    EXPECT_EQ(contract.contractmechanismcode(), "-1");
    EXPECT_EQ(contract.remark(), "-1");
    EXPECT_EQ(contract.contractcode(), "");
    contract.set_contractmechanismcode("SGE");
    contract.set_remark("x");
    // Clear goes back to the declared defaults, not to empty strings.
    contract.Clear();
    EXPECT_EQ(contract.contractmechanismcode(), "-1");
    EXPECT_EQ(contract.remark(), "-1");

    // A bracket record built without OrderId is written without field 2 and reads "-1".
    TradeReqBracketsOrderSet_ReqBracketsOrderSet rec;
    rec.set_contractcode("Au(T+D)");
    // Key 0a and length 07 precede the seven characters of the contract code. No key 12 follows:
    // the default of OrderId exists at the reader and is not sent.
    EXPECT_EQ(Hex(rec), "0a 07 41 75 28 54 2b 44 29");
    TradeReqBracketsOrderSet_ReqBracketsOrderSet back;
    ASSERT_TRUE(back.ParsePartialFromString(rec.SerializePartialAsString()));
    EXPECT_FALSE(back.has_orderid());
    EXPECT_EQ(back.orderid(), "-1");
    // Clearing a stored record restores "-1", enumerations to 1, the rest to empty.
    TradeRspBracketsOrderGet_RspBracketsOrderGet stored;
    // Every field gets a value first, so that the checks after Clear show a real reset.
    MessageFill::FillAll(stored);
    stored.Clear();
    EXPECT_EQ(stored.orderid(), "-1");
    EXPECT_EQ(stored.bracketsetenum(), B);
    EXPECT_EQ(stored.bracketflagsetenum(), BRACKETFLAG_EARN);
    EXPECT_EQ(stored.bracketactionsetenum(), BRACKETACTION_NEW);
    EXPECT_EQ(stored.orderprice(), 0);
    EXPECT_FALSE(stored.isactive());
}

// The same six switches default to true in the set request and to false in the get reply. An
// absent switch therefore means opposite things in the two records.
TEST(ConfigProto, TradeSettingSwitchDefaults) {
    TradeReqBaseConfigSet_ReqBaseConfigSet set;
    EXPECT_TRUE(set.isshowfundscolumn() && set.isordersconfirm() && set.isfastpcfsconfirm() &&
                set.isorderremoveconfirm() && set.isorderallremoveconfirm() &&
                set.isautobrackets());
    // Defaults do not satisfy required fields, and the empty serialization below shows they are
    // not sent either. A sender has to set the switches explicitly, even to true.
    EXPECT_FALSE(set.IsInitialized());
    EXPECT_EQ(set.SerializePartialAsString(), "");

    TradeRspBaseConfigGet_RspBaseConfigGet get;
    EXPECT_FALSE(get.isshowfundscolumn() || get.isordersconfirm() || get.isfastpcfsconfirm() ||
                 get.isorderremoveconfirm() || get.isorderallremoveconfirm() ||
                 get.isautobrackets());

    TradeReqGoldPriceWarningSet_ReqGoldPriceWarningSet warning;
    EXPECT_FALSE(warning.warningflag());
    EXPECT_EQ(warning.warnmethod(), EVERYDAY_ONE_TIME);
    EXPECT_EQ(warning.actionenum(), UPDATE);
}

// Bytes of one warning record parse as the other without an error, yet some fields do not arrive.
// A successful partial parse is therefore no proof that the right type was used.
TEST(ConfigProto, WarningRecordsAreNotInterchangeable) {
    TradeReqGoldPriceWarningSet_ReqGoldPriceWarningSet req;
    MessageFill::FillAll(req);
    TradeRspGoldPriceWarningGet_ReqGoldPriceWarningGet rsp;
    ASSERT_TRUE(rsp.ParsePartialFromString(req.SerializeAsString()));
    EXPECT_EQ(rsp.contractcode(), req.contractcode());
    EXPECT_EQ(rsp.idnum(), req.idnum());
    EXPECT_FALSE(rsp.has_updatetime());
    EXPECT_FALSE(rsp.has_subisactive());
    EXPECT_FALSE(rsp.has_marketcode());
    // Two fields of the request find no matching place in the reply record and end among the
    // unknown fields; required fields of the reply stay unset, so it is incomplete.
    EXPECT_EQ(rsp.GetReflection()->GetUnknownFields(rsp).field_count(), 2);
    EXPECT_FALSE(rsp.IsInitialized());
}

// Unlike the warning records, these two types agree on the wire: the full parse succeeds in both
// directions, nothing becomes unknown, and the bytes come out the same.
TEST(ConfigProto, AutomaticBracketRecordsShareTheirBytes) {
    TradeReqBracketsSet_ReqBracketsSet set;
    MessageFill::FillAll(set);
    TradeRspBracketsGet_RspBracketsGet get;
    ASSERT_TRUE(get.ParseFromString(set.SerializeAsString()));
    EXPECT_EQ(get.SerializeAsString(), set.SerializeAsString());
    EXPECT_EQ(get.GetReflection()->GetUnknownFields(get).field_count(), 0);
    TradeReqBracketsSet_ReqBracketsSet back;
    ASSERT_TRUE(back.ParseFromString(get.SerializeAsString()));
    EXPECT_TRUE(MessageDifferencer::Equals(back, set));
}

// These eight requests consist of a head and nothing else, so their bodies are identical and the
// message id alone tells them apart.
TEST(ConfigProto, HeadOnlyRequestsHaveTheSameBytes) {
    ReqConfigHead head;
    head.set_huserid("10086");
    head.set_husertoken("tok");
    const int ids[] = {Config_ReqTradeBaseConfigGet,       Config_ReqTradeReqGoldPriceWarningGet,
                       Config_ReqTradeReqWarningResultGet, Config_ReqTradeReqWarningResultClearAll,
                       Config_ReqActiveContractCodeGet,    Config_ReqOptionalShareGet,
                       Config_ReqTradeReqBracketsOrderGet, Config_ReqTradeReqBracketsGet};
    std::string first;
    for (int id : ids) {
        auto msg = ConfigMsgTable::NewMessage(id);
        ASSERT_NE(msg, nullptr) << id;
        // With exactly one field, field(0) below must be the head; the assertion stops the test
        // before reflection touches a wrong field.
        ASSERT_EQ(msg->GetDescriptor()->field_count(), 1) << msg->GetTypeName();
        // Reflection reaches the head without naming the concrete type. CopyFrom needs both sides
        // to be of the same type, here ReqConfigHead.
        msg->GetReflection()
            ->MutableMessage(msg.get(), msg->GetDescriptor()->field(0))
            ->CopyFrom(head);
        ASSERT_TRUE(msg->IsInitialized());
        // The first message supplies the reference bytes for the others.
        if (first.empty()) first = msg->SerializeAsString();
        EXPECT_EQ(msg->SerializeAsString(), first) << msg->GetTypeName();
    }
}

// IsInitialized descends into nested and repeated records, so a single incomplete favourite makes
// the whole watch list incomplete, and a full parse of its bytes would fail.
TEST(ConfigProto, CompletenessOfWatchListAndContracts) {
    ReqOptionalShareSet set;
    set.mutable_head()->set_huserid("u");
    EXPECT_FALSE(set.IsInitialized());  // modifyTime is required
    set.set_modifytime(1);
    EXPECT_TRUE(set.IsInitialized());
    set.add_common()->set_marketcode("SGE");
    EXPECT_FALSE(set.IsInitialized());  // the favourite needs all four fields

    RspOptionalShareGet get;
    get.mutable_head()->set_huserid("u");
    get.mutable_head()->set_hrspcode(SUCCESS);
    // An empty text that has been set counts as present and satisfies the requirement.
    get.mutable_head()->set_hrspmsg("");
    EXPECT_TRUE(get.IsInitialized());  // modifyTime is optional here

    TradeRspActiveContractCodeGet_RspActiveContractCodeGet contract;
    MessageFill::FillAll(contract);
    contract.clear_remark();
    EXPECT_TRUE(contract.IsInitialized());
    // This field is required although it has the default "-1": a default lets it be read but does
    // not make it present.
    contract.clear_contractmechanismcode();
    EXPECT_FALSE(contract.IsInitialized());
}

TEST(ConfigProto, EveryTypeSurvivesARoundTrip) {
    const auto* file = ReqConfigHead::descriptor()->file();
    const auto types = MessageFill::AllTypes(file);
    // Counts top-level types; the records nested inside messages are not part of this number.
    EXPECT_EQ(file->message_type_count(), 33);  // two heads, 30 messages, one shared record
    for (const auto* d : types) {
        // The factory returns a shared prototype that must not be changed; New makes a separate
        // object, which the caller owns.
        std::unique_ptr<google::protobuf::Message> msg(
            google::protobuf::MessageFactory::generated_factory()->GetPrototype(d)->New());
        MessageFill::FillAll(*msg);
        // Must hold before the full serialize and parse below, both of which check required
        // fields.
        EXPECT_TRUE(msg->IsInitialized()) << d->full_name();
        const std::string bytes = msg->SerializeAsString();
        EXPECT_EQ(bytes.size(), msg->ByteSizeLong());
        std::unique_ptr<google::protobuf::Message> back(msg->New());
        ASSERT_TRUE(back->ParseFromString(bytes)) << d->full_name();
        EXPECT_TRUE(MessageDifferencer::Equals(*back, *msg)) << d->full_name();
        EXPECT_EQ(back->SerializeAsString(), bytes);
    }
}

// Ties the table to the proto file. Type names are plain strings in the rows, so a mismatch would
// show up here and not at compile time.
TEST(ConfigProto, IdTableNamesEveryMessage) {
    const auto& entries = ConfigMsgTable::Entries();
    ASSERT_EQ(entries.size(), 30u);
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        // Ids run without gaps from 201 to 230. Row 0 is request 201, answered by 202; row 1 is
        // reply 202 and answered by 0.
        EXPECT_EQ(e.id, static_cast<int>(201 + i)) << e.name;
        ASSERT_NE(ConfigMsgTable::DescriptorOf(e.id), nullptr) << e.name;
        EXPECT_EQ(ConfigMsgTable::DescriptorOf(e.id)->name(), e.name);
        // Requests have odd ids and are answered by the next one.
        EXPECT_EQ(e.answeredBy, i % 2 == 0 ? e.id + 1 : 0) << e.name;
        // Compares addresses: the lookup must return the table's own row, not a copy.
        EXPECT_EQ(ConfigMsgTable::FindByName(e.name), &e);
        // The file declares the messages in the order of their ids, after the two heads.
        const auto* d = ReqConfigHead::descriptor()->file()->message_type(static_cast<int>(i) + 2);
        EXPECT_EQ(d->name(), e.name);
        const auto* head = d->FindFieldByNumber(1);
        ASSERT_NE(head, nullptr);
        EXPECT_TRUE(head->is_required());
        // The field name changes case from Config_ReqOptionalShareSet on, so generic code has to
        // find the head by number 1, not by name.
        EXPECT_EQ(head->name(), e.id >= Config_ReqOptionalShareSet ? "head" : "Head") << e.name;
        EXPECT_EQ(head->message_type(),
                  e.answeredBy != 0 ? ReqConfigHead::descriptor() : RspConfigHead::descriptor());
    }
    EXPECT_EQ(ReqConfigHead::descriptor()->file()->message_type(32)->name(), "CommonOptionalShare");
    // The type is spelled "Rsq" while its id says "Rsp"; the table must keep the spelling of the
    // type, or the descriptor lookup fails.
    EXPECT_STREQ(ConfigMsgTable::Find(Config_RspTradeReqWarningResultGet)->name,
                 "TradeRsqWarningResultGet");
    EXPECT_EQ(ConfigMsgTable::ReplyIdOf(Config_ReqTradeReqBracketsGet),
              Config_RspTradeRspBracketsGet);
    EXPECT_EQ(ConfigMsgTable::ReplyIdOf(Config_RspOptionalShareGet), 0);
    // 107 belongs to the trade messages; an id foreign to this table gives 0 here and a null
    // message below.
    EXPECT_EQ(ConfigMsgTable::ReplyIdOf(107), 0);
    EXPECT_EQ(ConfigMsgTable::NewMessage(107), nullptr);
    EXPECT_EQ(ConfigMsgTable::NewMessage(Config_RspOptionalShareSet)->GetTypeName(),
              "tzproto.RspOptionalShareSet");
}

// Fixes which replies belong to the data store and which requests follow a reply, depending on its
// success.
TEST(ConfigProto, DataStoreRepliesAndFollowUps) {
    std::vector<int> store;
    for (const auto& e : ConfigMsgTable::Entries()) {
        if (ConfigMsgTable::IsDataStoreReply(e.id)) store.push_back(e.id);
    }
    // Collected in table order, hence ascending. 216 is not in the list, although its success does
    // trigger a request below.
    EXPECT_EQ(store, (std::vector<int>{202, 204, 206, 208, 210, 212, 214, 224, 226, 228, 230}));

    using Ids = std::vector<EnumMsgID>;
    // Reply 202 leads to the same request after success and failure, whereas 206, 216 and 230 lead
    // to none when they fail. 204 and 228 ask for nothing further even on success.
    const struct {
        int reply;
        bool ok;
        Ids next;
    } cases[] = {
        {202, true, {Config_ReqTradeBaseConfigGet}},
        {202, false, {Config_ReqTradeBaseConfigGet}},
        {204, true, {}},
        {206, true, {Config_ReqTradeReqGoldPriceWarningGet, Config_ReqTradeReqWarningResultGet}},
        {206, false, {}},
        {210, true, {Config_ReqTradeReqGoldPriceWarningGet, Config_ReqTradeReqWarningResultGet}},
        {214, true, {Config_ReqTradeReqGoldPriceWarningGet, Config_ReqTradeReqWarningResultGet}},
        {216, true, {Config_ReqTradeReqBracketsOrderGet}},
        {216, false, {}},
        {226, true, {Config_ReqOptionalShareGet}},
        {230, true, {Config_ReqOptionalShareGet}},
        {230, false, {}},
        {228, true, {}},
    };
    for (const auto& c : cases) {
        // Comparing whole vectors also fixes the order of the requests, so the price warnings are
        // fetched before the warning results.
        EXPECT_EQ(ConfigMsgTable::FollowUps(c.reply, c.ok), c.next) << c.reply << " " << c.ok;
    }
}
