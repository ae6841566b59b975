// The quote panel and the right-hand information window against the fake market: subscriptions,
// values and their colours, the order book and ticks, the "rightinfoWnd" command, answers of
// given-up subscriptions, the trading status, the cancels when the window goes, the pictures.
#include "CQuoteTickWnd.h"
#include "CQuoteWnd.h"
#include "CRightInfoWnd.h"
#include "FakeMarketSource.h"
#include "FakeZXPZStore.h"
#include "SkinnedUiTest.h"

#include "CCmdCenter.h"
#include "CStepManager.h"
#include "CTZButton.h"
#include "InfoLayoutRegistry.h"
#include "TzCfg.h"
#include "WidgetMessages.h"
#include "lua_calculator.h"
#include "quote.pb.h"
#include "static.pb.h"

#include <gtest/gtest.h>

#include <tzbase/CodePage.h>

#include <cstdlib>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

#include <tztesting/MessagePump.h>
#include <tztesting/UiTestApp.h>
#include <tztesting/WindowImage.h>

namespace {

using tzproto::ServiceDyna;
using tzproto::ServiceMmp;
using tzproto::ServiceStaticCode;
using tzproto::ServiceTick;

// Stands in for the warning service in memory: a test fills warnings by contract code and reads
// the button's effect back from calls, in the order the calls came.
class FakeWarnings : public IQuoteWarnings {
public:
    // A code without an entry gives null, which is how the panel learns that a contract has no
    // warning set.
    std::shared_ptr<tzui_data::TWarningInfo> Find(const std::string& code) override {
        auto it = warnings.find(code);
        return it == warnings.end() ? nullptr : it->second;
    }
    // The request is recorded and the stored IsActive stays as it was, so a test that wants the
    // opposite state for the next click must flip the flag itself.
    void Disable(const std::string& code, bool off) override {
        calls.push_back((off ? "off " : "on ") + code);
    }
    void OpenSetting(const std::string& code) override { calls.push_back("open " + code); }

    std::map<std::string, std::shared_ptr<tzui_data::TWarningInfo>> warnings;
    std::vector<std::string> calls;
};

tzproto::Response Static(const std::string& xchg, int64_t lastBound = 1530) {
    tzproto::Response rsp;
    rsp.set_service(ServiceStaticCode);
    auto* data = rsp.add_data();
    data->set_obj(xchg);
    auto* sc = data->mutable_staticcodes();
    sc->set_exchangeid(xchg);
    sc->set_exchangename("上海黄金交易所");
    sc->set_tradingday("20240105");
    auto* tt = sc->mutable_tradetime();
    tt->set_timezone(8);
    // The bounds are clock times written as hour times 100 plus minutes, in pairs of start and
    // end: 900 to 1130 and 1330 to 1530 by default, read in time zone 8.
    for (int64_t b : {int64_t{900}, int64_t{1130}, int64_t{1330}, lastBound}) tt->add_duration(b);
    struct Inst {
        const char *code, *name;
        double preSettle, preClose, up, down;
    };
    // The previous settlement and close differ on purpose, 448.5 against 449.0 for Au(T+D), so a
    // change reckoned from the wrong one shows: 451.2 gives 2.7 from the settlement but 2.2 from
    // the close.
    for (const Inst& i : {Inst{"Au(T+D)", "黄金延期", 448.5, 449.0, 484.3, 412.7},
                          Inst{"Ag(T+D)", "白银延期", 5800, 5790, 6264, 5336}}) {
        auto* info = sc->add_instruments();
        info->set_instrumentid(i.code);
        info->set_instrumentname(i.name);
        info->set_presettlementprice(i.preSettle);
        info->set_precloseprice(i.preClose);
        info->set_upperlimitprice(i.up);
        info->set_lowerlimitprice(i.down);
    }
    return rsp;
}

// The fields are repeated ones, as in a series, and the last price gets two elements, so a reader
// that took the first would show a value 1 too low.
tzproto::Response Dyna(const std::string& obj, double last, int64_t time = 1704440000) {
    tzproto::Response rsp;
    rsp.set_service(ServiceDyna);
    auto* d = rsp.add_data();
    d->set_obj(obj);
    auto* q = d->mutable_dynas();
    q->add_time(time);
    q->add_openprice(449.2);
    q->add_highestprice(452.8);
    q->add_lowestprice(447.6);
    q->add_lastprice(last - 1);  // only the last element counts
    q->add_lastprice(last);
    q->add_volume(35210);
    q->add_amount(15812345678.0);
    return rsp;
}

// Levels 1 to 5 of both sides, without the third buy price (and its volume).
tzproto::Response Mmp(const std::string& obj) {
    tzproto::Response rsp;
    rsp.set_service(ServiceMmp);
    auto* d = rsp.add_data();
    d->set_obj(obj);
    auto* m = d->mutable_mmps();
    m->add_buyprice1(451.1);
    m->add_buyprice2(451.0);
    m->add_buyprice4(450.8);
    m->add_buyprice5(450.7);
    m->add_buyvolume1(12);
    m->add_buyvolume2(30);
    m->add_buyvolume4(8);
    m->add_buyvolume5(51);
    for (double p : {450.9, 451.2}) m->add_sellprice1(p);  // the last counts
    m->add_sellprice2(451.3);
    m->add_sellprice3(451.4);
    m->add_sellprice4(451.5);
    m->add_sellprice5(451.6);
    // Each of the five sell levels gets 20, so the sell side adds up to 100. The buy side has 12 +
    // 30 + 8 + 51 = 101, which leaves an imbalance of 1.
    for (auto* f : {m->mutable_sellvolume1(), m->mutable_sellvolume2(), m->mutable_sellvolume3(),
                    m->mutable_sellvolume4(), m->mutable_sellvolume5()})
        f->Add(20);
    return rsp;
}

// n ticks from deal number first on (three seconds apart, prices 0.1 apart), with one price
// fewer than ids when shortPrice.
tzproto::Response Ticks(const std::string& obj, int n, bool shortPrice = false, int first = 1) {
    // Id, time and price follow from the deal number alone, so two answers that overlap describe
    // the same deals identically. Deal 31 costs 451.0 + 30 * 0.1 = 454.0 whichever answer carries
    // it.
    tzproto::Response rsp;
    rsp.set_service(ServiceTick);
    auto* d = rsp.add_data();
    d->set_obj(obj);
    auto* t = d->mutable_ticks();
    for (int i = 0; i < n; ++i) {
        const int no = first + i;
        t->add_id(no);
        t->add_time(1704440000 + (no - 1) * 3);
        // With shortPrice the last deal has an id, a time and a volume but no price: n = 5 gives
        // five ids and four prices.
        if (!shortPrice || i + 1 < n) t->add_price(451.0 + (no - 1) * 0.1);
        // The volume counts the position within this answer, not the deal number, so the last
        // complete tick of an answer tells how many of its ticks were used.
        t->add_volume(i + 1);
    }
    return rsp;
}

// Holds the fake market, the favourites store and the commands sent to the trade window. A typical
// test makes a window, answers its static request first, and then answers the quote requests that
// the window renews on that answer.
class QuotePanelTest : public SkinnedUiTest {
protected:
    // The store has to be in place before a window is made, because the window takes its first
    // instrument from the favourites. The trade window's command handler is replaced by one that
    // records the parameters.
    void SetUp() override {
        tztesting::UiTest::SetUp();
        m_store = std::make_shared<FakeStore>();  // a guest: the six default favourites
        CZXPZ::getInstance()->SetStore(m_store);
        m_market = std::make_shared<FakeMarketSource>();
        CCmdCenter::getInstance()->Register("TradeSysWnd", [this](std::string, std::string p) {
            m_trade.push_back(p);
            return true;
        });
    }
    // The handler captures this fixture and the command centre outlives it, so it is taken out
    // here. The favourites singleton outlives the test too and gets a fresh store, which keeps one
    // test's state from the next.
    void TearDown() override {
        CCmdCenter::getInstance()->UnRegister("TradeSysWnd");
        CZXPZ::getInstance()->SetStore(std::make_shared<FakeStore>());
        tztesting::UiTest::TearDown();
    }
    // The right-hand window over the fake market, created as the main dialog does (329 wide).
    std::unique_ptr<CRightInfoWnd> MakeWindow(int height = 800) {
        auto wnd = std::make_unique<CRightInfoWnd>(m_market);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(wnd->CreateEx(0, nullptr, L"rightinfo", WS_POPUP | WS_VISIBLE,
                                  CRect(0, 0, 329, height), nullptr, 0));
        return wnd;
    }
    // Answers the newest request of service and object from another thread, then lets the
    // window take the posted message.
    void Answer(tzproto::ServiceType service, const std::string& obj,
                const tzproto::Response& rsp) {
        // The loop runs on after a match, so the newest of several equal requests wins. That
        // matters after a static answer, when the older quote requests for the same object have
        // been cancelled and made again.
        const FakeMarketSource::Sent* last = nullptr;
        for (const auto& r : m_market->sent)
            if (r.req.service() == service && r.req.objs_size() == 1 && r.req.objs(0) == obj)
                last = &r;
        ASSERT_NE(last, nullptr) << "no request " << service << " " << obj;
        AnswerId(*last, rsp);
    }
    // The request is taken by value: answering can make the window send more requests, as a static
    // answer does, and a growing sent vector would invalidate a reference into it.
    void AnswerId(FakeMarketSource::Sent req, const tzproto::Response& rsp) {
        // The callback runs off the UI thread as a real answer would. The join comes before the
        // pump, so the message is already posted when the UI thread looks for it, and the captured
        // references stay valid while the thread runs.
        std::thread feed([&] {
            tzproto::BaseMsg msg;
            msg.mutable_head()->set_reqid(req.id);
            msg.mutable_head()->set_msgid(tzproto::Msg_Response);
            msg.mutable_body()->set_msgdata(rsp.SerializePartialAsString());
            req.cb(req.id, CMarketAnswer::Read(msg));
        });
        feed.join();
        tztesting::PumpUntilIdle();
    }
    // Lists service and first object of the requests from index from onwards. A test notes the
    // size of sent beforehand and passes it here to see what one action caused.
    std::vector<std::pair<tzproto::ServiceType, std::string>> Requests(size_t from = 0) {
        std::vector<std::pair<tzproto::ServiceType, std::string>> out;
        for (size_t i = from; i < m_market->sent.size(); ++i)
            out.emplace_back(m_market->sent[i].req.service(), m_market->sent[i].req.objs(0));
        return out;
    }
    static std::shared_ptr<lua_calculator> Values(CQuoteWnd* panel) {
        return panel->GetCalculator();
    }
    // A missing value fails the expectation and returns -1, so the caller's own comparison usually
    // fails as well and the name is in the output.
    static double Number(CQuoteWnd* panel, const std::string& name) {
        double v = -1;
        EXPECT_TRUE(Values(panel)->get(name, v)) << name;
        return v;
    }
    // The text cell of a field after a paint.
    static const TextItemSpec* Cell(CQuoteWnd* panel, const std::string& field) {
        // Painting is what fills the text items, so the panel is rendered before the lookup. The
        // returned pointer leads into the panel's own vector: use it before the next call that
        // paints. Null means that there is no text layer or no cell for the field.
        tztesting::RenderWindow(panel);
        auto it = panel->GetItems().find(InfoLayerTexts);
        if (it == panel->GetItems().end()) return nullptr;
        for (const TextItemSpec& spec : it->second->vecTexts)
            if (spec.strField == field) return &spec;
        return nullptr;
    }

    std::shared_ptr<FakeStore> m_store;
    std::shared_ptr<FakeMarketSource> m_market;
    std::vector<std::string> m_trade;
};

// A guest's first favourite is Au(T+D).SGE, so the window subscribes its exchange's static codes
// and then its three quote services. The order is checked, because later tests find requests by
// their position.
TEST_F(QuotePanelTest, FollowsTheFirstFavouriteAndRenewsItsQuotesOnEveryStaticAnswer) {
    auto wnd = MakeWindow();
    const auto first = Requests();
    ASSERT_EQ(first, (std::vector<std::pair<tzproto::ServiceType, std::string>>{
                         {ServiceStaticCode, "SGE"},
                         {ServiceDyna, "Au(T+D).SGE"},
                         {ServiceMmp, "Au(T+D).SGE"},
                         {ServiceTick, "Au(T+D).SGE"}}));
    for (const auto& r : m_market->sent) EXPECT_EQ(r.req.sub(), tzproto::SubOn);
    // The tick request starts at -1 with a count of 30, which asks for the latest 30 deals and not
    // for a range from the beginning.
    EXPECT_EQ(m_market->sent[3].req.start(), -1);
    EXPECT_EQ(m_market->sent[3].req.count(), 30);
    EXPECT_EQ(wnd->GetCurObj(), "Au(T+D).SGE");

    Answer(ServiceStaticCode, "SGE", Static("SGE"));
    // The three quote subscriptions are cancelled and made again.
    EXPECT_EQ(Requests(4), (std::vector<std::pair<tzproto::ServiceType, std::string>>{
                               {ServiceDyna, "Au(T+D).SGE"},
                               {ServiceMmp, "Au(T+D).SGE"},
                               {ServiceTick, "Au(T+D).SGE"}}));
    ASSERT_EQ(m_market->cancels.size(), 3u);
    // Index 0 in sent is the static subscription, which stays alive, so the cancelled ids are
    // those at 1, 2 and 3.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m_market->cancels[i].first, m_market->sent[i + 1].id);
    CQuoteWnd* panel = wnd->GetQuoteWnd();
    std::string name;
    EXPECT_TRUE(Values(panel)->get("InstrumentName", name));
    EXPECT_EQ(name, "黄金延期");
    EXPECT_EQ(Number(panel, "UpperLimitPrice"), 484.3);
    EXPECT_EQ(wnd->GetTickWnd()->GetContract(), "Au(T+D).SGE");
    // Sized for the variant the instrument chooses: panel, title bar, the ticks below.
    const int h = InfoLayoutRegistry::GetInstance().Find(0)->GetByCondition("Au(T+D).SGE");
    // The panel's height h comes from the layout rather than a fixed number, so a changed skin
    // does not break this. One pixel of border, h of panel and one of gap put the title bar at 2 +
    // h, and it is 30 high.
    EXPECT_EQ(wnd->GetTitleRect(), CRect(1, 1 + h + 1, 329, 1 + h + 1 + 30));
    CRect btn;
    wnd->GetTitleButton()->GetWindowRect(&btn);
    // The button is 24 wide and 12 high, 10 pixels from the right edge. With 9 pixels above and 9
    // below, it stands in the middle of the 30-pixel title bar.
    EXPECT_EQ(btn,
              CRect(329 - 34, wnd->GetTitleRect().top + 9, 329 - 10, wnd->GetTitleRect().top + 21));
}

// Sends each of the three quote services in turn and checks both the stored values and the painted
// cells, including answers with gaps in them.
TEST_F(QuotePanelTest, QuotesOrderBookAndTicksReachThePanels) {
    auto wnd = MakeWindow();
    Answer(ServiceStaticCode, "SGE", Static("SGE"));
    CQuoteWnd* panel = wnd->GetQuoteWnd();
    Answer(ServiceDyna, "Au(T+D).SGE", Dyna("Au(T+D).SGE", 451.2));
    EXPECT_EQ(Number(panel, "LastPrice"), 451.2);
    // A tolerance is needed as the script's subtraction is in floating point; the expected change
    // is 2.7 from the previous settlement of 448.5.
    EXPECT_NEAR(Number(panel, "Change"), 451.2 - 448.5, 1e-9);  // the skin's script
    EXPECT_EQ(Number(panel, "PreClosePrice"), 449.0);           // the static values stay

    // The missing third buy level keeps its place: level 4 is not shown as level 3.
    Answer(ServiceMmp, "Au(T+D).SGE", Mmp("Au(T+D).SGE"));
    EXPECT_EQ(Number(panel, "BuyPrice4"), 450.8);
    EXPECT_EQ(Number(panel, "SellPrice1"), 451.2);
    // The missing price is present in the calculator as a number of at least 4294967295, not as an
    // absent name. Whoever reads a price has to treat such a value as no value, as the cell does
    // by showing a dash.
    EXPECT_GE(Number(panel, "BuyPrice3"), 4294967295.0);
    const TextItemSpec* level3 = Cell(panel, "BuyPrice3");
    ASSERT_TRUE(level3);
    EXPECT_EQ(level3->strText, L"-");
    // Its volume is no value either, and the imbalance counts only the levels there are.
    ASSERT_TRUE(Cell(panel, "BuyVolume3"));
    EXPECT_EQ(Cell(panel, "BuyVolume3")->strText, L"-");
    EXPECT_EQ(Cell(panel, "BuyVolume4")->strText, L"8");
    // 101 on the buy side less 100 on the sell side gives 1. A missing volume that was counted as
    // a number would throw this far off.
    EXPECT_EQ(Number(panel, "CommitteePoor"), 12 + 30 + 8 + 51 - 5 * 20);
    // Filled again, the level shows its volume.
    tzproto::Response full = Mmp("Au(T+D).SGE");
    full.mutable_data(0)->mutable_mmps()->add_buyprice3(450.9);
    full.mutable_data(0)->mutable_mmps()->add_buyvolume3(7);
    Answer(ServiceMmp, "Au(T+D).SGE", full);
    EXPECT_EQ(Cell(panel, "BuyVolume3")->strText, L"7");
    // With 7 more on the third level the buy side is 108 and the imbalance 8.
    EXPECT_EQ(Number(panel, "CommitteePoor"), 12 + 30 + 7 + 8 + 51 - 5 * 20);
    Answer(ServiceMmp, "Au(T+D).SGE", Mmp("Au(T+D).SGE"));

    Answer(ServiceTick, "Au(T+D).SGE", Ticks("Au(T+D).SGE", 12));
    ASSERT_EQ(wnd->GetTickWnd()->GetRows().size(), 12u);
    int64_t now = 0;
    EXPECT_TRUE(Values(panel)->get("NowVolume", now));
    // NowVolume is the volume of the last tick, and the twelfth tick of the answer carries 12.
    EXPECT_EQ(now, 12);
    // A tick list with a price short: only the ticks every list has.
    Answer(ServiceTick, "Au(T+D).SGE", Ticks("Au(T+D).SGE", 5, true, 13));
    // The answer has ids 13 to 17 but four prices, so deals 13 to 16 are added to the twelve
    // shown. NowVolume becomes 4, the volume of the last deal that is complete.
    EXPECT_EQ(wnd->GetTickWnd()->GetRows().size(), 16u);
    EXPECT_TRUE(Values(panel)->get("NowVolume", now));
    EXPECT_EQ(now, 4);
    // No ticks: nothing changes.
    Answer(ServiceTick, "Au(T+D).SGE", Ticks("Au(T+D).SGE", 0));
    EXPECT_EQ(wnd->GetTickWnd()->GetRows().size(), 16u);

    // Colours by the reference fields: above the settlement in T3, the change by its sign.
    const TextItemSpec* last = Cell(panel, "LastPrice");
    ASSERT_TRUE(last);
    EXPECT_EQ(last->strText, L"451.20");
    EXPECT_EQ(last->clrText, ChartArgb(TzCfg().GetColor("T3")));
    // 440.0 lies below the settlement of 448.5 and makes the change -8.5, so both cells turn to
    // T2.
    Answer(ServiceDyna, "Au(T+D).SGE", Dyna("Au(T+D).SGE", 440.0));
    EXPECT_EQ(Cell(panel, "LastPrice")->clrText, ChartArgb(TzCfg().GetColor("T2")));
    EXPECT_EQ(Cell(panel, "Change")->clrText, ChartArgb(TzCfg().GetColor("T2")));
    EXPECT_EQ(Cell(panel, "InstrumentName")->strText, L"黄金延期");
}

// The subscription answers with the latest 30 deals, then pushes each new deal alone: the list
// keeps the latest 30 as they come, whatever the answers carry, and starts afresh for another
// instrument.
TEST_F(QuotePanelTest, TheDealListKeepsTheLatestDealsAsTheyArrive) {
    auto wnd = MakeWindow();
    Answer(ServiceStaticCode, "SGE", Static("SGE"));
    CQuoteTickWnd* grid = wnd->GetTickWnd();
    // The prices of the rows shown, oldest first ("454.00" is deal 31).
    auto prices = [&] {
        std::vector<std::wstring> out;
        for (const auto& row : grid->GetRows()) out.emplace_back(row.price.GetString());
        return out;
    };
    // Builds the expected texts with the formula that Ticks uses, at two decimals as the rows show
    // them: deal 1 is "451.00" and deal 33 is "454.20".
    auto deals = [](int first, int last) {
        std::vector<std::wstring> out;
        for (int no = first; no <= last; ++no) {
            wchar_t text[16];
            std::swprintf(text, 16, L"%.2f", 451.0 + (no - 1) * 0.1);
            out.emplace_back(text);
        }
        return out;
    };
    Answer(ServiceTick, "Au(T+D).SGE", Ticks("Au(T+D).SGE", 30));
    EXPECT_EQ(prices(), deals(1, 30));
    struct Step {
        const char* what;
        tzproto::Response answer;
        int first, last;  // the deals shown after it
    };
    // Deal 31 pushes out deal 1, and deal 32 pushes out deal 2. The renewed answer carries deals 4
    // to 33, of which 4 to 32 are already shown, so one deal is new and deal 3 goes. Repeating
    // deal 33 or sending none leaves the list as it is.
    const Step steps[] = {
        {"a pushed deal", Ticks("Au(T+D).SGE", 1, false, 31), 2, 31},
        {"the next one", Ticks("Au(T+D).SGE", 1, false, 32), 3, 32},
        {"a renewed subscription's latest 30", Ticks("Au(T+D).SGE", 30, false, 4), 4, 33},
        {"the same deal twice", Ticks("Au(T+D).SGE", 1, false, 33), 4, 33},
        {"no deal", Ticks("Au(T+D).SGE", 0), 4, 33},
    };
    for (const Step& step : steps) {
        Answer(ServiceTick, "Au(T+D).SGE", step.answer);
        EXPECT_EQ(prices(), deals(step.first, step.last)) << step.what;
    }
    // The static subscription's next answer renews the quotes and keeps the list.
    Answer(ServiceStaticCode, "SGE", Static("SGE"));
    EXPECT_EQ(prices(), deals(4, 33));
    // Another instrument: its own deals only.
    std::string cmd = "rightinfoWnd?Obj=Ag%28T%2BD%29.SGE";
    ASSERT_TRUE(CCmdCenter::getInstance()->SendCmdToWnd(cmd));
    tztesting::PumpUntilIdle();
    Answer(ServiceStaticCode, "SGE", Static("SGE"));
    // The old instrument's deals are gone before the new one has any, so the two cannot mix in one
    // list.
    EXPECT_TRUE(prices().empty());
    Answer(ServiceTick, "Ag(T+D).SGE", Ticks("Ag(T+D).SGE", 1, false, 40));
    EXPECT_EQ(prices().size(), 1u);
}

// Follows a change of instrument from the command to the panel, with the old instrument's quotes
// still arriving in between, and ends with the title-bar button.
TEST_F(QuotePanelTest, TheObjCommandMovesToAnotherInstrument) {
    auto wnd = MakeWindow();
    Answer(ServiceStaticCode, "SGE", Static("SGE"));
    Answer(ServiceDyna, "Au(T+D).SGE", Dyna("Au(T+D).SGE", 451.2));
    // The static answer renewed the quotes as dynamic, order book and ticks, so the dynamic
    // request is third from the end. It is kept as a copy because sent grows below and the request
    // is answered after the window has given it up.
    const FakeMarketSource::Sent oldDyna = m_market->sent.back().req.service() == ServiceTick
                                               ? m_market->sent[m_market->sent.size() - 3]
                                               : m_market->sent.back();
    ASSERT_EQ(oldDyna.req.service(), ServiceDyna);
    const size_t before = m_market->sent.size();

    struct Case {
        std::string cmd;
        bool handled;
    };
    const Case refused[] = {{"rightinfoWnd?Obj=au%28t%2Bd%29.sge", false},  // the same, any case
                            {"rightinfownd?Obj=Ag%28T%2BD%29.SGE", false},  // not our target
                            {"rightinfoWnd?Obj=", false},
                            {"rightinfoWnd?Other=1", false}};
    for (Case c : refused) EXPECT_EQ(CCmdCenter::getInstance()->SendCmdToWnd(c.cmd), c.handled);
    // A refused command leaves no trace: no request goes out and the trade window hears nothing.
    EXPECT_EQ(m_market->sent.size(), before);
    EXPECT_TRUE(m_trade.empty());

    std::string cmd = "rightinfoWnd?Obj=Ag%28T%2BD%29.SGE";
    EXPECT_TRUE(CCmdCenter::getInstance()->SendCmdToWnd(cmd));
    EXPECT_EQ(wnd->GetCurObj(), "Ag(T+D).SGE");
    // The trade window is told within the command itself, before any message is pumped. Its
    // parameters arrive encoded again, with the dot as %2E as well.
    ASSERT_EQ(m_trade.size(), 1u);
    EXPECT_EQ(m_trade[0], "Event=tradeUpdtaeQutoItem&Obj=Ag%28T%2BD%29%2ESGE&Wnd=trade");
    // The static subscription moves at once, the quotes when its answer arrives.
    EXPECT_EQ(
        Requests(before),
        (std::vector<std::pair<tzproto::ServiceType, std::string>>{{ServiceStaticCode, "SGE"}}));
    tztesting::PumpUntilIdle();

    // A dynamic answer of the given-up subscription, still on its way, is not shown.
    AnswerId(oldDyna, Dyna("Au(T+D).SGE", 999.0));
    Answer(ServiceStaticCode, "SGE", Static("SGE"));
    CQuoteWnd* panel = wnd->GetQuoteWnd();
    EXPECT_EQ(panel->GetCurObjID(), "Ag(T+D).SGE");
    std::string obj;
    EXPECT_TRUE(Values(panel)->get("Obj", obj));
    EXPECT_EQ(obj, "Ag(T+D).SGE");
    // The new contract starts from its own values: nothing of Au(T+D) stays.
    EXPECT_FALSE(Values(panel)->has("LastPrice"));
    EXPECT_EQ(Number(panel, "PreSettlementPrice"), 5800.0);
    EXPECT_EQ(
        Requests(m_market->sent.size() - 3),
        (std::vector<std::pair<tzproto::ServiceType, std::string>>{{ServiceDyna, "Ag(T+D).SGE"},
                                                                   {ServiceMmp, "Ag(T+D).SGE"},
                                                                   {ServiceTick, "Ag(T+D).SGE"}}));
    AnswerId(oldDyna, Dyna("Au(T+D).SGE", 999.0));
    EXPECT_FALSE(Values(panel)->has("LastPrice"));

    // The title-bar button goes to the deal-detail page of the instrument.
    wnd->SendMessage(SSWM_SSBUTTONEX_BUTTONDOWN, 0, CRightInfoWnd::kButtonId);
    const STEP_CONF step = AfxGetStepManager()->GetCurrentStep();
    EXPECT_EQ(step.m_PageType, PAGE_DEAL_DETAIL);
    EXPECT_EQ(std::wstring(step.m_strContract.GetString()), L"Ag(T+D).SGE");
}

// The status depends on the current time against the sessions, while the time shown beside it
// comes from the quote. The clock is replaced, so the result does not hang on when the test runs.
TEST_F(QuotePanelTest, TradingStatusFromTheSessionsAndTheLastQuote) {
    auto wnd = MakeWindow();
    Answer(ServiceStaticCode, "SGE", Static("SGE"));
    // The first session opens at 900, that is 09:00 on the trading day. Ten minutes later falls
    // within 09:00 to 11:30; ten minutes earlier falls before any session.
    const int64_t open = CRightInfoWnd::GetTimeFromTimeInt(900, "20240105");
    struct Case {
        int64_t now;
        const char* status;
    };
    for (const Case& c : {Case{open + 600, "交易中"}, Case{open - 600, "休市中"}}) {
        // The clock is set before the quote is answered, so the status read afterwards is reckoned
        // against it.
        wnd->SetClock([&] { return static_cast<time_t>(c.now); });
        // The quote's time is 09:05 in both cases and so the second half of the text is the same;
        // the status in front of the tab is what changes.
        Answer(ServiceDyna, "Au(T+D).SGE", Dyna("Au(T+D).SGE", 451.2, open + 300));
        const CString text = wnd->GetQuoteWnd()->GetButton(CQuoteWnd::kStatusId)->GetButtonText();
        EXPECT_EQ(TzCfg::UNICODEtoUTF8(std::wstring(text.GetString())),
                  std::string(c.status) + "\t01/05 09:05:00");
    }
}

TEST_F(QuotePanelTest, GoingAwayCancelsEverythingAndDropsLateAnswers) {
    auto wnd = MakeWindow();
    Answer(ServiceStaticCode, "SGE", Static("SGE"));
    // The static answer has already cancelled the first three quote subscriptions. Clearing the
    // list leaves the cancels that the destruction itself makes.
    m_market->cancels.clear();
    // A copy of the requests, callbacks included, taken while the window exists and used after it
    // is gone.
    const auto reqs = m_market->sent;
    wnd.reset();
    // Dynamic quote, order book, ticks, static codes: each held id once.
    ASSERT_EQ(m_market->cancels.size(), 4u);
    const tzproto::ServiceType order[] = {ServiceDyna, ServiceMmp, ServiceTick, ServiceStaticCode};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m_market->cancels[i].second, order[i]);
        const int id = m_market->cancels[i].first;
        // Requests 0 to 3 are the first round and those from 4 on the renewed quotes. A cancel
        // must therefore name a renewed request, except for the static subscription, which was
        // made once and is still request 0.
        EXPECT_TRUE(std::any_of(reqs.begin() + 4, reqs.end(),
                                [&](const FakeMarketSource::Sent& r) {
                                    return r.id == id && r.req.service() == order[i];
                                }) ||
                    (order[i] == ServiceStaticCode && id == reqs[0].id));
    }
    std::string cmd = "rightinfoWnd?Obj=Ag%28T%2BD%29.SGE";
    EXPECT_FALSE(CCmdCenter::getInstance()->SendCmdToWnd(cmd));
    // The quote panel's favourites callback went with it: a change of the favourites now
    // reaches no freed panel.
    CZXPZ* z = CZXPZ::getInstance();
    const auto* entry = CTzCmdTarget::FindEntry(z->TzGetMessageMap(),
                                                tzui_data::notify_proc_optional_contract_update);
    ASSERT_TRUE(entry);
    // The favourites singleton's own handler is called directly, which runs the callbacks still
    // registered with it without changing the store.
    entry->pfn(z, tzui_data::notify_proc_optional_contract_update);
    // An answer after the window is gone, from another thread, is dropped.
    std::thread late([&] {
        tzproto::BaseMsg msg;
        msg.mutable_head()->set_msgid(tzproto::Msg_Response);
        msg.mutable_body()->set_msgdata(Dyna("Au(T+D).SGE", 1).SerializePartialAsString());
        reqs.back().cb(reqs.back().id, CMarketAnswer::Read(msg));
    });
    // Nothing is asserted after this: the test passes when neither the callback nor the pumped
    // messages reach the destroyed window.
    late.join();
    tztesting::PumpUntilIdle();
}

// Uses the panel by itself, with no market, and compares the images that its two buttons show in
// the different states. Clicks go in as the messages the buttons would send.
TEST_F(QuotePanelTest, ButtonsFollowFavouritesAndWarnings) {
    auto warnings = std::make_shared<FakeWarnings>();
    // The test keeps its own pointer to the record that the fake hands to the panel, so a change
    // to IsActive below is seen by the panel's next lookup.
    auto off = std::make_shared<tzui_data::TWarningInfo>();
    off->ContractCode = "Au(T+D).SGE";
    off->IsActive = false;
    warnings->warnings["Au(T+D).SGE"] = off;
    CQuoteWnd panel(DrawContext::QuotePanel, warnings);
    ASSERT_TRUE(panel.CreateEx(0, nullptr, L"quote", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 500),
                               nullptr, 0));
    // Placed by the panel's width.
    const struct {
        int id;
        CRect rect;
    } places[] = {{CQuoteWnd::kFavouriteId, CRect(245, 7, 265, 27)},
                  {CQuoteWnd::kWarningId, CRect(268, 7, 288, 27)},
                  {CQuoteWnd::kStatusId, CRect(8, 30, 208, 50)}};
    for (const auto& p : places) {
        CRect r;
        panel.GetButton(p.id)->GetWindowRect(&r);
        panel.ScreenToClient(&r);
        EXPECT_EQ(r, p.rect) << p.id;
    }
    EXPECT_TRUE(panel.GetShownImages(CQuoteWnd::kFavouriteId).empty());  // until a contract

    // A favourite with a switched-off warning.
    panel.SetCurObjID("Au(T+D).SGE");
    const auto& fav = panel.GetFavouriteImages();
    const auto& warn = panel.GetWarningImages();
    // A button takes four images at a time. Of the favourite's eight, the first four mean that the
    // contract is a favourite and the last four that it is not. Of the warning's twelve, 4 to 7
    // mean no warning and 8 to 11 a switched-off one; image 3 is for the disabled button.
    ASSERT_EQ(fav.size(), 8u);
    ASSERT_EQ(warn.size(), 12u);
    EXPECT_EQ(panel.GetShownImages(CQuoteWnd::kFavouriteId),
              std::vector<Gdiplus::Image*>(fav.begin(), fav.begin() + 4));
    EXPECT_EQ(panel.GetShownImages(CQuoteWnd::kWarningId),
              std::vector<Gdiplus::Image*>(warn.begin() + 8, warn.end()));
    EXPECT_TRUE(panel.GetButton(CQuoteWnd::kWarningId)->IsButtonEnabled());

    // The warning button: switched off -> on; without a warning it opens the setting window,
    // and the images change only when the warning list comes back (notification 3).
    panel.SendMessage(SSWM_SSBUTTONEX_BUTTONDOWN, 0, CQuoteWnd::kWarningId);
    // The fake does not switch the warning on by itself, so the test does it. The second click
    // then asks for off, which shows that the panel looks the warning up at each click.
    off->IsActive = true;
    panel.SendMessage(SSWM_SSBUTTONEX_BUTTONDOWN, 0, CQuoteWnd::kWarningId);
    warnings->warnings.clear();
    panel.SendMessage(SSWM_SSBUTTONEX_BUTTONDOWN, 0, CQuoteWnd::kWarningId);
    EXPECT_EQ(warnings->calls,
              (std::vector<std::string>{"on Au(T+D).SGE", "off Au(T+D).SGE", "open Au(T+D).SGE"}));
    EXPECT_EQ(panel.GetShownImages(CQuoteWnd::kWarningId),
              std::vector<Gdiplus::Image*>(warn.begin() + 8, warn.end()));
    // The handler is taken from the panel's message map and called as the notification would call
    // it. The warning is gone by now, so the images go to the set for no warning.
    const auto* entry =
        CTzCmdTarget::FindEntry(panel.TzGetMessageMap(), tzui_data::notify_proc_warning_update);
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->pfn(&panel, tzui_data::notify_proc_warning_update));
    EXPECT_EQ(panel.GetShownImages(CQuoteWnd::kWarningId),
              std::vector<Gdiplus::Image*>(warn.begin() + 4, warn.begin() + 8));
    panel.ChgWarnBtnStatus(0);
    EXPECT_EQ(panel.GetShownImages(CQuoteWnd::kWarningId),
              std::vector<Gdiplus::Image*>(4, warn[3]));
    EXPECT_FALSE(panel.GetButton(CQuoteWnd::kWarningId)->IsButtonEnabled());

    // Not a favourite: the other four images; a guest's favourite click asks for a login.
    panel.SetCurObjID("Pt99.95.SGE");
    EXPECT_EQ(panel.GetShownImages(CQuoteWnd::kFavouriteId),
              std::vector<Gdiplus::Image*>(fav.begin() + 4, fav.end()));
    panel.SendMessage(SSWM_SSBUTTONEX_BUTTONDOWN, 0, CQuoteWnd::kFavouriteId);
    // The click leads to one login prompt from the store, which a guest gets in place of a changed
    // favourites list.
    EXPECT_EQ(m_store->prompts, 1);
}

// Feeds the panel a static record and a tick without any dynamic quote, so fields that come from
// different sources have to show independently: the last price has none and is a dash.
TEST_F(QuotePanelTest, SetTickAloneShowsTheStaticValuesAndTheTickVolume) {
    CQuoteWnd panel(DrawContext::QuotePanel, std::make_shared<FakeWarnings>());
    ASSERT_TRUE(panel.CreateEx(0, nullptr, L"quote", WS_POPUP | WS_VISIBLE, CRect(0, 0, 328, 500),
                               nullptr, 0));
    CQuoteWnd::tagIVStatic st;
    st.Obj = "Au(T+D).SGE";
    st.InstrumentID = "Au(T+D)";
    st.InstrumentName = "黄金延期";
    st.PreSettlementPrice = 448.5;
    // The static record goes first, because it sets the contract that the tick belongs to.
    panel.SetStatic(st);
    panel.SetTick({0, 77});
    EXPECT_EQ(Cell(&panel, "NowVolume")->strText, L"77");
    EXPECT_EQ(Cell(&panel, "LastPrice")->strText, L"-");
    EXPECT_EQ(Cell(&panel, "PreSettlementPrice")->strText, L"448.50");
    // An empty record: no contract, only the background.
    panel.SetStatic(CQuoteWnd::tagIVStatic());
    // Null, as there is no cell for the name at all, unlike a missing value, which keeps its cell
    // and shows a dash.
    EXPECT_EQ(Cell(&panel, "InstrumentName"), nullptr);
}

TEST_F(QuotePanelTest, Pictures) {
    auto wnd = MakeWindow(760);
    Answer(ServiceStaticCode, "SGE", Static("SGE"));
    // Clock and quote are both fixed at 10:00, inside the first session, so the status in the
    // pictures does not vary from run to run.
    wnd->SetClock(
        [] { return static_cast<time_t>(CRightInfoWnd::GetTimeFromTimeInt(1000, "20240105")); });
    Answer(ServiceDyna, "Au(T+D).SGE",
           Dyna("Au(T+D).SGE", 451.2, CRightInfoWnd::GetTimeFromTimeInt(1000, "20240105")));
    Answer(ServiceMmp, "Au(T+D).SGE", Mmp("Au(T+D).SGE"));
    Answer(ServiceTick, "Au(T+D).SGE", Ticks("Au(T+D).SGE", 12));
    EXPECT_TRUE(tztesting::RenderWindowToPng(wnd->GetQuoteWnd(),
                                             tztesting::GalleryDir() + "quote_panel.png"));
    // Figures stand on their labels' line: the digits' foot at most a pixel above the
    // ideographs' (which reach a little below the line), not a few pixels up in the row.
    CQuoteWnd* panel = wnd->GetQuoteWnd();
    // The picture and the cell rectangles must belong together, so the panel is rendered first and
    // the text items are read after it. The reference to them is used up before the last rendering
    // below.
    const tztesting::WindowImage img = tztesting::RenderWindow(panel);
    const auto& texts = panel->GetItems().at(InfoLayerTexts)->vecTexts;
    // Looks a cell up in one of two ways: by field name for a value, or, with an empty field, by
    // its text among the cells that have no field, which are the labels.
    auto find = [&](const std::string& field, const std::wstring& text) -> const TextItemSpec* {
        for (const TextItemSpec& spec : texts)
            if (field.empty() ? spec.strField.empty() && spec.strText == text
                              : spec.strField == field)
                return &spec;
        return nullptr;
    };
    // Scans the cell's rows from the bottom up and returns the first with a pixel clearly unlike
    // the background, or -1 if there is none. The channel differences are added: 70 on each makes
    // 210 and counts as ink, 60 on each makes 180 and does not, so faint smoothed edges are passed
    // over.
    auto lowestInk = [&](const TextItemSpec& cell) {
        const int x0 = static_cast<int>(cell.rcBack.x), y0 = static_cast<int>(cell.rcBack.y);
        const int x1 = x0 + static_cast<int>(cell.rcBack.width);
        const int y1 = y0 + static_cast<int>(cell.rcBack.height);
        for (int y = y1 - 1; y >= y0; --y)
            for (int x = x0; x < x1; ++x) {
                const COLORREF c = img.Pixel(x, y), b = cell.clrBack;
                if (std::abs(GetRValue(c) - GetRValue(b)) + std::abs(GetGValue(c) - GetGValue(b)) +
                        std::abs(GetBValue(c) - GetBValue(b)) >
                    200)
                    return y;
            }
        return -1;
    };
    // Each row pairs a label with the value cells that stand beside it; the first has two, a price
    // and a volume.
    const struct {
        const char* label;
        std::vector<const char*> fields;
    } rows[] = {{"卖一", {"SellPrice1", "SellVolume1"}},
                {"委比", {"CommitteeRatio"}},
                {"委差", {"CommitteePoor"}},
                {"振幅", {"Amplitude"}},
                {"开盘", {"OpenPrice"}}};
    for (const auto& row : rows) {
        const TextItemSpec* label = find("", tzbase::Utf8ToWide(row.label));
        ASSERT_NE(label, nullptr) << row.label;
        const int labelFoot = lowestInk(*label);
        for (const char* field : row.fields) {
            const TextItemSpec* value = find(field, L"");
            ASSERT_NE(value, nullptr) << field;
            const int foot = lowestInk(*value);
            // Rows count downwards, so a smaller foot is higher up. With a label's foot at row
            // 100, a value's may be at 99 or 100.
            EXPECT_GE(foot, labelFoot - 1) << field << " stands above " << row.label;
            EXPECT_LE(foot, labelFoot) << field << " hangs below " << row.label;
        }
    }
    EXPECT_TRUE(
        tztesting::RenderWindowToPng(wnd.get(), tztesting::GalleryDir() + "quote_rightinfo.png"));
}

}  // namespace
