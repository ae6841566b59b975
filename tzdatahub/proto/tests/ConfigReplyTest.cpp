// Reading configuration replies, and the texts of the configuration messages.
#include <gtest/gtest.h>

#include "base.pb.h"
#include "config.pb.h"
#include "msgid.pb.h"
#include "proto/ConfigReply.h"
#include "proto/ConfigText.h"
#include "TestBytes.h"
#include "TestEnvelope.h"
#include "tztesting/ScopedTimeZone.h"

using namespace tzproto;

namespace {

// Sets all three fields, so a test that needs an absent one has to clear it afterwards, as noCode
// does below.
RspConfigHead Head(HRspCodeEnum code, const std::string& text = "") {
    RspConfigHead head;
    head.set_huserid("u");
    head.set_hrspcode(code);
    head.set_hrspmsg(text);
    return head;
}

// gtest builds a new fixture for each test, so the zone is put in place before the test body runs
// and its guard is destroyed right after it. A test whose expected text depends on the local zone
// has to use this fixture, or its result follows the machine it runs on.
class ShanghaiTime : public ::testing::Test {
protected:
    tztesting::ScopedTimeZone zone_{"Asia/Shanghai"};
};

}  // namespace

// Each row wraps a reply body in an envelope and names the status Read must give it. Only a
// present SUCCESS yields Ok and a present FAILURE yields Refused; a body whose head or result code
// cannot be read is Unreadable, which keeps "the server said no" apart from "no answer was
// understood".
TEST(ConfigReply, ResultCodeDecidesAndItsAbsenceIsAFailure) {
    TradeRspBaseConfigSet ok;
    *ok.mutable_head() = Head(SUCCESS);
    TradeRspBaseConfigSet failed;
    *failed.mutable_head() = Head(FAILURE, "用户不存在");
    TradeRspBaseConfigSet noCode;
    *noCode.mutable_head() = Head(SUCCESS);
    // Clearing removes the presence bit as well as the value, so the serialised head has no field
    // 2 at all.
    noCode.mutable_head()->clear_hrspcode();
    // HRspCode 2 lies outside HRspCodeEnum: it parses as absent.
    const std::string outOfRange = Bytes("0a 05 0a 01 75 10 02");

    // The body here is a complete, successful reply. Expecting EnvelopeError for it shows that an
    // error in the envelope head outranks whatever the body says.
    BaseMsg local = Envelope(Config_RspTradeBaseConfigSet, ok.SerializeAsString());
    local.mutable_head()->mutable_error()->set_code(6001);

    struct Case {
        const char* what;
        BaseMsg msg;
        ReplyStatus status;
    } cases[] = {
        {"success", Envelope(Config_RspTradeBaseConfigSet, ok.SerializeAsString()),
         ReplyStatus::Ok},
        {"failure", Envelope(Config_RspTradeBaseConfigSet, failed.SerializeAsString()),
         ReplyStatus::Refused},
        {"no result code",
         Envelope(Config_RspTradeBaseConfigSet, noCode.SerializePartialAsString()),
         ReplyStatus::Unreadable},
        {"result code out of range", Envelope(Config_RspTradeBaseConfigSet, outOfRange),
         ReplyStatus::Unreadable},
        {"no head", Envelope(Config_RspTradeBaseConfigSet, ""), ReplyStatus::Unreadable},
        {"garbage", Envelope(Config_RspTradeBaseConfigSet, "\x12\x09"), ReplyStatus::Unreadable},
        {"local error", local, ReplyStatus::EnvelopeError},
        {"another reply", Envelope(Config_RspTradeBaseConfigGet, ok.SerializeAsString()),
         ReplyStatus::OtherMessage},
    };
    // A new reply for each row, so that a head left over from an earlier row cannot be taken for
    // one just read.
    for (Case& c : cases) {
        TradeRspBaseConfigSet reply;
        EXPECT_EQ(ConfigReply::Read(c.msg, Config_RspTradeBaseConfigSet, reply), c.status)
            << c.what;
    }
    // The default of an unset result code equals SUCCESS. Comparing hrspcode() alone would
    // therefore turn a missing code into a success, so Succeeded has to depend on presence too.
    RspConfigHead absent;
    EXPECT_EQ(absent.hrspcode(), SUCCESS);  // what the generated accessor reads
    EXPECT_FALSE(ConfigReply::Succeeded(absent));
}

TEST(ConfigReply, WatchListHeadIsFoundByNumber) {
    RspOptionalShareGet get;
    *get.mutable_head() = Head(SUCCESS);
    auto* share = get.add_common();
    share->set_marketcode("SGE");
    share->set_contractcode("Au(T+D)");
    share->set_contractname("黄金延期");
    share->set_orderby(0);
    RspOptionalShareGet reply;
    EXPECT_EQ(ConfigReply::Read(Envelope(Config_RspOptionalShareGet, get.SerializeAsString()),
                                Config_RspOptionalShareGet, reply),
              ReplyStatus::Ok);
    ASSERT_EQ(reply.common_size(), 1);
    // The key is the contract code, a dot and the market code, in that order; the contract name
    // and the sort position do not enter it.
    EXPECT_EQ(ConfigReply::FavouriteKey(reply.common(0)), "Au(T+D).SGE");

    // An empty list under a successful head is a valid reply.
    TradeRspBracketsOrderGet empty;
    *empty.mutable_head() = Head(SUCCESS);
    TradeRspBracketsOrderGet emptyBack;
    EXPECT_EQ(
        ConfigReply::Read(Envelope(Config_RspTradeRspBracketsOrderGet, empty.SerializeAsString()),
                          Config_RspTradeRspBracketsOrderGet, emptyBack),
        ReplyStatus::Ok);
    EXPECT_EQ(emptyBack.bracketsget_size(), 0);
}

TEST(ConfigReply, ActiveContractsAndPriceDecimals) {
    TradeRspActiveContractCodeGet reply;
    *reply.mutable_head() = Head(SUCCESS);
    // Returns the new entry so that the caller can go on to set the exchange, or leave it unset as
    // the third call does.
    auto add = [&reply](const char* code, bool active) {
        auto* r = reply.add_activecontractcodeget();
        r->set_contractcode(code);
        r->set_isactive(active);
        return r;
    };
    add("Au(T+D)", true)->set_contractmechanismcode("SGE");
    add("Ag(T+D)", false)->set_contractmechanismcode("SGE");
    add("mAu(T+D)", true);  // no exchange: the default "-1" stands
    // The inactive second entry drops out and the others keep their order in the reply, so
    // active[1] is the third entry added.
    const auto active = ConfigReply::ActiveContracts(reply);
    ASSERT_EQ(active.size(), 2u);
    EXPECT_EQ(ConfigReply::ContractKey(*active[0]), "Au(T+D).SGE");
    EXPECT_EQ(ConfigReply::ContractKey(*active[1]), "mAu(T+D).-1");

    TradeRspActiveContractCodeGet none;
    none.add_activecontractcodeget()->set_isactive(false);
    EXPECT_TRUE(ConfigReply::ActiveContracts(none).empty());

    // The decimals are those needed to write the smallest price step: 0.05 needs two just as 0.01
    // does, while 1 and 5 need none. A step of 0 gives nothing to count from, and 3 is expected
    // for it.
    const struct {
        double minPrice;
        int decimals;
    } cases[] = {{0.01, 2}, {0.1, 1}, {1, 0}, {0.005, 3}, {0, 3}, {0.05, 2}, {5, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(ConfigReply::PriceDecimals(c.minPrice), c.decimals) << c.minPrice;
    }
}

// Flags 1 and 2 give a price in 元, 3 and 4 a percentage, and 5 and 6 a fixed text that ignores any
// score. Input that is no JSON object comes back unchanged, so the user still sees the raw reason.
TEST(ConfigText, WarningReasonText) {
    const struct {
        const char* json;
        const char* text;
    } cases[] = {
        {R"j({"contractCode":"Au(T+D)","directionFlag":"1","score":"390.5"})j",
         "Au(T+D) 价格涨到390.5元"},
        {R"j({"contractCode":"Au(T+D)","directionFlag":"2","score":"380"})j",
         "Au(T+D) 价格跌到380元"},
        {R"j({"contractCode":"Ag(T+D)","directionFlag":"3","score":"2.5","idNum":"x"})j",
         "Ag(T+D) 日涨幅达2.5%"},
        {R"j({"contractCode":"Ag(T+D)","directionFlag":"4","score":"1"})j", "Ag(T+D) 日跌幅达1%"},
        {R"j({"contractCode":"Au(T+D)","directionFlag":"5","score":"420"})j", "Au(T+D) 涨停"},
        {R"j({"contractCode":"Au(T+D)","directionFlag":"6"})j", "Au(T+D) 跌停"},
        {R"j({"directionFlag":"1"})j", " 价格涨到元"},  // absent members count as empty
        {"not json", "not json"},
        {"[1,2]", "[1,2]"},
    };
    for (const auto& c : cases) EXPECT_EQ(ConfigText::WarningReasonText(c.json), c.text) << c.json;
    EXPECT_EQ(ConfigText::ResultContractText("Au(T+D).SGE"), "Au(T+D)");
    EXPECT_EQ(ConfigText::ResultContractText("Au(T+D)"), "Au(T+D)");
    std::string code, exchange;
    // The split is at the last dot, so a contract code may itself contain dots. Without a dot
    // there is no exchange and the call fails, whereas ResultContractText above returns such a key
    // whole.
    ASSERT_TRUE(ConfigText::SplitInstrumentKey("a.b.SGE", code, exchange));
    EXPECT_EQ(code, "a.b");
    EXPECT_EQ(exchange, "SGE");
    EXPECT_FALSE(ConfigText::SplitInstrumentKey("Au", code, exchange));
    EXPECT_STREQ(ConfigText::DirectionLabel("3"), "日涨幅(%)");
    // EXPECT_STREQ tells a null pointer from an empty string, so an unknown flag must yield a
    // real, empty text.
    EXPECT_STREQ(ConfigText::DirectionLabel("7"), "");
}

TEST(ConfigText, WarningIdHasSixteenCharacters) {
    const std::string time = "1766836800123";
    for (int seed = 0; seed < 50; ++seed) {
        // Unsigned arithmetic wraps by definition. The multiplier spreads the small seeds over the
        // 32-bit range, and a failing seed can be replayed exactly.
        unsigned state = static_cast<unsigned>(seed) * 2654435761u + 1;
        auto random = [&state](int n) {
            state = state * 1103515245u + 12345u;
            // The low bits of such a generator repeat after a short period, so they are shifted
            // out first. The result lies in 0 to n - 1, and n must be above 0.
            return static_cast<int>((state >> 8) % static_cast<unsigned>(n));
        };
        const std::string id = ConfigText::MakeWarningId(time, random);
        ASSERT_EQ(id.size(), 16u);
        // Nothing is inserted behind the last time digit, whatever the random draws are.
        EXPECT_EQ(id.back(), time.back());
        std::string digits, letters;
        // Any character outside a to i counts as a digit here, so a letter beyond i would make the
        // letter count below too small.
        for (char c : id) (c >= 'a' && c <= 'i' ? letters : digits) += c;
        EXPECT_EQ(letters.size(), 2u) << id;
        EXPECT_EQ(digits.size(), 14u) << id;  // the 13 time digits and one inserted digit
    }
    // With each draw 0, the insertions take the first letter, the digit 0 and the front of the
    // text: three characters before 13 digits make 16.
    auto zero = [](int) { return 0; };
    EXPECT_EQ(ConfigText::MakeWarningId(time, zero), "a0a" + time);
    EXPECT_EQ(ConfigText::MakeWarningId("1234567890123456", zero), "1234567890123456");
    // Of 18 digits the last 16 stay and the leading "12" goes, as the fast-changing digits are at
    // the end.
    EXPECT_EQ(ConfigText::MakeWarningId("123456789012345678", zero), "3456789012345678");
    EXPECT_EQ(ConfigText::MakeWarningId("12345678901234", zero).size(), 16u);
}

TEST_F(ShanghaiTime, TimeTextsAreLocal) {
    const std::time_t t = 1766836800;  // 2025-12-27 12:00:00 UTC
    EXPECT_EQ(ConfigText::LocalTimeText(t), "20251227200000");
    const auto tp = std::chrono::system_clock::from_time_t(t) + std::chrono::milliseconds(123);
    // Shanghai is eight hours ahead of UTC, so 28800 seconds are added before scaling:
    // 1766865600123. The result is a local clock reading in milliseconds and must not be used as a
    // UTC instant.
    EXPECT_EQ(ConfigText::LocalWallClockMillis(tp), (1766836800LL + 8 * 3600) * 1000 + 123);
}

TEST(ConfigText, ErrorReport) {
    // The error code in the text is 2^64 - 1, the unsigned 64-bit form of -1. The request type
    // appears as its number, not as its enum name.
    EXPECT_EQ(ConfigText::ErrorLogText(99, Config_RspTradeRspGoldPriceWarningSet, "满了"),
              "配置请求错误，请求ID =99,错误码 =18446744073709551615,请求类型=206,错误消息=满了");
    EXPECT_EQ(ConfigText::ErrorBoxText("满了"), "配置服务器:满了");
    EXPECT_STREQ(ConfigText::kErrorBoxTitle, "提示");
}
