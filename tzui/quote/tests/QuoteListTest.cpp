// The quote list window: a market list filled from a static answer of another thread, prices
// merged on the timer, clicks, header sorting, the gold strip and the cancels when it goes.
#include "CQuotListWnd.h"
#include "CStepManager.h"
#include "QuoteAnswers.h"
#include "QuoteListFixture.h"

#include "CCmdCenter.h"
#include "CGridCtrlEx.h"
#include "CSSCustomTab.h"
#include "CUnivGoldIndiInfoWnd.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"
#include "WidgetMessages.h"
#include "quote.pb.h"
#include "static.pb.h"

#include <tzbase/CodePage.h>

#include <gtest/gtest.h>

#include <iterator>
#include <thread>

#include <tztesting/Input.h>
#include <tztesting/MessagePump.h>
#include <tztesting/UiTestApp.h>
#include <tztesting/WindowImage.h>

namespace {

struct Inst {
    const char* code;
    const char* name;
    double preClose;
};

tzproto::Response Static(const std::string& xchg, const std::vector<Inst>& insts) {
    std::vector<quotetest::Instrument> list;
    for (const Inst& i : insts) list.push_back({i.code, i.name, i.preClose, i.preClose});
    return quotetest::StaticAnswer(xchg, list);
}

tzproto::Response Last(const std::string& obj, double v) {
    return quotetest::LastPriceAnswer(obj, v);
}

// None of the favourites or the gold strip's instruments: the fake answers the first request of
// an instrument.
const std::vector<Inst> kSge = {{"Au99.99", "黄金9999", 450.0},
                                {"Ag99.99", "白银9999", 5800.0},
                                {"Pt99.95", "铂金9995", 210.0}};

class QuoteListTest : public QuoteListFixture {
protected:
    void SetUp() override {
        QuoteListFixture::SetUp();
        Open({{"SGE", "上海黄金", true, true, true},
              {"GOLD", "国际贵金属", true, true, false},
              {"ZXPZ", "自选", true, false, true}});
    }
    // Shows the SGE list and answers its static request from another thread.
    void LoadSge() {
        m_wnd->ShowList("SGE");
        AnswerStatic();
        ASSERT_TRUE(tztesting::PumpUntil([&] { return Grid()->GetRowCount() == 4; }));
        AnswerStatic();  // the model subscribed the rows' exchange on the first answer
        tztesting::PumpUntilIdle();
    }
    // The SGE list with a last price for three of its rows (452.5, 5790, 211), merged by the
    // window's timer: sorts work on merged values.
    void LoadSgePrices() {
        LoadSge();
        std::thread prices([&] {
            m_market->Answer(tzproto::ServiceDyna, "Au99.99.SGE", Last("Au99.99.SGE", 452.5));
            m_market->Answer(tzproto::ServiceDyna, "Ag99.99.SGE", Last("Ag99.99.SGE", 5790));
            m_market->Answer(tzproto::ServiceDyna, "Pt99.95.SGE", Last("Pt99.95.SGE", 211));
        });
        prices.join();
        ASSERT_TRUE(tztesting::FireTimer(m_wnd->GetSafeHwnd(), 1));
    }
    // Answers, from another thread, the window's static request and the model's own.
    void AnswerStatic() {
        const auto reqs = m_market->sent;
        std::thread feed([&] {
            tzproto::BaseMsg msg;
            msg.mutable_head()->set_msgid(tzproto::Msg_Response);
            msg.mutable_body()->set_msgdata(Static("SGE", kSge).SerializePartialAsString());
            for (const auto& r : reqs)
                if (r.req.service() == tzproto::ServiceStaticCode && r.cb) {
                    msg.mutable_head()->set_reqid(r.id);
                    r.cb(r.id, CMarketAnswer::Read(msg));
                }
        });
        feed.join();
    }
    CGridCtrlEx* Grid() { return m_wnd->GetGrid(); }
    std::string Text(int row, int col) {
        return tzbase::WideToUtf8(std::wstring(Grid()->GetItemText(row, col).GetString()));
    }
    int ColumnOf(const std::string& field) {
        const auto& layout =
            CGridItemMgr::GetInstance()->GetCGridItemLayout(CGridItemMgr::GridLayoutDefault);
        for (int c = 0; c < layout.GetSize(); ++c)
            if (layout[c]->GetFieldSize() > 0 && layout[c]->GetField(0).field == field) return c;
        ADD_FAILURE() << "no column " << field;
        return 0;
    }
    std::vector<std::string> Order() {
        std::vector<std::string> ids;
        for (unsigned i = 0; !m_wnd->GetModel()->GetObj(i).empty(); ++i)
            ids.push_back(m_wnd->GetModel()->GetObj(i));
        return ids;
    }
};

TEST_F(QuoteListTest, SgeListFillsFromAnotherThreadAndFollowsPrices) {
    m_wnd->ShowList("SGE");
    const auto& req = m_market->Find(tzproto::ServiceStaticCode, "SGE");
    EXPECT_EQ(req.req.sub(), tzproto::SubOn);
    EXPECT_EQ(TzGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurExchangeID()), "SGE");
    // The answer waits for the UI thread: nothing in the grid beyond the header yet.
    AnswerStatic();
    EXPECT_EQ(Grid()->GetRowCount(), 1);
    ASSERT_TRUE(tztesting::PumpUntil([&] { return Grid()->GetRowCount() == 4; }));

    const auto& layout =
        CGridItemMgr::GetInstance()->GetCGridItemLayout(CGridItemMgr::GridLayoutDefault);
    ASSERT_EQ(Grid()->GetColumnCount(), layout.GetSize());
    for (int c = 0; c < layout.GetSize(); ++c) EXPECT_EQ(Text(0, c), layout[c]->GetColumnName());
    EXPECT_EQ(Order(), (std::vector<std::string>{"Au99.99.SGE", "Ag99.99.SGE", "Pt99.95.SGE"}));
    // The first row becomes the current instrument and the right-hand window hears of it.
    EXPECT_EQ(TzGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurObjID()), "Au99.99.SGE");
    EXPECT_EQ(TzGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurObj()), "Au99.99");
    ASSERT_FALSE(m_switched.empty());
    EXPECT_EQ(m_switched.back(), "Obj=Au99%2E99%2ESGE");

    const int last = ColumnOf("LastPrice");
    EXPECT_EQ(Text(1, last), "-");
    AnswerStatic();
    std::thread prices([&] {
        m_market->Answer(tzproto::ServiceDyna, "Au99.99.SGE", Last("Au99.99.SGE", 452.5));
        m_market->Answer(tzproto::ServiceDyna, "Ag99.99.SGE", Last("Ag99.99.SGE", 5790));
    });
    prices.join();
    ASSERT_TRUE(tztesting::FireTimer(m_wnd->GetSafeHwnd(), 1));
    EXPECT_EQ(Text(1, last), "452.50");
    EXPECT_NE(Text(2, last), "-");
    EXPECT_EQ(Text(3, last), "-");
    EXPECT_EQ(Text(1, ColumnOf("InstrumentName")), "黄金9999");
    EXPECT_TRUE(
        tztesting::RenderWindowToPng(m_wnd.get(), tztesting::GalleryDir() + "quote_list_sge.png"));
    // Wider than the window: the columns that do not fit are scrolled in, none is shown cut at
    // the edge, and the scroll bar is the list's dark one.
    const auto grid = tztesting::RenderWindow(Grid());
    int edge = 0;  // the right end of the last column drawn
    for (int c = Grid()->GetLeftCol(); c < Grid()->GetColumnCount(); ++c) {
        CRect rc;
        if (!Grid()->GetCellRect(0, c, &rc) || rc.right > grid.Width()) break;
        edge = rc.right;
    }
    ASSERT_GT(edge, 0);
    const COLORREF back = TzCfg().GetColor("bg8");
    const CRect beyond(edge, 0, grid.Width(), 4 * 30);
    EXPECT_EQ(grid.CountNear(beyond, back, 0), beyond.Width() * beyond.Height());
    EXPECT_EQ(grid.Pixel(grid.Width() - 3, grid.Height() - 3), TzCfg().GetColor("bg5"));
}

// A quote that arrives is shown when the UI thread next runs, not at the next second's update:
// the list keeps pace with the quote panel.
TEST_F(QuoteListTest, QuotesShowWithoutWaitingForTheSecond) {
    LoadSge();
    // Without the one-second update at all.
    m_wnd->KillTimer(1);
    const int last = ColumnOf("LastPrice");
    std::thread prices(
        [&] { m_market->Answer(tzproto::ServiceDyna, "Au99.99.SGE", Last("Au99.99.SGE", 452.5)); });
    prices.join();
    tztesting::PumpUntilIdle();
    EXPECT_EQ(Text(1, last), "452.50");
    std::thread next(
        [&] { m_market->Answer(tzproto::ServiceDyna, "Au99.99.SGE", Last("Au99.99.SGE", 452.7)); });
    next.join();
    tztesting::PumpUntilIdle();
    EXPECT_EQ(Text(1, last), "452.70");
}

// The one-second update repaints only what changed: the picture it leaves is the one a full
// repaint of the grid gives, through texts growing and shrinking, colours flipping, values
// appearing and the order book's columns.
TEST_F(QuoteListTest, UpdatesLeaveThePictureOfAFullRepaint) {
    LoadSge();
    auto dyna = [](const std::string& obj, double last, double high, double low, int64_t volume) {
        tzproto::Response rsp = Last(obj, last);
        auto* d = rsp.mutable_data(0)->mutable_dynas();
        d->add_highestprice(high);
        d->add_lowestprice(low);
        d->add_volume(volume);
        return rsp;
    };
    auto mmp = [](const std::string& obj, double bid, int64_t bidVolume) {
        tzproto::Response rsp;
        rsp.set_service(tzproto::ServiceMmp);
        auto* data = rsp.add_data();
        data->set_obj(obj);
        data->mutable_mmps()->add_buyprice1(bid);
        data->mutable_mmps()->add_buyvolume1(bidVolume);
        return rsp;
    };
    struct Step {
        std::vector<std::pair<tzproto::ServiceType, tzproto::Response>> answers;
    } steps[] = {
        {{{tzproto::ServiceDyna, dyna("Au99.99.SGE", 452.5, 453, 449, 1200)},
          {tzproto::ServiceDyna, dyna("Ag99.99.SGE", 5790, 5801, 5788, 30)}}},
        {{{tzproto::ServiceDyna, dyna("Au99.99.SGE", 449, 453, 448.5, 1250)},
          {tzproto::ServiceDyna, dyna("Ag99.99.SGE", 12345.5, 12346, 5788, 123456789)},
          {tzproto::ServiceMmp, mmp("Pt99.95.SGE", 209.5, 7)}}},
        {{{tzproto::ServiceDyna, dyna("Ag99.99.SGE", 1, 12346, 1, 31)},
          {tzproto::ServiceMmp, mmp("Pt99.95.SGE", 211, 1234567)}}},
    };
    auto differences = [](const tztesting::WindowImage& a, const tztesting::WindowImage& b) {
        if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
        int n = 0;
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x) n += a.Pixel(x, y) != b.Pixel(x, y);
        return n;
    };
    tztesting::WindowImage before = tztesting::RenderWindow(Grid());
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        std::thread feed([&] {
            for (const auto& [service, rsp] : steps[i].answers)
                m_market->Answer(service, rsp.data(0).obj(), rsp);
        });
        feed.join();
        ASSERT_TRUE(tztesting::FireTimer(m_wnd->GetSafeHwnd(), 1));
        const tztesting::WindowImage updated = tztesting::RenderWindow(Grid());
        EXPECT_GT(differences(before, updated), 0);
        Grid()->Invalidate(FALSE);
        Grid()->UpdateWindow();
        const tztesting::WindowImage full = tztesting::RenderWindow(Grid());
        EXPECT_EQ(differences(updated, full), 0);
        before = full;
    }
    EXPECT_EQ(Text(2, ColumnOf("LastPrice")), "1");  // silver 9999 in whole yuan
}

TEST_F(QuoteListTest, ClicksMakeTheRowsInstrumentCurrent) {
    LoadSge();
    struct Case {
        int row, col;
        LRESULT rc;
        const char* current;
    } cases[] = {
        {0, 2, -2, "Au99.99.SGE"},   // header
        {2, 3, 0, "Ag99.99.SGE"},    // a data row
        {3, 0, 0, "Pt99.95.SGE"},    // the last row
        {4, 1, -2, "Pt99.95.SGE"},   // beyond the model
        {-1, 1, -1, "Pt99.95.SGE"},  // no cell
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(m_wnd->SendMessage(SSWM_GRIDCTRL_CLICKONCELL, MakeGridCellParam(c.row, c.col),
                                     CQuotListWnd::kGridId),
                  c.rc);
        EXPECT_EQ(TzGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurObjID()), c.current);
    }
    EXPECT_EQ(m_switched.back(), "Obj=Pt99%2E95%2ESGE");
    // A key that moved the focus row does the same.
    EXPECT_EQ(m_wnd->SendMessage(SSWM_GRIDCTRL_KEYDOWN, 1, VK_UP), 0);
    EXPECT_EQ(TzGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurObjID()), "Au99.99.SGE");
}

TEST_F(QuoteListTest, HeaderClicksCycleTheSort) {
    LoadSgePrices();
    const int col = ColumnOf("LastPrice");
    const std::string name = Text(0, col);
    const std::vector<std::string> creation = {"Au99.99.SGE", "Ag99.99.SGE", "Pt99.95.SGE"};
    struct Step {
        const char* arrow;
        std::vector<std::string> order;
    } steps[] = {
        {"\xE2\x86\x93", {"Ag99.99.SGE", "Au99.99.SGE", "Pt99.95.SGE"}},
        {"\xE2\x86\x91", {"Pt99.95.SGE", "Au99.99.SGE", "Ag99.99.SGE"}},
        {"", creation},
    };
    for (const Step& s : steps) {
        m_wnd->SendMessage(SSWM_GRIDCTRL_CLICKUPFIXROW, 0, col);
        EXPECT_EQ(Text(0, col), name + s.arrow);
        EXPECT_EQ(Order(), s.order);
    }
    // Prices that came after the last second's merge count too: the rows are sorted by what
    // they show.
    std::thread later(
        [&] { m_market->Answer(tzproto::ServiceDyna, "Pt99.95.SGE", Last("Pt99.95.SGE", 9999)); });
    later.join();
    m_wnd->SendMessage(SSWM_GRIDCTRL_CLICKUPFIXROW, 0, col);
    EXPECT_EQ(Order(), (std::vector<std::string>{"Pt99.95.SGE", "Ag99.99.SGE", "Au99.99.SGE"}));
    EXPECT_EQ(Text(1, col), "9999.00");
    // A resized column keeps its width through redraws; another header click restores it.
    const int dft = Grid()->GetColumnWidth(col);
    m_wnd->SendMessage(SSWM_GRIDCTRL_RESIZECOL, col, dft + 40);
    ASSERT_TRUE(tztesting::FireTimer(m_wnd->GetSafeHwnd(), 1));
    EXPECT_EQ(Grid()->GetColumnWidth(col), dft + 40);
    m_wnd->SendMessage(SSWM_GRIDCTRL_CLICKUPFIXROW, 0, col + 1);
    EXPECT_EQ(Grid()->GetColumnWidth(col), dft);
}

// A header click selects its column in the grid; the contract the trader chose stays selected,
// on whatever row the sort puts it.
TEST_F(QuoteListTest, TheChosenContractStaysSelectedThroughASort) {
    LoadSgePrices();
    auto clickCell = [&](int row, int col) {
        CRect rc;
        ASSERT_TRUE(Grid()->GetCellRect(row, col, &rc));
        tztesting::Click(Grid(), rc.CenterPoint());
        tztesting::PumpUntilIdle();
    };
    clickCell(3, 3);  // Pt99.95
    ASSERT_EQ(TzGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurObjID()), "Pt99.95.SGE");
    const int col = ColumnOf("LastPrice");
    for (int rowAfter : {3, 1, 3}) {  // descending, ascending, creation order
        SCOPED_TRACE(rowAfter);
        clickCell(0, col);
        ASSERT_EQ(Order()[rowAfter - 1], "Pt99.95.SGE");
        for (int r = 1; r < Grid()->GetRowCount(); ++r)
            for (int c = 0; c < Grid()->GetColumnCount(); ++c)
                EXPECT_EQ(Grid()->IsCellSelected(r, c), r == rowAfter) << r << "," << c;
        EXPECT_EQ(Grid()->GetFocusCell().row, rowAfter);
        EXPECT_EQ(TzGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurObjID()), "Pt99.95.SGE");
    }
}

TEST_F(QuoteListTest, GoldListShowsTheStripAboveTheGrid) {
    struct Case {
        const char* list;
        bool strip;
        int gridTop;
    } cases[] = {{"GOLD", true, 61}, {"SGE", false, 31}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        m_wnd->ShowList(c.list);
        EXPECT_EQ(m_wnd->GetGoldStrip()->IsWindowVisible() != FALSE, c.strip);
        CRect rc;
        Grid()->GetWindowRect(&rc);
        m_wnd->ScreenToClient(&rc);
        EXPECT_EQ(rc.top, c.gridTop);
    }
    EXPECT_EQ(CQuotListWnd::GetLayoutType("GOLD"), CGridItemMgr::GridLayoutGlobal);
    EXPECT_EQ(CQuotListWnd::GetLayoutType("FOREX"), CGridItemMgr::GridLayoutForex);
    EXPECT_EQ(CQuotListWnd::GetLayoutType("gold"), CGridItemMgr::GridLayoutDefault);
}

TEST_F(QuoteListTest, GoneWindowCancelsAndDropsLateAnswers) {
    m_wnd->ShowList("SGE");
    const int id = m_market->Find(tzproto::ServiceStaticCode, "SGE").id;
    // A list change cancels the previous static subscription.
    m_wnd->ShowList("SGE");
    const int second = m_market->sent.back().id;
    m_wnd.reset();
    bool first = false, last = false;
    for (const auto& [reqId, service] : m_market->cancels) {
        if (service != tzproto::ServiceStaticCode) continue;
        first |= reqId == id;
        last |= reqId == second;
    }
    EXPECT_TRUE(first);
    EXPECT_TRUE(last);
    std::thread late(
        [&] { m_market->Answer(tzproto::ServiceStaticCode, "SGE", Static("SGE", kSge)); });
    late.join();
    tztesting::PumpUntilIdle();
}

TEST_F(QuoteListTest, TabsAndDoubleClickGoThroughThePageSteps) {
    struct Case {
        int tab;
        const char* list;
    } cases[] = {{1, "GOLD"}, {0, "SGE"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        m_wnd->SendMessage(SSWM_CUSTOMTAB_CLICK, c.tab, CQuotListWnd::kTabId);
        const STEP_CONF step = AfxGetStepManager()->GetCurrentStep();
        EXPECT_EQ(step.m_PageType, PAGE_CONTRACT_LIST);
        EXPECT_EQ(tzbase::WideToUtf8(std::wstring(step.m_ContractListSC.strExchageId.GetString())),
                  c.list);
        // The list follows when the step change arrives.
        ASSERT_TRUE(tztesting::PumpUntil([&] { return m_wnd->GetModel()->MarketId() == c.list; }));
        EXPECT_EQ(m_wnd->GetTabs()->GetCurrentTab(), c.tab);
    }
    AnswerStatic();
    ASSERT_TRUE(tztesting::PumpUntil([&] { return Grid()->GetRowCount() == 4; }));
    EXPECT_EQ(m_wnd->SendMessage(SSWM_GRIDCTRL_DBLCLKONCELL, MakeGridCellParam(0, 1), 0), -2);
    EXPECT_EQ(m_wnd->SendMessage(SSWM_GRIDCTRL_DBLCLKONCELL, MakeGridCellParam(3, 1), 0), 0);
    const STEP_CONF step = AfxGetStepManager()->GetCurrentStep();
    EXPECT_EQ(step.m_PageType, PAGE_CONTRACT_DETAIL);
    EXPECT_EQ(tzbase::WideToUtf8(std::wstring(step.m_strContract.GetString())), "Pt99.95.SGE");
    // The current instrument stays the selected one.
    EXPECT_EQ(TzGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurObjID()), "Au99.99.SGE");
}

TEST_F(QuoteListTest, FavouritesSelectTheCurrentInstrumentOrTheFirst) {
    const std::vector<std::string> defaults = {"Au(T+D).SGE", "Ag(T+D).SGE", "mAu(T+D).SGE",
                                               "XAU.GOLD",    "XAG.GOLD",    "USD.FOREX"};
    struct Case {
        const char* current;
        const char* selected;
        int row;
    } cases[] = {{"xau.gold", "XAU.GOLD", 4}, {"Pt99.95.SGE", "Au(T+D).SGE", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        TzGlobal::GetInstance()->Set(GlobalKeyQuoteCurObjID(), std::string(c.current), false);
        m_wnd->ShowList("ZXPZ");
        EXPECT_EQ(Order(), defaults);
        EXPECT_EQ(Grid()->GetRowCount(), 7);
        EXPECT_EQ(Grid()->GetFocusCell().row, c.row);
        EXPECT_EQ(TzGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurObjID()), c.selected);
    }
    // Favourites are not a market with static data: the window asks for none.
    for (const auto& r : m_market->sent) {
        if (r.req.service() == tzproto::ServiceStaticCode) {
            EXPECT_NE(r.req.objs(0), "ZXPZ");
        }
    }
}

}  // namespace
