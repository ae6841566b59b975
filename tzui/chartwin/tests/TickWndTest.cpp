// The deal-detail page and its tick grid: the contract from the page step and the command, the
// static → tick chain, the batch decoding on the timer, paging, colours and the tick dump.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <tztesting/MessagePump.h>
#include <tztesting/UiTestApp.h>
#include <tztesting/WindowImage.h>
#include <tzwin/Afx.h>

#include "ChartAnswers.h"
#include "ChartWndSupport.h"
#include "CCmdCenter.h"
#include "CDataFormatter.h"
#include "CGridCtrlEx.h"
#include "CQuoteTickMainWnd.h"
#include "CStepManager.h"
#include "ChartColors.h"
#include "ChartFixture.h"
#include "FakeMarketSource.h"
#include "TzCfg.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"
#include "TzUiMessages.h"

namespace {

const std::string kObj = "Au(T+D).SGE";

tzproto::Response StaticAnswer() {
    return charttest::StaticCodesAnswer();
}

tzproto::Response TickAnswer(const std::vector<std::pair<int64_t, double>>& ticks) {
    tzproto::Response rsp;
    rsp.set_result(tzproto::ErrServiceOK);
    rsp.set_service(tzproto::ServiceTick);
    auto* d = rsp.add_data();
    d->set_obj(kObj);
    for (auto [t, p] : ticks) {
        d->mutable_ticks()->add_id(1);
        d->mutable_ticks()->add_time(t);
        d->mutable_ticks()->add_price(p);
        d->mutable_ticks()->add_volume(3);
    }
    return rsp;
}

class TickWndTest : public charttest::ChartWndTest {
protected:
    void SetUp() override {
        charttest::ChartWndTest::SetUp();
        *AfxGetStepManager() = CStepManager();
        char tmpl[] = "/tmp/tztick-XXXXXX";
        dir = std::string(::mkdtemp(tmpl)) + "/dataout/";
    }
    void TearDown() override {
        Close(wnd);
        *AfxGetStepManager() = CStepManager();
        std::filesystem::remove_all(std::filesystem::path(dir).parent_path().parent_path());
        charttest::ChartWndTest::TearDown();
    }
    void Open(bool dump = false, int width = 800, int height = 234) {
        wnd = std::make_unique<CQuoteTickMainWnd>(&fake);
        wnd->SetDump(dump, dir);
        // The grid gets the height less 34 px: the frame, the title band and the inset.
        ASSERT_TRUE(wnd->CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE,
                                  CRect(0, 0, width, height), nullptr, 0));
    }
    void ShowStep(const std::wstring& contract) {
        STEP_CONF step;
        step.m_PageType = 9;
        step.m_strContract = CString(contract.c_str());
        AfxGetStepManager()->GoStep(step);
        tztesting::PumpUntilIdle();
    }
    int LastId(tzproto::ServiceType service) { return charttest::LastSentId(fake, service); }
    void Tick() { wnd->UpdateData(); }

    std::string dir;
    FakeMarketSource fake;
    std::unique_ptr<CQuoteTickMainWnd> wnd;
};

TEST_F(TickWndTest, StepThenStaticThenTicks) {
    Open();
    AfxGetStepManager()->AddHwnd(wnd->GetSafeHwnd());
    EXPECT_EQ(wnd->GetTitleName(), CString(L"-"));
    ShowStep(L"Au(T+D).SGE");
    ASSERT_EQ(fake.sent.size(), 1u);
    EXPECT_EQ(fake.sent[0].req.service(), tzproto::ServiceStaticCode);
    EXPECT_EQ(fake.sent[0].req.objs(0), "SGE");
    // The same contract again, in another case: nothing.
    ShowStep(L"au(t+d).sge");
    EXPECT_EQ(fake.sent.size(), 1u);

    fake.DeliverResponse(fake.sent[0].id, StaticAnswer());
    Tick();
    ASSERT_EQ(fake.sent.size(), 2u);
    EXPECT_EQ(fake.sent[1].req.service(), tzproto::ServiceTick);
    EXPECT_EQ(fake.sent[1].req.objs(0), kObj);
    // The newest deals first: a server that answers a part of the day gives the latest ones.
    EXPECT_EQ(fake.sent[1].req.start(), -1);
    EXPECT_EQ(fake.sent[1].req.count(), -1);
    EXPECT_NE(wnd->GetTitleName(), CString(L"-"));

    // An empty answer and a broken one skip only themselves; the ticks behind them count.
    tzproto::Response empty = TickAnswer({});
    empty.clear_data();
    fake.DeliverResponse(fake.sent[1].id, empty);
    fake.Deliver(fake.sent[1].id, FakeMarketSource::Envelope(tzproto::Msg_Response, "\x08"));
    fake.DeliverResponse(fake.sent[1].id, TickAnswer({{1000, 600}, {1001, 601}}));
    Tick();
    EXPECT_EQ(wnd->GetTickWnd()->GetRows().size(), 2u);

    // Further static pushes of the same day neither clear the rows nor ask for the day again.
    fake.DeliverResponse(fake.sent[0].id, StaticAnswer());
    Tick();
    EXPECT_EQ(wnd->GetTickWnd()->GetRows().size(), 2u);
    EXPECT_EQ(fake.sent.size(), 2u);

    // A malformed contract id from a command is not taken.
    TzGlobal::GetInstance()->Set(GlobalKeyQuoteCurObjID(), "../../etc/x", false);
    std::string cmd = "tickmainWnd?";
    CCmdCenter::getInstance()->SendCmdToWnd(cmd);
    EXPECT_EQ(wnd->GetContract(), kObj);
    TzGlobal::GetInstance()->Set(GlobalKeyQuoteCurObjID(), kObj, false);
}

TEST_F(TickWndTest, PagesOfFourGrids) {
    Open();
    CQuoteTickWnd* grid = wnd->GetTickWnd();
    CQuoteTickWnd::tagGVStatic st;
    st.code = "Au(T+D)";
    st.exchange = "SGE";
    // R = 8, F = 7, G = 28 per page.
    const struct {
        int rows, pages;
        std::vector<int> lastPageGrid0;
    } cases[] = {{56, 2, {28, 29, 30, 31, 32, 33, 34}}, {57, 3, {56}}, {1, 1, {0}}};
    for (const auto& c : cases) {
        grid->SetStatic(st);
        std::vector<CQuoteTickWnd::tagGVTick> ticks(c.rows, {1000, 600, 1});
        grid->SetTicks(ticks);
        EXPECT_EQ(grid->GetPageCount(), c.pages) << c.rows;
        EXPECT_EQ(grid->GetCurrentPage(), c.pages - 1) << c.rows;
        EXPECT_EQ(grid->GetShownRows(0), c.lastPageGrid0) << c.rows;
    }
    // Paging keys: Up to the first page, Up again stays; Down back to the last.
    auto key = [&](UINT vk) { return charttest::PreTranslateKey(grid, vk); };
    grid->SetStatic(st);
    grid->SetTicks(std::vector<CQuoteTickWnd::tagGVTick>(57, {1000, 600, 1}));
    key(VK_PRIOR);
    key(VK_UP);
    key(VK_UP);
    EXPECT_EQ(grid->GetCurrentPage(), 0);
    EXPECT_EQ(grid->GetShownRows(1).front(), 7);
    // New rows do not move a page the user chose.
    grid->SetTicks(std::vector<CQuoteTickWnd::tagGVTick>(30, {1000, 600, 1}));
    EXPECT_EQ(grid->GetCurrentPage(), 0);
    key(VK_NEXT);
    key(VK_DOWN);
    key(VK_DOWN);
    EXPECT_EQ(grid->GetCurrentPage(), grid->GetPageCount() - 1);
    EXPECT_TRUE(key(VK_RETURN));
}

TEST_F(TickWndTest, GridsShowTheHeaderAndTheirRows) {
    Open();
    CQuoteTickWnd* tick = wnd->GetTickWnd();
    tick->SetStatic({"Au(T+D)", "", "SGE", 590, 600});
    tick->SetTicks({{1710469800, 601, 3}, {1710469801, 599, 4}});
    CGridCtrlEx* first = tick->GetGrid(0);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->GetColumnCount(), 3);
    EXPECT_EQ(first->GetRowCount(), 8);  // 200 pixels of 25-pixel rows
    const std::vector<std::wstring> header{L"时间", L"价格", L"手数"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(std::wstring(first->GetItemText(0, i)), header[i]);
    const auto& rows = tick->GetRows();
    EXPECT_EQ(first->GetItemText(1, 0), rows[0].time);
    EXPECT_EQ(first->GetItemText(2, 1), rows[1].price);
    EXPECT_EQ(first->GetItemText(2, 2), rows[1].volume);
    EXPECT_EQ(first->GetItemText(3, 0), CString());
    EXPECT_TRUE(tick->GetGrid(1)->GetItemText(1, 0).IsEmpty());  // the page fills grid 0 first
    // A contract whose quote panel has no volume shows two columns.
    tick->SetStatic({"XAU", "", "GOLD", 0, 0});
    EXPECT_EQ(tick->GetGrid(0)->GetColumnCount(), 2);
}

// Every text shows whole in the grid's font, the time as hh:mm:ss: on the page of a 1400-pixel
// main window (995 pixels, four grids of 247) and of the terminal's first window (790 pixels,
// four of 196) the columns take the room their texts need.
TEST_F(TickWndTest, TimesPricesAndVolumesShowWhole) {
    for (int width : {995, 790}) {
        Open(false, width, 234);
        CQuoteTickWnd* tick = wnd->GetTickWnd();
        tick->SetStatic({"au2606", "", "SHFE", 0, 525.46});
        tick->SetTicks({{1710469801, 533.38, 9999}, {1710469800 + 59, 532.40, 3}});
        for (int k = 0; k < 4; ++k) {
            CGridCtrlEx* grid = tick->GetGrid(k);
            ASSERT_NE(grid, nullptr);
            CRect rc;
            grid->GetClientRect(&rc);
            int total = 0;
            for (int col = 0; col < grid->GetColumnCount(); ++col) {
                total += grid->GetColumnWidth(col);
                for (int row = 0; row < 3; ++row) {
                    GV_ITEM item;
                    item.row = row;
                    item.col = col;
                    item.mask = GVIF_TEXT | GVIF_FONT | GVIF_MARGIN;
                    ASSERT_TRUE(grid->GetItem(&item));
                    CClientDC dc(grid);
                    CFont font;
                    font.CreateFontIndirect(&item.lfFont);
                    CFont* old = dc.SelectObject(&font);
                    // An empty grid keeps room for a whole time.
                    if (k > 0 && row > 0 && col > 0) continue;
                    const CString text = k == 0 || row == 0 ? item.strText : CString(L"20:00:59");
                    const int extent = dc.GetTextExtent(text).cx;
                    dc.SelectObject(old);
                    EXPECT_GE(grid->GetColumnWidth(col) - static_cast<int>(item.nMargin), extent)
                        << width << " grid " << k << " row " << row << " column " << col;
                }
            }
            EXPECT_LE(total, rc.Width()) << width << " grid " << k;
        }
        EXPECT_EQ(std::wstring(tick->GetGrid(0)->GetItemText(2, 0)), L"10:30:59");
        EXPECT_EQ(std::wstring(tick->GetGrid(0)->GetItemText(2, 1)), L"532.40");
        if (width == 790) {
            EXPECT_TRUE(tztesting::RenderWindowToPng(
                wnd.get(), tztesting::GalleryDir() + "chartwin_tick_page.png"));
        }
        wnd->DestroyWindow();
        wnd.reset();
    }
}

TEST_F(TickWndTest, LowGridsShowTheHeaderOnly) {
    Open(false, 800, 74);  // 40 px of grid: no data row fits
    CQuoteTickWnd* grid = wnd->GetTickWnd();
    grid->SetStatic({"Au(T+D)", "", "SGE", 0, 0});
    grid->SetTicks(std::vector<CQuoteTickWnd::tagGVTick>(10, {1000, 600, 1}));
    EXPECT_EQ(grid->GetRows().size(), 10u);
    EXPECT_TRUE(grid->GetShownRows(0).empty());
}

TEST_F(TickWndTest, PriceColours) {
    Open();
    CQuoteTickWnd* grid = wnd->GetTickWnd();
    const COLORREF up = GetChartColorT3(), down = GetChartColorT2();
    const struct {
        double settlement, close, price;
        COLORREF colour;
    } cases[] = {
        {600, 590, 601, up}, {600, 590, 600, down}, {600, 590, 595, down},        {0, 590, 595, up},
        {0, 590, 585, down}, {0, 0, 585, down},     {4294967295.0, 590, 595, up},
    };
    for (const auto& c : cases) {
        grid->SetStatic({"Au(T+D)", "", "SGE", c.close, c.settlement});
        grid->SetTicks({{1000, c.price, 1}});
        ASSERT_EQ(grid->GetRows().size(), 1u);
        EXPECT_EQ(grid->GetRows()[0].priceColor, c.colour) << c.settlement << " " << c.price;
    }
}

TEST_F(TickWndTest, DumpAppendsUnderItsFolderOnly) {
    Open(true);
    TzGlobal::GetInstance()->Set(GlobalKeyQuoteCurObjID(), kObj, false);
    std::string cmd = "tickmainWnd?";
    CCmdCenter::getInstance()->SendCmdToWnd(cmd);
    fake.DeliverResponse(LastId(tzproto::ServiceStaticCode), StaticAnswer());
    Tick();
    fake.DeliverResponse(LastId(tzproto::ServiceTick), TickAnswer({{1710469800, 600.5}}));
    fake.DeliverResponse(LastId(tzproto::ServiceTick),
                         TickAnswer({{1710469801, 601}, {1710469802, 599.25}}));
    Tick();
    CDataFormatter* fmt = CDataFormatter::GetInstance();
    fmt->SelectFmtObj(kObj);
    auto line = [&](int64_t t, double p) {
        return fmt->Format("fmt_time", t) + "\t" + fmt->Format("fmt_price", p) + "\t" +
               fmt->Format("fmt_volume", int64_t(3));
    };
    const std::string expected = line(1710469800, 600.5) + "\n" + line(1710469801, 601) + "\n" +
                                 line(1710469802, 599.25) + "\n";
    std::ifstream in(dir + kObj, std::ios::binary);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), expected);

    const struct {
        const char* id;
        bool safe;
    } ids[] = {
        {"Au(T+D).SGE", true}, {"ag2606.SHFE", true},  {"../x.SGE", false}, {"/etc/x.SGE", false},
        {"..", false},         {".hidden.SGE", false}, {"a b.SGE", false},  {"", false}};
    for (const auto& c : ids) EXPECT_EQ(CQuoteTickMainWnd::IsSafeObjId(c.id), c.safe) << c.id;
}

}  // namespace

namespace {

TEST_F(TickWndTest, GalleryTitleBand) {
    Open(false, 1330, 400);  // the page's width in a 1400-pixel main window
    TzGlobal::GetInstance()->Set(GlobalKeyQuoteCurObjID(), kObj, false);
    std::string cmd = "tickmainWnd?";
    CCmdCenter::getInstance()->SendCmdToWnd(cmd);
    fake.DeliverResponse(LastId(tzproto::ServiceStaticCode), StaticAnswer());
    Tick();  // the static answer asks for the deals
    std::vector<std::pair<int64_t, double>> deals;
    for (int i = 0; i < 40; ++i) deals.push_back({1710469800 + 7 * i, 600 + (i % 7) * 0.25 - 0.5});
    fake.DeliverResponse(LastId(tzproto::ServiceTick), TickAnswer(deals));
    Tick();
    const auto img = tztesting::RenderWindow(wnd.get());
    ASSERT_FALSE(img.IsNull());
    EXPECT_EQ(img.Pixel(0, 200), TzCfg().GetColor("L1"));
    EXPECT_EQ(img.Pixel(450, 3), TzCfg().GetColor("bg5"));
    EXPECT_TRUE(img.SavePng(tztesting::GalleryDir() + "chartwin_tick.png"));
}

}  // namespace
