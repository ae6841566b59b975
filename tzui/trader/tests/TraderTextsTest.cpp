// The pure rules of the trade pages.
#include <gtest/gtest.h>

#include "TraderTexts.h"

using namespace tztrader;

namespace {

// The rows pin down where 零 stands. It fills a gap once however wide it is, as in 1005.5, and also
// comes before the decimals when the last digit before 元 is zero: 1010.1 has it, 1005.5 does not.
// 10005000 needs it although 5000 fills its own group, because the 万 group before it ends in
// zeros. The upper limit lies between 10^12, which is written out, and 10^13, which gives the
// error text.
TEST(AmountToCapitalTest, EveryAmountTheFormAccepts) {
    struct Row {
        double amount;
        const wchar_t* capital;
    } rows[] = {
        {1005.5, L"壹仟零伍元伍角"},
        {0.07, L"柒分"},
        {0, L"零元整"},
        {10.01, L"壹拾元零壹分"},
        {1010.1, L"壹仟零壹拾元零壹角"},
        {60500, L"陆万零伍佰元整"},
        {100010000, L"壹亿零壹万元整"},
        {1234567.89, L"壹佰贰拾叁万肆仟伍佰陆拾柒元捌角玖分"},
        {1000000000000, L"壹万亿元整"},
        {10000000000000, L"出错!"},
        // Beyond the worked examples: zeros across the groups of four and the decimals.
        {100000, L"壹拾万元整"},
        {10000000, L"壹仟万元整"},
        {100000000, L"壹亿元整"},
        {1000000001, L"壹拾亿零壹元整"},
        {10005000, L"壹仟万零伍仟元整"},
        {200000000.5, L"贰亿元零伍角"},
        {0.5, L"伍角"},
        {0.57, L"伍角柒分"},
        {1, L"壹元整"},
        {20.05, L"贰拾元零伍分"},
        {999999999999.99, L"玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
        {100000000000, L"壹仟亿元整"},
        {-5, L"负伍元整"},
    };
    // Binary doubles make the decimals delicate: 0.57 * 100 comes out just under 57, so cutting it
    // off instead of rounding would turn 柒分 into 陆分.
    for (const Row& r : rows)
        EXPECT_EQ(std::wstring(AmountToCapital(r.amount).GetString()), r.capital) << r.amount;
}

// The edit rule limits only the shape: one point, at most two decimals and at most twelve digits
// before the point. Text such as "-" or "abc" passes it, and ReadAmount is what turns that into a
// number.
TEST(AmountToCapitalTest, TheAmountEditRule) {
    struct Row {
        const wchar_t* text;
        bool valid;
    } rows[] = {
        {L"12.345", false},
        {L"1.2.3", false},
        {L"1234567890123", false},
        {L"1234567890123.45", false},
        {L"123456789012", true},
        {L"123456789012.5", true},
        {L"12345678901.25", true},
        {L"-", true},
        {L"abc", true},
        {L"", true},
    };
    for (const Row& r : rows) EXPECT_EQ(IsValidAmountInput(r.text), r.valid) << r.text;
    // Reads the number at the start and ignores the rest, so "12abc" is 12. "inf" and "0x10" must
    // give 0, although the C library's strtod would read them as infinity and 16.
    struct Read {
        const wchar_t* text;
        double value;
    } reads[] = {{L"1005.5", 1005.5}, {L"", 0},     {L"abc", 0}, {L"12abc", 12},
                 {L"inf", 0},         {L"0x10", 0}, {L"-5", -5}, {L".5", 0.5}};
    for (const Read& r : reads) EXPECT_DOUBLE_EQ(ReadAmount(r.text), r.value) << r.text;
}

// The distance is judged before the order: 2016.03.20 to 2016.01.05 is 75 days backwards and is
// called too long, while five days backwards is called start after end. The limit itself is
// allowed, as January 1 to February 2 is 32 days. Years must count, or December 31, 2014 to
// January 1, 2016 would look short.
TEST(QueryRangeTest, AtMostThirtyTwoDaysAndStartNotAfterEnd) {
    struct Row {
        const wchar_t* start;
        const wchar_t* end;
        const wchar_t* message;  // nullptr: may be queried
    } rows[] = {
        {L"2016.01.01", L"2016.02.02", nullptr},
        {L"2016.01.01", L"2016.02.03", kRangeTooLong},
        {L"2015.12.20", L"2016.01.10", nullptr},
        {L"2014.12.31", L"2016.01.01", kRangeTooLong},
        {L"2016.01.10", L"2016.01.05", kRangeStartAfterEnd},
        {L"2016.03.20", L"2016.01.05", kRangeTooLong},
        {L"2017.01.01", L"2016.12.31", kRangeStartAfterEnd},
        {L"2016.02.28", L"2016.03.01", nullptr},
        {L"2016.1.5", L"2016.01.06", nullptr},
        {L"2016.01", L"2016.01.06", kRangeBadDate},
        {L"2016.02.30", L"2016.03.01", kRangeBadDate},
        {L"", L"2016.03.01", kRangeBadDate},
    };
    for (const Row& r : rows) {
        CString got = CheckQueryRange(r.start, r.end);
        // An empty text means that the range may be queried, which the table writes as nullptr.
        EXPECT_EQ(std::wstring(got.GetString()), r.message ? r.message : L"")
            << r.start << " " << r.end;
    }
    EXPECT_EQ(EditDateToRequest(L"2016.01.05"), "20160105");
}

// The range ends yesterday and covers seven days with both ends counted, so March 1, 2016 gives
// February 23 to 29. The rows cross a leap February, an ordinary one and a new year.
TEST(QueryRangeTest, TheDefaultRangeIsTheWeekBeforeToday) {
    struct Row {
        TradeDate today;
        const wchar_t* start;
        const wchar_t* end;
    } rows[] = {
        {{2016, 3, 1}, L"2016.02.23", L"2016.02.29"},
        {{2015, 3, 1}, L"2015.02.22", L"2015.02.28"},
        {{2016, 1, 3}, L"2015.12.27", L"2016.01.02"},
    };
    for (const Row& r : rows) {
        CString s, e;
        DefaultQueryRange(r.today, &s, &e);
        EXPECT_EQ(std::wstring(s.GetString()), r.start);
        EXPECT_EQ(std::wstring(e.GetString()), r.end);
    }
    // 31 + 29 + 1 = 61 in the leap year and 60 in the year before it; a month that does not exist
    // gives 0.
    EXPECT_EQ(DayOfYear(2016, 3, 1), 61);
    EXPECT_EQ(DayOfYear(2015, 3, 1), 60);
    EXPECT_EQ(DayOfYear(2016, 13, 1), 0);
}

// A percent sign is decoded only with two hex digits after it, in either case. Otherwise it is
// copied as it stands, so "100%" and "%4" must not make the decoder look beyond the string.
TEST(DecodingTest, UrlDecodeReadsNothingPastTheEnd) {
    struct Row {
        std::string in;
        std::string out;
    } rows[] = {
        {"a+b%41%2f", "a bA/"}, {"%e4%b8%ad", "\xE4\xB8\xAD"},
        {"100%", "100%"},       {"%4", "%4"},
        {"%zz1", "%zz1"},       {"", ""},
    };
    for (const Row& r : rows) EXPECT_EQ(UrlDecode(r.in), r.out) << r.in;
}

TEST(DecodingTest, Utf8BytesReadAsGbkComeBack) {
    // "张三" in UTF-8, each byte pair read through GBK as the trading panel gets it.
    std::string utf8 = "\xE5\xBC\xA0\xE4\xB8\x89";
    // The six bytes form three GBK pairs and so become three wrong characters. Decoding turns them
    // back into the same six bytes and reads those as UTF-8, which gives two.
    CString widened = AnsiToCString(utf8);
    DecodeUtf8CString(widened);
    EXPECT_EQ(std::wstring(widened.GetString()), L"张三");
    // ASCII bytes are the same in both encodings, so plain text must come through unchanged.
    CString ascii = L"Zhang 3";
    DecodeUtf8CString(ascii);
    EXPECT_EQ(std::wstring(ascii.GetString()), L"Zhang 3");
}

// Five digits are padded on the left, so 93005 becomes 09:30:05. Written times need three numeric
// parts within range: 9:30:5 is padded part by part, while 14:30 and 14:61:00 stay as they came.
TEST(TextTablesTest, AnswerFieldsAndFilters) {
    EXPECT_EQ(std::wstring(FormatAnswerDate("20160105").GetString()), L"2016-01-05");
    // Deal times come as digits or written with colons; other texts stand as they are.
    const std::pair<const char*, const wchar_t*> times[] = {
        {"93005", L"09:30:05"},    {"143000", L"14:30:00"},
        {"09:30:05", L"09:30:05"}, {"14:30:00", L"14:30:00"},
        {"9:30:5", L"09:30:05"},   {"14:30", L"14:30"},
        {"14:3a:00", L"14:3a:00"}, {"14:61:00", L"14:61:00"},
        {"1:2:3:4", L"1:2:3:4"},   {"::", L"::"},
    };
    for (const auto& [in, out] : times)
        EXPECT_EQ(std::wstring(FormatAnswerTime(in).GetString()), out) << in;
    EXPECT_EQ(std::wstring(TradeTypeText("4041").GetString()), L"延期开多仓");
    // Unknown codes are treated differently by table: a trade type gets a fixed text, an order
    // status shows the code itself and an access way stays empty.
    EXPECT_EQ(std::wstring(TradeTypeText("9").GetString()), L"未知类型");
    EXPECT_EQ(TradeTypeFilterText(L"延期平空仓"), "4044");
    EXPECT_EQ(TradeTypeFilterText(L"全部"), "");
    EXPECT_EQ(std::wstring(OrderStatusText("c").GetString()), L"全部成交");
    EXPECT_EQ(std::wstring(AccessWayText("1").GetString()), L"存入");
    EXPECT_EQ(std::wstring(AccessWayText("2").GetString()), L"取出");
    EXPECT_TRUE(AccessWayText("3").IsEmpty());
    EXPECT_EQ(std::wstring(OrderStatusText("z").GetString()), L"z");
    struct Row {
        int mode;
        const char* text;
        bool ok;
    } rows[] = {{2, "0123", true},   {2, "12a", false},    {2, "", false},   {1, "12.5", true},
                {1, "1,000", false}, {1, "12.5.1", false}, {2, "1.5", false}};
    // Mode 2 takes digits only, while mode 1 also allows a single decimal point but no thousands
    // separator.
    for (const Row& r : rows) EXPECT_EQ(IsNumericText(r.mode, r.text), r.ok) << r.text;
}

// The list keeps the latest name at the end: a known name moves there instead of being added
// twice.
TEST(TextTablesTest, RememberedNamesAndTheReturnLink) {
    std::vector<std::string> names = {"a", "b", "c"};
    UpdateHistoryNameList(names, "d");
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "d"}));
    UpdateHistoryNameList(names, "b");
    EXPECT_EQ(names, (std::vector<std::string>{"a", "c", "d", "b"}));
    std::vector<std::string> full;
    // With 51 names stored, a new one pushes out the oldest, n0, and the size stays at 51.
    for (int i = 0; i < 51; ++i) full.push_back("n" + std::to_string(i));
    UpdateHistoryNameList(full, "new");
    ASSERT_EQ(full.size(), 51u);
    EXPECT_EQ(full.front(), "n1");
    EXPECT_EQ(full.back(), "new");

    EXPECT_TRUE(IsDealLoginLink(L"GW://dealLogin?x=1"));
    EXPECT_TRUE(IsDealLoginLink(L"gm://dealLogin"));
    EXPECT_FALSE(IsDealLoginLink(L"gw://DealLogin"));
    EXPECT_FALSE(IsDealLoginLink(L"http://dealLogin"));
}

}  // namespace
