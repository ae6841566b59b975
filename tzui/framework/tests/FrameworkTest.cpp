// Page steps, the short-key file and the accelerators built from it, pinyin initials and the
// browser popup with a stand-in browser.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <tztesting/Input.h>
#include <tztesting/MessagePump.h>
#include <tztesting/ModalAnswers.h>
#include <tztesting/UiTestApp.h>
#include <tzwin/Afx.h>

#include "CAccelerators.h"
#include "CCefPopupWnd.h"
#include "CCefPopupWndManager.h"
#include "CCmdCenter.h"
#include "CJsonStructParser.h"
#include "CStepManager.h"
#include "GbkToPinyin.h"
#include "CFakeBrowserBackend.h"
#include "CTzCefBrowser.h"
#include "ShortKeyItems.h"
#include "TzCfg.h"
#include "TzUiMessages.h"

namespace {

// PumpPast posts this to the listener as a fence. It needs a number of its own, because a clash
// with WM_STEP_CHANGED would mix the two counters.
const UINT WM_MARKER = WM_USER + 77;

// Counts WM_STEP_CHANGED and the WM_COMMANDs it is sent; a marker message shows the queue ran.
class StepListener : public CWnd {
public:
    int steps = 0;
    int markers = 0;
    // Holds the raw wParam of each WM_COMMAND. The accelerator test clears it before a key and
    // hands the recorded value on to Process.
    std::vector<WPARAM> commands;

protected:
    LRESULT OnStep(WPARAM, LPARAM) {
        ++steps;
        return 0;
    }
    LRESULT OnMarker(WPARAM, LPARAM) {
        ++markers;
        return 0;
    }
    // Returning TRUE ends the command here, so a translated key is only recorded and has no effect
    // until the test calls Process itself.
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        commands.push_back(wParam);
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(StepListener, CWnd)
ON_MESSAGE(WM_STEP_CHANGED, &StepListener::OnStep)
ON_MESSAGE(WM_MARKER, &StepListener::OnMarker)
END_MESSAGE_MAP()

// Runs the queue up to a marker posted now: whatever was posted before has been delivered.
void PumpPast(StepListener& w) {
    // The count is read before posting, so a marker from an earlier call cannot satisfy the wait.
    // Posted messages arrive in order, which means step notices queued earlier are counted by the
    // time this marker is. A failed ASSERT leaves only this helper, not the calling test.
    int before = w.markers;
    w.PostMessage(WM_MARKER);
    ASSERT_TRUE(tztesting::PumpUntil([&] { return w.markers > before; }));
}

// A temporary program folder with its cfg/ folder.
class TempProgramDir {
public:
    TempProgramDir() {
        // mkdtemp replaces the X characters in place, so the template has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/tzui-fw-XXXXXX";
        // The trailing slash matters: "cfg" and the file names are appended by plain
        // concatenation.
        m_root = std::string(mkdtemp(tmpl)) + "/";
        std::filesystem::create_directories(m_root + "cfg");
        TzCfg::SetBaseDirectory(m_root);
    }
    ~TempProgramDir() {
        // The base directory is set through a static call and would outlive this object, leaving
        // later tests pointed at a deleted folder.
        TzCfg::SetBaseDirectory("");
        // With an error_code, remove_all reports a failure instead of throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    void Write(const std::string& name, const std::string& text) {
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before the next load. Opening truncates, so writing config.json again replaces the
        // earlier one.
        std::ofstream(m_root + "cfg/" + name) << text;
    }
    std::string Cfg(const std::string& name) const { return m_root + "cfg/" + name; }

private:
    std::string m_root;
};

class FrameworkTest : public tztesting::UiTest {
protected:
    void SetUp() override {
        tztesting::UiTest::SetUp();
        // Each test starts from one step, as the program does.
        *AfxGetStepManager() = CStepManager();
        listener.CreateMessageWindow(L"steps");
        // Registered after the reset above, since that assignment replaces the contents of the
        // shared manager.
        AfxGetStepManager()->AddHwnd(listener.m_hWnd);
    }
    void TearDown() override {
        listener.DestroyWindow();
        *AfxGetStepManager() = CStepManager();
        tztesting::UiTest::TearDown();
    }
    StepListener listener;
};

// Only the page type and the contract are set. The other fields keep the defaults of STEP_CONF.
STEP_CONF Step(int pageType, const wchar_t* contract) {
    STEP_CONF s;
    s.m_PageType = pageType;
    s.m_strContract = contract;
    return s;
}

// Follows one history through adding, going back, branching, overwriting and overflowing. The
// listener's count runs along with it to show which of these operations notify.
TEST_F(FrameworkTest, StepsKeepAHistoryOfFiftyAndTellTheWindows) {
    CStepManager* m = AfxGetStepManager();
    m->GoStep(Step(1, L"A.SGE"));
    m->GoStep(Step(3, L"B.SGE"));
    ASSERT_TRUE(m->GoBack());
    EXPECT_EQ(m->GetCurrentStep().m_PageType, 1);
    m->GoStep(Step(9, L"C.SGE"));  // the step after the current one goes
    // The initial step, A and C: going back to A and adding C dropped B, so the count is 3 and not
    // 4.
    EXPECT_EQ(m->GetStepCount(), 3u);
    EXPECT_FALSE(m->CanGoForward());
    EXPECT_EQ(m->GetCurrentStep().m_strContract, CString(L"C.SGE"));
    PumpPast(listener);
    EXPECT_EQ(listener.steps, 4);  // three steps and one back

    // SetStep overwrites the current entry instead of adding one. Its second argument decides
    // whether the registered windows are told.
    m->SetStep(Step(10, L"D.SGE"), false);
    PumpPast(listener);
    EXPECT_EQ(listener.steps, 4) << "a step written without post tells nobody";
    EXPECT_EQ(m->GetCurrentStep().m_PageType, 10);
    m->SetStep(Step(6, L"D.SGE"), true);
    PumpPast(listener);
    EXPECT_EQ(listener.steps, 5);

    // Three entries plus 60 new ones would make 63, so the limit is passed and entries have to go.
    for (int i = 0; i < 60; ++i) m->GoStep(Step(3, L"X.SGE"));
    EXPECT_EQ(m->GetStepCount(), CStepManager::kMaxSteps);
    EXPECT_EQ(m->GetCurrentIndex(), CStepManager::kMaxSteps - 1);
    // GoBack returns false at the oldest entry, which ends the loop. Finding X there shows that
    // the initial step, A and D fell off the front, and that the new steps were not refused.
    while (m->GoBack()) {
    }
    EXPECT_EQ(m->GetCurrentStep().m_strContract, CString(L"X.SGE")) << "the oldest were dropped";
}

// The parser writes into the struct it was given. Fields missing from the JSON keep their values,
// also inside the nested object, and rejected input changes none of the checked fields. The first
// row sets page type and contract but leaves the cycle at 5; the second changes only the nested
// fields and leaves the page type at 9. Page type 11 is refused as a value and "3" because it is a
// string, though a numeric 10 passes in the accelerator test.
TEST_F(FrameworkTest, AJsonStepIsLaidOverACopyOfTheCurrentStep) {
    struct Row {
        const char* json;
        bool ok;
        int pageType;
        const wchar_t* contract;
        bool rightInfo;
        int cycle;
    } rows[] = {
        {R"({"m_PageType":3,"m_strContract":"Ag(T+D).SGE"})", true, 3, L"Ag(T+D).SGE", false, 5},
        {R"({"m_ContractDetailsSC":{"emKlineCycle":2,"bRightInfoShow":true}})", true, 9,
         L"Au(T+D).SGE", true, 2},
        {R"({"m_PageType":11})", false, 9, L"Au(T+D).SGE", false, 5},
        {R"({"m_PageType":"3"})", false, 9, L"Au(T+D).SGE", false, 5},
        {R"([1,2])", false, 9, L"Au(T+D).SGE", false, 5},
        {"not json", false, 9, L"Au(T+D).SGE", false, 5},
    };
    for (const Row& r : rows) {
        // A fresh struct for each row keeps one row's result out of the next. The contract is left
        // alone on purpose: the rows expecting Au(T+D).SGE rely on it being the default.
        STEP_CONF s;
        s.m_PageType = 9;
        s.m_ContractDetailsSC.bRightInfoShow = false;
        s.m_ContractDetailsSC.emKlineCycle = 5;
        CJsonStructParser parser(&s, std::string());
        EXPECT_EQ(parser.JsonToStruct(r.json), r.ok) << r.json;
        EXPECT_EQ(s.m_PageType, r.pageType) << r.json;
        EXPECT_EQ(s.m_strContract, CString(r.contract)) << r.json;
        EXPECT_EQ(s.m_ContractDetailsSC.bRightInfoShow, r.rightInfo) << r.json;
        EXPECT_EQ(s.m_ContractDetailsSC.emKlineCycle, r.cycle) << r.json;
        // Neither the test nor any row sets this field. Its default of 4 surviving the second row
        // shows that the nested object is merged and not replaced.
        EXPECT_EQ(s.m_ContractDetailsSC.emKlineMapCount, 4) << r.json;
    }
}

TEST_F(FrameworkTest, TheShortKeyFileIsFoundThroughTheConfiguration) {
    TempProgramDir dir;
    // Five entries, of which two are usable: one has an empty key, one has no cmd and one is a
    // bare number. The F3 command is itself JSON held in a string, hence the escaped quotes. F3
    // leaves out CanGoBack and 06 leaves out isText, so the checks below also pin the defaults,
    // true in both cases.
    dir.Write("shortkey.json", R"({"shortkeys":[
        {"key":"F3","desc":"上海黄金交易所","isText":false,"cmd":"{\"m_PageType\":1}"},
        {"key":"06","desc":"自选","cmd":"tztermDlg?Status=Open&Wnd=optionalWnd","CanGoBack":false},
        {"key":"","cmd":"x"}, {"key":"F9"}, 5]})");
    // A row with an empty given path takes the file name from the configuration, and the last row
    // passes the path directly. Only a name that leads to the file inside cfg is expected to load.
    struct Row {
        const char* config;
        const char* given;
        bool found;
    } rows[] = {
        {R"({})", "", false},
        {R"({"ShortKey":{"cfgpath":"../shortkey.json","type":1}})", "", false},
        {R"({"ShortKey":{"cfgpath":"shortkey.json","type":1}})", "", true},
        {R"({"ShortKey":{"cfgpath":"missing.json","type":1}})", "", false},
        {R"({})", "shortkey.json", true},  // resolved below against the cfg folder
    };
    for (const Row& r : rows) {
        dir.Write("config.json", r.config);
        // The TzCfg object is a temporary that ends with this statement, so the loaded
        // configuration has to live in state shared by the class for the lookup below to see it.
        TzCfg().LoadConfigFile("config.json");
        std::string given = *r.given ? dir.Cfg(r.given) : "";
        std::vector<ShortKeyItem> items;
        // The overload without a path finds the file through the configuration. The other branch
        // sends the explicit path through GetShortKeyFilePath first.
        bool ok = *r.given ? LoadShortKeyItems(GetShortKeyFilePath(given), items)
                           : LoadShortKeyItems(items);
        EXPECT_EQ(ok, r.found) << r.config;
        if (!r.found) {
            EXPECT_TRUE(items.empty());
            continue;
        }
        // An ASSERT, because the lines below index the first two items.
        ASSERT_EQ(items.size(), 2u) << "entries without key or cmd are skipped";
        EXPECT_EQ(items[0].key, "F3");
        EXPECT_FALSE(items[0].bTextCmd);
        EXPECT_TRUE(items[0].bCanGoBack);
        EXPECT_EQ(items[1].desc, "自选");
        EXPECT_TRUE(items[1].bTextCmd);
        EXPECT_FALSE(items[1].bCanGoBack);
    }
    // In the raw string the doubled backslash is JSON's escape for a single one. The path comes
    // back with a forward slash, and the file need not exist because only its name is worked out.
    dir.Write("config.json", R"({"ShortKey":{"cfgpath":"sub\\keys.json","type":1}})");
    TzCfg().LoadConfigFile("config.json");
    EXPECT_EQ(GetShortKeyFilePath(""), dir.Cfg("sub/keys.json"));
}

// Goes the whole way from item to effect: Init binds keys, Translate turns a key message into a
// WM_COMMAND for the listener, and Process runs the item behind that command. The effect shows in
// the step history or in the parameters the tztermDlg handler receives.
TEST_F(FrameworkTest, FunctionKeysOfTheShortKeysBecomeAccelerators) {
    std::vector<std::string> sent;
    CCmdCenter::getInstance()->Register("tztermDlg", [&](std::string, std::string params) {
        sent.push_back(params);
        return true;
    });
    // The first flag tells a text command (true) from a JSON step (false). The second tells
    // whether a step is added to the history (true) or written over the current one (false).
    std::vector<ShortKeyItem> items = {
        {"F3", "上海黄金交易所", false, true, R"({"m_PageType":1})"},
        {"F12", "交易", true, true, "tztermDlg?Status=Open&Wnd=tradeWnd"},
        {"06", "自选", true, true, "tztermDlg?Wnd=x"},   // typed in the wizard, no key
        {"f3", "again", true, true, "tztermDlg?Wnd=y"},  // F3 is taken
        {"F5", "overwrite", false, false, R"({"m_PageType":10})"},
        {"F13", "none", true, true, "tztermDlg?Wnd=z"},
        {"ctrl+k", "chord", true, true, "tztermDlg?Wnd=k"},
        {"Ctrl+F3", "chord of a taken key", true, true, "tztermDlg?Wnd=c"},
        {"Ctrl+", "no key", true, true, "tztermDlg?Wnd=n"},
    };
    CAccelerators acc;
    // Bound are F3, F12, F5, ctrl+k and Ctrl+F3. Names are matched without regard to case, so f3
    // repeats F3 and the first entry wins, while Ctrl+F3 counts as a different key. The entries
    // 06, F13 and "Ctrl+" name no key that can be bound.
    EXPECT_EQ(acc.Init(items), 5);

    struct Row {
        UINT vk;
        bool ctrl;
        bool bound;
    } rows[] = {{VK_F3, false, true},  {VK_F12, false, true}, {VK_F5, false, true},
                {VK_F4, false, false}, {'K', true, true},     {'K', false, false}};
    // Ctrl is held down on a window that has the focus, as the keyboard would.
    CWnd keys;
    ASSERT_TRUE(
        keys.CreateEx(0, nullptr, L"keys", WS_POPUP | WS_VISIBLE, CRect(0, 0, 40, 40), nullptr, 0));
    keys.SetFocus();
    // Lets the focus change settle before Ctrl is pressed, as the key press goes to the focused
    // window.
    tztesting::PumpUntilIdle();
    for (const Row& r : rows) {
        if (r.ctrl) tztesting::KeyDown(VK_CONTROL, tztesting::kControl);
        // The message is built by hand and never queued. It carries no modifier, so the two K rows
        // differ only in whether Ctrl is down when Translate runs.
        MSG msg{listener.m_hWnd, WM_KEYDOWN, r.vk, 0, 0, {0, 0}};
        listener.commands.clear();
        EXPECT_EQ(acc.Translate(&listener, &msg) != 0, r.bound) << r.vk;
        if (r.ctrl) tztesting::KeyUp(VK_CONTROL);
        // Checked without pumping in between, so Translate has to deliver the command before it
        // returns.
        ASSERT_EQ(listener.commands.size(), r.bound ? 1u : 0u);
        if (r.bound) {
            // Runs the item for real, so the order of the rows decides the history and the handler
            // calls checked after the loop.
            EXPECT_NE(acc.Process(listener.commands[0], 0), 0);
        }
    }
    keys.DestroyWindow();
    CStepManager* m = AfxGetStepManager();
    // One initial step plus the one from F3 makes 2. F5 may not go back, so its page type 10
    // replaced F3's page type 1 and added nothing.
    EXPECT_EQ(m->GetStepCount(), 2u) << "F3 added a step, F5 wrote over it";
    EXPECT_EQ(m->GetCurrentStep().m_PageType, 10);
    ASSERT_TRUE(m->GoBack());
    EXPECT_EQ(m->GetCurrentStep().m_PageType, PAGE_OPTIONAL_LIST) << "the first step stays";
    // The part before the question mark selects the handler and only the rest is passed on. F12
    // was pressed before Ctrl+K, hence the order.
    EXPECT_EQ(sent, (std::vector<std::string>{"Status=Open&Wnd=tradeWnd", "Wnd=k"}));
    // The high word of a WM_COMMAND is 1 for an accelerator and 0 for a menu, and Process goes by
    // it as well as by the id.
    EXPECT_EQ(acc.Process(MAKEWPARAM(CAccelerators::kFirstCommand, 0), 0), 0)
        << "a menu command with the same id is not an accelerator";
    // Here the high word is right, but the id lies past the five bound keys, counting from
    // kFirstCommand.
    EXPECT_EQ(acc.Process(MAKEWPARAM(CAccelerators::kFirstCommand + 5, 1), 0), 0);
    acc.UnInit();
    MSG msg{listener.m_hWnd, WM_KEYDOWN, VK_F3, 0, 0, {0, 0}};
    EXPECT_EQ(acc.Translate(&listener, &msg), 0);
    // The handler refers to the local vector sent, while the command center is a shared instance
    // that outlives this test.
    CCmdCenter::getInstance()->UnRegister("tztermDlg");
}

TEST_F(FrameworkTest, TheShippedShortKeysLoadAndBindTheirFunctionKeys) {
    std::vector<ShortKeyItem> items;
    // The folder and the file name are joined directly, so TZ_SHIPPED_CFG has to end with a
    // separator.
    ASSERT_TRUE(LoadShortKeyItems(std::string(TZ_SHIPPED_CFG) + "shortkey.json", items));
    EXPECT_EQ(items.size(), 6u);
    CAccelerators acc;
    // Six entries load but five become accelerators, so one loads without binding a key.
    EXPECT_EQ(acc.Init(items), 5);
    for (const ShortKeyItem& item : items) {
        // Text commands are not JSON. The remaining entries have to be steps the parser accepts,
        // or their keys would do nothing.
        if (item.bTextCmd) continue;
        STEP_CONF step;
        CJsonStructParser parser(&step, std::string());
        EXPECT_TRUE(parser.JsonToStruct(item.cmd)) << item.cmd;
    }
}

// Each Chinese character gives the first letter of its reading and ASCII passes through unchanged,
// so 白银T+D becomes BYT+D. Characters without a reading are left out.
TEST_F(FrameworkTest, PinyinInitialsOfGbkNames) {
    struct Row {
        const wchar_t* name;
        const char* initials;
    } rows[] = {
        {L"黄金延期", "HJYQ"},
        {L"白银T+D", "BYT+D"},
        {L"钯金", "BJ"},
        {L"迷你黄金", "MNHJ"},
        {L"", ""},
        {L"Au99.99", "Au99.99"},
        {L"铂金，现货", "BJXH"},  // full-width signs have no reading
    };
    for (const Row& r : rows) {
        std::string gbk = TzCfg::UNICODEtoGBK(r.name);
        // The result is an array the caller owns, so it is held by unique_ptr<char[]>, which frees
        // it with delete[].
        std::unique_ptr<char[]> out(GbkToPinyin(gbk.c_str()));
        EXPECT_STREQ(out.get(), r.initials);
    }
    // A null name still yields an allocated empty string, so callers can read and free the result
    // in the same way.
    std::unique_ptr<char[]> none(GbkToPinyin(nullptr));
    EXPECT_STREQ(none.get(), "");
    // 0x81 begins a two-byte GBK character whose second byte is absent here. The lone byte is
    // dropped.
    std::unique_ptr<char[]> broken(GbkToPinyin("\x81"));
    EXPECT_STREQ(broken.get(), "");
}

// The browser control of each popup runs on an engine-less backend that records what it was
// asked for.
struct BrowserLog {
    // A deque, because each backend keeps a pointer to its record and emplace_back on a deque does
    // not move existing elements. A vector could reallocate and leave those pointers dangling.
    std::deque<CFakeBrowserBackend::Record> pages;
    std::vector<std::string> Urls() const {
        std::vector<std::string> out;
        for (const auto& p : pages) out.push_back(TzCfg::UNICODEtoUTF8(p.startUrl));
        return out;
    }
    int Closed() const {
        int n = 0;
        for (const auto& p : pages) n += p.closed ? 1 : 0;
        return n;
    }
};

TEST_F(FrameworkTest, PopupShowsTheLinkAndTakesTheOwnLoginLink) {
    BrowserLog log;
    // The factory is set for the whole class and refers to the local log, so it has to be reset
    // before the test ends.
    CTzCefBrowser::SetBackendFactory([&] {
        log.pages.emplace_back();
        return std::make_unique<CFakeBrowserBackend>(&log.pages.back());
    });
    std::vector<std::string> commands;
    // Both targets get a handler so that any command that slipped through from a page would be
    // recorded. The list is expected to stay empty.
    for (const char* target : {"titleWnd", "tradeOrderWnd"})
        CCmdCenter::getInstance()->Register(target, [&](std::string, std::string params) {
            commands.push_back(params);
            return true;
        });
    CCefPopupWndManager manager;
    ASSERT_TRUE(manager.CreateMessageWindow(L"popups"));
    std::string userSeen;
    {
        // The callback gets the dialog while it is open. The inner scope ends this driver before
        // the loop below installs its own.
        tztesting::DialogDriverScope driver([&](CDialog* dialog) {
            auto* popup = static_cast<CCefPopupWnd*>(dialog);
            ASSERT_NE(popup->GetBrowser(), nullptr);
            CRect client, view;
            popup->GetClientRect(&client);
            popup->GetBrowser()->GetWindowRect(&view);
            // GetWindowRect answers in screen coordinates, so the rectangle is converted before it
            // is compared with the client area.
            popup->ScreenToClient(&view);
            EXPECT_EQ(view, CRect(1, popup->GetTitleHeight(), client.right - 1, client.bottom - 1))
                << "the page fills the popup below its title bar";
            // The page's own links, as the browser offers them.
            struct Row {
                const wchar_t* url;
                LRESULT cancelled;
            } rows[] = {
                {L"https://example.com/next", 0},
                // No other own link reaches a window: the page cannot drive the terminal.
                {L"gw://titleWnd?login=login", 1},
                {L"gm://tradeOrderWnd?code=Au(T%2BD)&price=1&num=100", 1},
                {L"gw://login?user=%E5%BC%A0%E4%B8%89", 1},
            };
            // A nonzero answer cancels the navigation. The ordinary web link goes on, while the gw
            // and gm links are stopped inside the popup.
            for (const Row& r : rows)
                EXPECT_EQ(popup->SendMessage(WM_BROWSERBEFORENAVIGATE, (WPARAM)r.url, 0),
                          r.cancelled);
            // The login link carries the name as percent-encoded UTF-8. GetUser returns it in GBK,
            // as the comparison below shows.
            userSeen = popup->GetUser();
        });
        std::string link = "https://example.com/signup";
        ASSERT_TRUE(CCefPopupWndManager::PostOpen(manager.m_hWnd, link));
        link.assign(link.size(), 'x');  // the posted message carries its own copy
        ASSERT_TRUE(tztesting::PumpUntil([&] { return !userSeen.empty(); }));
    }
    EXPECT_EQ(manager.GetLastUrl(), "https://example.com/signup");
    EXPECT_EQ(log.Urls(), std::vector<std::string>{"https://example.com/signup"});
    EXPECT_EQ(log.Closed(), 1) << "the browser ends with its popup";
    EXPECT_EQ(userSeen, TzCfg::UNICODEtoGBK(L"张三"));
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(manager.SendMessage(WM_CEF_POPUP_OPEN, 0, 0), 0) << "no link, no popup";

    // An own link names the page and the popup's size; only web pages open.
    struct LinkRow {
        const char* link;
        const char* page;  // nullptr: no popup
    } links[] = {
        {"GW://open?width=400;height=300;url=http://127.0.0.1:8000/x", "http://127.0.0.1:8000/x"},
        {"HTTPS://example.com/a", "HTTPS://example.com/a"},
        {"gw://titleWnd?login=login", nullptr},
        {"file:///etc/passwd", nullptr},
        {"ftp://example.com/a", nullptr},
    };
    for (const LinkRow& r : links) {
        SCOPED_TRACE(r.link);
        log.pages.clear();
        CSize size;
        // Counts the dialogs opened for this row: one if the link is refused, since only the
        // marker opens, and two if it is accepted.
        int shown = 0;
        tztesting::DialogDriverScope driver([&](CDialog* dialog) {
            CRect client;
            dialog->GetClientRect(&client);
            if (shown++ == 0) size = client.Size();  // the link's popup, not the marker's
            dialog->EndDialog(IDOK);
        });
        ASSERT_TRUE(CCefPopupWndManager::PostOpen(manager.m_hWnd, r.link));
        // A marker popup posted after it shows that the link's message was handled.
        ASSERT_TRUE(CCefPopupWndManager::PostOpen(manager.m_hWnd, "http://127.0.0.1/marker"));
        // Messages are handled in the order posted, so once the marker's page is the last one
        // recorded, the link before it has been dealt with. This gives the refused links a
        // definite point at which to check that nothing opened.
        ASSERT_TRUE(tztesting::PumpUntil(
            [&] { return !log.pages.empty() && log.Urls().back() == "http://127.0.0.1/marker"; }));
        // Removes the marker's record, leaving only what the link itself opened.
        log.pages.pop_back();
        if (!r.page) {
            EXPECT_EQ(shown, 1);
            EXPECT_TRUE(log.pages.empty());
            continue;
        }
        EXPECT_EQ(shown, 2);
        EXPECT_EQ(log.Urls(), std::vector<std::string>{r.page});
        // Finding GW at position 0 makes this a prefix test. It matches only the row that states a
        // size; the lower-case gw row has already left through continue.
        if (std::string(r.link).rfind("GW", 0) == 0) {
            // The page as large as the link says, in its frame, under the title bar.
            EXPECT_EQ(size.cx, 402);
            // The width is 400 plus one pixel of frame on either side, 402 in all. The height is
            // 300 for the page, 35 for the title bar and 2 for the frame, 337 in all.
            EXPECT_EQ(size.cy, 300 + 35 + 2);
        }
    }
    CTzCefBrowser::SetBackendFactory(nullptr);
    // These handlers refer to the local commands list, so they have to go before it does.
    for (const char* target : {"titleWnd", "tradeOrderWnd"})
        CCmdCenter::getInstance()->UnRegister(target);
}

TEST_F(FrameworkTest, APopupClosesByItsCloseButtonAndByEscFromItsPage) {
    BrowserLog log;
    // A borrowed pointer to the newest backend, which is owned by its browser. It is good only
    // while that popup is open, so it is used only inside the driver.
    CFakeBrowserBackend* last = nullptr;
    CTzCefBrowser::SetBackendFactory([&] {
        log.pages.emplace_back();
        auto fake = std::make_unique<CFakeBrowserBackend>(&log.pages.back());
        last = fake.get();
        return fake;
    });
    CCefPopupWndManager manager;
    ASSERT_TRUE(manager.CreateMessageWindow(L"popups"));
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "close button" : "Esc in the page");
        // The log is kept over both passes, so each one waits for the count to rise above its own
        // start: from 0 to 1, then from 1 to 2.
        const int closedBefore = log.Closed();
        CString title;
        tztesting::DialogDriverScope driver([&](CDialog* dialog) {
            auto* popup = static_cast<CCefPopupWnd*>(dialog);
            // Copied while the popup is open, as the comparison happens after it has closed.
            title = popup->GetTitleText();
            CTZButton* close = popup->GetTitleBar()->GetCloseButton();
            ASSERT_TRUE(close->GetSafeHwnd());
            ASSERT_TRUE(close->IsWindowVisible());
            if (way == 0) {
                CRect r;
                close->GetClientRect(&r);
                tztesting::Click(close, r.CenterPoint());
            } else {
                ASSERT_TRUE(last);
                // The key is reported through the backend, the way a browser engine passes on keys
                // typed in its page, so this covers Esc when the page has the focus and not the
                // dialog.
                last->Key(CWebClient::KEYEVENT_RAWKEYDOWN, VK_ESCAPE, true);
            }
        });
        // The fields of the link are separated by semicolons, and the title is percent-encoded
        // UTF-8 that decodes to 资讯.
        ASSERT_TRUE(CCefPopupWndManager::PostOpen(
            manager.m_hWnd,
            "gw://news?width=600;height=400;title=%E8%B5%84%E8%AE%AF;url=http://127.0.0.1:9/n"));
        ASSERT_TRUE(tztesting::PumpUntil([&] { return log.Closed() > closedBefore; }));
        EXPECT_EQ(std::wstring(title.GetString()), L"资讯");
    }
    CTzCefBrowser::SetBackendFactory(nullptr);
}

}  // namespace
