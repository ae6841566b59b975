// The parts behind TzCfg, each by its own table, and the store reached from several threads.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "TempCfgDir.h"
#include "TzCfg.h"
#include "TzCfgAccounts.h"
#include "TzCfgPaths.h"
#include "TzCfgSkin.h"
#include "TzCfgStopOrders.h"

namespace {

using TzCfgPartsTest = TempCfgDir;

// The trade numbers of the stop-order list of tradematchstoporder.json, in file order.
std::vector<std::string> SavedTradeNos(const std::string& text) {
    // Gives an empty list for text that is no JSON object or lacks the member, such as the empty
    // text ReadCfg returns for a missing file. The IsObject test must come first, because
    // RapidJSON's HasMember may only be called on an object. Past that, each element needs a text
    // TradeNo.
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    std::vector<std::string> nos;
    if (!doc.IsObject() || !doc.HasMember("TTradeMatchStopOrders")) return nos;
    for (const auto& o : doc["TTradeMatchStopOrders"].GetArray())
        nos.push_back(o["TradeNo"].GetString());
    return nos;
}

}  // namespace

// A base with or without its final slash gives the same folders, and backslashes in the base or in
// a file name come out as '/'. For example, "\opt\tz" gives "/opt/tz/cfg/skin/modules/layout/".
TEST_F(TzCfgPartsTest, PathsFollowTheBaseFolder) {
    struct Case {
        const char* base;
        std::function<std::string()> path;
        std::string expected;
    } cases[] = {
        {"/opt/tz", TzCfgPaths::CurDirectory, "/opt/tz/"},
        {"/opt/tz/", TzCfgPaths::CfgDirectory, "/opt/tz/cfg/"},
        {"\\opt\\tz", TzCfgPaths::LayoutDirectory, "/opt/tz/cfg/skin/modules/layout/"},
        {"/opt/tz", [] { return TzCfgPaths::ConfigFile("GridItem\\quotelist.json"); },
         "/opt/tz/cfg/GridItem/quotelist.json"},
        {"/opt/tz", [] { return TzCfgPaths::JsonFile("tabstyle.json"); },
         "/opt/tz/cfg/skin/style/tabstyle.json"},
    };
    // The base is set again for each row, just before the path is asked for, because the rows use
    // different bases. The fixture puts the earlier base back afterwards.
    for (const auto& c : cases) {
        TzCfgPaths::SetBaseDirectory(c.base);
        EXPECT_EQ(c.path(), c.expected) << c.base;
    }

    // A ".." counts only as a whole path component: "a/b..c/d" passes, while "a/.." is refused
    // although it never climbs above its start. Drive letters and leading slashes are refused too.
    // The last text is built with an explicit length of 5, since otherwise it would end at its NUL
    // and be just "a".
    struct Relative {
        std::string path;
        bool safe;
    } relatives[] = {
        {"img\\back.png", true}, {"a/b..c/d", true},
        {"..\\up.png", false},   {"a\\..\\..\\b", false},
        {"a/..", false},         {"D:back.png", false},
        {"\\\\host\\x", false},  {std::string("a\0/..", 5), false},
    };
    for (const auto& r : relatives)
        EXPECT_EQ(TzCfgPaths::IsSafeRelativePath(r.path), r.safe) << r.path;
}

// Each row holds one text in three forms, so the four conversions are checked against the same
// data. ASCII is the same in all of them, while the two characters of the third row take four
// bytes in GBK and six in UTF-8.
TEST(TzCfgParts, EncodingsRoundTrip) {
    struct Case {
        std::wstring wide;
        std::string gbk;
        std::string utf8;
    } cases[] = {
        {L"", "", ""},
        {L"Au(T+D).SGE", "Au(T+D).SGE", "Au(T+D).SGE"},
        {L"黄金", "\xBB\xC6\xBD\xF0", "\xE9\xBB\x84\xE9\x87\x91"},
        {L"上海 T+D", "\xC9\xCF\xBA\xA3 T+D", "\xE4\xB8\x8A\xE6\xB5\xB7 T+D"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TzCfg::GBKtoUNICODE(c.gbk), c.wide) << c.utf8;
        EXPECT_EQ(TzCfg::UNICODEtoGBK(c.wide), c.gbk) << c.utf8;
        EXPECT_EQ(TzCfg::UTF8toUNICODE(c.utf8), c.wide) << c.utf8;
        EXPECT_EQ(TzCfg::UNICODEtoUTF8(c.wide), c.utf8) << c.utf8;
        // A NUL ends the text in every direction.
        EXPECT_EQ(TzCfg::GBKtoUNICODE(c.gbk + std::string(1, '\0') + "x"), c.wide) << c.utf8;
        EXPECT_EQ(TzCfg::UNICODEtoUTF8(c.wide + std::wstring(1, L'\0') + L"x"), c.utf8) << c.utf8;
    }
}

// Stores three account records one after another in a file that already has a TCP section, then
// checks the raw file and what a fresh load gives back. Each row pairs a setter with a getter for
// the same secret, so a new section needs both.
TEST_F(TzCfgPartsTest, EachAccountSectionKeepsTheOthersAndReadsBack) {
    WriteCfg("config.json", R"({"TCP": {"ip": "1.2.3.4", "port": 17001}})");
    struct Case {
        const char* section;
        const char* secret;
        std::function<bool()> set;
        std::function<std::string()> readBack;  // the secret, as a getter answers it
    } cases[] = {
        {"userinfo", "tok-user",
         [] {
             TUserInfo u;
             u.vrsusername = "trader";
             u.token = "tok-user";
             return TzCfgAccounts::SetUserInfo(u);
         },
         [] {
             TUserInfo u;
             TzCfgAccounts::GetUserInfo(u);
             return u.token;
         }},
        {"TradeUserInfo", "acct-778",
         [] {
             TradeUserInfo t;
             t.UserId = "u1";
             t.Account = "acct-778";
             t.HistoryNameList = {"u0", "u1"};
             return TzCfgAccounts::SetTradeUserInfo(t);
         },
         [] { return TzCfgAccounts::GetTradeUserInfo().Account; }},
        {"proxy", "proxy-pw",
         [] {
             TProxyInfo p;
             p.bproxy = true;
             p.port = 1080;
             p.testpwd = "proxy-pw";
             return TzCfgAccounts::SetProxyInfo(p);
         },
         [] { return TzCfgAccounts::GetProxyInfo().testpwd; }},
    };
    // All the setters run before the file is looked at, so each later write has to carry over the
    // sections of the earlier ones. New sections go to the end, so the order of this table is also
    // the member order expected below; moving a row means changing that list.
    for (const auto& c : cases) ASSERT_TRUE(c.set()) << c.section;

    std::string text = ReadCfg("config.json");
    rapidjson::Document doc = ParseText(text);
    EXPECT_EQ(MemberNames(doc),
              (std::vector<std::string>{"TCP", "userinfo", "TradeUserInfo", "proxy"}));
    // Without this reset the getters could answer from what the setters left in memory, and the
    // test would not show that the file can be read back.
    TzCoreTestAccess::ResetStores();
    ASSERT_TRUE(TzCfg().LoadConfigFile("config.json"));
    EXPECT_EQ(TzCfg().GetTcpPort(), 17001);
    for (const auto& c : cases) {
        // The secret must be absent from the whole text and yet come back from the getter, so the
        // file has to hold a form that can be turned back, not a one-way digest.
        EXPECT_EQ(text.find(c.secret), std::string::npos) << c.section << ": not in the clear";
        EXPECT_EQ(c.readBack(), c.secret) << c.section;
    }
    EXPECT_EQ(TzCfgAccounts::GetTradeUserInfo().HistoryNameList,
              (std::vector<std::string>{"u0", "u1"}));
}

TEST_F(TzCfgPartsTest, SkinListsAnswerByIndexAndNothingOutOfRange) {
    WriteCfg("layout.json", R"J({
        "button": {"style": [{"w": 60}, {"w": 80}]},
        "inputbox": {"style": [{"w": 120}]},
        "fontstyles": {"fontstyle": [{"Height": -12}, {"Height": -14}]}})J");
    // The test passes only the layout's name to the loader; the image, tab and edit files are
    // found under names the library itself knows, so they must be called exactly this.
    WriteCfg("img0.json", R"J({"imgs": {"icons": {"icon": [{"normal": "i0.png"}]}}})J");
    WriteCfg("skin/style/tabstyle.json",
             R"J({"Tabstyles": {"style": [{"backgroundclr": "0x000011"}]}})J");
    // The empty first element still takes index 0, which is why the colour is expected at index 1.
    WriteCfg("skin/style/editstyle.json",
             R"J({"editstyles": {"editstyle": [{}, {"fatherback": "0x000022"}]}})J");
    ASSERT_TRUE(TzCfgSkin::LoadLayout("layout.json"));
    TzCfgSkin::LoadSkinFiles();

    // Each lambda reduces a different record type to one number so that a single table can hold
    // them all. For icons it is the length of the file name: "i0.png" has 6 characters, and a
    // default icon has an empty name of length 0.
    struct Case {
        const char* list;
        int index;
        std::function<long(int)> value;
        long expected;
    } cases[] = {
        {"button", 1, [](int i) { return long(TzCfgSkin::ButtonSize(i).width); }, 80},
        {"button", 2, [](int i) { return long(TzCfgSkin::ButtonSize(i).width); }, 0},
        {"button", -1, [](int i) { return long(TzCfgSkin::ButtonSize(i).width); }, 0},
        {"inputbox", 0, [](int i) { return long(TzCfgSkin::InputBoxSize(i).width); }, 120},
        {"inputbox", 1, [](int i) { return long(TzCfgSkin::InputBoxSize(i).width); }, 0},
        {"font", 1, [](int i) { return long(TzCfgSkin::FontStyle(i).lfHeight); }, -14},
        {"font", -1, [](int i) { return long(TzCfgSkin::FontStyle(i).lfHeight); }, 0},
        {"icon", 0, [](int i) { return long(TzCfgSkin::NewImageIcon(i).normal.size()); }, 6},
        {"icon", 1, [](int i) { return long(TzCfgSkin::NewImageIcon(i).normal.size()); }, 0},
        {"tab", 0, [](int i) { return long(TzCfgSkin::TabStyle(i).backgroundclr.blue); }, 0x11},
        {"tab", 1, [](int i) { return long(TzCfgSkin::TabStyle(i).backgroundclr.blue); }, 0},
        {"edit", 1, [](int i) { return long(TzCfgSkin::EditStyle(i).fatherback.blue); }, 0x22},
        {"edit", 2, [](int i) { return long(TzCfgSkin::EditStyle(i).fatherback.blue); }, 0},
    };
    // An index below zero or past the end must give a default record, seen here as 0, and not
    // fail.
    for (const auto& c : cases)
        EXPECT_EQ(c.value(c.index), c.expected) << c.list << "[" << c.index << "]";
}

TEST_F(TzCfgPartsTest, StopOrderChangesReachTheFileInOrder) {
    // Fills the record by position, so the arguments must follow the member order of
    // TTradeMatchStopOrder. The two order ids are built from the trade number: "t2" gives "L-t2"
    // and "P-t2", which lets the lookup at the end tell which record it got.
    auto order = [](const char* user, const char* contract, const char* no, const char* bs) {
        return TTradeMatchStopOrder{
            user, contract, no, "L-" + std::string(no), "P-" + std::string(no), bs};
    };
    // The rows build on each other: they share one store and one file, and each expected list is
    // the state after all the rows before it. Add does not look for duplicates, so t1 is there
    // twice until RemoveTrade takes one away. RemoveContractSide("Au", "b") then drops t1 and t3
    // together and leaves t2. Inserting or moving a row changes the lists that follow.
    struct Case {
        const char* name;
        std::function<bool()> change;
        std::vector<std::string> saved;  // the trade numbers in the file afterwards
    } cases[] = {
        {"add to no file",
         [&] { return TzCfgStopOrders::Add(order("u1", "Au", "t1", "b")); },
         {"t1"}},
        {"add the same trade",
         [&] { return TzCfgStopOrders::Add(order("u1", "Au", "t1", "b")); },
         {"t1", "t1"}},
        {"add another contract",
         [&] { return TzCfgStopOrders::Add(order("u2", "Ag", "t2", "s")); },
         {"t1", "t1", "t2"}},
        {"add a third of the same side",
         [&] { return TzCfgStopOrders::Add(order("u3", "Au", "t3", "b")); },
         {"t1", "t1", "t2", "t3"}},
        {"remove only the first of a trade",
         [] { return TzCfgStopOrders::RemoveTrade("u1", "t1"); },
         {"t1", "t2", "t3"}},
        {"remove an unknown trade: the file is still written",
         [] { return TzCfgStopOrders::RemoveTrade("u9", "t1"); },
         {"t1", "t2", "t3"}},
        {"remove every one of a contract and side, next to each other too",
         [] { return TzCfgStopOrders::RemoveContractSide("Au", "b"); },
         {"t2"}},
        {"the side must match",
         [] { return TzCfgStopOrders::RemoveContractSide("Ag", "b"); },
         {"t2"}},
    };
    // The file is read after every change, so a change that stayed in memory until some later save
    // would fail here.
    for (const auto& c : cases) {
        ASSERT_TRUE(c.change()) << c.name;
        EXPECT_EQ(SavedTradeNos(ReadCfg("tradematchstoporder.json")), c.saved) << c.name;
    }
    // A fresh load reads back what was written.
    TzCoreTestAccess::ResetStores();
    TzCfgStopOrders::Load();
    // Find needs the user, the trade number and the side to match. With the other side it gives an
    // empty record and not the nearest one.
    EXPECT_EQ(TzCfgStopOrders::Find("u2", "t2", "s").StopPlusID, "P-t2");
    EXPECT_EQ(TzCfgStopOrders::Find("u2", "t2", "b").StopPlusID, "");
}

// Writers on some threads, readers on others, all at once: every record is read whole, no change
// of one section loses another's, and the file ends with each writer's last values.
TEST_F(TzCfgPartsTest, StoreIsReadAndWrittenFromSeveralThreads) {
    // No thread changes the ZMQ section, so its address must read the same in every pass and its
    // port must still be in the file at the end.
    WriteCfg("config.json", R"({"ZMQ": {"ip": "10.1.1.1", "port": 17002}})");
    WriteCfg("layout.json", R"({"fontstyles": {"fontstyle": [{"Height": -12}]}})");
    WriteCfg("skin/style/colorstyle.json", R"({"bg1": "0x102030"})");
    WriteCfg("blackstatic.json", R"({"BlackStaticCodes": ["A.SGE", "B.SGE"]})");
    // These loads have to finish before any thread starts. The readers expect the address, colour,
    // font and code list from their first pass on, and would count defaults as torn reads.
    TzCfg().LoadConfigFile("config.json");
    TzCfg().LoadLayOutFile("layout.json");
    TzCfg().LoadOtherFile();

    constexpr int kRounds = 20;
    // Must equal the number of writer threads started below. With a larger count the readers would
    // never stop; with a smaller one they could stop while writers are still at work.
    std::atomic<int> writersLeft{4};
    std::atomic<int> tornReads{0};
    auto writer = [&](std::function<void(int)> write) {
        // The function is captured by value because the parameter is gone once this helper
        // returns, while its thread runs on. The counter can be captured by reference since every
        // thread is joined before the test ends.
        return std::thread([&writersLeft, write] {
            for (int i = 0; i < kRounds; ++i) write(i);
            --writersLeft;
        });
    };
    std::vector<std::thread> threads;
    // The two fields are tied together: round 7 stores "7" and "n7". A reader that sees "n7"
    // beside another id has caught a half-written record.
    threads.push_back(writer([](int i) {
        TUserInfo u;
        u.id = std::to_string(i);
        u.nickName = "n" + u.id;
        TzCfg().SetUserInfo(u);
    }));
    threads.push_back(writer([](int i) {
        TradeUserInfo t;
        t.UserId = std::to_string(i);
        t.UserName = "u" + t.UserId;
        TzCfg().SetTradeUserInfo(t);
    }));
    // Both flags get the same value, true in odd rounds, so a reader finding them different has
    // seen a torn record. The last round is 19, which leaves both true.
    threads.push_back(writer([](int i) {
        TDealInfo d;
        d.ShowMonInfo = d.StopLoss = i % 2 == 1;
        TzCfg().SetDealInfo(d);
    }));
    // Loads the same files over and over while the others read. The font, colour and two codes
    // must never be seen missing or doubled in the middle of a reload.
    threads.push_back(writer([](int) {
        TzCfg cfg;
        cfg.LoadLayOutFile("layout.json");
        cfg.LoadOtherFile();
    }));
    for (int r = 0; r < 3; ++r) {
        threads.emplace_back([&] {
            TzCfg cfg;
            // Checking comes before the test of the counter, so each reader makes at least one
            // pass even if the writers are done before it starts.
            do {
                TUserInfo u;
                cfg.GetUserInfo(u);
                TradeUserInfo t;
                cfg.GetTradeUserInfo(t);
                TDealInfo d;
                cfg.GetDealInfo(d);
                // An empty name is accepted because a reader may come before the first write, when
                // the store still holds its default record.
                bool whole = (u.nickName.empty() || u.nickName == "n" + u.id) &&
                             (t.UserName.empty() || t.UserName == "u" + t.UserId) &&
                             d.ShowMonInfo == d.StopLoss && cfg.GetZmqIP() == "10.1.1.1" &&
                             cfg.GetColor("bg1") == RGB(0x10, 0x20, 0x30) &&
                             cfg.GetFontStyle(EmFontStyle(0)).lfHeight == -12 &&
                             cfg.GetBlackStaticCodes().size() == 2;
                if (!whole) ++tornReads;
            } while (writersLeft.load() > 0);
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(tornReads.load(), 0);

    // All threads are joined by now, so nothing can refill the store. What follows comes from the
    // file alone, and must be the values of round 19: "n19", "u19" and both flags true.
    TzCoreTestAccess::ResetStores();
    TzCfg cfg;
    ASSERT_TRUE(cfg.LoadConfigFile("config.json"));
    TUserInfo u;
    cfg.GetUserInfo(u);
    EXPECT_EQ(u.nickName, "n" + std::to_string(kRounds - 1));
    TradeUserInfo t;
    cfg.GetTradeUserInfo(t);
    EXPECT_EQ(t.UserName, "u" + std::to_string(kRounds - 1));
    TDealInfo d;
    cfg.GetDealInfo(d);
    EXPECT_TRUE(d.ShowMonInfo && d.StopLoss);
    EXPECT_EQ(cfg.GetZmqPort(), 17002);
}
