// The instrument model: its subscriptions, the merge of answers delivered from another thread,
// the order of its sort and its cancellations.
#include "CExchange.h"
#include "FakeMarketSource.h"

#include "base.pb.h"
#include "quote.pb.h"
#include "service.pb.h"
#include "static.pb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <set>
#include <thread>

namespace {

namespace fs = std::filesystem;

// An empty list still creates the dynas sub-record, which is not the same as an answer without
// one.
tzproto::Response Dyna(const std::string& obj, std::vector<double> last) {
    tzproto::Response rsp;
    rsp.set_service(tzproto::ServiceDyna);
    auto* data = rsp.add_data();
    data->set_obj(obj);
    auto* dyna = data->mutable_dynas();
    for (double v : last) dyna->add_lastprice(v);
    return rsp;
}

tzproto::Response Static(const std::string& xchg, const std::string& code, double preClose) {
    tzproto::Response rsp;
    rsp.set_service(tzproto::ServiceStaticCode);
    auto* data = rsp.add_data();
    data->set_obj(xchg);
    auto* sc = data->mutable_staticcodes();
    sc->set_exchangeid(xchg);
    sc->set_exchangename(xchg);
    sc->set_tradingday("20240105");
    sc->mutable_tradetime();
    // The second instrument belongs to no row of the tests, so the merge also has to cope with
    // codes nobody asked for.
    for (const std::string& c : {code, std::string("NoRow")}) {
        auto* info = sc->add_instruments();
        info->set_instrumentid(c);
        info->set_instrumentname("name");
        info->set_precloseprice(preClose);
        auto* sge = info->mutable_sgeinfo();
        sge->set_instrumentid(c);
        sge->mutable_tradetime();
        sge->set_weighttype(3);
        sge->set_pricemoneytype(1);
        // The values differ from those of the SGE details (3 and 1), so a test can tell which
        // record was used.
        auto* ctp = info->mutable_ctpinfo();
        ctp->set_weighttype(9);
        ctp->set_pricemoneytype(9);
    }
    return rsp;
}

class ExchangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tzui_quote_XXXXXX";
        // mkdtemp replaces the X characters in place, which is why the template is a writable
        // array. Each test gets a directory of its own.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        m_script = m_dir + "/quote.lua";
        // Amplitude counts the runs of the script.
        std::ofstream(m_script) << "if type(LastPrice) == 'number' and type(PreClosePrice) == "
                                   "'number' then Change = LastPrice - PreClosePrice end\n"
                                   "Amplitude = (type(Amplitude) == 'number' and Amplitude or 0)"
                                   " + 1\n";
        m_market = std::make_shared<FakeMarketSource>();
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::unique_ptr<CExchange> Make() {
        return std::make_unique<CExchange>("SGE", m_market, m_script);
    }
    static double Num(CExchange& x, unsigned row, const char* name) {
        // Starting from NaN lets a value that was not delivered fail the comparison, since NaN
        // equals nothing, and not pass as 0.
        double v = std::nan("");
        x.m_objs.at(row)->get(name, v);
        return v;
    }

    std::string m_dir;
    std::string m_script;
    std::shared_ptr<FakeMarketSource> m_market;
};

// The five calls cover a second contract of the same exchange, a repeated contract and two names
// without an exchange suffix.
TEST_F(ExchangeTest, SubscribesEachExchangeOnceAndEachObjectOnce) {
    auto x = Make();
    x->AddObj("Au(T+D).SGE");
    x->AddObj("Ag(T+D).SGE");
    x->AddObj("Au(T+D).SGE");
    x->AddObj("USD");
    x->AddObj("EUR");
    struct Want {
        tzproto::ServiceType service;
        std::string obj;
    };
    // The order is part of the check: the exchange's static data once, then tick, order book and
    // dynamic quote of each new object. Au gives 4 requests, Ag 3, the repeated Au none, USD 4 and
    // EUR 3, 14 in all. USD and EUR share one static request with an empty exchange name.
    const std::vector<Want> want = {
        {tzproto::ServiceStaticCode, "SGE"},   {tzproto::ServiceTick, "Au(T+D).SGE"},
        {tzproto::ServiceMmp, "Au(T+D).SGE"},  {tzproto::ServiceDyna, "Au(T+D).SGE"},
        {tzproto::ServiceTick, "Ag(T+D).SGE"}, {tzproto::ServiceMmp, "Ag(T+D).SGE"},
        {tzproto::ServiceDyna, "Ag(T+D).SGE"}, {tzproto::ServiceStaticCode, ""},
        {tzproto::ServiceTick, "USD"},         {tzproto::ServiceMmp, "USD"},
        {tzproto::ServiceDyna, "USD"},         {tzproto::ServiceTick, "EUR"},
        {tzproto::ServiceMmp, "EUR"},          {tzproto::ServiceDyna, "EUR"},
    };
    ASSERT_EQ(m_market->sent.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        const auto& r = m_market->sent[i].req;
        SCOPED_TRACE(i);
        EXPECT_EQ(r.service(), want[i].service);
        EXPECT_EQ(r.sub(), tzproto::SubOn);
        ASSERT_EQ(r.objs_size(), 1);
        EXPECT_EQ(r.objs(0), want[i].obj);
        if (r.service() == tzproto::ServiceTick) {
            EXPECT_EQ(r.start(), -1);
            EXPECT_EQ(r.count(), 1);
        }
    }
    // Five calls leave four rows, because the repeated contract gets no second one. EUR is
    // therefore the row with index 3, and index 4 lies just past the end, where GetObj returns an
    // empty string.
    ASSERT_EQ(x->m_objs.size(), 4u);
    int64_t index = -1;
    EXPECT_TRUE(x->m_objs[3]->get("Index", index));
    EXPECT_EQ(index, 3);
    EXPECT_EQ(x->GetObj(1), "Ag(T+D).SGE");
    EXPECT_EQ(x->GetObj(4), "");

    // With the tick and order-book switches off only the dynamic quote is asked for.
    auto y = Make();
    y->m_bReqTick = y->m_bReqMmp = false;
    const size_t before = m_market->sent.size();
    y->AddObj("Au(T+D).SGE");
    // The new model shares no subscriptions with the first one, so it asks for the static data of
    // SGE again; with the dynamic quote that makes 2 requests.
    ASSERT_EQ(m_market->sent.size(), before + 2);
    EXPECT_EQ(m_market->sent.back().req.service(), tzproto::ServiceDyna);
}

TEST_F(ExchangeTest, MergesTheLatestAnswersFromAnotherThreadOnUpdate) {
    auto x = Make();
    x->AddObj("Au(T+D).SGE");
    x->AddObj("Ag(T+D).SGE");
    std::thread feed([&] {
        m_market->Answer(tzproto::ServiceStaticCode, "SGE", Static("SGE", "Au(T+D)", 240.0));
        // Three answers for one object arrive before any merge, each with two prices. The last
        // price of the last answer has to win, so 250.5 is expected below, not 1 or 248.
        for (double v : {248.0, 249.0, 250.5})
            m_market->Answer(tzproto::ServiceDyna, "Au(T+D).SGE", Dyna("Au(T+D).SGE", {1, v}));
        // An answer with the sub-record but no prices, for the check that the script runs even so.
        m_market->Answer(tzproto::ServiceDyna, "Ag(T+D).SGE", Dyna("Ag(T+D).SGE", {}));
        tzproto::Response tick;
        tick.set_service(tzproto::ServiceTick);
        auto* t = tick.add_data();
        t->set_obj("Au(T+D).SGE");
        t->mutable_ticks()->add_volume(7);
        m_market->Answer(tzproto::ServiceTick, "Au(T+D).SGE", tick);
        // An answer without its sub-record changes nothing.
        tzproto::Response mmp;
        mmp.set_service(tzproto::ServiceMmp);
        mmp.add_data()->set_obj("Au(T+D).SGE");
        m_market->Answer(tzproto::ServiceMmp, "Au(T+D).SGE", mmp);
    });
    // Joining first means that all answers have been delivered when the merge starts, so the
    // result does not depend on timing.
    feed.join();
    x->UpdateData();

    EXPECT_DOUBLE_EQ(Num(*x, 0, "LastPrice"), 250.5);
    // 250.5 - 240 = 10.5. The script needs both prices, so the static data and the quote must both
    // be in the row before it runs.
    EXPECT_DOUBLE_EQ(Num(*x, 0, "Change"), 10.5);
    EXPECT_DOUBLE_EQ(Num(*x, 0, "Amplitude"), 1.0);  // three answers merged as one run
    EXPECT_DOUBLE_EQ(Num(*x, 0, "PreClosePrice"), 240.0);
    // The order-book answer came without its sub-record, so no price of it may appear in the row.
    EXPECT_FALSE(x->m_objs[0]->has("BuyPrice1"));
    int64_t n = 0;
    EXPECT_TRUE(x->m_objs[0]->get("NowVolume", n));
    EXPECT_EQ(n, 7);
    EXPECT_TRUE(x->m_objs[0]->get("WeightType", n));
    EXPECT_EQ(n, 3);  // the SGE details win over the others
    std::string name;
    EXPECT_TRUE(x->m_objs[0]->get("InstrumentName", name));
    // Empty lists keep nothing but still run the script.
    EXPECT_FALSE(x->m_objs[1]->has("LastPrice"));
    EXPECT_DOUBLE_EQ(Num(*x, 1, "Amplitude"), 1.0);

    // Nothing new: a second merge changes nothing.
    EXPECT_TRUE(x->UpdateData().empty());
    EXPECT_DOUBLE_EQ(Num(*x, 0, "Amplitude"), 1.0);
}

// A merge names, per row, the values that changed: not those an answer repeats, and the
// script's outputs only when the script changed them.
TEST_F(ExchangeTest, AMergeNamesTheValuesThatChanged) {
    auto x = Make();
    x->AddObj("Au(T+D).SGE");
    x->AddObj("Ag(T+D).SGE");
    // Sends an answer with an open and a last price on the test's own thread; nothing reaches the
    // rows before UpdateData.
    auto answer = [&](const std::string& obj, double open, double last) {
        tzproto::Response rsp = Dyna(obj, {last});
        rsp.mutable_data(0)->mutable_dynas()->add_openprice(open);
        m_market->Answer(tzproto::ServiceDyna, obj, rsp);
    };
    using Names = std::set<std::string>;
    answer("Au(T+D).SGE", 250, 251);
    auto merged = x->UpdateData();
    ASSERT_EQ(merged.size(), 1u);
    // The result is keyed by the address of the row. Change is not among the names, because
    // without PreClosePrice the script does not set it.
    EXPECT_EQ(merged[x->m_objs[0].get()], (Names{"Amplitude", "LastPrice", "OpenPrice"}));
    // The same open price again, another last price; the script (without a previous close)
    // leaves Change alone but counts its runs in Amplitude.
    answer("Au(T+D).SGE", 250, 252);
    answer("Ag(T+D).SGE", 5800, 5801);
    merged = x->UpdateData();
    ASSERT_EQ(merged.size(), 2u);
    // OpenPrice came again as 250 and is not named, while LastPrice went from 251 to 252. The
    // other row sees its first answer, so all three of its names are new.
    EXPECT_EQ(merged[x->m_objs[0].get()], (Names{"Amplitude", "LastPrice"}));
    EXPECT_EQ(merged[x->m_objs[1].get()], (Names{"Amplitude", "LastPrice", "OpenPrice"}));
}

TEST_F(ExchangeTest, SortsInAStrictOrder) {
    // The three prices that have to count as missing: one above the limit, the limit itself and
    // NaN. NaN compares false with everything, so a plain comparison of prices would not give a
    // strict order.
    const double big = 1e10, missing = 4294967295.0, nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        int direction;
        std::vector<std::string> want;  // codes of the rows in the order expected
    };
    // Rows: A 250, B 1e10, C none, D 3.5, E exactly 4294967295, F NaN, G 100.
    const std::vector<std::pair<std::string, double>> prices = {
        {"A", 250}, {"B", big}, {"C", -1}, {"D", 3.5}, {"E", missing}, {"F", nan}, {"G", 100}};
    // Direction -1 puts large numbers first: 250, 100, 3.5, then the rows counted as missing.
    // Direction 1 turns the numbers round, but B, C, E and F still stand in that order, so equal
    // rows must not be swapped. For Volume, B has 9 and A 5, the rows without a volume count as 0,
    // and D with -2 comes last.
    const std::vector<Case> cases = {
        // Missing, too large and NaN all count as -4294967295 and keep their order among them.
        {"LastPrice", -1, {"A", "G", "D", "B", "C", "E", "F"}},
        {"LastPrice", 1, {"B", "C", "E", "F", "D", "G", "A"}},
        // Texts run the other way; rows without the text go last.
        {"InstrumentName", -1, {"A", "D", "G", "B", "C", "E", "F"}},
        {"InstrumentName", 1, {"G", "D", "A", "B", "C", "E", "F"}},
        // Integers: a missing one counts as 0.
        {"Volume", -1, {"B", "A", "C", "E", "F", "G", "D"}},
        {"Index", 0, {"A", "B", "C", "D", "E", "F", "G"}},
    };
    auto x = Make();
    for (const auto& [code, price] : prices) {
        x->AddObj(code + ".SGE");
        auto& row = *x->m_objs.back();
        // The -1 of row C only marks that no price is set; it is not stored as a price.
        if (price != -1) row.set("LastPrice", price);
        if (code == "A" || code == "D" || code == "G")
            row.set("InstrumentName", std::string(code == "A" ? "a\xe9" : code == "D" ? "b" : "c"));
        if (code == "A") row.set("Volume", int64_t(5));
        if (code == "B") row.set("Volume", int64_t(9));
        if (code == "D") row.set("Volume", int64_t(-2));
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.direction));
        // Each case starts from the order of the rows' indexes again. Otherwise equal rows would
        // keep the order that the case before it left behind.
        x->Sort("Index", 0);
        x->Sort(c.name, c.direction);
        std::vector<std::string> got;
        for (unsigned i = 0; i < x->m_objs.size(); ++i) got.push_back(x->GetObj(i).substr(0, 1));
        EXPECT_EQ(got, c.want);
    }
}

TEST_F(ExchangeTest, DestroyingCancelsEachSubscriptionOnceAndDropsLateAnswers) {
    auto x = Make();
    x->AddObj("Au(T+D).SGE");
    x->AddObj("XAU.GOLD");
    // Copied before the model is destroyed, so that the cancellations can be compared with what
    // was sent up to then.
    const auto reqs = m_market->sent;
    x.reset();
    ASSERT_EQ(m_market->cancels.size(), reqs.size());
    for (const auto& r : reqs) {
        int times = 0;
        // Counts the cancellations by request id, so one that is missing or doubled shows up even
        // if the totals agree. The service has to match the request as well.
        for (const auto& [id, service] : m_market->cancels)
            if (id == r.id) {
                ++times;
                EXPECT_EQ(service, r.req.service());
            }
        EXPECT_EQ(times, 1) << r.id;
    }
    // An answer on another thread after the model has gone. No expectation follows: the test
    // passes when the late delivery does no harm.
    std::thread late(
        [&] { m_market->Answer(tzproto::ServiceDyna, "Au(T+D).SGE", Dyna("Au(T+D).SGE", {1})); });
    late.join();
}

TEST_F(ExchangeTest, TheShippedScriptDerivesTheChange) {
    // Uses the script of the shipped configuration in place of the small one that the fixture
    // writes.
    auto x = std::make_unique<CExchange>(
        "SGE", m_market, std::string(TZ_SHIPPED_CFG) + "skin/modules/lua/quote.lua");
    x->AddObj("Au(T+D).SGE");
    m_market->Answer(tzproto::ServiceStaticCode, "SGE", Static("SGE", "Au(T+D)", 240.0));
    m_market->Answer(tzproto::ServiceDyna, "Au(T+D).SGE", Dyna("Au(T+D).SGE", {252.0}));
    x->UpdateData();
    EXPECT_DOUBLE_EQ(Num(*x, 0, "Change"), 12.0);
    // The ratio is in percent of the previous close: 252 - 240 = 12, and 12 / 240 * 100 = 5.
    EXPECT_DOUBLE_EQ(Num(*x, 0, "ChangeRatio"), 5.0);
}

}  // namespace
