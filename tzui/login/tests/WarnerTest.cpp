/*
 * Checks how CWarner turns login state, guest state and stored warnings into window openings and
 * data requests. The fixture hands it one FakeNeighbours object as both data store and window
 * opener, plus a fake configuration source. Edits, data requests and the list and setting windows
 * go into a single call list, so a test can compare their order across both interfaces. CWarner is
 * one shared instance, so the fakes have to be attached before each fixture test and detached
 * after it. The text of a reminder is also checked directly, without the fixture.
 */
#include <gtest/gtest.h>

#include <map>

#include <tzbase/CodePage.h>

#include "CWarner.h"
#include "FakeConfigSource.h"
#include "msgid.pb.h"

namespace {

// Records what CWarner asks of the store and the windows.
struct FakeNeighbours : IWarnDataStore, IWarnWindows {
    bool loggedIn = true;
    std::map<std::string, int> warnings;  // code -> 0 off, 1 active
    std::string tipJson;
    std::vector<std::string> calls;
    // Runs while the list window counts as open, which lets a test make a nested request as a user
    // would from inside the modal window.
    std::function<void()> insideListWindow;
    // Incremented before it is returned, so the first tip window gets id 1 and 0 stays free to
    // mean that no tip is open.
    int nextTip = 0;
    std::vector<std::wstring> tipLines;
    // The configuration answers that reached the store's callback (played on a thread joined
    // before the play returns).
    std::vector<int> storeAnswers;

    bool IsLogin(bool prompt) override {
        // The prompt flag is part of the recorded text, so a silent login query and one that may
        // prompt the user cannot be confused in the expected lists.
        calls.push_back(prompt ? "IsLogin(prompt)" : "IsLogin");
        return loggedIn;
    }
    void ReqWarningListDatas() override { calls.push_back("ReqWarningListDatas"); }
    void ReqWarningResultDatas() override { calls.push_back("ReqWarningResultDatas"); }
    void WarningAdd(const TWarningInfo&) override { calls.push_back("WarningAdd"); }
    void WarningModify(const TWarningInfo&) override { calls.push_back("WarningModify"); }
    void WarningDisable(const std::string& code, bool off) override {
        calls.push_back("WarningDisable(" + code + (off ? ",off)" : ",on)"));
    }
    void WarningDelete(const std::string& code) override {
        calls.push_back("WarningDelete(" + code + ")");
    }
    void WarningDeleteAll() override { calls.push_back("WarningDeleteAll"); }
    // Answers -1 for a code without a warning, which keeps it apart from 0, a warning that exists
    // but is off. The lookup is not recorded, so tests that expect an empty call list may still
    // cause it.
    int WarningOf(const std::string& code) override {
        auto it = warnings.find(code);
        return it == warnings.end() ? -1 : it->second;
    }
    std::string GetCurrWarningTipJson() override { return tipJson; }
    // The returned callback captures this fake, so it must not be run after the fixture is gone.
    // Only the message id is kept, which is enough to tell which answer arrived.
    MsgCallback CreateCfgTradeCallBack() override {
        return [this](std::shared_ptr<tzproto::BaseMsg> msg) {
            storeAnswers.push_back(msg->head().msgid());
        };
    }
    void RunListWindow(bool listPage) override {
        calls.push_back(listPage ? "RunList(list)" : "RunList(results)");
        if (insideListWindow) insideListWindow();
    }
    void ShowListWindow() override { calls.push_back("ShowList"); }
    void RunSettingWindow(const std::string& code, bool modify) override {
        calls.push_back("RunSetting(" + code + (modify ? ",modify)" : ",new)"));
        // A second request while the dialog is open does nothing.
        CWarner::AfxGetWarnManager().ShowWarningSettingWnd(code);
    }
    int OpenTipWindow(const CString& line) override {
        tipLines.push_back(line.GetString());
        return ++nextTip;
    }
};

class WarnerTest : public ::testing::Test {
protected:
    // The same object fills the first and third seam, the store and the windows. The guest check
    // reads the fixture's flag at the time of each call, so a test can change guest halfway
    // through.
    void SetUp() override {
        CWarner::AfxGetWarnManager().SetSeams(&fake, &config, &fake);
        CWarner::AfxGetWarnManager().SetGuestCheck([this] { return guest; });
    }
    void TearDown() override {
        // Tips are closed while the fakes are still attached; the instance outlives the test, and
        // an id left over from here would show up in the next one.
        CWarner::AfxGetWarnManager().SetCloseTipWnd();
        CWarner::AfxGetWarnManager().SetSeams(nullptr, nullptr, nullptr);
    }
    CWarner& W() { return CWarner::AfxGetWarnManager(); }

    FakeNeighbours fake;
    FakeConfigSource config;
    bool guest = false;
};

}  // namespace

// A guest gets 0 whatever is stored, which is why that case uses a code with an active warning.
// For a user, WarningOf results of -1, 1 and 0 become the states 1, 2 and 3.
TEST_F(WarnerTest, StateOfAContract) {
    fake.warnings = {{"Au(T+D).SGE", 1}, {"Ag(T+D).SGE", 0}};
    struct Case {
        bool guest;
        const char* code;
        unsigned state;
    } cases[] = {{true, "Au(T+D).SGE", 0},
                 {false, "Pt9995.SGE", 1},
                 {false, "Au(T+D).SGE", 2},
                 {false, "Ag(T+D).SGE", 3}};
    for (const Case& c : cases) {
        guest = c.guest;
        EXPECT_EQ(W().GetCurInstStateforWarn(c.code), c.state) << c.code << c.guest;
    }
    // IsLogin is recorded with and without the prompt, so an empty list shows that neither form
    // was called.
    EXPECT_TRUE(fake.calls.empty()) << "the state is answered without a login prompt";
}

TEST_F(WarnerTest, WindowsOpenOnceAndAskForFreshData) {
    fake.warnings = {{"Au(T+D).SGE", 1}};
    // Asking for the results while the list page is open re-requests and brings it forward.
    fake.insideListWindow = [this] { W().ShowWarningListWnd(false); };
    W().ShowWarningListWnd(true);
    // The hook would otherwise fire again on any later run of the list window.
    fake.insideListWindow = nullptr;
    W().ShowWarningSettingWnd("Au(T+D).SGE");
    W().ShowWarningSettingWnd("Ag(T+D).SGE");
    // An empty code finds no warning, so the dialog opens in its new mode with the code left
    // empty.
    W().ShowWarningSettingWnd("");
    // The login check comes before the check for an open window, so even a request that then does
    // nothing leaves an entry. Each setting request therefore gives three: the login check, the
    // dialog, and the login check of the nested request made by RunSettingWindow.
    EXPECT_EQ(fake.calls,
              (std::vector<std::string>{"IsLogin(prompt)", "ReqWarningListDatas", "RunList(list)",
                                        "IsLogin(prompt)", "ReqWarningResultDatas", "ShowList",
                                        "IsLogin(prompt)", "RunSetting(Au(T+D).SGE,modify)",
                                        "IsLogin(prompt)", "IsLogin(prompt)",
                                        "RunSetting(Ag(T+D).SGE,new)", "IsLogin(prompt)",
                                        "IsLogin(prompt)", "RunSetting(,new)", "IsLogin(prompt)"}));
    // Both open flags must drop once the modal call returns, or the windows could not be opened a
    // second time.
    EXPECT_FALSE(W().IsListWndOpen());
    EXPECT_FALSE(W().IsSettingWndOpen());

    fake.calls.clear();
    // With the login refused, each of the three requests has to stop right after its prompt.
    fake.loggedIn = false;
    W().ShowWarningListWnd(true);
    W().ShowWarningSettingWnd("Au(T+D).SGE");
    W().ClearWaringHistory();
    EXPECT_EQ(fake.calls,
              (std::vector<std::string>{"IsLogin(prompt)", "IsLogin(prompt)", "IsLogin(prompt)"}));
    EXPECT_TRUE(config.Names().empty()) << "nothing is cleared for a guest";
}

TEST_F(WarnerTest, EditsAreForwardedAndResultsClearedThroughTheConfigurationClient) {
    W().Disable("Au(T+D).SGE", true);
    W().Disable("Au(T+D).SGE", false);
    W().Delete("Ag(T+D).SGE");
    W().DeleteAll();
    // Of the five edits this is the one that asks for a login first, and it goes to the
    // configuration source rather than to a store method, so the store's list ends with the
    // prompt.
    W().ClearWaringHistory();
    EXPECT_EQ(fake.calls,
              (std::vector<std::string>{
                  "WarningDisable(Au(T+D).SGE,off)", "WarningDisable(Au(T+D).SGE,on)",
                  "WarningDelete(Ag(T+D).SGE)", "WarningDeleteAll", "IsLogin(prompt)"}));
    // Fatal on failure, because the next step looks up the serial of this very request.
    ASSERT_EQ(config.Names(), std::vector<std::string>{"WarningResultClearAll"});
    // The answer goes to the store, which keeps the results.
    config.Answer(config.Last("WarningResultClearAll").serial,
                  tzproto::Config_RspTradeRspWarningResultClearAll, nullptr);
    EXPECT_EQ(fake.storeAnswers,
              std::vector<int>{tzproto::Config_RspTradeRspWarningResultClearAll});
    WarningData d = W().GetData();
    EXPECT_TRUE(d.infos.empty() && d.named.empty() && d.optional.empty());
}

TEST_F(WarnerTest, RemindersForUsersOnly) {
    // Flag 3 is the daily rise, so the score is followed by a percent sign.
    fake.tipJson = R"j({"contractCode":"Au(T+D)","directionFlag":"3","score":"1.50"})j";
    W().ShowWarningTipWnd();
    W().ShowWarningTipWnd();
    ASSERT_EQ(fake.tipLines.size(), 2u) << "two tips, two reminders";
    EXPECT_EQ(fake.tipLines[0], L"Au(T+D) 日涨幅达1.50%");
    EXPECT_EQ(W().TipWnd(), 2);
    // The fake numbered the two tips 1 and 2, and the manager remembers the latest. Closing id 1
    // therefore changes nothing, while closing id 2 resets the remembered id to 0.
    W().SetCloseTipWnd(1);
    EXPECT_EQ(W().TipWnd(), 2) << "closing the older one keeps the newer";
    W().SetCloseTipWnd(2);
    EXPECT_EQ(W().TipWnd(), 0);

    guest = true;
    W().ShowWarningTipWnd();
    EXPECT_EQ(fake.tipLines.size(), 2u) << "a guest gets no reminder";
}

// Kinds 1 and 2 print the score as a price, 3 and 4 as a percentage, and 5 and 6 leave it out even
// when it is given. The score is copied as text, so "480" gains no decimals. An unknown kind
// leaves the code and a space, a missing code leaves just the space, and text that is not JSON
// gives an empty line.
TEST(WarnTipLineTest, TextOfEveryKind) {
    struct Case {
        const char* json;
        const wchar_t* line;
    } cases[] = {
        {R"j({"contractCode":"Au(T+D)","directionFlag":"1","score":"500.00"})j",
         L"Au(T+D) 价格涨到500.00元"},
        {R"j({"contractCode":"Au(T+D)","directionFlag":"2","score":"480"})j",
         L"Au(T+D) 价格跌到480元"},
        {R"j({"contractCode":"Ag","directionFlag":"4","score":"2.1"})j", L"Ag 日跌幅达2.1%"},
        {R"j({"contractCode":"Ag","directionFlag":"5","score":"9"})j", L"Ag 涨停"},
        {R"j({"contractCode":"Ag","directionFlag":"6"})j", L"Ag 跌停"},
        {R"j({"contractCode":"Ag","directionFlag":"7","score":"9"})j", L"Ag "},
        {R"j({"directionFlag":1})j", L" "},
        {"not json", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::wstring(CWarner::WarnTipLine(c.json).GetString()), c.line) << c.json;
}
