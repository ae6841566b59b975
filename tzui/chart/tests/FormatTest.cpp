// Value and time formats, the slot clock of the session layouts, grids, frames and scales.
#include "CDrawEngine.h"
#include "ChartColors.h"
#include "ChartFixture.h"
#include "ChartFormats.h"

#include <tzbase/CodePage.h>

#include <gtest/gtest.h>

namespace {

using charttest::LocalTime;

// Turns the wide text into UTF-8 so that it can be compared with the plain narrow literals of the
// expectations below.
std::string Narrow(const CString& s) {
    return tzbase::WideToUtf8(s.GetString());
}

// The table holds ordinary values and the limits at which a formatter gives up with N/A. The
// percentage is the change against the second argument: (101 - 100) / 100 gives 1.00%.
TEST(ChartFormatsTest, Numbers) {
    struct Case {
        std::wstring got, want;
    } cases[] = {
        {FormatFloat2(3.14159f), L"3.14"},
        {FormatFloat2(1e10f), L"N/A"},
        {FormatChangePercent(101, 100), L"1.00%"},
        {FormatChangePercent(99, 100), L"-1.00%"},
        {FormatChangePercent(100, 100), L"-0.00%"},
        {FormatChangePercent(2e9f, 100), L"N/A"},
        // A tiny base gives a long ratio, in full; no base gives no ratio.
        {FormatChangePercent(5, 0), L"N/A"},
        {FormatInt(-42), L"-42"},
        // Volumes beyond 32 bits are printed whole.
        {FormatInt64(5000000000LL), L"5000000000"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
    // A tiny base gives a ratio far longer than a short buffer, printed in full.
    const std::wstring huge = FormatChangePercent(9e8f, 1e-6f);
    // 9e8 / 1e-6 * 100 is about 9e16, 17 digits before the point. A long ratio alone is therefore
    // no reason for N/A, which the table expects for a price of 2e9.
    EXPECT_GT(huge.size(), 16u);
    // Only the end is compared, because float rounding makes the leading digits inexact.
    EXPECT_EQ(huge.substr(huge.size() - 4), L".00%");
    CString w;
    FormatChangePercentW(w, 100, 100);
    // This form prints an unchanged price without a sign, while FormatChangePercent gives "-0.00%"
    // for the same input. The two are not interchangeable.
    EXPECT_EQ(Narrow(w), "0.00%");
    FormatChangePercentW(w, 99, 100);
    EXPECT_EQ(Narrow(w), "-1.00%");
}

TEST(ChartFormatsTest, DatesAndTimes) {
    EXPECT_EQ(FormatDateTimeYMDHM(LocalTime(2016, 1, 28, 9, 5)), L"2016/01/28 09:05");
    EXPECT_EQ(FormatYearMonth(LocalTime(2016, 1, 28)), L"2016/01");
    EXPECT_EQ(FormatDateYMD(-5), FormatDateYMD(0));  // a negative time is the epoch
    // The result names the coarsest part in which a is later than b: 0 for the year, 1 for the
    // month, 2 for the day. The same day or an earlier a gives -1, so a change from 31 December to
    // 4 January counts as a year although month and day differ too.
    struct Case {
        int64_t a, b;
        int want;
    } cases[] = {
        {LocalTime(2016, 1, 4), LocalTime(2015, 12, 31), 0},
        {LocalTime(2016, 2, 1), LocalTime(2016, 1, 29), 1},
        {LocalTime(2016, 1, 29), LocalTime(2016, 1, 28), 2},
        {LocalTime(2016, 1, 29, 15), LocalTime(2016, 1, 29, 9), -1},
        {LocalTime(2016, 1, 28), LocalTime(2016, 1, 29), -1},
    };
    for (const Case& c : cases) EXPECT_EQ(CompareDates(c.a, c.b), c.want);
    // Only the clock times count: 21:00 to 23:30 is 150 minutes although five days lie between.
    EXPECT_EQ(MinutesSinceTimeOfDay(LocalTime(2016, 1, 4, 21), LocalTime(2016, 1, 9, 23, 30)), 150);
    // A clock time before the reference stays negative, 9:00 - 21:00 = -720, and is not wrapped
    // into the next day.
    EXPECT_EQ(MinutesSinceTimeOfDay(LocalTime(2016, 1, 4, 21), LocalTime(2016, 1, 5, 9)), -720);
}

// Text that is not eight digits naming a real calendar day gives 0, so callers can test for one
// failure value. The last case has a letter O where a zero belongs.
TEST(ChartFormatsTest, TradingDayIsReadWhole) {
    struct Case {
        const char* text;
        int64_t want;
    } cases[] = {
        {"20160128", LocalTime(2016, 1, 28)},
        {"20160229", LocalTime(2016, 2, 29)},
        {"20160431", 0},  // no 31 April
        {"2016012", 0},
        {"", 0},
        {"2016O128", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(TradingDayToTime(c.text), c.want) << c.text;
}

TEST(ChartFormatsTest, AnsiToWideKeepsTheByteLength) {
    const std::string gbk = tzbase::WideToGbk(L"成交量:");
    // Three characters of two bytes each and a one-byte colon make 7 bytes. The padding expected
    // below rests on this count.
    ASSERT_EQ(gbk.size(), 7u);
    std::wstring out = L"previous contents";
    ASSERT_TRUE(AnsiToWide(gbk, out));
    // Four wide characters are filled up with three spaces to the 7 bytes of the input, and
    // nothing of the longer previous contents remains.
    EXPECT_EQ(out, L"成交量:   ");
    EXPECT_FALSE(AnsiToWide("", out));
}

TEST(ChartFormatsTest, PriceOfTheCurrentInstrumentAndTheLayoutSwitch) {
    charttest::EnsureChartEnvironment();
    EXPECT_EQ(FormatPriceOfCurObj(412.456, "fmt_price"), L"412.46");
    EXPECT_TRUE(CurObjUsesDefaultLayout());
    // The resolver answers 1 for a single code, which is enough to take the current instrument off
    // the default layout.
    SetDefaultLayoutResolver([](const std::string& code) { return code == "Au(T+D).SGE" ? 1 : 0; });
    EXPECT_FALSE(CurObjUsesDefaultLayout());
    // The resolver is set through a free function and would stay installed after this test, so it
    // is removed again. Without one the default layout applies.
    SetDefaultLayoutResolver(nullptr);
    EXPECT_TRUE(CurObjUsesDefaultLayout());
}

// The slot count selects the session layout, and a slot is a trading minute, so breaks are
// skipped. With 345 slots the night takes 120, hence slot 120 is 23:00 and 121 is 09:01; slot 196
// is minute 76 of the day session, 10:31. Two-day counts start over: slot 1051 of 1320 is 660 +
// 391, again 09:01.
TEST(SessionClockTest, SlotTimesOfEveryLayout) {
    const int64_t at21 = LocalTime(2016, 1, 4, 21);
    const int64_t at20 = LocalTime(2016, 1, 4, 20);
    const int64_t at9 = LocalTime(2016, 1, 5, 9);
    struct Case {
        int count;
        int64_t start;
        int slot;
        const char* want;
    } cases[] = {
        {225, at21, 0, "09:00"},     {225, at21, 75, "10:15"},  {225, at21, 76, "10:31"},
        {225, at21, 135, "11:30"},   {225, at21, 136, "13:31"}, {225, at21, 225, "15:00"},
        {450, at21, 226, "09:01"},   {345, at21, 120, "23:00"}, {345, at21, 121, "09:01"},
        {345, at21, 196, "10:31"},   {345, at21, 256, "13:31"}, {345, at21, 345, "15:00"},
        {690, at21, 346, "21:01"},   {660, at20, 390, "02:30"}, {660, at20, 391, "09:01"},
        {660, at20, 540, "11:30"},   {660, at20, 541, "13:31"}, {660, at20, 660, "15:30"},
        {1320, at20, 1051, "09:01"}, {375, at21, 150, "23:30"}, {375, at21, 151, "09:01"},
        {376, at21, 375, "15:00"},   {752, at21, 376, "21:01"}, {750, at21, 750, "15:00"},
        {465, at21, 241, "09:01"},   {930, at21, 706, "09:01"}, {555, at21, 331, "09:01"},
        {1110, at21, 886, "09:01"},  {1440, at9, 60, "10:00"},  {2160, at9, 1081, "09:01"},
        {2880, at9, 1500, "10:00"},
    };
    for (const Case& c : cases) {
        CString out;
        FormatSlotTime(out, c.count, c.start, c.slot);
        EXPECT_EQ(Narrow(out), c.want) << c.count << " slot " << c.slot;
    }
    // An unknown layout reads the clock time of time 0; 64-bit start times keep working.
    CString unknown, epoch;
    FormatSlotTime(unknown, 300, at21, 10);
    FormatTimeHMW(epoch, 0);
    EXPECT_EQ(Narrow(unknown), Narrow(epoch));
    CString late;
    // A time in 2040 no longer fits signed 32-bit seconds.
    FormatSlotTime(late, 1440, LocalTime(2040, 6, 1, 9), 30);
    EXPECT_EQ(Narrow(late), "09:30");
}

// The x of every column of the row that holds a pixel of the colour.
std::vector<int> ColumnsOf(const charttest::Canvas& c, int y, COLORREF clr) {
    std::vector<int> xs;
    for (int x = 0; x < c.Width(); ++x)
        if (c.Pixel(x, y) == clr) xs.push_back(x);
    return xs;
}

// The same for one column, from top to bottom. Comparing the whole list makes an extra, missing or
// thicker line fail as well as a shifted one.
std::vector<int> RowsOf(const charttest::Canvas& c, int x, COLORREF clr) {
    std::vector<int> ys;
    for (int y = 0; y < c.Height(); ++y)
        if (c.Pixel(x, y) == clr) ys.push_back(y);
    return ys;
}

TEST(SessionGridTest, LinesOfTheLayouts) {
    charttest::EnsureChartEnvironment();
    CDrawEngine engine;
    const COLORREF grid = GetChartColorLine();
    const COLORREF day = GetChartColorDoubleMinLine();
    {
        // 376 slots over 750 px with step 2: the last solid line at left + 750 like 375, and
        // no dotted line in the night session.
        charttest::Canvas c(900, 140, RGB(0, 0, 0));
        engine.DrawSessionGrid(engine.pPen, RECT{50, 40, 800, 120}, &c.dc, 376, 2.0f);
        // Each x is 50 + 2 * slot: 350 is slot 150 (23:30), 500 is slot 225 (10:15), 620 is slot
        // 285 (11:30) and 800 is slot 375 (15:00).
        EXPECT_EQ(ColumnsOf(c, 40, grid), (std::vector<int>{50, 350, 500, 620, 680, 800}));
        // One row lower the line at 680 (slot 315, 14:00) is missing: it is dotted and has a gap
        // here, while solid lines show in both rows.
        EXPECT_EQ(ColumnsOf(c, 41, grid), (std::vector<int>{50, 350, 500, 620, 800}));
    }
    {
        charttest::Canvas c(1400, 100, RGB(0, 0, 0));
        engine.DrawSessionGrid(engine.pPen, RECT{10, 40, 1330, 90}, &c.dc, 1320, 1.0f);
        // Slot 660 carries the grid line and the day boundary drawn over it.
        EXPECT_EQ(c.Pixel(670, 45), day);
        // Slot 390 is 02:30, the end of the night session.
        EXPECT_EQ(c.Pixel(10 + 390, 45), grid);
    }
    {
        // An unknown count clears the title strip and draws no line.
        charttest::Canvas c(400, 100, RGB(0, 0, 0));
        engine.DrawSessionGrid(engine.pPen, RECT{100, 40, 300, 90}, &c.dc, 300, 1.0f);
        EXPECT_EQ(c.Pixel(20, 20), GetChartColorBg2());
        // The strip reaches 72 px past the pane's right edge, over the value column, and down to
        // the row just above the pane.
        EXPECT_EQ(c.Pixel(372, 39), GetChartColorBg2());
        EXPECT_EQ(c.Ink(RECT{0, 40, 400, 100}), 0);
        // A negative count only has to return; the picture is not checked afterwards.
        engine.DrawSessionGrid(engine.pPen, RECT{100, 40, 300, 90}, &c.dc, -1, 1.0f);
    }
}

TEST(FrameTest, GridLinesAndStrips) {
    charttest::EnsureChartEnvironment();
    CDrawEngine engine;
    const COLORREF grid = GetChartColorLine();
    {
        charttest::Canvas c(600, 420, RGB(0, 0, 0));
        engine.DrawHGrid(engine.pPen, RECT{10, 100, 500, 303}, &c.dc, 4);
        // 203 px in 4 rows are 50.75 px each. Positions are cut to whole pixels (150.75 to 150,
        // 201.5 to 201), and the last line still meets the bottom edge.
        EXPECT_EQ(RowsOf(c, 200, grid), (std::vector<int>{100, 150, 201, 252, 303}));
    }
    {
        charttest::Canvas c(600, 420, RGB(0, 0, 0));
        engine.DrawIndicatorFrame(engine.pPen, RECT{10, 100, 500, 200}, &c.dc);
        // The grid starts 5 px below the top edge, and its middle line is at (105 + 200) / 2 =
        // 152.5, cut to 152.
        EXPECT_EQ(RowsOf(c, 200, grid), (std::vector<int>{100, 105, 152, 200}));
        EXPECT_EQ(c.Pixel(0, 80), GetChartColorBg2());
        EXPECT_EQ(c.Pixel(572, 99), GetChartColorBg2());
        EXPECT_NE(c.Pixel(573, 99), GetChartColorBg2());
    }
    {
        charttest::Canvas c(600, 420, RGB(0, 0, 0));
        engine.DrawKlineFrame(engine.pPen, RECT{10, 100, 500, 400}, &c.dc, 4);
        // 18 px stay free at the top and bottom inside the frame; the 264 px between them make
        // four rows of 66 px.
        EXPECT_EQ(RowsOf(c, 200, grid), (std::vector<int>{100, 118, 184, 250, 316, 382, 400}));
    }
    {
        charttest::Canvas c(600, 200, RGB(0, 0, 0));
        engine.ClearTitleStrip(RECT{100, 85, 400, 100}, &c.dc, 0);
        // The strip runs from 80 px left of the rectangle to 73 px right of it, end excluded, and
        // starts above the rectangle's own top. The exact count also shows that nothing else was
        // filled.
        EXPECT_EQ(c.Count(GetChartColorBg2(), RECT{0, 0, 600, 200}), (473 - 20) * (100 - 80));
        EXPECT_EQ(c.Pixel(20, 80), GetChartColorBg2());
    }
}

TEST(FrameTest, SelectedPaneOutline) {
    charttest::EnsureChartEnvironment();
    CDrawEngine engine;
    charttest::Canvas c(600, 300, RGB(0, 0, 0));
    EXPECT_TRUE(engine.DrawTipFrame(RECT{20, 100, 400, 200}, &c.dc));
    const COLORREF border = GetChartColorBorder();
    // The outline takes in the legend row above and the value column to the right.
    EXPECT_EQ(c.Pixel(10, 95), border);
    EXPECT_EQ(c.Pixel(472, 200), border);
    EXPECT_EQ(c.Pixel(200, 150), RGB(0, 0, 0));  // hollow
    // The outline ends at 400 + 72 = 472, so the next column is untouched.
    EXPECT_EQ(c.Pixel(473, 150), RGB(0, 0, 0));
}

TEST(FrameTest, PriceScaleLabels) {
    charttest::EnsureChartEnvironment();
    auto item = std::make_shared<CDrawItem>(CDrawItem::KindTexts);
    // Four rows give five labels, from the lowest price at the bottom upwards: 20 / 4 = 5 in price
    // and 200 / 4 = 50 px per step, 10 px right of the pane.
    AddPriceScaleLabels(item, RECT{10, 100, 500, 300}, 300, 280, 4);
    const auto& labels = item->textGroup.vecLabels;
    ASSERT_EQ(labels.size(), 5u);
    const wchar_t* texts[] = {L"280.00", L"285.00", L"290.00", L"295.00", L"300.00"};
    const float ys[] = {300, 250, 200, 150, 100};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(labels[i].strText, texts[i]);
        EXPECT_FLOAT_EQ(labels[i].rcText.y, ys[i]);
        EXPECT_FLOAT_EQ(labels[i].rcText.x, 510);
    }
    AddPriceScaleLabels(item, RECT{10, 100, 500, 300}, 300, 280, 0);  // one row, no division
    // Labels are appended to the item, whose last one was 300.00 before this call, so 280.00 at
    // the end proves that a label was added.
    EXPECT_EQ(item->textGroup.vecLabels.back().strText, L"280.00");
}

}  // namespace
