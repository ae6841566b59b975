// Legends, cross-hairs, their tags and read-outs, and the hand-over to the information dialog.
#include "CCmdCenter.h"
#include "CDrawEngine.h"
#include "ChartColors.h"
#include "ChartCrossInfo.h"
#include "ChartFixture.h"
#include "ChartFormats.h"
#include "ChartLegends.h"
#include "ChartPaint.h"

#include <tzbase/CodePage.h>
#include <tzwin/Gdiplus.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using charttest::Canvas;

// The chart's texts in UTF-8, to compare them with literals.
std::string U8(const std::wstring& text) {
    return tzbase::WideToUtf8(text);
}

std::vector<std::string> Texts(const std::shared_ptr<CDrawItem>& item) {
    std::vector<std::string> out;
    for (const TextItemSpec& t : item->textGroup.vecLabels) out.push_back(U8(t.strText));
    return out;
}

// A minute chart of the local service's gold day, laid out at 900 x 500.
void LoadGoldDay(charttest::MinuteChart& chart) {
    chart.Layout(900, 500);
    auto ctx = chart.Ctx(1);
    ctx->strObjId = "Au(T+D).SGE";
    ctx->staticCode = charttest::ServiceStatic("SGE");
    ctx->display.nSlotCount = 660;
    ctx->display.llStartTime = charttest::ServiceDayStart();
    ctx->slot.SetData(charttest::ServiceMinutes("Au(T+D).SGE", false));
}

// The pixels of an area that show anything but the background once the tag layer lies over the
// panes (the layer's key colour lets the panes through).
int ShownOver(const Canvas& base, const Canvas& tags, const RECT& area) {
    int shown = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const COLORREF over = tags.Pixel(x, y);
            shown += (over == CLayerDC::kKeyColor ? base.Pixel(x, y) : over) != GetChartColorBg8();
        }
    return shown;
}

// The volume answer of one bar: its volume and three moving averages.
tzproto::IndiRsp VolAnswer() {
    tzproto::IndiRsp vol;
    tzproto::VolRsp* v = vol.add_vol();
    v->set_errcode(tzproto::ErrIndiOK);
    v->add_vol(123456);
    v->add_ma1(1500.9);
    v->add_ma2(1400);
    v->add_ma3(1300);
    return vol;
}

// The volume legend of an answer over a pane.
std::shared_ptr<CDrawItem> VolLegend(const tzproto::IndiRsp& vol, CDC* dc, const MultiItem& pane) {
    auto legend = std::make_shared<CDrawItem>(CDrawItem::KindTexts);
    DrawVolLegend(legend, &vol, dc, pane, false, 0, 0);
    return legend;
}

// Records the commands the cross-hair sends to the information dialog.
class DialogProbe {
public:
    DialogProbe() {
        CCmdCenter::getInstance()->Register("tracecrossinfoDlg",
                                            [this](std::string, std::string p) {
                                                params.push_back(p);
                                                return true;
                                            });
    }
    ~DialogProbe() { CCmdCenter::getInstance()->UnRegister("tracecrossinfoDlg"); }
    std::vector<std::string> params;
};

TEST(LegendTest, ValuesOfTheCrossHairBar) {
    charttest::EnsureChartEnvironment();
    Canvas c(600, 200, GetChartColorBg8());
    tzproto::IndiRsp bias;
    bias.add_types(tzproto::BIAS);
    tzproto::BiasRsp* b = bias.add_bias();
    b->set_errcode(tzproto::ErrIndiOK);
    for (int i = 0; i < 40; ++i) {
        b->add_bias1(i == 39 ? 1.25 : i);
        b->add_bias2(1e10);
    }
    const MultiItem pane{{10, 100, 500, 200}, 17};
    struct Case {
        bool active;
        int barCount, crossIndex;
        std::string bias1;
    } cases[] = {
        {false, 100, 0, "BIAS1: 1.25"},   // no cross-hair: the newest value
        {true, 100, 95, "BIAS1: 35.00"},  // 40 - (100 - 95)
        {true, 100, 50, "BIAS1: 0.00"},   // older than the series: its first value
        {true, 100, -3, "BIAS1: 0.00"},
        {true, 100, 120, "BIAS1: 1.25"},  // beyond the bars: no read past the series
    };
    for (const Case& k : cases) {
        auto legend = std::make_shared<CDrawItem>(CDrawItem::KindTexts);
        DrawBiasLegend(legend, &bias, &c.dc, pane, k.active, k.barCount, k.crossIndex);
        const auto texts = Texts(legend);
        ASSERT_EQ(texts.size(), 3u);  // title, BIAS1, BIAS2 (BIAS3 is empty)
        EXPECT_EQ(texts[0], U8(L"乖离率BIAS"));
        EXPECT_EQ(texts[1], k.bias1);
        EXPECT_EQ(texts[2], "BIAS2: N/A");
        EXPECT_FLOAT_EQ(legend->textGroup.vecLabels[0].rcText.x, 15);
        const auto& l = legend->textGroup.vecLabels;
        EXPECT_FLOAT_EQ(l[1].rcText.x, l[0].rcText.x + l[0].rcText.width + 30);
        EXPECT_FLOAT_EQ(l[2].rcText.x, l[1].rcText.x + l[1].rcText.width + 20);
    }
    // A result that lacks the indicator's list shows the title only.
    auto legend = std::make_shared<CDrawItem>(CDrawItem::KindTexts);
    tzproto::IndiRsp empty;
    DrawBiasLegend(legend, &empty, &c.dc, pane, false, 0, 0);
    DrawMacdLegend(legend, nullptr, &c.dc, pane, false, 0, 0);
    EXPECT_EQ(Texts(legend),
              (std::vector<std::string>{U8(L"乖离率BIAS"), U8(L"指数平滑异同平均线MACD")}));
}

TEST(LegendTest, VolumeMovingAveragesAndPeriod) {
    charttest::EnsureChartEnvironment();
    Canvas c(600, 200, GetChartColorBg8());
    tzproto::IndiRsp vol = VolAnswer();
    const MultiItem pane{{10, 100, 500, 200}, 8};
    EXPECT_EQ(Texts(VolLegend(vol, &c.dc, pane)),
              (std::vector<std::string>{U8(L"成交量VOL "), "VOL: 123456", "MA1: 1500", "MA2: 1400",
                                        "MA3: 1300"}));
    vol.mutable_vol(0)->set_vol(0, 5000000000LL);  // beyond 32 bits
    EXPECT_EQ(Texts(VolLegend(vol, &c.dc, pane))[1], "VOL: 5000000000");
    SetDefaultLayoutResolver([](const std::string&) { return 2; });
    EXPECT_EQ(Texts(VolLegend(vol, &c.dc, pane)), (std::vector<std::string>{U8(L"成交量VOL ")}));
    SetDefaultLayoutResolver(nullptr);

    EXPECT_EQ(PeriodLabel(15), L"[3分钟]");
    EXPECT_EQ(PeriodLabel(9), L"[日K]");
    EXPECT_EQ(PeriodLabel(0), L"");
    // The MA values start 30 px after the period title; fewer than three results show less.
    tzproto::IndiRsp ma;
    ma.add_ma()->add_ma(412.345);
    auto legend = std::make_shared<CDrawItem>(CDrawItem::KindTexts);
    const MultiItem main{{10, 100, 500, 200}, 6};
    DrawMaLegend(legend, &ma, &c.dc, main, 9, false, 0, 0);
    ASSERT_EQ(Texts(legend), (std::vector<std::string>{"MA5: 412.35"}));
    const int title = static_cast<int>(DrawPeriodTitle(&c.dc, main, 9));
    EXPECT_FLOAT_EQ(legend->textGroup.vecLabels[0].rcText.x, static_cast<float>(10 + title + 30));
}

TEST(LegendTest, ValuesThatRunPastTheValueColumnAreLeftOut) {
    charttest::EnsureChartEnvironment();
    Canvas c(600, 200, GetChartColorBg8());
    // A pane 250 px wide, as in a grid of charts: its value column ends at 10 + 250 + 72.
    const auto legend = VolLegend(VolAnswer(), &c.dc, MultiItem{{10, 100, 260, 200}, 8});
    const auto texts = Texts(legend);
    ASSERT_GE(texts.size(), 2u);
    ASSERT_LT(texts.size(), 5u);
    const std::vector<std::string> all{U8(L"成交量VOL "), "VOL: 123456", "MA1: 1500", "MA2: 1400",
                                       "MA3: 1300"};
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i], all[i]);  // in their order
    for (const TextItemSpec& t : legend->textGroup.vecLabels)
        EXPECT_LE(t.rcText.x + t.rcText.width, 10 + 250 + 72) << t.strText;
}

TEST(CrossInfoTest, BarHandOver) {
    charttest::EnsureChartEnvironment();
    DialogProbe dialog;
    auto bars = charttest::WaveBars(5);
    auto ctx = std::make_shared<DrawContext>(DrawContext::Kline);
    ctx->display.emPeriod = 9;
    ctx->display.strTradingDay = "20160128";

    SendBarToCrossInfo(bars.get(), 0, 5, ctx);  // the first bar: itself twice, no third element
    ASSERT_EQ(dialog.params, (std::vector<std::string>{"DataType=KLine&Status=Open"}));
    ASSERT_EQ(CrossInfoBar->time_size(), 2);
    EXPECT_EQ(CrossInfoBar->close(0), bars->close(0));

    SendBarToCrossInfo(bars.get(), 2, 5, ctx);
    ASSERT_EQ(CrossInfoBar->time_size(), 3);
    EXPECT_EQ(CrossInfoBar->close(0), bars->close(1));
    EXPECT_EQ(CrossInfoBar->close(1), bars->close(2));
    EXPECT_EQ(CrossInfoBar->time(2), bars->time(2));

    // The newest daily bar hands over the trading day's midnight, read whole.
    SendBarToCrossInfo(bars.get(), 4, 5, ctx);
    EXPECT_EQ(CrossInfoBar->time(2), TradingDayToTime("20160128"));

    // Without the default layout volumes and amounts are 0, but the third volume stays real.
    SetDefaultLayoutResolver([](const std::string&) { return 1; });
    SendBarToCrossInfo(bars.get(), 3, 5, ctx);
    EXPECT_EQ(CrossInfoBar->volume(1), 0);
    EXPECT_EQ(CrossInfoBar->amount(1), 0);
    EXPECT_EQ(CrossInfoBar->volume(2), bars->volume(3));
    SetDefaultLayoutResolver(nullptr);

    // A bar outside the series copies nothing: the message is emptied, no command is sent.
    dialog.params.clear();
    SendBarToCrossInfo(bars.get(), 9, 5, ctx);
    EXPECT_EQ(CrossInfoBar->time_size(), 0);
    SendBarToCrossInfo(nullptr, 1, 5, ctx);
    EXPECT_TRUE(dialog.params.empty());
}

TEST(CrossInfoTest, MinuteHandOverAndReadouts) {
    charttest::EnsureChartEnvironment();
    DialogProbe dialog;
    tzproto::QuoteMin mins;
    for (int i = 0; i < 11; ++i) {
        mins.add_id(i + 1);
        mins.add_time(1000 + 60 * i);
        mins.add_price(400 + i);
        mins.add_volume(i == 0 ? 1200 : i == 9 ? 5000 : i == 10 ? 5600 : 1200 + i * 100);
        mins.add_amount((400.0 + i) * 1000 * static_cast<double>(mins.volume(i)));
    }
    SendMinuteToCrossInfo(&mins, 0, 399.5);
    ASSERT_EQ(dialog.params, (std::vector<std::string>{"DataType=MinLine&Status=Open"}));
    ASSERT_EQ(CrossInfoMinute->buyprice1_size(), 3);
    EXPECT_EQ(CrossInfoMinute->buyprice1(2), 399.5);
    EXPECT_EQ(CrossInfoMinute->price(0), CrossInfoMinute->price(1));
    SendMinuteToCrossInfo(&mins, 11, 399.5);  // beyond the data: nothing to hand over
    EXPECT_EQ(CrossInfoMinute->time_size(), 0);
    EXPECT_EQ(dialog.params.size(), 1u);

    Canvas c(800, 400, GetChartColorBg8());
    CDrawMulti panes(4);
    panes.Add(std::make_shared<MultiItem>(MultiItem{{73, 20, 700, 250}, 1}));
    panes.Add(std::make_shared<MultiItem>(MultiItem{{73, 300, 700, 390}, 22}));
    auto minute = std::make_shared<DrawContext>(DrawContext::MinPrice);
    minute->display.dRefPrice = 399.5;
    minute->nTradingUnit = 1000;
    struct Case {
        int slot;
        std::string volume, average;
    } cases[] = {
        {0, "1200", "400.00"},
        {10, "600", "410.00"},
        {30, "600", "410.00"},  // beyond the data: the last minute
    };
    for (const Case& k : cases) {
        auto item = std::make_shared<CDrawItem>(CDrawItem::KindTexts);
        DrawMinuteReadouts(&panes, &c.dc, true, k.slot, &mins, item, minute);
        const auto texts = Texts(item);
        ASSERT_EQ(texts.size(), 3u);
        EXPECT_EQ(texts[0], U8(L" 最新价:" +
                               FormatPriceOfCurObj(mins.price(std::min(k.slot, 10)), "fmt_price")));
        EXPECT_EQ(texts[1], U8(L"均价:") + k.average) << k.slot;
        EXPECT_EQ(texts[2], U8(L"成交量:") + k.volume) << k.slot;
    }
    mins.set_volume(3, 0);  // no volume: the reference price is the average
    auto item = std::make_shared<CDrawItem>(CDrawItem::KindTexts);
    DrawMinuteReadouts(&panes, &c.dc, true, 3, &mins, item, minute);
    EXPECT_EQ(Texts(item)[1], U8(L"均价:") + "399.50");
    // A running total that fell (a server that sends each minute's own volume): no volume,
    // never a negative one.
    EXPECT_EQ(Texts(item)[2], U8(L"成交量:0"));

    SetDefaultLayoutResolver([](const std::string&) { return 1; });
    item = std::make_shared<CDrawItem>(CDrawItem::KindTexts);
    DrawMinuteReadouts(&panes, &c.dc, true, 10, &mins, item, minute);
    EXPECT_EQ(Texts(item).size(), 2u);
    EXPECT_EQ(Texts(item)[1], U8(L"成交量:0"));
    SetDefaultLayoutResolver(nullptr);
}

TEST(CrossHairTest, KlineCrossSnapsAndTagsKeepDecimals) {
    charttest::EnsureChartEnvironment();
    DialogProbe dialog;
    charttest::KlineChart chart;
    chart.SetBars(charttest::WaveBars(100), 10);
    chart.Layout(600, 400, 6, {17});
    Canvas base(700, 400, GetChartColorBg8()), lines(700, 400, CLayerDC::kKeyColor),
        tags(700, 400, CLayerDC::kKeyColor);
    CDrawEngine engine;
    charttest::PaintPanes(engine, chart.contexts, chart.layout, &base.dc);
    RECT main = chart.layout.GetFirstRect();
    // Mouse on the fourth of ten bars.
    chart.Ctx(36)->fCrossX = static_cast<float>(main.left) + (main.right - main.left) * 0.35f;
    chart.Ctx(36)->fCrossY = 100;
    ASSERT_TRUE(engine.DrawKlineCross(&chart.contexts, &main, 0, &lines.dc, true, &chart.legends,
                                      &lines.dc, false));
    EXPECT_EQ(chart.Ctx(0)->display.nCrossIndex, 3);
    ASSERT_EQ(CrossInfoBar->close_size(), 2);
    EXPECT_EQ(CrossInfoBar->close(1), charttest::WaveBars(100)->close(93));
    EXPECT_EQ(lines.Pixel(main.left + 1, 100), GetChartColorCrossline());

    // The value tag on a BIAS pane keeps the decimals of the pane's range.
    auto pane = chart.layout.GetRectsOfType(17).front();
    chart.Ctx(17)->display.dMaxPrice = 0.8;
    chart.Ctx(17)->display.dMinPrice = -0.2;
    auto tag = chart.Ctx(39);
    tag->nCrossPaneType = 17;
    tag->rcCrossPane = pane;
    tag->fTagX = chart.Ctx(36)->fCrossX;
    tag->fTagY = static_cast<float>(pane.top + (pane.bottom - pane.top) / 2);
    EXPECT_TRUE(DrawKlineCrossLabels(&chart.contexts, &main, 0, &tags.dc, false));
    EXPECT_GT(
        tags.Count(GetChartColorTextT4(), RECT{main.right, pane.top, main.right + 73, pane.bottom}),
        0);
    // Keyboard mode: the index decides; a negative one draws no tag.
    chart.Ctx(0)->display.nCrossIndex = -1;
    EXPECT_FALSE(DrawKlineCrossLabels(&chart.contexts, &main, 0, &tags.dc, true));
}

TEST(CrossHairTest, KlineValueTagReadsThePriceScaleAtTheLine) {
    charttest::EnsureChartEnvironment();
    DialogProbe dialog;
    charttest::KlineChart chart;
    chart.SetBars(charttest::WaveBars(40), 40);
    chart.Layout(600, 400, 6, {17});
    Canvas base(700, 400, GetChartColorBg8());
    CDrawEngine engine;
    charttest::PaintPanes(engine, chart.contexts, chart.layout, &base.dc);
    const RECT main = chart.layout.GetFirstRect();
    // The K-line window hands over its whole chart area (price and indicator panes, the date tag
    // goes under it); the keys left the price pane's rectangle in the K-line context.
    const RECT area{main.left, main.top, main.right, chart.layout.GetRectsOfType(17).back().bottom};
    struct Case {
        const char* name;
        RECT pane;
        RECT keyPane;
    } cases[] = {{"price pane", main, RECT{0, 0, 0, 0}}, {"chart area", area, main}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Keyboard on bar 7: the horizontal line stands on its close, so the tag must read that
        // close.
        chart.Ctx(0)->display.nCrossIndex = 7;
        chart.Ctx(0)->nCrossPaneType = 0;
        chart.Ctx(0)->rcCrossPane = c.keyPane;
        chart.Ctx(39)->nCrossPaneType = 0;
        RECT pane = c.pane;
        Canvas tags(700, 400, CLayerDC::kKeyColor);
        ASSERT_TRUE(DrawKlineCrossLabels(&chart.contexts, &pane, 0, &tags.dc, true));
        const CandleRecord& bar = chart.Ctx(0)->spItemMain->vecBars[7];
        const double close = charttest::WaveBars(40)->close(7);
        // The tag as it looks with the close in it.
        Canvas want(700, 400, CLayerDC::kKeyColor);
        {
            Gdiplus::Graphics g(want.dc.GetSafeHdc());
            Gdiplus::SolidBrush brush{Gdiplus::Color(ChartArgb(GetChartColorFill()))};
            FillBorderedBox(&g, &brush, ChartArgb(GetChartColorFill()),
                            ChartArgb(GetChartColorOutline()), static_cast<float>(main.right),
                            bar.ptClose.y - 9, 73, 18);
        }
        chartpaint::PaintTexts(
            &want.dc,
            {chartpaint::MakeText(FormatPriceOfCurObj(close, "fmt_price"), GetChartColorTextT4(),
                                  static_cast<float>(main.right + 10), bar.ptClose.y - 9, 73, 18, 0,
                                  1)},
            chartpaint::Shift::None);
        const RECT box{main.right, static_cast<int>(bar.ptClose.y) - 10, main.right + 73,
                       static_cast<int>(bar.ptClose.y) + 10};
        // Around the box, a scale label it cuts through may be hidden under the background.
        int differ = 0;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                if (tags.Pixel(x, y) != want.Pixel(x, y) &&
                    !(want.Pixel(x, y) == CLayerDC::kKeyColor &&
                      tags.Pixel(x, y) == GetChartColorBg8()))
                    ++differ;
        EXPECT_EQ(differ, 0);
    }
}

// A value tag that cuts through a scale label hides that label: half a price beside the tag
// would read as another price.
TEST(CrossHairTest, ValueTagsHideTheScaleLabelsTheyCut) {
    charttest::EnsureChartEnvironment();
    DialogProbe dialog;
    charttest::KlineChart kline;
    kline.SetBars(charttest::WaveBars(40), 40);
    kline.Layout(600, 400, 6, {17});
    charttest::MinuteChart minute;
    LoadGoldDay(minute);
    CDrawEngine engine;
    const RECT main = kline.layout.GetFirstRect(), price = minute.layout.GetFirstRect();
    struct Case {
        const char* name;
        RECT pane;    // handed to the tag painter
        RECT column;  // of the labels beside it
    } cases[] = {
        {"K-line prices", main, RECT{main.right + 10, main.top, main.right + 73, main.bottom}},
        {"minute prices", price, RECT{price.left - 73, price.top, price.left - 10, price.bottom}},
        {"minute percentages", price,
         RECT{price.right + 10, price.top, price.right + 73, price.bottom}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool isMinute = c.pane.left == price.left;
        Canvas base(1000, 500, GetChartColorBg8()), tags(1000, 500, CLayerDC::kKeyColor);
        if (isMinute) {
            RECT copy = price;
            ASSERT_TRUE(engine.Draw(&minute.contexts, &copy, 1, &base.dc));
        } else {
            charttest::PaintPanes(engine, kline.contexts, kline.layout, &base.dc);
        }
        // The label nearest the middle of the column: its inked rows.
        std::vector<std::pair<int, int>> runs;
        for (int y = c.column.top + 20; y < c.column.bottom - 20; ++y) {
            if (base.Ink(RECT{c.column.left, y, c.column.right, y + 1}) == 0) continue;
            if (!runs.empty() && runs.back().second == y)
                runs.back().second = y + 1;
            else
                runs.push_back({y, y + 1});
        }
        ASSERT_FALSE(runs.empty());
        const auto label = runs[runs.size() / 2];
        ASSERT_GE(label.second - label.first, 6);
        // The tag's box starts half-way down the label.
        const int boxTop = (label.first + label.second) / 2;
        RECT pane = c.pane;
        if (isMinute) {
            auto tag = minute.Ctx(40);
            tag->nCrossPaneType = 1;
            tag->rcCrossPane = price;
            tag->fTagX = static_cast<float>(price.left + 50);
            tag->fTagY = static_cast<float>(boxTop + 9);
            ASSERT_TRUE(DrawMinCrossLabels(&minute.contexts, &pane, 0, &tags.dc, false));
        } else {
            auto tag = kline.Ctx(39);
            tag->nCrossPaneType = 0;
            tag->rcCrossPane = main;
            tag->fTagX = static_cast<float>(main.left + 50);
            tag->fTagY = static_cast<float>(boxTop + 9);
            ASSERT_TRUE(DrawKlineCrossLabels(&kline.contexts, &pane, 0, &tags.dc, false));
        }
        EXPECT_EQ(ShownOver(base, tags, {c.column.left, label.first, c.column.right, boxTop}), 0);
    }
}

// The time tag under the minute chart, and the date tag under the K-line chart, hide the axis
// labels they cut through in the same way.
TEST(CrossHairTest, TimeAndDateTagsHideTheAxisLabelsTheyCut) {
    charttest::EnsureChartEnvironment();
    DialogProbe dialog;
    charttest::MinuteChart minute;
    LoadGoldDay(minute);
    // The K-line window's layout: the date axis, 25 pixels high, right under the lowest pane.
    charttest::KlineChart kline;
    kline.SetBars(charttest::WaveBars(60), 60);
    kline.layout = CDrawMulti(6);
    for (int kind : {0, 6})
        kline.layout.Add(std::make_shared<MultiItem>(MultiItem{{10, 20, 520, 270}, kind}));
    kline.layout.Add(std::make_shared<MultiItem>(MultiItem{{10, 290, 520, 355}, 17}));
    kline.layout.Add(std::make_shared<MultiItem>(MultiItem{{10, 355, 520, 380}, 35}));
    CDrawEngine engine;
    for (bool isMinute : {true, false}) {
        SCOPED_TRACE(isMinute ? "minute time axis" : "K-line date axis");
        Canvas base(900, 500, GetChartColorBg8()), tags(900, 500, CLayerDC::kKeyColor);
        const CDrawMulti& layout = isMinute ? minute.layout : kline.layout;
        charttest::PaintPanes(engine, isMinute ? minute.contexts : kline.contexts, layout,
                              &base.dc);
        const RECT axis = layout.GetRectsOfType(isMinute ? 37 : 35).front();
        // The labels of the axis: runs of inked columns; the tag's box starts half-way into one.
        const auto runs = base.InkRuns(RECT{axis.left, axis.top + 2, axis.right, axis.bottom}, 4);
        ASSERT_GE(runs.size(), 3u);
        const auto label = runs[runs.size() / 2];
        const int boxLeft = (label.first + label.second) / 2;
        if (isMinute) {
            RECT pane = minute.layout.GetFirstRect();
            minute.Ctx(40)->fTagX = static_cast<float>(boxLeft + 36);
            ASSERT_TRUE(DrawMinCrossLabels(&minute.contexts, &pane, 0, &tags.dc, false));
        } else {
            RECT area{10, 20, 520, axis.top};
            kline.Ctx(39)->nCrossPaneType = -1;
            kline.Ctx(39)->fTagX = static_cast<float>(boxLeft) + 73.0f / 2;
            ASSERT_TRUE(DrawKlineCrossLabels(&kline.contexts, &area, 0, &tags.dc, false));
        }
        // Left of the tag's box (wider than the label when its text needs it).
        int tagLeft = boxLeft;
        for (int x = label.first; x < boxLeft; ++x)
            if (tags.Pixel(x, axis.top + 9) != CLayerDC::kKeyColor &&
                tags.Pixel(x, axis.top + 9) != GetChartColorBg8()) {
                tagLeft = x;
                break;
            }
        ASSERT_GT(tagLeft, label.first);
        EXPECT_EQ(ShownOver(base, tags, {label.first, axis.top + 2, tagLeft, axis.bottom}), 0);
    }
}

TEST(CrossHairTest, MinuteCrossUsesTheLaidOutSlots) {
    charttest::EnsureChartEnvironment();
    DialogProbe dialog;
    charttest::MinuteChart chart;
    LoadGoldDay(chart);
    auto ctx = chart.Ctx(1);
    Canvas base(900, 500, GetChartColorBg8()), lines(900, 500, CLayerDC::kKeyColor);
    CDrawEngine engine;
    RECT pane = chart.layout.GetFirstRect();
    RECT copy = pane;
    ASSERT_TRUE(engine.Draw(&chart.contexts, &copy, 1, &base.dc));
    const int minutes =
        std::dynamic_pointer_cast<tzproto::QuoteData>(ctx->slot.GetData())->mins().id_size();
    ASSERT_GT(minutes, 10);
    // Keyboard: the line stands one slot right of the slot's left edge.
    ctx->display.nCrossIndex = 5;
    chart.Ctx(38)->fCrossY = 100;
    ASSERT_TRUE(engine.DrawMinCross(&chart.contexts, &pane, 0, &lines.dc, true, &chart.strips,
                                    &lines.dc, true));
    const float w = (pane.right - pane.left) / 660.0f;
    EXPECT_EQ(lines.Pixel(static_cast<int>(pane.left + 6 * w), 200), GetChartColorCrossline());
    EXPECT_EQ(dialog.params.size(), 1u);
    // The mouse beyond the data snaps to the last minute.
    chart.Ctx(38)->fCrossX = static_cast<float>(pane.right - 2);
    ASSERT_TRUE(engine.DrawMinCross(&chart.contexts, &pane, 0, &lines.dc, true, &chart.strips,
                                    &lines.dc, false));
    EXPECT_EQ(ctx->display.nCrossIndex, ctx->display.nFirstSlot + minutes - 1);
    // The time tag of the first slot reads the opening.
    Canvas tags(900, 500, CLayerDC::kKeyColor);
    chart.Ctx(40)->fTagX = static_cast<float>(pane.left + 1);
    EXPECT_TRUE(DrawMinCrossLabels(&chart.contexts, &pane, 0, &tags.dc, false));
    EXPECT_GT(tags.Count(GetChartColorFill(),
                         RECT{pane.left - 36, pane.bottom, pane.left + 37, pane.bottom + 18}),
              0);
}

TEST(CrossHairTest, TwoDayReadoutsWithoutCrossHairShowTodayAndNameTheDay) {
    charttest::EnsureChartEnvironment();
    charttest::MinuteChart chart;
    chart.Layout(900, 500);
    auto ctx = chart.Ctx(1);
    ctx->strObjId = "Au(T+D).SGE";
    ctx->staticCode = charttest::ServiceStatic("SGE");
    ctx->display.nSlotCount = 1320;
    ctx->display.nMode = 1;
    ctx->display.llStartTime = charttest::ServiceDayStart();
    auto today = charttest::ServiceMinutes("Au(T+D).SGE", false);
    auto other = charttest::ServiceMinutes("Au(T+D).SGE", true);
    ctx->slot.SetData(today);
    ctx->slot.SetAuxData(other);
    CDrawEngine engine;
    Canvas base(900, 500, GetChartColorBg8());
    RECT pane = chart.layout.GetFirstRect();
    RECT copy = pane;
    ASSERT_TRUE(engine.Draw(&chart.contexts, &copy, 1, &base.dc));
    // The mouse last stood over the other day; the cross-hair is off.
    chart.Ctx(38)->fCrossX = static_cast<float>(pane.left + 10);
    Canvas shown(900, 40, GetChartColorBg8());
    ASSERT_TRUE(engine.DrawMinCross(&chart.contexts, &pane, 0, nullptr, false, &chart.strips,
                                    &shown.dc, false));
    auto strip = [&](const tzproto::QuoteMin& m) {
        auto c = std::make_unique<Canvas>(900, 40, GetChartColorBg8());
        auto item = std::make_shared<CDrawItem>(CDrawItem::KindTexts);
        DrawMinuteReadouts(&chart.strips, &c->dc, false, 0, &m, item, ctx);
        DrawTextItems(&c->dc, item);
        return c;
    };
    auto same = [&](const Canvas& a, const Canvas& b) {
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 900; ++x)
                if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
        return true;
    };
    EXPECT_TRUE(same(shown, *strip(today->mins())));
    EXPECT_FALSE(same(shown, *strip(other->mins())));
    // The strip names the day of the minute it shows.
    auto item = std::make_shared<CDrawItem>(CDrawItem::KindTexts);
    DrawMinuteReadouts(&chart.strips, &shown.dc, false, 0, &today->mins(), item, ctx);
    const auto& m = today->mins();
    const std::wstring day = FormatMonthDay(m.time(m.time_size() - 1));
    const auto& labels = item->textGroup.vecLabels;
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [&](const TextItemSpec& t) { return t.strText == day; }));
}

}  // namespace

namespace {
// The night session opens a trading day on the calendar day before: the strip of a two-day chart
// names the trading day, not the night's calendar date.
TEST(CrossHairTest, TwoDayStripNamesTheTradingDayOfTheMinute) {
    charttest::EnsureChartEnvironment();
    charttest::MinuteChart chart;
    chart.Layout(900, 500);
    auto ctx = chart.Ctx(1);
    ctx->strObjId = "Au(T+D).SGE";
    ctx->display.nMode = 1;
    // The sessions of trading day 2026-12-29: 20:00 the evening before to 15:30 (China time).
    const int64_t evening = 1798459200;  // 2026-12-28 20:00 China time
    ASSERT_EQ(FormatDateTimeYMDHM(evening), L"2026/12/28 20:00");
    ctx->display.vecSessions = {evening,
                                evening + 390 * 60,
                                evening + 13 * 3600,
                                evening + 15 * 3600 + 1800,
                                evening + 17 * 3600 + 1800,
                                evening + 19 * 3600 + 1800};
    const struct {
        int64_t newest;  // the series' newest minute
        const char* day;
    } cases[] = {
        {evening + 2 * 3600 + 120, "12/29"},      // 22:02 of the night session
        {evening + 14 * 3600, "12/29"},           // 10:00 of the day session
        {evening - 4 * 3600 - 31 * 60, "12/28"},  // 15:29 the day before: that day's series
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        tzproto::QuoteMin m;
        for (int64_t t : {c.newest - 60, c.newest}) {
            m.add_id(uint64_t(t / 60));
            m.add_time(t);
            m.add_price(520);
            m.add_volume(10);
            m.add_amount(5200000);
        }
        Canvas canvas(900, 40, GetChartColorBg8());
        auto item = std::make_shared<CDrawItem>(CDrawItem::KindTexts);
        DrawMinuteReadouts(&chart.strips, &canvas.dc, false, 0, &m, item, ctx);
        const auto& labels = item->textGroup.vecLabels;
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                                [&](const TextItemSpec& t) { return U8(t.strText) == c.day; }));
    }
}
}  // namespace

namespace {
// The K-line cross-hair's lines run over the panes and not through the legend strips above them;
// its date tag, moved by the keys to the newest bar at the right end, holds its whole text and
// stays under the chart.
TEST(CrossHairTest, KlineCrossKeepsToThePanesAndItsDateTagToTheChart) {
    charttest::EnsureChartEnvironment();
    DialogProbe dialog;
    charttest::KlineChart chart;
    chart.SetBars(charttest::WaveBars(100), 10, 2);  // five-minute bars: date and time in the tag
    chart.Layout(600, 400, 6, {8});
    Canvas base(700, 400, GetChartColorBg8()), lines(700, 400, CLayerDC::kKeyColor),
        tags(700, 400, CLayerDC::kKeyColor);
    CDrawEngine engine;
    charttest::PaintPanes(engine, chart.contexts, chart.layout, &base.dc);
    const RECT axis = chart.layout.GetRectsOfType(35).front();
    RECT area{10, 3, 520, axis.top};  // the panes with the legend strips above them
    chart.Ctx(0)->display.nCrossIndex = 9;
    ASSERT_TRUE(engine.DrawKlineCross(&chart.contexts, &area, 0, &lines.dc, true, &chart.legends,
                                      &lines.dc, true));
    const COLORREF line = GetChartColorCrossline();
    // The vertical line's column, where it crosses the volume pane; at the newest bar.
    const RECT volume = chart.layout.GetRectsOfType(8).front();
    int x = -1;
    for (int px = area.left; px < area.right && x < 0; ++px)
        if (lines.Pixel(px, (volume.top + volume.bottom) / 2) == line) x = px;
    EXPECT_NEAR(x, chart.Ctx(0)->spItemMain->vecBars.back().ptClose.x, 1.5);
    for (const auto& strip : chart.legends.Items())
        for (int y = strip->rc.top; y < strip->rc.bottom; ++y)
            EXPECT_NE(lines.Pixel(x, y), line) << "strip row " << y;
    for (const auto& pane : chart.layout.Items()) {
        if (pane->nType == 35) continue;
        EXPECT_EQ(lines.Pixel(x, (pane->rc.top + pane->rc.bottom) / 2), line) << pane->nType;
    }

    ASSERT_TRUE(DrawKlineCrossLabels(&chart.contexts, &area, 0, &tags.dc, true));
    const int row = area.bottom + 9;
    int boxLeft = -1, boxRight = -1, inkRight = -1;
    for (int px = 0; px < 700; ++px) {
        const COLORREF c = tags.Pixel(px, row);
        if (c == CLayerDC::kKeyColor || c == GetChartColorBg8()) continue;
        if (boxLeft < 0) boxLeft = px;
        boxRight = px;
        for (int y = area.bottom + 2; y < area.bottom + 16; ++y) {
            const COLORREF t = tags.Pixel(px, y);
            if (t != GetChartColorFill() && t != GetChartColorOutline()) inkRight = px;
        }
    }
    ASSERT_GE(boxLeft, 0);
    EXPECT_GE(boxLeft, area.left);
    EXPECT_LE(boxRight, area.right);
    EXPECT_LT(inkRight, boxRight - 2);  // the text ends inside its box, not cut at its edge
}
}  // namespace
