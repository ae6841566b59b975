// The UI data store against fakes of the data centre and the configuration client that answer
// from threads of their own: its requests, how it takes the answers, and the notifications it
// raises on the UI thread.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <tzbase/Threads.h>
#include <tztesting/MessagePump.h>
#include <tztesting/UiTestApp.h>
#include <tzwin/UiThread.h>

#include "CCmdCenter.h"
#include "CDataStorage.h"
#include "CMsgDipatch.h"
#include "CTZMessageBoxAnswerer.h"
#include "CTZMessageBoxWnd.h"
#include "NotifyRecorder.h"
#include "FakeConfigSource.h"
#include "FakeMarketSource.h"
#include "TzCfg.h"
#include "lua_calculator_imp.h"
#include "config.pb.h"
#include "push.pb.h"
#include "quote.pb.h"
#include "static.pb.h"

using namespace tzproto;
using tzui_data::TWarningInfo;

namespace {

// The public notifications of the store.
class Observer : public NotifyRecorder {
    TZ_DECLARE_MSGMAP()
};
// An id gets to On through its entry here, so a test can count or wait for an id after it has been
// listed. Ids 10 and 11 have no entry.
TZ_BEGIN_MSGMAP(Observer, NotifyRecorder)
TZ_ON_NOTIFY(0, 0, &Observer::On)
TZ_ON_NOTIFY(1, 0, &Observer::On)
TZ_ON_NOTIFY(2, 0, &Observer::On)
TZ_ON_NOTIFY(3, 0, &Observer::On)
TZ_ON_NOTIFY(4, 0, &Observer::On)
TZ_ON_NOTIFY(5, 0, &Observer::On)
TZ_ON_NOTIFY(6, 0, &Observer::On)
TZ_ON_NOTIFY(7, 0, &Observer::On)
TZ_ON_NOTIFY(8, 0, &Observer::On)
TZ_ON_NOTIFY(9, 0, &Observer::On)
TZ_ON_NOTIFY(12, 0, &Observer::On)
TZ_END_MSGMAP()

RspConfigHead* Head(google::protobuf::Message& reply, bool ok, const std::string& text = "") {
    // Reflection lets one helper serve every reply type. It relies on the head being the first
    // field declared in the message; the cast is unchecked, so a reply type laid out differently
    // must not be passed in.
    auto* head = static_cast<RspConfigHead*>(
        reply.GetReflection()->MutableMessage(&reply, reply.GetDescriptor()->field(0)));
    head->set_huserid("u-7");
    // A failing head makes the store show the text in a box, behind the prefix for the
    // configuration server. A successful one leaves the text unused in these tests.
    head->set_hrspcode(ok ? SUCCESS : FAILURE);
    head->set_hrspmsg(text);
    return head;
}

// Each test gets a fresh temporary configuration tree, new fakes and an empty observer, while the
// store, the dispatcher and the configuration are shared by the process. SetUp and TearDown
// therefore have to put that shared state in place and take it back in matching order.
class DataStorageTest : public tztesting::UiTest {
protected:
    using WarningRecord = IConfigSource::WarningRecord;

    void SetUp() override {
        tztesting::UiTest::SetUp();
        // mkdtemp writes the final name into its argument, so this must be a writable array ending
        // in six X characters.
        char tmpl[] = "/tmp/tzui-store-XXXXXX";
        m_root = std::string(mkdtemp(tmpl)) + "/";
        std::filesystem::create_directories(m_root + "cfg");
        // The three markets differ in their flags: SGE is shown and needs requests, ZXPZ is shown
        // without bNeedReq, and SHFE needs requests but is hidden. Static codes are thus expected
        // for SGE and for neither of the others.
        std::ofstream(m_root + "cfg/config.json")
            << R"({"markets":{"market":[{"id":"ZXPZ","name":"自选","bShow":true},)"
            << R"({"id":"SGE","name":"上金所","bShow":true,"bNeedReq":true},)"
            << R"({"id":"SHFE","name":"上期所","bShow":false,"bNeedReq":true}]}})";
        // The day's change of a quote is the skin's figure: the shipped script works it out.
        std::filesystem::create_directories(m_root + "cfg/skin/modules/lua");
        std::filesystem::copy_file(TZ_SHIPPED_CFG "skin/modules/lua/quote.lua",
                                   m_root + "cfg/skin/modules/lua/quote.lua");
        // The configuration is loaded by its bare name, so the base directory has to point at the
        // temporary tree first.
        TzCfg::SetBaseDirectory(m_root);
        TzCfg().LoadConfigFile("config.json");
        SetUser(false);
        // With manual timers the delayed path stands still until FireDelayed, which lets a test
        // check the state before and after the timer.
        tzbase::SetTimersManual(true);
        ASSERT_TRUE(CMsgDipatch::GetInstance()->Init());
        market = std::make_shared<FakeMarketSource>();
        config = std::make_shared<FakeConfigSource>();
        // The fakes must be in place before a test calls Init, because Init already sends the
        // first requests through them.
        S()->SetSources(market, config);
        // Each box is recorded as text, a bar and the caption. The answer is read from boxAnswer
        // when the box comes up, so a test can change it halfway.
        answerer = std::make_unique<CTZMessageBoxAnswerer>([this](CTZMessageBoxWnd& box) {
            boxes.push_back(TzCfg::UNICODEtoUTF8(box.GetText().GetString()) + "|" +
                            TzCfg::UNICODEtoUTF8(box.GetCaption().GetString()));
            return boxAnswer;
        });
        observer = std::make_unique<Observer>();
    }
    void TearDown() override {
        // Exit runs while the fakes, the answerer and the dispatcher still exist, since it cancels
        // the open subscriptions and can still raise something. The objects it uses are taken away
        // afterwards.
        S()->Exit();
        S()->SetSources(nullptr, nullptr);
        answerer.reset();
        observer.reset();
        CMsgDipatch::GetInstance()->UnInit();
        tzbase::SetTimersManual(false);
        TzCfg::SetBaseDirectory("");
        // The error_code overload keeps a failed removal from throwing out of the teardown.
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
        tztesting::UiTest::TearDown();
    }
    static CDataStorage* S() { return CDataStorage::GetInstance(); }
    // The stored user is read first and written back, so fields not set here keep their values.
    // The id and token stay the same for guest and user; the isTourist flag is what tells them
    // apart.
    static void SetUser(bool guest) {
        TUserInfo u;
        TzCfg().GetUserInfo(u);
        u.id = "u-7";
        u.token = "tk-7";
        u.isTourist = guest;
        TzCfg().SetUserInfo(u);
    }
    // Runs the UI thread until the observer saw id n times.
    bool WaitNotify(int id, int n = 1) {
        // The count runs from the creation of the observer, not from this call. To wait for a
        // fresh notification, take Count(id) before the trigger and wait for that number plus one.
        return tztesting::PumpUntil([&] { return observer->Count(id) >= n; });
    }
    // Moves the quote answers waiting on the delayed path on.
    void FireDelayed() {
        // A failed ASSERT in a helper returns from the helper alone; the calling test goes on with
        // the failure recorded.
        ASSERT_TRUE(tzbase::FireTimer(CMsgDipatch::GetInstance()->GetDelayTimerId()));
    }
    // Leaves the requests of a start behind in the fakes: the other helpers answer the last
    // GoldPriceWarningGet, which exists because Init sent it.
    void StartUser() {
        ASSERT_TRUE(S()->Init());
        ASSERT_TRUE(WaitNotify(7));
    }
    // Each row is contract code, direction, score and whether it is shown. Direction "3" gets the
    // every-day method and the others the once-only one; all rows share the market SGE and the
    // same idNum.
    void AnswerWarnings(const std::vector<std::tuple<std::string, std::string, double, bool>>& rows,
                        bool active = true, const std::string& idNum = "w-1") {
        TradeRspGoldPriceWarningGet reply;
        Head(reply, true);
        for (auto& r : rows) {
            auto* rec = reply.add_goldpricewarningget();
            rec->set_contractcode(std::get<0>(r));
            rec->set_marketcode("SGE");
            rec->set_direction(std::get<1>(r));
            rec->set_scores(std::get<2>(r));
            rec->set_isshow(std::get<3>(r));
            rec->set_warnmethod(std::get<1>(r) == "3" ? EVERYDAY_ONE_TIME : ONLY_ONE);
            rec->set_idnum(idNum);
            rec->set_subisactive(active);
        }
        // Taken before the answer goes out: the fake answers from its own thread, and a count read
        // later might already include the new notification.
        int before = observer->Count(3);
        config->Answer(config->Last("GoldPriceWarningGet").serial,
                       Config_RspTradeRspGoldPriceWarningGet, &reply);
        ASSERT_TRUE(WaitNotify(3, before + 1));
    }
    // The static codes of SGE with these instruments, waiting for the timer.
    void AnswerStatic(const std::vector<InstrumentInfo>& instruments) {
        // The request comes first because IdOf looks up the id it was sent under. The answer stays
        // on the delayed path, so callers need a later FireDelayed, such as the one in AnswerDyna.
        S()->ReqStatic();
        Response st;
        st.set_service(ServiceStaticCode);
        auto* sc = st.add_data()->mutable_staticcodes();
        st.mutable_data(0)->set_obj("SGE");
        sc->set_exchangeid("SGE");
        sc->set_exchangename("上海黄金交易所");
        sc->set_tradingday("20260105");
        for (const InstrumentInfo& i : instruments) *sc->add_instruments() = i;
        market->Answer(market->IdOf(ServiceStaticCode, "SGE"), Msg_Response, st);
    }
    // A latest quote of Au(T+D) with these last prices (and an opening price), taken by the store.
    void AnswerDyna(const std::vector<double>& last, double open = 0) {
        // A repeated call adds no second subscription, so IdOf keeps finding the first one and
        // further quotes can be played on the same id.
        S()->ReqDyna("Au(T+D).SGE");
        Response dy;
        dy.set_service(ServiceDyna);
        auto* d = dy.add_data();
        d->set_obj("Au(T+D).SGE");
        // A quote is a set of columns, oldest entry first. For {555, 561} the store takes 561 as
        // the latest price.
        for (double p : last) d->mutable_dynas()->add_lastprice(p);
        if (open > 0) d->mutable_dynas()->add_openprice(open);
        int before = observer->Count(0);
        market->Answer(market->IdOf(ServiceDyna, "Au(T+D).SGE"), Msg_Response, dy);
        // Firing the timer also moves on whatever was queued earlier, such as the static codes
        // from AnswerStatic.
        FireDelayed();
        ASSERT_TRUE(WaitNotify(0, before + 1));
    }
    // Static codes of Au(T+D) and Ag(T+D), and a latest quote of Au(T+D).
    void AnswerQuotes() {
        // The figures are chosen for the tests that follow: Au(T+D) has a previous close of 550
        // and limits of 594 and 506, while Ag(T+D) has no limits at all.
        InstrumentInfo au, ag;
        au.set_instrumentid("Au(T+D)");
        au.set_instrumentname("黄金延期");
        au.set_precloseprice(550);
        au.set_upperlimitprice(594);
        au.set_lowerlimitprice(506);
        ag.set_instrumentid("Ag(T+D)");
        ag.set_instrumentname("白银延期");
        // This value means that there is no price; the store must turn it into 0 instead of
        // showing it as a close.
        ag.set_precloseprice(4294967295.0);
        AnswerStatic({au, ag});
        AnswerDyna({555.0, 561.0}, 552);
        ASSERT_TRUE(WaitNotify(1));
    }
    // Decodes the records of the last call with this name, so it must be read before another call
    // of the same name replaces it as the last.
    std::vector<WarningRecord> SentRecords(const std::string& name = "GoldPriceWarningSet") {
        return config->Last(name).Records<WarningRecord>();
    }
    std::string m_root;
    std::shared_ptr<FakeMarketSource> market;
    std::shared_ptr<FakeConfigSource> config;
    std::unique_ptr<Observer> observer;
    std::unique_ptr<CTZMessageBoxAnswerer> answerer;
    std::vector<std::string> boxes;
    // Boxes are declined unless a test says otherwise, so a login prompt does not open the login
    // window by itself.
    int boxAnswer = IDCANCEL;
};

TEST_F(DataStorageTest, TheDaysChangeIsTheSkinsFigureAsInTheQuoteList) {
    // The shipped script measures against the previous settlement before the previous close.
    StartUser();
    InstrumentInfo au;
    au.set_instrumentid("Au(T+D)");
    // Both reference prices are set so that the result shows which one counts: 561 - 548 = 13,
    // whereas the previous close would give 11.
    au.set_presettlementprice(548);
    au.set_precloseprice(550);
    AnswerStatic({au});
    AnswerDyna({561});
    auto dyna = S()->GetContract("Au(T+D).SGE")->PeekDyna();
    EXPECT_DOUBLE_EQ(dyna.Change, 13);
    EXPECT_DOUBLE_EQ(dyna.ChangeRatio, 13.0 / 548) << "a fraction, as the warning windows show it";

    // Another skin's formula is taken as it stands; a quote it works out nothing for reads 0.
    std::ofstream(m_root + "cfg/skin/modules/lua/other.lua")
        << "if LastPrice > 600 then Change = 1; ChangeRatio = 50 end";
    // The rename replaces the copied script in this test's own tree; the shipped file is not
    // touched.
    std::filesystem::rename(m_root + "cfg/skin/modules/lua/other.lua",
                            m_root + "cfg/skin/modules/lua/quote.lua");
    // Without this the script kept from the first quote could be used again, and the replaced file
    // would go unnoticed.
    lua_calculator_imp::ClearScriptCache();
    // 601 meets the script's condition and 562 does not. The order matters: the second quote must
    // read 0 and not keep the 1 and 0.5 of the first.
    for (double last : {601.0, 562.0}) {
        AnswerDyna({last});
        dyna = S()->GetContract("Au(T+D).SGE")->PeekDyna();
        EXPECT_EQ(dyna.Change, last > 600 ? 1 : 0) << last;
        // The script gives its ratio in percent and the store keeps a fraction: 50 becomes 0.5.
        EXPECT_EQ(dyna.ChangeRatio, last > 600 ? 0.5 : 0) << last;
    }
}

TEST_F(DataStorageTest, StartForAUserAsksForItsDataAndStopSwitchesPushesOff) {
    StartUser();
    // The whole list is compared, so a request added to the start, dropped from it or sent in
    // another order fails here.
    EXPECT_EQ(config->Names(),
              (std::vector<std::string>{"SetQuoteUser", "ActiveContractCodeGet", "OptionalShareGet",
                                        "GoldPriceWarningGet", "WarningResultGet"}));
    EXPECT_EQ(config->Calls()[0].userId, "u-7");
    EXPECT_EQ(config->Calls()[0].token, "tk-7") << "each start takes the user's own token";
    auto calls = market->Sents();
    // Asserted, not just expected, since the next lines index into the list.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].push);
    EXPECT_EQ(calls[0].pushReq.type(), PushSubReqOn);
    EXPECT_EQ(calls[0].pushReq.uid(), "u-7");

    // Switching the pushes off is a request of its own, so the number of sent messages grows from
    // one to two.
    EXPECT_TRUE(S()->UnInit());
    ASSERT_TRUE(WaitNotify(8));
    calls = market->Sents();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].pushReq.type(), PushSubReqOff);
    EXPECT_NE(calls[1].id, calls[0].id) << "switched off under a new request id";
    EXPECT_TRUE(observer->allOnUi);

    SetUser(true);
    // Forgetting the calls of the first start makes the empty list below speak for the guest
    // alone.
    config->Clear();
    EXPECT_FALSE(S()->Init()) << "a guest has no data of its own";
    EXPECT_TRUE(config->Calls().empty());
}

TEST_F(DataStorageTest, ConfigurationRepliesFillTheStoreAndRaiseTheirNotification) {
    StartUser();
    // One row is one server reply and its effects. A row states the notification, the requests
    // sent in answer and the box it expects; check looks at the store afterwards and may be null.
    struct Row {
        const char* name;
        std::function<void()> answer;
        int notify;                          // -1: none expected
        std::vector<std::string> followUps;  // requests sent in answer
        std::string box;
        std::function<void()> check;
    };
    // The rows share one store and run in order, and some need an earlier one: the 204 row answers
    // the BaseConfigGet that the failed 202 row caused. Moving or removing rows can leave a later
    // one without a request to answer.
    std::vector<Row> rows = {
        {"208 replaces the warnings",
         [&] {
             TradeRspGoldPriceWarningGet r;
             Head(r, true);
             auto add = [&](const char* dir, double v, bool on, WarnMethodEnum m) {
                 auto* rec = r.add_goldpricewarningget();
                 rec->set_contractcode("Au(T+D)");
                 rec->set_marketcode("SGE");
                 rec->set_direction(dir);
                 rec->set_scores(v);
                 rec->set_isshow(on);
                 rec->set_warnmethod(m);
                 rec->set_idnum("w-9");
                 rec->set_subisactive(false);
             };
             // Three records of one contract merge into one warning: "1" carries the upper price,
             // "3" the rise ratio and "5" the upper limit. The once-only method of "1" gives way
             // to the every-day method of "3", so OnlyOnce ends up false.
             add("1", 600, true, ONLY_ONE);
             add("3", 2.5, true, EVERYDAY_ONE_TIME);
             add("5", 999, true, EVERYDAY_ONE_TIME);
             config->Answer(config->Last("GoldPriceWarningGet").serial,
                            Config_RspTradeRspGoldPriceWarningGet, &r);
         },
         3,
         {},
         "",
         [&] {
             auto map = S()->GetWarnInfosMap();
             // The key joins contract code and market code with a point. Asserting the count first
             // keeps the lookup below from creating a null entry and then following it.
             ASSERT_EQ(map.count("Au(T+D).SGE"), 1u);
             const TWarningInfo& w = *map["Au(T+D).SGE"];
             EXPECT_TRUE(w.UpPriceOn);
             EXPECT_EQ(w.UpPrice, 600);
             EXPECT_TRUE(w.RiseRatioOn);
             EXPECT_EQ(w.RiseRatio, 2.5);
             EXPECT_TRUE(w.LimitUpOn);
             EXPECT_FALSE(w.DownPriceOn);
             EXPECT_FALSE(w.OnlyOnce);
             EXPECT_FALSE(w.IsActive);
             EXPECT_EQ(w.idNum, "w-9");
             EXPECT_EQ(S()->GetWarnInfosVec().size(), 1u);
         }},
        {"212 replaces the results",
         [&] {
             TradeRsqWarningResultGet r;
             Head(r, true);
             auto* rec = r.add_warningresultget();
             rec->set_contractcode("Au(T+D).SGE");
             rec->set_warningtime("20260105093000");
             // A reason that cannot be read as an object is kept as plain text and does not cost
             // the result.
             rec->set_warningreason("not an object");
             rec->set_updatetime("1");
             config->Answer(config->Last("WarningResultGet").serial,
                            Config_RspTradeReqWarningResultGet, &r);
         },
         4,
         {},
         "",
         [&] {
             auto results = S()->GetWarnResultInfosVec();
             ASSERT_EQ(results.size(), 1u);
             EXPECT_EQ(results[0]->WarningReason, "not an object");
             EXPECT_EQ(results[0]->WarningTime, "20260105093000");
         }},
        {"206 success asks again",
         [&] {
             TradeRspGoldPriceWarningSet r;
             Head(r, true);
             // No set request has been sent yet. The store goes by the type of the reply, so it
             // can be played on the serial of the last get request.
             config->Answer(config->Last("GoldPriceWarningGet").serial,
                            Config_RspTradeRspGoldPriceWarningSet, &r);
         },
         -1,
         {"GoldPriceWarningGet", "WarningResultGet"},
         "",
         nullptr},
        {"206 failure is reported",
         [&] {
             TradeRspGoldPriceWarningSet r;
             Head(r, false, "预警数量超限");
             config->Answer(config->Last("GoldPriceWarningGet").serial,
                            Config_RspTradeRspGoldPriceWarningSet, &r);
         },
         -1,
         {},
         "配置服务器:预警数量超限|提示",
         nullptr},
        {"228 replaces the watch list",
         [&] {
             RspOptionalShareGet r;
             Head(r, true);
             for (const char* code : {"Ag(T+D)", "Au(T+D)"}) {
                 auto* s = r.add_common();
                 s->set_marketcode("SGE");
                 s->set_contractcode(code);
                 s->set_contractname(code);
                 // The size is read after the entry was added, so the two contracts get 0 and 1,
                 // which come back as sortIndex.
                 s->set_orderby(r.common_size() - 1);
             }
             config->Answer(config->Last("OptionalShareGet").serial, Config_RspOptionalShareGet,
                            &r);
         },
         6,
         {},
         "",
         [&] {
             auto list = S()->GetOptionalContracts();
             ASSERT_EQ(list.size(), 2u);
             EXPECT_EQ(list[0].Key(), "Ag(T+D).SGE");
             EXPECT_EQ(list[1].sortIndex, 1);
             tzui_data::OptionalContract oc;
             // A contract is found by its bare code or by code and exchange; with an exchange
             // given, it has to match.
             EXPECT_TRUE(S()->GetOptionalContract("Au(T+D)", oc));
             EXPECT_TRUE(S()->GetOptionalContract("Au(T+D).SGE", oc));
             EXPECT_FALSE(S()->GetOptionalContract("Au(T+D).SHFE", oc));
         }},
        {"226 success asks for the list",
         [&] {
             RspOptionalShareSet r;
             Head(r, true);
             r.set_dealtype(1);
             // Nothing answers the OptionalShareGet that follows, so notification 6 comes from the
             // reply to the set request itself, on success as well as on failure.
             config->Answer(config->Last("OptionalShareGet").serial, Config_RspOptionalShareSet,
                            &r);
         },
         6,
         {"OptionalShareGet"},
         "",
         nullptr},
        {"226 failure is reported and the list read again",
         [&] {
             RspOptionalShareSet r;
             Head(r, false, "自选已满");
             r.set_dealtype(0);
             config->Answer(config->Last("OptionalShareGet").serial, Config_RspOptionalShareSet,
                            &r);
         },
         6,
         {"OptionalShareGet"},
         "配置服务器:自选已满|提示",
         nullptr},
        {"224 of the store's request",
         [&] {
             TradeRspActiveContractCodeGet r;
             Head(r, true);
             auto add = [&](const char* code, bool active) {
                 auto* rec = r.add_activecontractcodeget();
                 rec->set_contractcode(code);
                 rec->set_contractmechanismcode("SGE");
                 rec->set_contractmechanismname("上金所");
                 rec->set_isactive(active);
                 rec->set_orderby(1);
                 rec->set_countlimit(100);
                 rec->set_goodsinstockordelay("1");
                 rec->set_minprice(0.05);
                 rec->set_securitydepositproportion(0.08);
                 rec->set_transactionfare(0.0005);
             };
             add("mAu(T+D)", true);
             add("Pt9995", false);
             // The reply must carry the serial the store is waiting for; under another one it
             // would be dropped.
             config->Answer(S()->m_ullActiveContractSerial.load(), Config_RspActiveContractCodeGet,
                            &r);
         },
         5,
         {},
         "",
         [&] {
             // The inactive Pt9995 gets neither a code in the list nor a contract.
             EXPECT_EQ(S()->GetActiveContractCodes(), std::vector<std::string>{"mAu(T+D).SGE"});
             auto c = S()->GetContract("mAu(T+D).SGE");
             ASSERT_TRUE(c);
             EXPECT_EQ(c->securityDepositProportion, 0.08);
             // The decimals follow from the smallest price step: 0.05 needs two places.
             EXPECT_EQ(c->PriceDecimals, 2);
             // Quote and book of an active contract are subscribed as soon as the reply is taken,
             // once each, without a caller asking.
             EXPECT_EQ(market->Count(ServiceDyna, "mAu(T+D).SGE"), 1);
             EXPECT_EQ(market->Count(ServiceMmp, "mAu(T+D).SGE"), 1);
             EXPECT_FALSE(S()->GetContract("Pt9995.SGE"));
         }},
        {"202 failure is reported and the settings read again",
         [&] {
             // The six switches travel as one string with a 1 or 0 for each, in the order of the
             // fields: true, false, true, false, true, false becomes "101010".
             S()->SetTradeSeting({true, false, true, false, true, false});
             EXPECT_EQ(config->Last("BaseConfigSet").text, "101010");
             TradeRspBaseConfigSet r;
             Head(r, false, "保存失败");
             config->Answer(config->Last("BaseConfigSet").serial, Config_RspTradeBaseConfigSet, &r);
         },
         -1,
         {"BaseConfigGet"},
         "配置服务器:保存失败|提示",
         nullptr},
        {"204 success stores the switches",
         [&] {
             TradeRspBaseConfigGet r;
             Head(r, true);
             auto* b = r.mutable_baseconfigget();
             b->set_isshowfundscolumn(false);
             b->set_isordersconfirm(true);
             b->set_isfastpcfsconfirm(false);
             b->set_isorderremoveconfirm(true);
             b->set_isorderallremoveconfirm(false);
             b->set_isautobrackets(true);
             config->Answer(config->Last("BaseConfigGet").serial, Config_RspTradeBaseConfigGet, &r);
         },
         12,
         {},
         "",
         [&] {
             auto s = S()->GetTradeSetting();
             EXPECT_FALSE(s.isShowFundsColumn);
             EXPECT_TRUE(s.isOrdersConfirm);
             EXPECT_FALSE(s.isOrderAllRemoveConfirm);
             // The switches also go into the local deal settings, so both places have to be
             // checked.
             TDealInfo deal;
             TzCfg().GetDealInfo(deal);
             EXPECT_FALSE(deal.ShowMonInfo);
             EXPECT_TRUE(deal.CancelOrder);
             EXPECT_TRUE(deal.StopLoss);
         }},
        {"an envelope error is reported",
         [&] {
             // The error sits in the envelope and there is no reply message, so the box text has
             // to come from the envelope.
             config->Answer(config->Last("OptionalShareGet").serial, Config_RspOptionalShareGet,
                            nullptr, 5, "连接中断");
         },
         -1,
         {},
         "配置服务器:连接中断|提示",
         nullptr},
    };
    for (Row& r : rows) {
        SCOPED_TRACE(r.name);
        int before = r.notify >= 0 ? observer->Count(r.notify) : 0;
        boxes.clear();
        // Marks where the row's own requests begin in the call list, which is never cleared
        // between rows.
        size_t calls = config->Calls().size();
        r.answer();
        if (r.notify >= 0) {
            ASSERT_TRUE(WaitNotify(r.notify, before + 1));
        }
        if (!r.box.empty()) {
            ASSERT_TRUE(tztesting::PumpUntil([&] { return !boxes.empty(); }));
            EXPECT_EQ(boxes, std::vector<std::string>{r.box});
        }
        if (!r.followUps.empty()) {
            ASSERT_TRUE(tztesting::PumpUntil(
                [&] { return config->Calls().size() >= calls + r.followUps.size(); }));
        }
        // Lets late work run before the comparison, so that a request too many shows up and not
        // just one too few.
        tztesting::PumpUntilIdle();
        auto names = config->Names();
        std::vector<std::string> sent(names.begin() + std::min(calls, names.size()), names.end());
        // BaseConfigSet is sent by the 202 row itself as its trigger; it is not an answer to a
        // reply.
        sent.erase(std::remove(sent.begin(), sent.end(), "BaseConfigSet"), sent.end());
        EXPECT_EQ(sent, r.followUps);
        if (r.check) r.check();
    }
    EXPECT_TRUE(observer->allOnUi);
}

TEST_F(DataStorageTest, AnswersOfAnotherLoginAGuestOrAnotherRequestAreDropped) {
    StartUser();
    // Keeps the callback of the first login, because after the second start Last returns the newer
    // request.
    MsgCallback old = config->CallbackOf(config->Last("OptionalShareGet").serial);
    uint64_t oldActive = S()->m_ullActiveContractSerial.load();
    S()->UnInit();
    StartUser();
    RspOptionalShareGet list;
    Head(list, true);
    auto* s = list.add_common();
    s->set_marketcode("SGE");
    s->set_contractcode("Au(T+D)");
    s->set_contractname("黄金延期");
    s->set_orderby(0);
    // The earlier login's.
    FakeConfigSource::Play(old, FakeConfigSource::Envelope(1, Config_RspOptionalShareGet, &list));

    TradeRspActiveContractCodeGet active;
    Head(active, true);
    auto* rec = active.add_activecontractcodeget();
    rec->set_contractcode("Au(T+D)");
    rec->set_contractmechanismcode("SGE");
    rec->set_isactive(true);
    // Played on the serial of the first start, which the second start has replaced.
    config->Answer(oldActive, Config_RspActiveContractCodeGet, &active);  // not the pending one

    SetUser(true);
    S()->IsLogin(false);  // the store learns that the user is a guest now
    config->Answer(config->Last("OptionalShareGet").serial, Config_RspOptionalShareGet, &list);
    SetUser(false);
    S()->IsLogin(false);

    // A last answer that is taken shows the queue ran past the dropped ones.
    config->Answer(config->Last("OptionalShareGet").serial, Config_RspOptionalShareGet, &list);
    ASSERT_TRUE(WaitNotify(6));
    // Exactly one: had either earlier list been taken, the count would be higher. The active
    // contracts raise no 6, so their empty list is checked separately.
    EXPECT_EQ(observer->Count(6), 1);
    EXPECT_TRUE(S()->GetActiveContractCodes().empty());
}

TEST_F(DataStorageTest, QuotesWaitForTheTimerAndEachSubscriptionIsMadeOnce) {
    StartUser();
    AnswerQuotes();
    auto vec = S()->GetContractsVec();
    ASSERT_EQ(vec.size(), 2u);
    EXPECT_EQ(vec[0]->key, "Au(T+D).SGE");
    EXPECT_EQ(vec[0]->InstrumentName, "黄金延期");
    EXPECT_EQ(vec[1]->PreClosePrice, 0) << "no price stands for none";
    auto dyna = vec[0]->PeekDyna();
    EXPECT_EQ(dyna.LastPrice, 561) << "the newest entry of the column";
    EXPECT_EQ(dyna.OpenPrice, 552);
    // There is no settlement price here, so the shipped script falls back on the previous close:
    // 561 - 550 = 11, and 11 / 550 as a fraction.
    EXPECT_DOUBLE_EQ(dyna.Change, 11);
    EXPECT_DOUBLE_EQ(dyna.ChangeRatio, 11.0 / 550);
    EXPECT_EQ(market->Count(ServiceStaticCode, "SHFE"), 0) << "only markets shown";
    EXPECT_EQ(market->Count(ServiceStaticCode, "ZXPZ"), 0) << "only markets with data";

    // GetDyna and GetMmp subscribe on first use, while the Peek calls just read. The quote was
    // already asked for by AnswerDyna, so neither this call nor the next may send a second
    // request.
    vec[0]->GetDyna();
    S()->ReqDyna("Au(T+D).SGE");
    S()->ReqDyna("");
    EXPECT_EQ(market->Count(ServiceDyna, "Au(T+D).SGE"), 1);
    vec[1]->GetMmp();
    vec[1]->GetMmp();
    EXPECT_EQ(market->Count(ServiceMmp, "Ag(T+D).SGE"), 1);

    Response mmp;
    mmp.set_service(ServiceMmp);
    auto* d = mmp.add_data();
    d->set_obj("Ag(T+D).SGE");
    d->mutable_mmps()->add_buyprice1(7300);
    d->mutable_mmps()->add_sellvolume5(42);
    market->Answer(market->IdOf(ServiceMmp, "Ag(T+D).SGE"), Msg_Response, mmp);
    // Nothing moves before the timer: a later undelayed notification comes first.
    CMsgDipatch::GetInstance()->Dispatch(tzui_data::notify_proc_quote_logout);
    ASSERT_TRUE(WaitNotify(8));
    EXPECT_EQ(observer->Count(2), 0);
    FireDelayed();
    ASSERT_TRUE(WaitNotify(2));
    auto book = vec[1]->PeekMmp();
    EXPECT_EQ(book.BuyPrice1, 7300);
    EXPECT_EQ(book.SellVolume5, 42);
    EXPECT_EQ(book.SellPrice1, 0) << "an empty column stores 0";

    // Exit cancels one request per subscription. The repeated calls above would show here as extra
    // cancels had they been sent.
    S()->Exit();
    EXPECT_EQ(market->Cancels().size(), 3u) << "the static codes, the quote and the book";
}

TEST_F(DataStorageTest, WarningRequestsCarryTheSixRecords) {
    StartUser();
    AnswerQuotes();
    // The method comes from the record "3" (every day) although "1" says once only; a warning of
    // price records alone takes theirs.
    AnswerWarnings({{"Au(T+D)", "1", 600, true},
                    {"Au(T+D)", "3", 2, true},
                    {"Au(T+D)", "2", 500, false},
                    {"Pt9995", "1", 300, true}},
                   true, "id-au");
    // Four records give two warnings, since the three of Au(T+D) fall together. Pt9995 has no
    // record "3" and so takes its method from "1".
    auto warnings = S()->GetWarnInfosMap();
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_FALSE(warnings["Au(T+D).SGE"]->OnlyOnce);
    EXPECT_TRUE(warnings["Pt9995.SGE"]->OnlyOnce);
    // The second reply replaces the list and leaves Pt9995 out, so WarningDeleteAll further down
    // has a single warning to name.
    S()->ReqWarningListDatas();
    AnswerWarnings({{"Au(T+D)", "1", 600, true}, {"Au(T+D)", "3", 2, true}}, true, "id-au");

    TWarningInfo add;
    add.ContractCode = "Au(T+D).SGE";
    EXPECT_FALSE(S()->WarningAdd(add));
    EXPECT_EQ(boxes, std::vector<std::string>{"该合约已设置预警|提示"});
    // A serial of 0 means that no such call was recorded: the second warning for the same contract
    // is refused before anything is sent.
    EXPECT_EQ(config->Last("GoldPriceWarningSet").serial, 0u);

    add.ContractCode = "Ag(T+D).SGE";
    add.DownPriceOn = true;
    add.DownPrice = 7000;
    add.FallRatioOn = true;
    add.FallRatio = 3;
    add.OnlyOnce = true;
    add.LimitDownOn = true;
    ASSERT_TRUE(S()->WarningAdd(add));
    auto recs = SentRecords();
    // A warning is sent as six records, one per direction, whether a direction is switched on or
    // not. They share one new 16-character id and one action time.
    ASSERT_EQ(recs.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(recs[i].direction(), std::to_string(i + 1));
        EXPECT_EQ(recs[i].contractcode(), "Ag(T+D)");
        EXPECT_EQ(recs[i].marketcode(), "SGE");
        EXPECT_EQ(recs[i].actionenum(), INSERT);
        EXPECT_EQ(recs[i].warnmethod(), ONLY_ONE);
        EXPECT_TRUE(recs[i].subisactive());
        EXPECT_EQ(recs[i].idnum().size(), 16u);
        EXPECT_EQ(recs[i].idnum(), recs[0].idnum());
        EXPECT_EQ(recs[i].actiontime(), recs[0].actiontime());
    }
    struct Expect {
        bool show;
        double scores;
    } want[] = {{false, 0}, {true, 7000}, {false, 0}, {true, 3}, {false, 0}, {true, 0}};
    // Directions 2, 4 and 6 were switched on. Number 6 is shown with a score of 0 because the
    // static data of Ag(T+D) has no lower limit.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(recs[i].isshow(), want[i].show) << i;
        EXPECT_EQ(recs[i].scores(), want[i].scores) << i;
    }

    // Au(T+D) has static data and a quote: limits, prices and flags come from them.
    TWarningInfo mod = *S()->GetWarnInfosMap()["Au(T+D).SGE"];
    mod.OnlyOnce = false;
    ASSERT_TRUE(S()->WarningModify(mod));
    recs = SentRecords();
    ASSERT_EQ(recs.size(), 6u);
    EXPECT_EQ(recs[0].actionenum(), UPDATE);
    EXPECT_EQ(recs[0].idnum(), "id-au");
    EXPECT_TRUE(recs[0].warningflag()) << "600 lies above the latest 561";
    EXPECT_EQ(recs[0].currentprice(), 561);
    EXPECT_EQ(recs[0].openprice(), 552);
    // With OnlyOnce off, the upper price record still says once only and the rise ratio record
    // says every day. That is the pattern the store reads back, as it takes the method from "3".
    EXPECT_EQ(recs[0].warnmethod(), ONLY_ONE);
    EXPECT_EQ(recs[2].warnmethod(), EVERYDAY_ONE_TIME);
    // The limits 594 and 506 are filled in from the static data although neither limit warning is
    // switched on.
    EXPECT_EQ(recs[4].scores(), 594);
    EXPECT_EQ(recs[5].scores(), 506);

    ASSERT_TRUE(S()->WarningDisable("Au(T+D).SGE", true));
    recs = SentRecords();
    // Disabling sends all six records again under the same id, with the active flag off.
    for (auto& r : recs) EXPECT_FALSE(r.subisactive());
    EXPECT_EQ(recs[1].idnum(), "id-au");
    size_t calls = config->Calls().size();
    EXPECT_FALSE(S()->WarningDisable("Pt.SGE", true));
    // The warning for Ag(T+D) was sent but not answered, and the store takes up warnings from a
    // reply, not from its own request. Both refusals leave the number of calls unchanged.
    EXPECT_FALSE(S()->WarningModify(add)) << "Ag(T+D) has no warning yet";
    EXPECT_EQ(config->Calls().size(), calls);

    ASSERT_TRUE(S()->WarningDelete("Au(T+D).SGE"));
    // The key is split again for the service: it gets the bare contract code and the warning's id.
    EXPECT_EQ(config->Last("GoldPriceWarningDelete").text, "Au(T+D)|id-au");
    ASSERT_TRUE(S()->WarningDeleteAll());
    auto all = config->Last("GoldPriceWarningDeleteAll").records;
    ASSERT_EQ(all.size(), 1u);
    IConfigSource::WarningDelete del;
    del.ParseFromString(all[0]);
    EXPECT_EQ(del.contractcode(), "Au(T+D)");
    EXPECT_EQ(del.idnum(), "id-au");
    ASSERT_TRUE(S()->WaringClearHistory());
    EXPECT_NE(config->Last("WarningResultClearAll").serial, 0u);
}

TEST_F(DataStorageTest, AGuestIsAskedToLogInAndTheLoginWindowRuns) {
    StartUser();
    AnswerWarnings({{"Au(T+D)", "1", 600, true}});
    SetUser(true);
    std::vector<std::string> commands;
    // Stands in for the login window: it records the command and turns the guest into a user
    // before it returns, so the store finds a logged-in user afterwards.
    CCmdCenter::getInstance()->Register("tztermDlg", [&](std::string, std::string params) {
        commands.push_back(params);
        SetUser(false);  // the login window logged the user in
        return true;
    });
    size_t calls = config->Calls().size();
    boxAnswer = IDCANCEL;
    EXPECT_FALSE(S()->IsLogin(true));
    EXPECT_TRUE(commands.empty());
    // 1 is IDOK, the answer that leads to the login window; the refusal before it must not open
    // one.
    boxAnswer = 1;
    // The request is not taken up again after the login: it returns false and sends nothing, and
    // the user has to repeat it.
    EXPECT_FALSE(S()->WarningDisable("Au(T+D).SGE", true)) << "asks, then does nothing";
    EXPECT_EQ(commands, std::vector<std::string>{"Status=Open&Wnd=userLoginWnd"});
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "您好，请先登录Varesto客户端!|提示");
    EXPECT_EQ(config->Calls().size(), calls);
    EXPECT_TRUE(S()->IsLogin(true)) << "logged in by the login window";
    // The handler refers to local variables of this test and must not stay registered after they
    // are gone.
    CCmdCenter::getInstance()->UnRegister("tztermDlg");
}

TEST_F(DataStorageTest, WatchListChangesGoToTheService) {
    StartUser();
    AnswerQuotes();
    tzui_data::OptionalContract oc;
    oc.exchangeId = "SGE";
    oc.code = "Au(T+D)";
    oc.name = "ignored: the contract data names it";
    ASSERT_TRUE(S()->AddOptionalContract(oc));
    oc.code = "Ag(T+D)";
    ASSERT_TRUE(S()->AddOptionalContract(oc));
    CommonOptionalShare sent;
    sent.ParseFromString(config->Last("OptionalShareSet").records.at(0));
    EXPECT_EQ(sent.contractcode(), "Ag(T+D)");
    EXPECT_EQ(sent.contractname(), "白银延期");
    // The new entry goes to the end of the list. The store counts an addition at once, without
    // waiting for a reply, so the second contract gets 1.
    EXPECT_EQ(sent.orderby(), 1) << "the count held before";
    // A contract already in the list is refused with a box and does not change the count.
    EXPECT_FALSE(S()->AddOptionalContract(oc));
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(S()->GetOptionalContractCount(), 2);

    ASSERT_TRUE(S()->DeleteOptionalContract("Au(T+D).SGE"));
    CommonOptionalShare gone;
    gone.ParseFromString(config->Last("OptionalShareDelete").records.at(0));
    EXPECT_EQ(gone.contractcode(), "Au(T+D)");
    EXPECT_EQ(gone.contractname(), "黄金延期");
    // The deletion carries the entry's own name and position as the store held them, not values
    // from the caller.
    EXPECT_EQ(gone.orderby(), 0);
    // The entry left the store with the first call, before any reply, so a second deletion finds
    // nothing.
    EXPECT_FALSE(S()->DeleteOptionalContract("Au(T+D).SGE"));
    EXPECT_EQ(S()->GetOptionalContractCount(), 1);
}

TEST_F(DataStorageTest, APushKeepsTheTipAsksForTheWarningsAndRaisesNine) {
    StartUser();
    // The push arrives under the id of the subscription made at the start, which is the first
    // message sent.
    int pushId = market->Sents()[0].id;
    PushData push;
    push.set_msg(
        R"js({"contractCode":"Au(T+D)","directionFlag":"1","score":"600","userI":"u-7"})js");
    size_t calls = config->Calls().size();
    market->Answer(pushId, Msg_PushData, push);
    // The timer is not fired here: a push does not take the delayed path of the quotes.
    ASSERT_TRUE(WaitNotify(9));
    EXPECT_EQ(S()->GetCurrWarningTipJson(), push.msg());
    WarningTipsInfo tip;
    ASSERT_TRUE(tip.Parse(S()->GetCurrWarningTipJson()));
    EXPECT_EQ(tip.directionFlag, CString(L"1"));
    // The message has no idNum, and parsing still succeeds and leaves the field empty.
    EXPECT_TRUE(tip.idNum.IsEmpty());
    auto names = config->Names();
    EXPECT_EQ(std::vector<std::string>(names.begin() + calls, names.end()),
              (std::vector<std::string>{"GoldPriceWarningGet", "WarningResultGet"}));
    EXPECT_TRUE(observer->allOnUi);
}

}  // namespace
