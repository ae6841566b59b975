// Trade texts, splitters, numeric input, dates and the style file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <tzbase/CodePage.h>

#include "TradeSkin.h"
#include "TradeTexts.h"

namespace {

// The code tables and the skin lists hand out GBK bytes while the literals here are UTF-8, so each
// expected Chinese text goes through this first. Pure ASCII such as "x" comes out with the same
// bytes.
std::string G(const char* utf8) {
    return tzbase::Utf8ToGbkBytes(utf8);
}

// One row of a code table, used in both directions: code to text for the states and trade types,
// text to code for the filters. The text is UTF-8 and has to pass through G before it is compared
// or handed over.
struct CodeCase {
    const char* code;
    const char* text;
};

// A folder of the test's own, removed after it.
class TempDir {
public:
    TempDir() {
        // The process id and the running test's name together keep parallel runs and neighbouring
        // tests out of one another's folder. current_test_info() is null outside a running test,
        // so a TempDir can only be made inside a test body.
        path_ = std::filesystem::temp_directory_path() /
                ("tzui_trade_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    std::string Write(const std::string& name, const std::string& bytes) const {
        std::string file = (path_ / name).string();
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // file is complete when the path is returned. Binary mode keeps the "\r\n" and the GBK
        // bytes as written.
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

private:
    std::filesystem::path path_;
};

}  // namespace

TEST(TradeTexts, CodeTables) {
    // A state code outside the table comes back as it is, the empty one included. "oo" stays "oo"
    // although "o" is listed, so the whole code is matched and not its first character.
    const CodeCase states[] = {{"1", "正在申报"}, {"2", "无效"},     {"3", "部成部撤"},
                               {"c", "全部成交"}, {"d", "已撤销"},   {"o", "已报入"},
                               {"p", "部分成交"}, {"s", "系统撤销"}, {"x", "x"},
                               {"", ""},          {"oo", "oo"}};
    for (const auto& c : states) EXPECT_EQ(OrderStatusText(c.code), G(c.text)) << c.code;

    // Unlike the order states, an unlisted trade type gives a fixed text. "404" is the beginning
    // of listed codes and still counts as unknown.
    const CodeCase types[] = {{"4011", "现货买入"},   {"4041", "延期开多仓"},
                              {"4044", "延期平空仓"}, {"4048", "延期中立仓交金"},
                              {"", "未知类型"},       {"404", "未知类型"}};
    for (const auto& c : types) EXPECT_EQ(TradeTypeText(c.code), G(c.text)) << c.code;

    // The way back from text to code. "全部" means no filter and gives an empty code, and so does
    // "延期", which only begins several names.
    const CodeCase filters[] = {
        {"4012", "现货卖出"}, {"4047", "延期中立仓收金"}, {"", "全部"}, {"", "延期"}};
    for (const auto& c : filters) EXPECT_EQ(TradeTypeFilterText(G(c.text)), c.code) << c.text;

    EXPECT_EQ(GetExchangeCode("Au(T+D)"), "SGE");
}

TEST(TradeTexts, ConversionsKeepGbkBytes) {
    const std::string gbk = G("延期开多仓");
    EXPECT_EQ(AnsiToCString(gbk).str(), L"延期开多仓");
    EXPECT_EQ(CStringToAnsi(CString(L"延期开多仓")), gbk);
    EXPECT_TRUE(CStringEqualsAnsi(CString(L"占用保证金"), G("占用保证金")));
    EXPECT_EQ(Utf8ToCString("多").str(), L"多");
    EXPECT_EQ(ModulePath("img0\\btn\\x.png"), GetModuleDir() + "img0/btn/x.png");
    EXPECT_EQ(GetModuleDir().back(), '/');
}

TEST(TradeTexts, IsNumericText) {
    // Mode 1 takes a lone "." as numeric, so a true result does not promise a digit. Modes other
    // than 1 and 2 refuse even "1".
    struct Case {
        int mode;
        const char* text;
        bool numeric;
    } cases[] = {{1, "1.5", true},    {1, "1.5.", false}, {1, ".", true},    {1, "", false},
                 {1, "1a", false},    {2, "15", true},    {2, "1.5", false}, {2, "", false},
                 {2, "123456", true}, {3, "1", false},    {0, "1", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsNumericText(c.mode, c.text), c.numeric) << c.mode << " " << c.text;
}

TEST(TradeTexts, Splitters) {
    using V = std::vector<std::string>;
    // This splitter keeps empty fields wherever they stand: "a." gives two fields, and an empty
    // text gives one empty field.
    EXPECT_EQ(SplitByString("a..b", "."), (V{"a", "", "b"}));
    EXPECT_EQ(SplitByString("", "."), (V{""}));
    EXPECT_EQ(SplitByString("a.", "."), (V{"a", ""}));
    EXPECT_EQ(SplitByString("a<>b", "<>"), (V{"a", "b"}));

    // The skin splitter differs from the one above: a trailing empty field is dropped, an empty
    // text gives no field, blanks around a field are trimmed, and a field is cut at 127 bytes, as
    // the row of 200 'z' shows.
    struct Case {
        std::string text;
        V fields;
    } lists[] = {{"a||b", {"a", "", "b"}},
                 {"a|", {"a"}},
                 {"|a", {"", "a"}},
                 {"", {}},
                 {" a | b |  c ", {"a", "b", "c"}},
                 // The second byte of a GBK character may be 0x7C; it is never a separator.
                 {std::string("\x81\x7C") + "|x", {std::string("\x81\x7C"), "x"}},
                 {std::string(200, 'z') + "|y", {std::string(127, 'z'), "y"}}};
    for (const auto& c : lists) EXPECT_EQ(SplitSkinList(c.text, '|'), c.fields) << c.text;
}

TEST(TradeTexts, DayOfYearAndPackedDate) {
    // March 1st shows the leap rule: 31 + 29 + 1 = 61 in 2016 and 2000, but 31 + 28 + 1 = 60 in
    // 2015 and in 1900, a century year not divisible by 400. Months 0 and 13 give 0.
    struct Day {
        int y, m, d, expected;
    } days[] = {{2016, 3, 1, 61},    {2015, 3, 1, 60}, {1900, 3, 1, 60},
                {2000, 3, 1, 61},    {2016, 1, 5, 5},  {2015, 12, 31, 365},
                {2016, 12, 31, 366}, {2016, 13, 1, 0}, {2016, 0, 1, 0}};
    for (const auto& c : days) EXPECT_EQ(DayOfYear(c.y, c.m, c.d), c.expected) << c.y << c.m;

    struct Prev {
        int y, m, d, py, pm, pd;
    } prevs[] = {{2016, 3, 1, 2016, 2, 29}, {2015, 3, 1, 2015, 2, 28}, {2016, 1, 1, 2015, 12, 31},
                 {2016, 5, 1, 2016, 4, 30}, {2000, 3, 1, 2000, 2, 29}, {1900, 3, 1, 1900, 2, 28},
                 {2016, 5, 17, 2016, 5, 16}};
    for (const auto& c : prevs) {
        // The time 13:45:59 goes in only to prove that stepping back a day, even across a month or
        // year end, leaves the time fields alone.
        PackedDate d = PackedDate::Make(c.y, c.m, c.d, 13, 45, 59);
        d.PrevDay();
        EXPECT_EQ(d.Year(), c.py);
        EXPECT_EQ(d.Month(), c.pm);
        EXPECT_EQ(d.Day(), c.pd);
        EXPECT_EQ(d.Hour(), 13);
        EXPECT_EQ(d.Minute(), 45);
        EXPECT_EQ(d.Second(), 59);
    }
    SYSTEMTIME st{};
    st.wYear = 2016, st.wMonth = 1, st.wDay = 28, st.wHour = 9, st.wMinute = 30, st.wSecond = 15;
    const PackedDate p = PackedDate::FromSystemTime(st);
    // The packing, fixed bit by bit: the seconds start at bit 26 of the first word; the second
    // word holds the minute from bit 0, the hour from bit 6, the day from bit 11, the month from
    // bit 16 and the year from bit 20.
    EXPECT_EQ(p.first, 15u << 26);
    EXPECT_EQ(p.second, 2016u << 20 | 1u << 16 | 28u << 11 | 9u << 6 | 30u);
}

TEST(TradeSkinFile, ReadsFontsColoursIntegersAndLists) {
    TempDir dir;
    const std::string ini = dir.Write("skin.ini",
                                      "[TradeSystem]\r\n"
                                      "NormalFont=12,0,700,1,SimSun\r\n"
                                      "LoginFont= 12 , 0 , 700 , 0 , SimSun \r\n"
                                      "GridLineColor=0x10,0x20,0x30\r\n"
                                      "LoginBtnTxt=300,0,0\r\n"
                                      "BtnWidth=80\r\n"
                                      "[tabveneerbar]\r\n"
                                      "font3=20,0,400,0,SimHei\r\n"
                                      "AgTDMaxNumHand=500\r\n"
                                      "[TabListArea]\r\n" +
                                          G("OrderColNames=合约|委托价格||委托状态|\r\n") +
                                          G("PositionColName=合约|持仓|方向|占用保证金\r\n"));
    ASSERT_EQ(LoadTradeSkinConfig(ini), 1);

    const LOGFONTW normal = TradeSkin::Font("TradeSystem", "NormalFont");
    EXPECT_EQ(normal.lfHeight, 12);
    EXPECT_EQ(normal.lfWeight, 700);
    EXPECT_EQ(normal.lfUnderline, 1);
    EXPECT_EQ(std::wstring(normal.lfFaceName), L"SimSun");
    const LOGFONTW login = TradeSkin::Font("TradeSystem", "LoginFont");
    EXPECT_EQ(login.lfHeight, 12);
    EXPECT_EQ(login.lfWeight, 700);
    EXPECT_EQ(login.lfUnderline, 0);
    EXPECT_EQ(std::wstring(login.lfFaceName), L"SimSun");
    const LOGFONTW font3 = TradeSkin::Font("TabVeneerBar", "font3");
    // The file says 20 for font3, yet the height is -14: this key's height does not follow the
    // file, while its face name does. The section is written "[tabveneerbar]" there, so section
    // names match in any case.
    EXPECT_EQ(font3.lfHeight, -14);
    EXPECT_EQ(std::wstring(font3.lfFaceName), L"SimHei");
    // Missing keys give the default font.
    EXPECT_EQ(std::wstring(TradeSkin::Font("TabListArea", "TabFont").lfFaceName),
              L"Microsoft Yahei");
    EXPECT_EQ(TradeSkin::Font("TabListArea", "TabFont").lfHeight, 10);

    EXPECT_EQ(TradeSkin::Color("TradeSystem", "GridLineColor"), RGB(0x10, 0x20, 0x30));
    // A colour part above 255 keeps its low byte only: 300 - 256 = 44.
    EXPECT_EQ(TradeSkin::Color("TradeSystem", "LoginBtnTxt"), RGB(44, 0, 0));
    // Keys the file leaves out have defaults of their own, which differ from key to key.
    EXPECT_EQ(TradeSkin::Color("TradeSystem", "CancelBtnBkNormal"), RGB(255, 0, 0));
    EXPECT_EQ(TradeSkin::Color("TradeSystem", "TitleBarBorder"), RGB(2, 0, 255));

    EXPECT_EQ(TradeSkin::Int("TradeSystem", "BtnWidth"), 80);
    EXPECT_EQ(TradeSkin::Int("TabVeneerBar", "AgTDMaxNumHand"), 500);
    EXPECT_EQ(TradeSkin::Int("TabVeneerBar", "AuTDMaxNumHand"), 1000);

    const auto& orders = TradeSkin::List("TabListArea", "OrderColNames");
    // The file's line has five fields by its separators. The empty third one stays, so later
    // columns keep their places, and the empty one after the last '|' is dropped, which leaves
    // four.
    ASSERT_EQ(orders.size(), 4u);
    EXPECT_EQ(orders[0], G("合约"));
    EXPECT_EQ(orders[2], "");
    EXPECT_EQ(orders[3], G("委托状态"));
    // GBK titles come back as the same bytes.
    EXPECT_EQ(TradeSkin::List("TabListArea", "PositionColName").back(), G("占用保证金"));
    EXPECT_TRUE(TradeSkin::List("TabListArea", "TradeColNames").empty());
    // The loaded skin is shared by the whole process, so it is emptied here lest the next test
    // read this file's values.
    TradeSkin::Reset();
}

TEST(TradeSkinFile, MissingFileGivesDefaultsAndNothingBeforeTheFirstLoad) {
    TradeSkin::Reset();
    // Before a load the answers are plain zeros, not the defaults; those appear only after a load,
    // even one that finds no file.
    EXPECT_EQ(TradeSkin::Int("TabListArea", "Hight"), 0);
    EXPECT_EQ(TradeSkin::Font("TradeSystem", "NormalFont").lfHeight, 0);

    TempDir dir;
    // The suffix makes a path that does not exist. The load still returns 1, so that result does
    // not tell whether a file was read.
    ASSERT_EQ(LoadTradeSkinConfig(dir.Write("other.txt", "") + ".missing"), 1);
    for (const char* key : {"Hight", "Interval", "StopBtnWidth", "BtnRightMargin"})
        EXPECT_EQ(TradeSkin::Int("TabListArea", key), 15) << key;
    EXPECT_EQ(TradeSkin::Int("TradePorxySetting", "ProcxyBtnBttomMargin"), 15);
    EXPECT_EQ(TradeSkin::Int("TabVeneerBar", "AuTDMaxNumHand"), 1000);
    EXPECT_EQ(TradeSkin::Int("TabVeneerBar", "AgTDMaxNumHand"), 2000);
    EXPECT_EQ(TradeSkin::Int("TabVeneerBar", "mAuTDMaxNumHand"), 2000);
    EXPECT_EQ(TradeSkin::Color("TradeSystem", "GridLineColor"), RGB(255, 255, 255));
    EXPECT_EQ(TradeSkin::Font("TabVeneerBar", "font3").lfHeight, -14);
    TradeSkin::Reset();
}

TEST(TradeSkinFile, ShippedFileHasTheListColumns) {
    ASSERT_EQ(LoadTradeSkinConfig(), 1);
    const auto& positions = TradeSkin::List("TabListArea", "PositionColName");
    // Asserted, not just expected, because the index 7 below would run past a shorter list.
    ASSERT_GE(positions.size(), 8u);
    // The list actions read the code, the lots and the direction from the first three columns.
    EXPECT_EQ(positions[0], G("合约代码"));
    EXPECT_EQ(positions[1], G("持仓量"));
    EXPECT_EQ(positions[2], G("方向"));
    EXPECT_EQ(positions[7], G("止损盈"));
    EXPECT_EQ(TradeSkin::List("TabListArea", "OrderColNames").size(), 8u);
    EXPECT_EQ(TradeSkin::List("TabListArea", "TradeColNames").size(), 8u);
    TradeSkin::Reset();
}
