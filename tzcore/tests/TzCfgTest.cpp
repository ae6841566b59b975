/*
 * Exercises TzCfg as the reader and writer of cfg/config.json, then its static helpers for paths,
 * texts, colours and instrument patterns. The file tests run in a temporary program folder: they
 * write a JSON text, load it through a TzCfg object and compare the getters, or call a setter and
 * parse the file it leaves. The loaded values live in a store outside the TzCfg object, which the
 * fixture empties around each test. The helper tests use no such folder, and the one for folders
 * changes the global base directory and sets it back itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include <rapidjson/document.h>

#include "TempCfgDir.h"
#include "TzCfg.h"

namespace {

using TzCfgTest = TempCfgDir;

// Mixes good sections with ones of the wrong shape: a text where an object belongs, a section
// without its port, 1 in place of true, a bare 7 among the markets, and a path that leaves the cfg
// folder. The J in the delimiter is needed because the text contains a closing bracket followed by
// a quote, as in "Au(T+D)", which would end a plain raw string.
const char kConfig[] = R"J({
    "ZMQ": "not an object",
    "BL": {"ip": "10.0.0.1", "port": 17000},
    "TCP": {"ip": "10.0.0.2", "port": 17001},
    "Trade": {"ip": "10.0.0.3"},
    "TradeCfg": {"ip": "10.0.0.4", "port": 17004, "delay": 3000},
    "KeyUrl": "http://127.0.0.1:17005/key",
    "DealInfo": {"ShowMonInfo": true, "IsOrder": 1, "StopLoss": true},
    "markets": {"market": [
        {"id": "SGE", "name": "上海黄金交易所", "bShow": true, "bNeedReq": true, "bNeedTick": false},
        {"id": "SHFE", "name": "上期所", "bShow": 1},
        7
    ]},
    "TradePriceInfos": {"TradePriceInfo": [
        {"ContractCode": "Au(T+D)", "MaxPrice": 400, "MinPrice": -1.5}
    ]},
    "ShortKey": {"cfgpath": "comkey.json", "type": 2},
    "ThridLogin": {"cfgpath": "../../etc/passwd"},
    "debug": {"outputtick": true},
    "unknown": [1, 2]
})J";

}  // namespace

TEST_F(TzCfgTest, DefaultsWithoutConfigFile) {
    TzCfg cfg;
    // A failed load is no obstacle to the getters, which go on to answer built-in defaults.
    EXPECT_FALSE(cfg.LoadConfigFile("config.json"));
    EXPECT_EQ(cfg.GetZmqIP(), "127.0.0.1");
    EXPECT_EQ(cfg.GetZmqPort(), 0);
    EXPECT_EQ(cfg.GetTradeDelay(), 5000);
    EXPECT_EQ(cfg.GetTradeCfgDelay(), 5000);
    EXPECT_EQ(cfg.GetKeyUrl(), "");
    ShortKeyInfo sk;
    EXPECT_TRUE(cfg.GetShortKeyInfo(sk));
    EXPECT_EQ(sk.cfgpath, "");
    EXPECT_EQ(sk.type, 1);
    // The list starts with one element so that a getter clearing it before answering false would
    // be noticed.
    std::vector<TMarketsInfo> markets(1);
    EXPECT_FALSE(cfg.GetAllMarkets(markets));
    EXPECT_FALSE(cfg.GetShowMarkets(markets));
    EXPECT_EQ(markets.size(), 1u) << "the caller's list is left alone";
    std::vector<TTradePriceInfo> prices;
    EXPECT_FALSE(cfg.GetTradPriceInfo(prices));

    // Fields are set to something other than their default first, here and for the history list
    // below, to show that the getter overwrites the whole record. Record getters answer true even
    // when nothing was loaded, while the list getters above answer false when they have nothing.
    TUserInfo u;
    u.remember = false;
    EXPECT_TRUE(cfg.GetUserInfo(u));
    EXPECT_EQ(u.vrsusername, "");
    EXPECT_EQ(u.userIcon, "img\\custom_user.jpg");
    EXPECT_TRUE(u.remember);
    EXPECT_TRUE(u.isTourist);
    TradeUserInfo t;
    t.HistoryNameList = {"x"};
    EXPECT_TRUE(cfg.GetTradeUserInfo(t));
    EXPECT_TRUE(t.IsRemember);
    EXPECT_TRUE(t.HistoryNameList.empty());
    TProxyInfo p;
    EXPECT_TRUE(cfg.GetProxyInfo(p));
    EXPECT_FALSE(p.bproxy);
    EXPECT_EQ(p.protocol, 0);
    EXPECT_EQ(p.ip, "127.0.0.1");
    EXPECT_EQ(p.port, 0);
}

TEST_F(TzCfgTest, LoadsSectionsByTheReadingRules) {
    // A leading byte-order mark is accepted.
    WriteCfg("config.json", std::string("\xEF\xBB\xBF") + kConfig);
    TzCfg cfg;
    ASSERT_TRUE(cfg.LoadConfigFile("config.json"));
    EXPECT_EQ(cfg.GetZmqIP(), "127.0.0.1") << "a section that is no object is skipped";
    EXPECT_EQ(cfg.GetBLIP(), "10.0.0.1");
    EXPECT_EQ(cfg.GetBLPort(), 17000);
    EXPECT_EQ(cfg.GetTcpIP(), "10.0.0.2");
    EXPECT_EQ(cfg.GetTcpPort(), 17001);
    EXPECT_EQ(cfg.GetTradeIP(), "10.0.0.3");
    // The Trade section gives only an address, so its port and delay fall back one by one to 0 and
    // 5000; the values that are present still count.
    EXPECT_EQ(cfg.GetTradePort(), 0);
    EXPECT_EQ(cfg.GetTradeDelay(), 5000);
    EXPECT_EQ(cfg.GetTradeCfgIP(), "10.0.0.4");
    EXPECT_EQ(cfg.GetTradeCfgPort(), 17004);
    EXPECT_EQ(cfg.GetTradeCfgDelay(), 3000);
    EXPECT_EQ(cfg.GetKeyUrl(), "http://127.0.0.1:17005/key");

    TDealInfo deal;
    cfg.GetDealInfo(deal);
    EXPECT_TRUE(deal.ShowMonInfo);
    EXPECT_FALSE(deal.IsOrder) << "only the literal true is true";
    EXPECT_TRUE(deal.StopLoss);

    // Of the three markets only SGE is shown: SHFE has 1 where true is needed, and the market made
    // from the bare 7 keeps the default, which is not shown.
    std::vector<TMarketsInfo> all, shown;
    ASSERT_TRUE(cfg.GetAllMarkets(all));
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].id, "SGE");
    EXPECT_EQ(all[0].name, "上海黄金交易所");
    EXPECT_TRUE(all[0].bNeedReq);
    EXPECT_FALSE(all[1].bShow);
    EXPECT_EQ(all[2].id, "") << "an element that is no object adds a default market";
    ASSERT_TRUE(cfg.GetShowMarkets(shown));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].id, "SGE");

    std::vector<TTradePriceInfo> prices;
    ASSERT_TRUE(cfg.GetTradPriceInfo(prices));
    ASSERT_EQ(prices.size(), 1u);
    // Whole numbers such as 400 are accepted for a price as well as fractions.
    EXPECT_DOUBLE_EQ(prices[0].MaxPrice, 400.0);
    EXPECT_DOUBLE_EQ(prices[0].MinPrice, -1.5);

    ShortKeyInfo sk;
    cfg.GetShortKeyInfo(sk);
    EXPECT_EQ(sk.cfgpath, "comkey.json");
    EXPECT_EQ(sk.type, 2);
    ThridLoginInfo tl;
    cfg.GetThridLoginCfgPath(tl);
    EXPECT_EQ(tl.cfgpath, "") << "a path leaving the cfg folder is refused";
    TDbgInfo dbg;
    cfg.GetDbgInfo(dbg);
    EXPECT_TRUE(dbg.outputtick);

    // Loading again does not repeat the lists.
    ASSERT_TRUE(cfg.LoadConfigFile("config.json"));
    // The vectors still hold the earlier answer, so three markets and one price also show that the
    // getters replace the list they are given and do not append to it.
    cfg.GetAllMarkets(all);
    EXPECT_EQ(all.size(), 3u);
    cfg.GetTradPriceInfo(prices);
    EXPECT_EQ(prices.size(), 1u);
}

TEST_F(TzCfgTest, BadFilesLeaveTheDefaults) {
    // Covers broken syntax, a root that is no object, an empty file, and a second value after a
    // complete one. The answer of the load is not compared, only that the getters still give
    // defaults.
    for (const char* text : {"{ not json", "[1, 2]", "", "{} {}"}) {
        WriteCfg("config.json", text);
        TzCfg cfg;
        cfg.LoadConfigFile("config.json");
        EXPECT_EQ(cfg.GetBLIP(), "127.0.0.1") << text;
        EXPECT_EQ(cfg.GetKeyUrl(), "") << text;
    }
    // An empty list makes a valid file, so the load succeeds, yet the getter answers false just as
    // it does when the section is absent.
    WriteCfg("config.json", R"({"markets": {"market": []}})");
    TzCfg cfg;
    ASSERT_TRUE(cfg.LoadConfigFile("config.json"));
    std::vector<TMarketsInfo> m;
    EXPECT_FALSE(cfg.GetAllMarkets(m));
}

// The section is replaced as a whole but stays in its place: "Old" disappears, the six known flags
// are written in a fixed order, and A and B remain on either side.
TEST_F(TzCfgTest, SetDealInfoRewritesOnlyItsSection) {
    WriteCfg("config.json",
             R"({"A": 1, "DealInfo": {"Old": true, "IsOrder": false}, "B": {"x": "y"}})");
    TDealInfo d;
    d.IsOrder = true;
    d.StopLoss = true;
    // Nothing is loaded before the setter is called, so it has to read the file itself to keep the
    // other sections.
    TzCfg cfg;
    ASSERT_TRUE(cfg.SetDealInfo(d));
    rapidjson::Document doc = ParseText(ReadCfg("config.json"));
    ASSERT_TRUE(doc.IsObject());
    EXPECT_EQ(MemberNames(doc), (std::vector<std::string>{"A", "DealInfo", "B"}));
    EXPECT_EQ(MemberNames(doc["DealInfo"]),
              (std::vector<std::string>{"ShowMonInfo", "IsOrder", "QukUnWind", "CancelOrder",
                                        "AllCancelOrder", "StopLoss"}));
    EXPECT_TRUE(doc["DealInfo"]["IsOrder"].IsTrue());
    EXPECT_STREQ(doc["B"]["x"].GetString(), "y");
    // Indented by four spaces, no temporary file left behind, owner-only.
    EXPECT_NE(ReadCfg("config.json").find("\n    \"A\": 1"), std::string::npos);
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(Root() + "cfg")) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1);
    struct stat st;
    ASSERT_EQ(stat(CfgPath("config.json").c_str(), &st), 0);
    // The mask leaves only the permission bits. The setter narrows the file to its owner, whatever
    // mode it was created with by the test.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(TzCfgTest, SettersCreateTheFileWithTheirSection) {
    TzCfg cfg;
    ASSERT_TRUE(cfg.SetDealInfo(TDealInfo()));
    rapidjson::Document doc = ParseText(ReadCfg("config.json"));
    EXPECT_EQ(MemberNames(doc), std::vector<std::string>{"DealInfo"});

    // With the file gone, the next setter has to create it again, this time for a section that
    // holds a list.
    std::filesystem::remove(CfgPath("config.json"));
    // Filled by position: contract code, highest price, lowest price.
    TTradePriceInfo p{"Au(T+D)", 420.5, 380};
    ASSERT_TRUE(cfg.SetTradPriceInfo(p));
    ASSERT_TRUE(cfg.SetTradPriceInfo(p));
    doc = ParseText(ReadCfg("config.json"));
    ASSERT_TRUE(doc.HasMember("TradePriceInfos"));
    const auto& arr = doc["TradePriceInfos"]["TradePriceInfo"];
    // The same contract is stored twice, so the setter does not look for an earlier entry with
    // that code. A caller that wants to change a price gets a second entry.
    ASSERT_EQ(arr.Size(), 2u) << "the setter appends";
    EXPECT_EQ(MemberNames(arr[0]),
              (std::vector<std::string>{"ContractCode", "MaxPrice", "MinPrice"}));
    EXPECT_DOUBLE_EQ(arr[1]["MaxPrice"].GetDouble(), 420.5);
}

TEST_F(TzCfgTest, TradePriceInfosKeepsItsOtherMembers) {
    // The member that should be the list is a number here. The setter must put an array in its
    // place and leave "note" beside it alone.
    WriteCfg("config.json", R"({"TradePriceInfos": {"note": "keep", "TradePriceInfo": 5}})");
    TzCfg cfg;
    ASSERT_TRUE(cfg.SetTradPriceInfo(TTradePriceInfo{"Ag(T+D)", 6000, 5000}));
    rapidjson::Document doc = ParseText(ReadCfg("config.json"));
    EXPECT_STREQ(doc["TradePriceInfos"]["note"].GetString(), "keep");
    ASSERT_TRUE(doc["TradePriceInfos"]["TradePriceInfo"].IsArray());
}

TEST_F(TzCfgTest, SetterThatCannotWriteSaysSo) {
    // No cfg folder to write into.
    std::filesystem::remove_all(Root() + "cfg");
    TzCfg cfg;
    TDealInfo d;
    d.CancelOrder = true;
    // False here means only that the file was not written. The store is changed all the same, so a
    // caller must not take false to mean that the old values still hold.
    EXPECT_FALSE(cfg.SetDealInfo(d));
    TDealInfo back;
    cfg.GetDealInfo(back);
    EXPECT_TRUE(back.CancelOrder) << "the store holds the new value";

    // An existing file that cannot be read is not replaced.
    std::filesystem::create_directories(CfgPath("config.json"));
    // A directory in the file's place cannot be read as a file, even by root, whom permission bits
    // would not stop. The setter must then give up, because writing without having read would lose
    // the other sections.
    EXPECT_FALSE(cfg.SetDealInfo(d));
    EXPECT_TRUE(std::filesystem::is_directory(CfgPath("config.json")));
}

TEST_F(TzCfgTest, PutJsonKeepsPermissionsOfOtherFiles) {
    WriteCfg("other.json", "{}");
    // The mode is set to one that differs from the owner-only mode of config.json, so the check
    // below can tell keeping a file's mode from forcing one on it.
    chmod(CfgPath("other.json").c_str(), 0640);
    rapidjson::Document doc = ParseText(R"({"a":[1,2]})");
    // With false as the last argument the text comes out compact, without spaces or line breaks,
    // unlike the indented config.json.
    ASSERT_TRUE(TzCfg::PutJson(CfgPath("other.json"), doc, false));
    EXPECT_EQ(ReadCfg("other.json"), R"({"a":[1,2]})");
    struct stat st;
    ASSERT_EQ(stat(CfgPath("other.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    rapidjson::Document in;
    EXPECT_FALSE(TzCfg::ParseJson(CfgPath("missing.json"), in));
    WriteCfg("bad.json", "{,}");
    EXPECT_FALSE(TzCfg::ParseJson(CfgPath("bad.json"), in));
    // The document was handed to both failed calls and is still null, so a caller finds no
    // half-parsed content in it.
    EXPECT_TRUE(in.IsNull());
}

// The split is at the last dot, so "a.b.SHFE" gives "a.b" and "SHFE". Without a dot both outputs
// keep what the caller had in them, which means they should be set before the call.
TEST(TzCfgStatic, SplitObj) {
    std::string code = "keep", exch = "keep";
    TzCfg::SplitObj("Au(T+D).SGE", code, exch);
    EXPECT_EQ(code, "Au(T+D)");
    EXPECT_EQ(exch, "SGE");
    TzCfg::SplitObj("a.b.SHFE", code, exch);
    EXPECT_EQ(code, "a.b");
    EXPECT_EQ(exch, "SHFE");
    code = exch = "keep";
    TzCfg::SplitObj("nodot", code, exch);
    EXPECT_EQ(code, "keep");
    EXPECT_EQ(exch, "keep");
}

// Code and exchange are compared separately, without regard to case, and both must fit. A star
// needs at least one character to stand for: "Au*" fits "Au(T+D)", but "Au(T+D)*" does not. Text
// after a star must match the end of the part, so "A*D)" fits and "A*X)" fails. "A**" fits "Ax*"
// but not "Au", where a single character is left for two stars.
TEST(TzCfgStatic, CmpObj) {
    struct Case {
        const char* id;
        const char* pattern;
        bool match;
    } cases[] = {
        {"Au(T+D).SGE", "*.SGE", true},
        {"Au(T+D).SGE", "Au*.*", true},
        {"Au(T+D).SGE", "au(t+d).sge", true},
        {"Au(T+D).SGE", "Au(T+D).*", true},
        {"Au(T+D).SGE", "Au(T+D).SHFE", false},
        {"Au(T+D).SGE", "Au(T+D)*.SGE", false},
        {"Au(T+D).SGE", "A*D).SGE", true},
        {"Au(T+D).SGE", "A*X).SGE", false},
        {"Au(T+D).SGE", "*", false},  // no '.': empty code, empty exchange
        {"Au(T+D).SGE", "*.*", true},
        {"Au.SGE", "A**.SGE", false},
        {"Ax*.SGE", "A**.SGE", true},
        {".SGE", ".SGE", true},
        {"x.SGE", ".SGE", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TzCfg::CmpObj(c.id, c.pattern), c.match) << c.id << " ~ " << c.pattern;
}

// The prefix is required, in either case, and leading blanks are skipped. The lowest byte is blue,
// so "0xFF" is pure blue, and a fourth byte on top is dropped: "0XFF102030" gives 10, 20, 30 in
// hex. Reading stops at the first character that is no hex digit, so "0x12zz" is 0x12 and lands in
// blue.
TEST(TzCfgStatic, ParseHexColor) {
    struct Case {
        const char* text;
        int r, g, b;
    } cases[] = {
        {"0xFF", 0, 0, 255},
        {"0x1A2B3C", 0x1A, 0x2B, 0x3C},
        {"0XFF102030", 0x10, 0x20, 0x30},
        {"FF0000", 0, 0, 0},
        {"", 0, 0, 0},
        {" 0x00ff00", 0, 255, 0},
        {"0x12zz", 0, 0, 0x12},
    };
    for (const auto& c : cases) {
        TRgbColor col = ParseHexColor(c.text);
        EXPECT_EQ(col.red, c.r) << c.text;
        EXPECT_EQ(col.green, c.g) << c.text;
        EXPECT_EQ(col.blue, c.b) << c.text;
    }
}

TEST(TzCfgStatic, ToValueAndConversions) {
    // Values made with this document's allocator may be used only while the document lives.
    rapidjson::Document d;
    rapidjson::Value v = TzCfg::ToValue(12, d.GetAllocator());
    ASSERT_TRUE(v.IsString());
    EXPECT_STREQ(v.GetString(), "12");
    EXPECT_STREQ(TzCfg::ToValue(-7, d.GetAllocator()).GetString(), "-7");
    // The text has five characters with a NUL in the middle, and only the two before it are kept.
    EXPECT_EQ(TzCfg::ToValue(std::string("ab\0cd", 5), d.GetAllocator()).GetStringLength(), 2u);

    EXPECT_EQ(TzCfg::GBKtoUNICODE(""), L"");
    EXPECT_EQ(TzCfg::UNICODEtoGBK(L""), "");
    EXPECT_EQ(TzCfg::UNICODEtoGBK(L"中文"), "\xD6\xD0\xCE\xC4")
        << "no terminator inside the string";
    EXPECT_EQ(TzCfg::GBKtoUNICODE("\xD6\xD0\xCE\xC4"), L"中文");
    EXPECT_EQ(TzCfg::UNICODEtoUTF8(L"黄金"), "\xE9\xBB\x84\xE9\x87\x91");
    EXPECT_EQ(TzCfg::UTF8toUNICODE("\xE9\xBB\x84\xE9\x87\x91"), L"黄金");
    EXPECT_EQ(TzCfg::UTF8toUNICODE(std::string("a\0b", 3)), L"a");
}

// Runs without the fixture, so the base must be the default one, the folder of the running
// program. Tests that point it elsewhere have to put it back, or this one fails.
TEST(TzCfgStatic, Folders) {
    TzCfg cfg;
    std::string cur = cfg.GetCurDirectory();
    ASSERT_FALSE(cur.empty());
    EXPECT_EQ(cur.back(), '/');
    char exe[4096] = {0};
    // readlink adds no terminating NUL. The zeroed buffer and the size reduced by one make sure
    // there is one.
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    EXPECT_EQ(cur, std::filesystem::path(exe).parent_path().string() + "/");
    EXPECT_EQ(cfg.GetCfgDirectory(), cur + "cfg/");
    EXPECT_EQ(cfg.GetLayoutDirectory(), cur + "cfg/skin/modules/layout/");
    EXPECT_EQ(cfg.GetConfigFile("config.json"), cur + "cfg/config.json");
    EXPECT_EQ(cfg.GetJsonFile("style.json"), cur + "cfg/skin/style/style.json");

    TzCfg::SetBaseDirectory("/tmp/app");
    EXPECT_EQ(cfg.GetCfgDirectory(), "/tmp/app/cfg/");
    // An empty base brings back the program's own folder, and it also undoes the change for tests
    // that run later.
    TzCfg::SetBaseDirectory("");
    EXPECT_EQ(cfg.GetCurDirectory(), cur);

    // "..a.json" passes because its dots belong to a file name, while ".." as a component is
    // refused with either kind of slash. An empty path is refused as well.
    for (const char* ok : {"comkey.json", "sub\\a.json", "a/b/c.json", "..a.json"})
        EXPECT_TRUE(TzCfg::IsSafeRelativePath(ok)) << ok;
    for (const char* bad : {"", "/etc/passwd", "\\x", "..", "a/../../b", "..\\x", "C:\\x"})
        EXPECT_FALSE(TzCfg::IsSafeRelativePath(bad)) << bad;
}
