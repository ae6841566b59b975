/*
 * Exercises how TzCfg loads, looks up and saves its JSON data files, with a temporary folder as
 * the configuration root. The tables filled by LoadOtherFile are shared between TzCfg objects, so
 * a temporary object can reload what another one then reads. A test writes its files, loads them
 * and queries the tables, while the URL lookups are static and are used without a load. Stop
 * orders also go the other way: setters and deletes change the shared table and write it back to
 * disk. The last test sets a reader thread against repeated reloads.
 */
#include "TempCfgDir.h"

#include <atomic>
#include <thread>

#include "CBackCmdMenager.h"
#include "CCmdCenter.h"

namespace {
// The data tables are module-wide: each test starts from files with empty lists, then removes them.
class DataFilesTest : public TempCfgDir {
protected:
    void SetUp() override {
        TempCfgDir::SetUp();
        WriteCfg("futurestradetimes.json", "{}");
        WriteCfg("comkey.json", R"J({"comkeys": []})J");
        WriteCfg("tradematchstoporder.json", R"J({"TTradeMatchStopOrders": []})J");
        WriteCfg("warningcontract.json", R"J({"Contracts": []})J");
        WriteCfg("blackstatic.json", R"J({"BlackStaticCodes": []})J");
        TzCfg().LoadOtherFile();
        // With the folder gone, a test sees only the files it writes itself, and the tables hold
        // nothing from the test before it.
        std::filesystem::remove_all(Root() + "cfg");
    }
};
}  // namespace

TEST_F(DataFilesTest, LoadsTablesOnceEvenWhenLoadedTwice) {
    // "CL" is given twice to show that the first value is kept. The number under "GC" is not text,
    // so it reads as empty, just like the unknown code "XX".
    WriteCfg("futurestradetimes.json", R"J({"CL": "0900-1130", "GC": 5, "CL": "x"})J");
    // An index counts every array element, so the stray 3 still takes index 1 and "page?a" is
    // found at index 3, not 2. Only "first" and "second" are read; "third" adds no command.
    WriteCfg("comkey.json", R"J({"comkeys": [{"first": "page?1", "second": "page?2"}, 3,
        {"first": "", "second": "page?x"}, {"first": "page?a", "second": "", "third": "page?c"}]})J");
    WriteCfg("warningcontract.json", R"J({"Contracts": [{"name": "Au(T+D)"
}, {"x": 1}, 2, {"name": "Ag(T+D)"}]
})J");
    WriteCfg("blackstatic.json", R"J({"BlackStaticCodes": ["A.SGE", 5, "B.SGE"]})J");
    TzCfg cfg;
    std::vector<std::string> contracts{"keep"};
    // The second pass shows that a load replaces the tables: if it appended, the contracts would
    // come back as four names instead of two. GetWarningContract also replaces the caller's
    // vector, which is why "keep" is gone.
    for (int load = 0; load < 2; ++load) {
        cfg.LoadOtherFile();
        EXPECT_EQ(cfg.GetTradeTime("CL"), "0900-1130");
        EXPECT_EQ(cfg.GetTradeTime("GC"), "");
        EXPECT_EQ(cfg.GetTradeTime("XX"), "");
        ASSERT_TRUE(cfg.GetWarningContract(contracts));
        EXPECT_EQ(contracts, (std::vector<std::string>{"Au(T+D)", "Ag(T+D)"}));
        EXPECT_EQ(cfg.GetBlackStaticCodes(), (std::vector<std::string>{"A.SGE", "B.SGE"}));
    }
    struct Case {
        int index;
        std::vector<std::string> cmds;
    } cases[] = {
        {0, {"page?1", "page?2"}}, {1, {}}, {2, {}}, {3, {"page?a"}}, {4, {}}, {-1, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> cmds;
        cfg.GetComKeyInfo(EmComKey(c.index), cmds);
        EXPECT_EQ(cmds, c.cmds) << c.index;
    }
    std::vector<std::string> appended{"x"};
    cfg.GetComKeyInfo(EmComKey(3), appended);
    EXPECT_EQ(appended.size(), 2u);  // not cleared first

    // A common key recorded as a back-navigation step is replayed when going back past it.
    std::vector<std::string> sent;
    // A command is split at the question mark: "page?1" reaches the handler registered as "page"
    // with "1" as its parameter.
    CCmdCenter::getInstance()->Register("page", [&](std::string, std::string p) {
        sent.push_back(p);
        return true;
    });
    cfg.SendCmdToBackManager(EmComKey(2));  // nothing to record
    cfg.SendCmdToBackManager(EmComKey(0));
    cfg.SendCmdToBackManager(EmComKey(3));
    // Recording sends nothing by itself. Keys 0 and 3 are the two steps recorded, so going back
    // leaves key 3 and replays both commands of key 0, giving "1" and "2".
    CBackCmdMenager::getInstance()->CmdBack();
    EXPECT_EQ(sent, (std::vector<std::string>{"1", "2"}));
    // The handler holds a reference to the local vector, so it must be removed before the test
    // returns.
    CCmdCenter::getInstance()->UnRegister("page");
}

TEST_F(DataFilesTest, MissingFilesGiveEmptyAnswers) {
    TzCfg cfg;
    cfg.LoadOtherFile();
    std::vector<std::string> contracts{"keep"};
    EXPECT_FALSE(cfg.GetWarningContract(contracts));
    EXPECT_EQ(contracts, std::vector<std::string>{"keep"});
    // On failure GetUrlInfo still clears the caller's map, whereas GetWarningContract above leaves
    // its vector as it was.
    std::map<std::string, std::string> info{{"x", "y"}};
    EXPECT_FALSE(TzCfg::GetUrlInfo("about", info));
    EXPECT_TRUE(info.empty());
    int w = 5, h = 6;
    EXPECT_FALSE(TzCfg::GetUrlDefaultWidhtAndHeight(w, h));
    EXPECT_EQ(w, 5);
}

TEST_F(DataFilesTest, StopOrdersAreKeptInTheirFile) {
    // "keep" is a member the stop order table does not use; it is here to check that a save does
    // not drop it.
    WriteCfg("tradematchstoporder.json", R"J({"keep": 1, "TTradeMatchStopOrders": [
        {"UserName": "u1", "ContractID": "Au(T+D)", "TradeNo": "t1", "StopLossID": "L1",
         "StopPlusID": "P1", "strBS": "b"}]
})J");
    TzCfg cfg;
    cfg.LoadOtherFile();
    TTradeMatchStopOrder o{"u1", "Au(T+D)", "t2", "L2", "P2", "b"};
    EXPECT_TRUE(cfg.SetTradeMatchStopOrder(o));
    o.TradeNo = "t2";
    // Setting an equal order again adds a second record instead of replacing the first, and the
    // delete below depends on there being two.
    EXPECT_TRUE(cfg.SetTradeMatchStopOrder(o));
    o = {"u2", "Ag(T+D)", "t3", "L3", "P3", "s"};
    EXPECT_TRUE(cfg.SetTradeMatchStopOrder(o));

    // User, trade number and side must all match. A miss is not an error: it gives an order whose
    // fields are empty.
    EXPECT_EQ(cfg.GetTradeMatchStopOrder("u1", "t1", "b").StopLossID, "L1");
    EXPECT_EQ(cfg.GetTradeMatchStopOrder("u1", "t1", "s").StopLossID, "");
    EXPECT_EQ(cfg.GetTradeMatchStopOrder("u2", "t1", "b").UserName, "");

    EXPECT_TRUE(cfg.DelMatchStopOrder("u1", "t2"));  // only the first of two
    EXPECT_EQ(cfg.GetTradeMatchStopOrder("u1", "t2", "b").StopLossID, "L2");
    std::string saved = ReadCfg("tradematchstoporder.json");
    EXPECT_NE(saved.find("\"keep\""), std::string::npos);
    EXPECT_LT(saved.find("\"UserName\""), saved.find("\"strBS\""));

    // A new load reads what was written, once.
    TzCfg().LoadOtherFile();
    // The group delete goes by contract and side alone, so it removes t1 and the remaining t2 in
    // one call and leaves the sell order of u2.
    EXPECT_TRUE(cfg.DelGropMatchStopOrder("Au(T+D)", "b"));
    EXPECT_EQ(cfg.GetTradeMatchStopOrder("u1", "t1", "b").UserName, "");
    EXPECT_EQ(cfg.GetTradeMatchStopOrder("u1", "t2", "b").UserName, "");
    EXPECT_EQ(cfg.GetTradeMatchStopOrder("u2", "t3", "s").StopLossID, "L3");
    saved = ReadCfg("tradematchstoporder.json");
    EXPECT_EQ(saved.find("\"t1\""), std::string::npos);
    EXPECT_NE(saved.find("\"t3\""), std::string::npos);
    // The first and last positions being equal means t3 was written once; a reload that appended
    // to the table would have doubled it.
    EXPECT_EQ(saved.find("\"t3\""), saved.rfind("\"t3\""));
}

TEST_F(DataFilesTest, StopOrderWriteCreatesFileAndReportsFailure) {
    // The folder exists but the file does not, so the first save has to build the document itself,
    // with the order list as its only member.
    std::filesystem::create_directories(Root() + "cfg");
    TzCfg cfg;
    cfg.LoadOtherFile();
    TTradeMatchStopOrder o{"u", "c", "t", "l", "p", "b"};
    EXPECT_TRUE(cfg.SetTradeMatchStopOrder(o));
    rapidjson::Document doc;
    ASSERT_TRUE(TzCfg::ParseJson(CfgPath("tradematchstoporder.json"), doc));
    ASSERT_TRUE(doc["TTradeMatchStopOrders"].IsArray());
    EXPECT_EQ(doc["TTradeMatchStopOrders"].Size(), 1u);
    EXPECT_EQ(doc.MemberCount(), 1u);

    // A folder that cannot take the file: the change stays in memory, the setter says so.
    std::filesystem::remove_all(Root() + "cfg");
    EXPECT_FALSE(cfg.SetTradeMatchStopOrder(o));
    EXPECT_EQ(cfg.GetTradeMatchStopOrder("u", "t", "b").StopLossID, "l");
    cfg.DelGropMatchStopOrder("c", "b");
}

TEST_F(DataFilesTest, UrlConfig) {
    WriteCfg("urlCfg.json", R"J({"about": {"url": "http://127.0.0.1:17005/about.html",
        "testUrl": "http://127.0.0.1:17005/test/about.html"}, "help": {"url": 5},
        "defaultWidthAndHeight": {"width": "800"}})J");
    std::map<std::string, std::string> info;
    ASSERT_TRUE(TzCfg::GetUrlInfo("about", info));
    EXPECT_EQ(info.size(), 2u);
    EXPECT_EQ(info["url"], "http://127.0.0.1:17005/about.html");
    ASSERT_TRUE(TzCfg::GetUrlInfo("help", info));
    EXPECT_TRUE(info.empty());
    // The result tells that the configuration was read, not that the name was found: an unknown
    // name gives true with an empty map.
    ASSERT_TRUE(TzCfg::GetUrlInfo("nosuch", info));
    EXPECT_TRUE(info.empty());
    int w = 1, h = 2;
    // The width is text in the file and is converted to 800. The height is absent, so h keeps the
    // caller's 2.
    EXPECT_TRUE(TzCfg::GetUrlDefaultWidhtAndHeight(w, h));
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 2);
}

// A library thread reads the black list while the UI thread reloads the data files: every copy it
// gets is one whole list, never one moved or freed under it.
TEST_F(DataFilesTest, BlackListIsReadWholeWhileReloaded) {
    const std::vector<std::string> lists[] = {{"A.SGE", "B.SGE"},
                                              {"C.SGE", "D.SGE", "E.SGE", "F.SGE", "G.SGE"}};
    WriteCfg("blackstatic.json", R"J({"BlackStaticCodes": ["A.SGE", "B.SGE"]})J");
    // One list must be loaded before the reader starts, or its first read could get an empty list
    // and be counted as torn.
    TzCfg().LoadOtherFile();
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0}, torn{0};
    std::thread reader([&] {
        while (!stop) {
            std::vector<std::string> got = TzCfg().GetBlackStaticCodes();
            if (got != lists[0] && got != lists[1]) ++torn;
            ++reads;
        }
    });
    // The second condition keeps reloading past 200 rounds until the reader has finished at least
    // one read; otherwise zero torn reads could mean that nothing was read.
    for (int round = 0; round < 200 || reads == 0; ++round) {
        WriteCfg("blackstatic.json", round % 2 ? R"J({"BlackStaticCodes": ["A.SGE", "B.SGE"]})J"
                                               : R"J({"BlackStaticCodes": ["C.SGE", "D.SGE",
                                                     "E.SGE", "F.SGE", "G.SGE"]})J");
        TzCfg().LoadOtherFile();
    }
    stop = true;
    // The thread uses the locals by reference, so it must end before the count is checked and
    // before they go out of scope.
    reader.join();
    EXPECT_EQ(torn, 0);
}
