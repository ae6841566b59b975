// The cross-hair information dialog: the commands that open, refresh and close it, the values it
// takes from the hand-over slots, its size, and its close button, which tells the chart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include <tztesting/Input.h>
#include <tztesting/MessagePump.h>
#include <tztesting/UiTestApp.h>
#include <tztesting/WindowImage.h>
#include <tzwin/Afx.h>
#include <tzwin/DialogTemplate.h>

#include "CCmdCenter.h"
#include "ChartAnswers.h"
#include "ChartWndSupport.h"
#include "CTZButton.h"
#include "CKLineWnd.h"
#include "CTrackingCrossInfoDlg.h"
#include "CTradeLoginDlg.h"
#include "ChartWndMessages.h"
#include "FakeMarketSource.h"
#include "ChartCrossInfo.h"
#include "ChartFixture.h"
#include "InfoLayoutRegistry.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"
#include "TzCfg.h"
#include "CDrawItem.h"

namespace {

std::shared_ptr<tzproto::QuoteKline> TwoBars(double preClose, double close) {
    auto k = std::make_shared<tzproto::QuoteKline>();
    for (double c : {preClose, close}) {
        k->add_id(1);
        k->add_time(1453939200 + 86400 * k->time_size());
        k->add_high(close + 2);
        k->add_open(close - 1);
        k->add_low(close - 3);
        k->add_close(c);
        k->add_volume(1200);
        k->add_amount(4.5e7);
        k->add_tickcount(1);
    }
    return k;
}

bool Send(const std::string& params) {
    std::string cmd = "tracecrossinfoDlg?" + params;
    return CCmdCenter::getInstance()->SendCmdToWnd(cmd);
}

double Value(CInfoItem* item, const char* name) {
    double d = -1;
    item->GetCalculator()->get(name, d);
    return d;
}

// The cell the item's last paint laid out for a calculator variable; null when there is none.
const TextItemSpec* Cell(CInfoItem* item, const std::string& field) {
    auto it = item->GetItems().find(InfoLayerTexts);
    if (it == item->GetItems().end()) return nullptr;
    for (const TextItemSpec& spec : it->second->vecTexts)
        if (spec.strField == field) return &spec;
    return nullptr;
}

// Whether every text of the item's last paint has a whole line inside the item.
bool TextsInside(CInfoItem* item) {
    CRect client;
    item->GetClientRect(&client);
    auto it = item->GetItems().find(InfoLayerTexts);
    if (it == item->GetItems().end()) return false;
    for (const TextItemSpec& spec : it->second->vecTexts)
        if (spec.rcText.y + std::abs(spec.font.lfHeight) + 2 > client.Height()) return false;
    return true;
}

class CrossInfoDlgTest : public charttest::ChartWndTest {
protected:
    void SetUp() override {
        charttest::ChartWndTest::SetUp();
        period = TzGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurKlinePreiod());
        dlg = std::make_unique<CTrackingCrossInfoDlg>();
        ASSERT_TRUE(dlg->Create(CTrackingCrossInfoDlg::IDD, nullptr));
        dlg->SetWindowPos(static_cast<const CWnd*>(nullptr), 300, 200, 80, 400, SWP_NOZORDER);
        for (const char* t : {"klineWnd", "quoteMinWnd"}) {
            CCmdCenter::getInstance()->UnRegister(t);
            CCmdCenter::getInstance()->Register(t, [this, t](std::string, std::string p) {
                charts.push_back(std::string(t) + "?" + p);
                return true;
            });
        }
    }
    void TearDown() override {
        for (const char* t : {"klineWnd", "quoteMinWnd"}) CCmdCenter::getInstance()->UnRegister(t);
        Close(dlg);
        CrossInfoBar.reset();
        CrossInfoMinute.reset();
        SetPeriod(period);
        charttest::ChartWndTest::TearDown();
    }
    static int LayoutHeight(int id, const std::string& condition) {
        auto layout = InfoLayoutRegistry::GetInstance().Find(id);
        return (layout ? layout->GetByCondition(condition) : 0) + 12;
    }
    static void SetPeriod(const std::string& period) {
        TzGlobal::GetInstance()->Set(GlobalKeyQuoteCurKlinePreiod(), period, false);
    }

    std::unique_ptr<CTrackingCrossInfoDlg> dlg;
    std::vector<std::string> charts;
    std::string period;  // the global K-line period before the test
};

// The trade login dialog has the same template id: whichever of the two is made after the other
// is built on its own template.
TEST_F(CrossInfoDlgTest, ItAndTheTradeLoginAreEachBuiltOnTheirOwnTemplate) {
    struct Expected {
        int cx, cy;
        DWORD style;
        int pointSize;
    };
    const Expected login{292, 155, WS_POPUP | WS_CLIPCHILDREN, 8};
    const Expected cross{319, 199, WS_POPUP | WS_SYSMENU, 9};
    auto expectTemplate = [](const Expected& e, const char* after) {
        const tzwin::DialogTemplate* t =
            tzwin::FindDialogTemplate("tzui", CTrackingCrossInfoDlg::IDD);
        ASSERT_NE(t, nullptr) << after;
        EXPECT_EQ(t->cx, e.cx) << after;
        EXPECT_EQ(t->cy, e.cy) << after;
        EXPECT_EQ(t->style, e.style) << after;
        EXPECT_EQ(t->pointSize, e.pointSize) << after;
    };
    { CTradeLoginDlg first; }
    expectTemplate(login, "the trade login after the cross-hair dialog");
    { CTrackingCrossInfoDlg second; }
    expectTemplate(cross, "the cross-hair dialog after the trade login");
    { CTradeLoginDlg third; }
    expectTemplate(login, "the trade login made again");
}

TEST_F(CrossInfoDlgTest, OpenForKlineTakesTheHoveredBarAndTheDerivedFigures) {
    SetPeriod("klinepreiod_day");
    EXPECT_FALSE(dlg->IsWindowVisible());
    EXPECT_FALSE(Send("DataType=KLine"));  // no Status: not the dialog's
    CrossInfoBar = TwoBars(400, 404);
    EXPECT_TRUE(Send("DataType=KLine&Status=Open"));
    EXPECT_TRUE(dlg->IsWindowVisible());
    EXPECT_TRUE(dlg->GetKlineItem()->IsWindowVisible());
    EXPECT_FALSE(dlg->GetMinItem()->IsWindowVisible());
    EXPECT_TRUE(dlg->IsKlineShown());
    CRect w;
    dlg->GetWindowRect(&w);
    EXPECT_EQ(w.Width(), 80);
    EXPECT_EQ(w.Height(), LayoutHeight(1, "klinepreiod_day"));
    EXPECT_GT(w.Height(), 12);
    CQuoteKlineInfoWnd* item = dlg->GetKlineItem();
    EXPECT_DOUBLE_EQ(Value(item, "Close"), 404);
    EXPECT_DOUBLE_EQ(Value(item, "PreClose"), 400);
    EXPECT_DOUBLE_EQ(Value(item, "Change"), 4);
    EXPECT_DOUBLE_EQ(Value(item, "ChangeRatio"), 1);
    EXPECT_DOUBLE_EQ(Value(item, "Amplitude"), 5 * 100.0 / 400);
    int64_t data = 0, time = 0;
    item->GetCalculator()->get("Data", data);
    item->GetCalculator()->get("Time", time);
    EXPECT_EQ(data, time);

    // The item paints the cells of the period's layout variant from its calculator, all of
    // them inside it.
    const auto img = tztesting::RenderWindow(dlg.get());
    EXPECT_TRUE(img.SavePng(tztesting::GalleryDir() + "chartwin_crossinfo.png"));
    const TextItemSpec* ratio = Cell(item, "ChangeRatio");
    ASSERT_NE(ratio, nullptr);
    EXPECT_EQ(ratio->strText, L"+1.00%");
    EXPECT_EQ(ratio->clrText, ChartArgb(TzCfg().GetColor("T3")));
    ASSERT_NE(Cell(item, "Amount"), nullptr);
    EXPECT_EQ(Cell(item, "Amount")->strText, L"4500.00万");
    ASSERT_NE(Cell(item, "Data"), nullptr);
    EXPECT_EQ(Cell(item, "Data")->strText, L"2016/01/29");
    EXPECT_EQ(Cell(item, "Time"), nullptr);  // the time of day only on minute periods
    EXPECT_TRUE(TextsInside(item));

    // One bar in the slot, or a previous close that cannot divide: the figures stay.
    CrossInfoBar = std::make_shared<tzproto::QuoteKline>();
    CrossInfoBar->add_time(1);
    CrossInfoBar->add_close(900);
    EXPECT_TRUE(Send("DataType=KLine&Status=Open"));
    EXPECT_DOUBLE_EQ(Value(item, "Close"), 404);
    for (double pre : {0.0, 4294967295.0}) {
        CrossInfoBar = TwoBars(pre, 410);
        Send("DataType=KLine&Status=Open");
        EXPECT_DOUBLE_EQ(Value(item, "Close"), 410) << pre;
        EXPECT_DOUBLE_EQ(Value(item, "Change"), 4) << pre;
    }
}

// On a minute period the K-line item shows one more row, the time of day: the dialog opens
// with that variant's height, so no row is cut off.
TEST_F(CrossInfoDlgTest, OpenOnAMinutePeriodTakesTheHeightOfItsVariant) {
    SetPeriod("klinepreiod_min5");
    ASSERT_GT(LayoutHeight(1, "klinepreiod_min5"), LayoutHeight(1, "klinepreiod_day"));
    CrossInfoBar = TwoBars(400, 404);
    Send("DataType=KLine&Status=Open");
    CRect w;
    dlg->GetWindowRect(&w);
    EXPECT_EQ(w.Height(), LayoutHeight(1, "klinepreiod_min5"));
    CQuoteKlineInfoWnd* item = dlg->GetKlineItem();
    tztesting::RenderWindow(dlg.get());
    ASSERT_NE(Cell(item, "Time"), nullptr);
    EXPECT_EQ(Cell(item, "Time")->strText, L"08:00:00");
    EXPECT_TRUE(TextsInside(item));
}

TEST_F(CrossInfoDlgTest, PeriodChangeRefreshesOnlyWhileKlineValuesAreShown) {
    SetPeriod("klinepreiod_day");
    CrossInfoBar = TwoBars(400, 404);
    EXPECT_TRUE(Send("Status="));  // nothing shown yet
    EXPECT_FALSE(dlg->IsWindowVisible());
    EXPECT_DOUBLE_EQ(Value(dlg->GetKlineItem(), "Close"), -1);
    Send("DataType=KLine&Status=Open");
    CrossInfoBar = TwoBars(404, 420);
    SetPeriod("klinepreiod_min15");
    EXPECT_TRUE(Send("Status="));
    EXPECT_DOUBLE_EQ(Value(dlg->GetKlineItem(), "Close"), 420);
    CRect w;
    dlg->GetWindowRect(&w);
    EXPECT_EQ(w.Height(), LayoutHeight(1, "klinepreiod_min15"));
    // Closed, the K-line values are no longer shown and a period change does nothing.
    EXPECT_TRUE(Send("Status=Close"));
    EXPECT_FALSE(dlg->IsWindowVisible());
    EXPECT_FALSE(dlg->IsKlineShown());
    CrossInfoBar = TwoBars(404, 430);
    SetPeriod("klinepreiod_day");
    Send("Status=");
    EXPECT_DOUBLE_EQ(Value(dlg->GetKlineItem(), "Close"), 420);
    dlg->GetWindowRect(&w);
    EXPECT_EQ(w.Height(), LayoutHeight(1, "klinepreiod_min15"));
}

TEST_F(CrossInfoDlgTest, MinuteValuesRunTheSkinScript) {
    auto m = std::make_shared<tzproto::QuoteMin>();
    for (auto [price, volume, amount] : {std::tuple{400.0, 100, 40000.0}, {402.0, 150, 60100.0}}) {
        m->add_time(1453942800 + 60 * m->time_size());
        m->add_price(price);
        m->add_volume(volume);
        m->add_amount(amount);
        m->add_buyprice1(0);
    }
    m->add_buyprice1(398);  // the reference price handed over after the minutes
    CrossInfoMinute = m;
    EXPECT_TRUE(Send("DataType=MinLine&Status=Open"));
    EXPECT_TRUE(dlg->GetMinItem()->IsWindowVisible());
    EXPECT_FALSE(dlg->GetKlineItem()->IsWindowVisible());
    EXPECT_FALSE(dlg->IsKlineShown());
    CRect w;
    dlg->GetWindowRect(&w);
    EXPECT_EQ(w.Height(), LayoutHeight(2, "Au(T+D).SGE"));
    CQuoteMinInfoWnd* item = dlg->GetMinItem();
    int64_t volume = 0;
    item->GetCalculator()->get("Volume", volume);
    EXPECT_EQ(volume, 50);  // of the hovered minute alone
    EXPECT_DOUBLE_EQ(Value(item, "Change"), 4);
    EXPECT_DOUBLE_EQ(Value(item, "ChangeRatio"), 4 * 100.0 / 398);
    // The day's average up to the minute, as the chart's average line has it.
    EXPECT_DOUBLE_EQ(Value(item, "AveragePrice"), 60100.0 / 150);
    const auto img = tztesting::RenderWindow(dlg.get());
    EXPECT_TRUE(img.SavePng(tztesting::GalleryDir() + "chartwin_crossinfo_minute.png"));
    EXPECT_TRUE(TextsInside(item));
    ASSERT_NE(Cell(item, "AveragePrice"), nullptr);
    EXPECT_EQ(Cell(item, "AveragePrice")->strText, L"400.67");
    EXPECT_EQ(Cell(item, "Volume")->strText, L"50");
    EXPECT_EQ(Cell(item, "Change")->clrText, ChartArgb(TzCfg().GetColor("T3")));
    // A running total that fell (a server sending each minute's own volume): no volume and no
    // amount for the minute, never negative ones.
    m->set_volume(1, 60);
    m->set_amount(1, 24000);
    Send("DataType=MinLine&Status=Open");
    item->GetCalculator()->get("Volume", volume);
    EXPECT_EQ(volume, 0);
    EXPECT_DOUBLE_EQ(Value(item, "Amount"), 0);
    m->set_volume(1, 150);
    m->set_amount(1, 60100);
    // Without the reference price after the minutes nothing changes.
    m->mutable_buyprice1()->RemoveLast();
    m->set_price(1, 500);
    Send("DataType=MinLine&Status=Open");
    EXPECT_DOUBLE_EQ(Value(item, "Price"), 402);
}

TEST_F(CrossInfoDlgTest, CloseButtonTellsTheChartOfTheShownItem) {
    CrossInfoBar = TwoBars(400, 404);
    Send("DataType=KLine&Status=Open");
    tztesting::PumpUntilIdle();
    tztesting::MouseDown(dlg->GetCloseButton(), CPoint(5, 5));
    tztesting::MouseUp(dlg->GetCloseButton(), CPoint(5, 5));
    tztesting::PumpUntilIdle();
    EXPECT_EQ(charts, std::vector<std::string>{"klineWnd?Event=tracecrossHide"});
    EXPECT_FALSE(dlg->IsWindowVisible());
    EXPECT_TRUE(dlg->IsKlineShown());  // the next period change sizes the hidden dialog
}

// The whole road: a K-line chart's cross-hair hands the bar under it to the dialog.
TEST_F(CrossInfoDlgTest, TheChartsCrossHairFillsTheDialog) {
    FakeMarketSource fake;
    CWnd host;
    ASSERT_TRUE(charttest::CreateHost(&host, 800, 600));
    CKLineWnd chart(0, &fake);
    chart.SetIndicatorInterval(60000);
    ASSERT_TRUE(
        chart.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), &host, 1000));
    chart.SetObject(9, "Au(T+D).SGE");
    ASSERT_TRUE(fake.DeliverResponse(fake.sent.back().id, charttest::StaticCodesAnswer("SGE")));
    tztesting::PumpUntilIdle();
    const auto bars = charttest::WaveBars(30);
    ASSERT_TRUE(fake.DeliverResponse(
        fake.sent.back().id,
        charttest::KlineAnswer(tzproto::ServiceHistKline, "Au(T+D).SGE", *bars)));
    tztesting::PumpUntilIdle();
    chart.SendMessage(WM_CHART_REDRAW);
    tztesting::PumpUntilIdle();

    // The cross-hair on, then moved by key to the last bar.
    tztesting::DoubleClick(&chart, CPoint(400, 200));
    tztesting::PumpUntilIdle();
    ASSERT_TRUE(chart.IsCrossShown());
    charttest::PreTranslateKey(&chart, VK_ESCAPE);  // off again: the dialog closes
    tztesting::PumpUntilIdle();
    EXPECT_FALSE(dlg->IsWindowVisible());
    charttest::PreTranslateKey(&chart, VK_LEFT);  // on at the last visible bar
    tztesting::PumpUntilIdle();
    ASSERT_TRUE(dlg->IsWindowVisible());
    const int last = bars->close_size() - 1;
    EXPECT_DOUBLE_EQ(Value(dlg->GetKlineItem(), "Close"), bars->close(last));
    EXPECT_DOUBLE_EQ(Value(dlg->GetKlineItem(), "PreClose"), bars->close(last - 1));
    chart.DestroyWindow();
    host.DestroyWindow();
}

}  // namespace
