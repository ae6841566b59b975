// The terminal's own steps: the single instance, the data-service program beside the terminal,
// and the whole start-up and shut-down against the local service in-process on loopback.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <deque>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <tzbase/Process.h>
#include <tztesting/Input.h>
#include <tztesting/MessagePump.h>
#include <tztesting/ModalAnswers.h>
#include <tztesting/UiTestApp.h>
#include <tztesting/Wait.h>

#include "CDataCenter.h"
#include "CFakeBrowserBackend.h"
#include "CTzCefBrowser.h"
#include "CTzTermDlg.h"
#include "CUserLoginWnd.h"
#include "CWarner.h"
#include "CWarningWnd.h"
#include "CCmdCenter.h"
#include "CMsgDipatch.h"
#include "CTzTermApp.h"
#include "CTzTermSteps.h"
#include "FakeTermSteps.h"
#include "SimBalanceServer.h"
#include "SimMarketModel.h"
#include "SimMarketServer.h"
#include "TzCfg.h"
#include "trade/CTradeCfgApi.h"
#include "trade/SimConfigServer.h"

namespace {

namespace fs = std::filesystem;

class TermStepsTest : public tztesting::UiTest {
protected:
    void SetUp() override {
        tztesting::UiTest::SetUp();
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/tzterm-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        // The trailing slash is part of the contract: paths are built by plain joining, so m_root
        // + "other/" gives the second folder and Program() adds no separator.
        m_root = std::string(tmpl) + "/";
        fs::create_directories(m_root + "cfg");
        TzCfg::SetBaseDirectory(m_root);
    }
    void TearDown() override {
        for (const std::string& program : {Program(m_root), Program(m_root + "other/")})
            tzbase::KillProcessesByPath(program);
        TzCfg::SetBaseDirectory("");
        // With an error code, remove_all reports a failure here instead of throwing out of the
        // teardown.
        std::error_code ec;
        fs::remove_all(m_root, ec);
        tztesting::UiTest::TearDown();
    }

    static std::string Program(const std::string& folder) { return folder + "tzfeedsvc"; }
    // The data-service stand-in as "tzfeedsvc" in folder.
    static void PlaceFeedService(const std::string& folder) {
        fs::create_directories(folder);
        fs::copy_file(TZ_FEEDSVC_STUB, Program(folder), fs::copy_options::overwrite_existing);
        chmod(Program(folder).c_str(), 0755);
    }
    static bool Started(const std::string& folder) {
        return tztesting::Eventually([&] { return fs::exists(folder + "feedsvc.started"); });
    }
    // The instance folder lies under m_root, so two step objects of one test compete for the same
    // instance, while other tests have their own.
    CTzTermSteps::Options Options() const {
        CTzTermSteps::Options o;
        o.instanceFolder = m_root + "run";
        return o;
    }

    std::string m_root;
};

// The second start: the real single-instance steps, every other step recorded.
class SecondStart : public FakeTermSteps {
public:
    // The two forwarded steps are not recorded, so calls stays empty as long as the second start
    // does nothing beyond them.
    SecondStart(std::vector<std::string>& calls, CTzTermSteps::Options options)
        : FakeTermSteps(calls, {}), m_real(std::move(options)) {}
    bool TryBecomePrimary() override { return m_real.TryBecomePrimary(); }
    void ActivatePrimary() override { m_real.ActivatePrimary(); }

private:
    CTzTermSteps m_real;
};

TEST_F(TermStepsTest, SecondStartEndsAtOnceAndTheRunningTerminalComesBack) {
    CTzTermSteps first(Options());
    ASSERT_TRUE(first.TryBecomePrimary());
    std::vector<std::string> calls;
    {
        CTzTermApp second(std::make_unique<SecondStart>(calls, Options()));
        EXPECT_FALSE(second.InitInstance());
        second.ExitInstance();
    }
    // Checked after ExitInstance too, so clean-up steps would also show. The message is evaluated
    // only on failure, when calls has a first element.
    EXPECT_TRUE(calls.empty()) << "the second start ran " << calls.front();

    // The first restores its minimised main window when its UI thread gets to it.
    CWinApp firstApp(L"tzterm");
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, L"Varesto", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200),
                              nullptr, 0));
    main.ShowWindow(SW_MINIMIZE);
    ASSERT_TRUE(main.IsIconic());
    // The second start asked before this window existed; the request waits until messages are
    // pumped, so the window must be known to the app before that.
    firstApp.m_pMainWnd = &main;
    EXPECT_TRUE(tztesting::PumpUntil([&] { return !main.IsIconic(); }));
    // Cleared first, so the app does not keep a pointer to a window that is gone.
    firstApp.m_pMainWnd = nullptr;
    main.DestroyWindow();
}

TEST_F(TermStepsTest, DataServiceOfTheTerminalsFolderIsEndedStartedAndEndedAgain) {
    PlaceFeedService(m_root);
    PlaceFeedService(m_root + "other/");
    pid_t stale = tzbase::StartProcess(Program(m_root), {}, m_root);
    pid_t elsewhere = tzbase::StartProcess(Program(m_root + "other/"), {}, m_root + "other/");
    // Both markers prove that the programs are really running, so the later checks tell an ended
    // process from one that never started.
    ASSERT_TRUE(Started(m_root) && Started(m_root + "other/"));

    CTzTermSteps steps(Options());
    EXPECT_EQ(CTzTermSteps::FeedServicePath(), Program(m_root));
    steps.KillFeedServiceProcesses();
    EXPECT_FALSE(tzbase::IsProcessRunning(stale));
    EXPECT_TRUE(tzbase::IsProcessRunning(elsewhere)) << "another folder's program was ended";

    // After the login: started in the terminal's folder, ended at exit.
    fs::remove(m_root + "feedsvc.started");
    steps.StartFeedService();
    // The id is kept in a local because EndFeedService sets FeedServicePid back to -1.
    pid_t started = steps.FeedServicePid();
    ASSERT_GT(started, 0);
    EXPECT_TRUE(Started(m_root));
    steps.EndFeedService();
    EXPECT_FALSE(tzbase::IsProcessRunning(started));
    EXPECT_EQ(steps.FeedServicePid(), -1);
    EXPECT_TRUE(tzbase::IsProcessRunning(elsewhere));
    tzbase::EndProcess(elsewhere);

    // Missing: the terminal goes on without it.
    fs::remove(Program(m_root));
    steps.StartFeedService();
    EXPECT_EQ(steps.FeedServicePid(), -1);
    // Ending must also be harmless when no process was started.
    steps.EndFeedService();
}

// The program's steps against the local service, with the test program's own fault handling
// kept, and the login either run or cancelled.
class ServiceSteps : public CTzTermSteps {
public:
    ServiceSteps(Options options, bool cancelLogin)
        : CTzTermSteps(std::move(options)), m_cancel(cancelLogin) {}
    void InstallCrashFilter() override {}
    INT_PTR RunLoginDialog() override {
        if (!m_cancel) return CTzTermSteps::RunLoginDialog();
        // The shut-down then meets an existing data centre, even though no login window was
        // opened.
        CDataCenter::getInstance();  // as the login window makes it
        return IDCANCEL;
    }

private:
    bool m_cancel;
};

class TermServiceTest : public TermStepsTest {
protected:
    void SetUp() override {
        TermStepsTest::SetUp();
        SimMarketModel::Options opt;
        opt.markets = {"SGE"};
        opt.historyDays = 1;
        auto model = std::make_shared<SimMarketModel>(opt);
        m_market = std::make_unique<SimMarketServer>(model);
        // Port 0 lets the system choose a free port, so Port() can be read only after Start. That
        // is why the address list and config.json are written after the servers have started.
        ASSERT_TRUE(m_market->Start(0));
        m_config = std::make_unique<SimConfigServer>(model);
        std::string error;
        ASSERT_TRUE(m_config->Open(m_root + "data", &error)) << error;
        // The factory captures this fixture and hands out pointers into m_pages. A deque's
        // emplace_back leaves earlier elements in place, and TearDown resets the factory before
        // the fixture goes.
        ASSERT_TRUE(m_config->Start(0));
        ASSERT_TRUE(m_balance.Start(0));
        m_balance.SetAddresses({"127.0.0.1:" + std::to_string(m_market->Port()), "127.0.0.1:1",
                                "127.0.0.1:" + std::to_string(m_config->Port())});
        // The configured market-data port is wrong: only the load balancer's answer leads there.
        std::ofstream(m_root + "cfg/config.json")
            << "{\"BL\":{\"ip\":\"127.0.0.1\",\"port\":" << m_balance.Port() << "},"
            << "\"TCP\":{\"ip\":\"127.0.0.1\",\"port\":1}}";
        PlaceFeedService(m_root);
        // The main window's browsers show no pages here: no web engine under the sanitizers.
        CTzCefBrowser::SetBackendFactory(
            [this] { return std::make_unique<CFakeBrowserBackend>(&m_pages.emplace_back()); });
    }
    void TearDown() override {
        CTzCefBrowser::SetBackendFactory(nullptr);
        // The client side is destroyed while its servers still run; only then are they stopped.
        CTradeCfgApi::DestoryInstance();
        m_balance.Stop();
        m_config->Stop();
        m_market->Stop();
        TermStepsTest::TearDown();
    }

    std::unique_ptr<SimMarketServer> m_market;
    std::unique_ptr<SimConfigServer> m_config;
    SimBalanceServer m_balance;
    std::deque<CFakeBrowserBackend::Record> m_pages;  // the browsers' records; they keep pointers
};

TEST_F(TermServiceTest, LogsInRunsTheMainWindowAndStopsEverythingAtItsClose) {
    bool feedRanWithMainWindow = false;
    CString title;
    CRect size;
    int otherDialogs = 0;
    tztesting::DialogDriverScope driver([&](CDialog* dlg) {
        if (auto* login = dynamic_cast<CUserLoginWnd*>(dlg)) {
            // The user types the local service's demo account and presses Enter.
            login->GetEdit(CUserLoginWnd::kAccount)->SetInputString(L"8800000001");
            login->GetEdit(CUserLoginWnd::kPassword)->SetInputString(L"123456");
            login->OnOK();
            return;
        }
        if (!dynamic_cast<CTzTermDlg*>(dlg)) {
            // An unexpected dialog is cancelled so that the run can go on, and the count makes the
            // test fail afterwards.
            ++otherDialogs;
            dlg->EndDialog(IDCANCEL);
            return;
        }
        dlg->GetWindowText(title);
        dlg->GetWindowRect(&size);
        // Waiting while the main window is still open shows that the service was started before
        // the window, not during shut-down.
        feedRanWithMainWindow = Started(m_root);
        dlg->EndDialog(IDOK);
    });
    auto steps = std::make_unique<ServiceSteps>(Options(), false);
    // The app takes ownership of the steps, so raw is valid only inside the block below.
    ServiceSteps* raw = steps.get();
    {
        CTzTermApp app(std::move(steps));
        // False is also the result of a full run, since the main dialog has already ended by then;
        // MainDialogRan tells it from a cancelled login.
        EXPECT_FALSE(app.InitInstance());
        EXPECT_EQ(app.LoadBalanceResult(), 0);
        EXPECT_TRUE(app.MainDialogRan());
        EXPECT_NE(CMsgDipatch::GetInstance()->GetDispatchWnd(), nullptr);
        pid_t feed = raw->FeedServicePid();
        app.ExitInstance();
        EXPECT_FALSE(tzbase::IsProcessRunning(feed));
    }
    EXPECT_EQ(title, CString(L"Varesto"));
    EXPECT_GE(size.Width(), 1200);
    EXPECT_GE(size.Height(), 720);
    EXPECT_TRUE(feedRanWithMainWindow);
    EXPECT_EQ(otherDialogs, 0) << "a message came up";
    TUserInfo user;
    TzCfg().GetUserInfo(user);
    EXPECT_EQ(user.vrsusername, "8800000001");
    EXPECT_FALSE(user.isTourist);
    EXPECT_FALSE(user.token.empty());
    EXPECT_EQ(CMsgDipatch::GetInstance()->GetDispatchWnd(), nullptr);
    // The search by path would also find a second copy, which the single process id above cannot
    // show.
    EXPECT_TRUE(tzbase::FindProcessesByPath(Program(m_root)).empty());
}

TEST_F(TermServiceTest, AGuestWhoLogsInToAnAccountLaterReachesTheirPriceWarnings) {
    int logins = 0, warningWindows = 0, otherDialogs = 0;
    unsigned state = 0;
    bool guestAtStart = false;
    tztesting::DialogDriverScope driver([&](CDialog* dlg) {
        if (auto* login = dynamic_cast<CUserLoginWnd*>(dlg)) {
            // The first login window is the start-up one and takes the guest link; the second,
            // opened from the main window, gets the account.
            if (logins++ == 0) {
                tztesting::Click(login, login->GuestRect().CenterPoint());
            } else {
                login->GetEdit(CUserLoginWnd::kAccount)->SetInputString(L"8800000001");
                login->GetEdit(CUserLoginWnd::kPassword)->SetInputString(L"123456");
                login->OnOK();
            }
            return;
        }
        if (dynamic_cast<CWarningWnd*>(dlg)) {
            ++warningWindows;
            dlg->EndDialog(IDCANCEL);
            return;
        }
        if (!dynamic_cast<CTzTermDlg*>(dlg)) {
            ++otherDialogs;
            dlg->EndDialog(IDCANCEL);
            return;
        }
        TUserInfo user;
        TzCfg().GetUserInfo(user);
        guestAtStart = user.isTourist;
        // The title bar's user name opens the login window; the user logs in to the account.
        std::string open = "tztermDlg?Status=Open&Wnd=userLoginWnd";
        // The login runs inside this call and re-enters the driver, so the user is already logged
        // in to the account when the next line asks for the warning state.
        CCmdCenter::getInstance()->SendCmdToWnd(open);
        state = CWarner::AfxGetWarnManager().GetCurInstStateforWarn("Au(T+D).SGE");
        CWarner::AfxGetWarnManager().ShowWarningListWnd(true);
        // Ended last, because closing the main window lets InitInstance return.
        dlg->EndDialog(IDOK);
    });
    {
        CTzTermApp app(std::make_unique<ServiceSteps>(Options(), false));
        EXPECT_FALSE(app.InitInstance());
        EXPECT_TRUE(app.MainDialogRan());
        app.ExitInstance();
    }
    EXPECT_TRUE(guestAtStart);
    EXPECT_EQ(logins, 2);
    EXPECT_EQ(state, 1u) << "no warning of the contract yet: one may be set";
    EXPECT_EQ(warningWindows, 1);
    EXPECT_EQ(otherDialogs, 0) << "a message came up";
}

TEST_F(TermServiceTest, CancelledLoginStartsNoDataServiceAndStopsWhatRan) {
    auto steps = std::make_unique<ServiceSteps>(Options(), true);
    ServiceSteps* raw = steps.get();
    {
        CTzTermApp app(std::move(steps));
        EXPECT_FALSE(app.InitInstance());
        EXPECT_FALSE(app.MainDialogRan());
        // Asked before ExitInstance, since ending the service would give -1 as well.
        EXPECT_EQ(raw->FeedServicePid(), -1);
        app.ExitInstance();
    }
    EXPECT_EQ(CMsgDipatch::GetInstance()->GetDispatchWnd(), nullptr);
    // The marker outlives the process, so this would also reveal a service that was started and
    // ended again.
    EXPECT_FALSE(fs::exists(m_root + "feedsvc.started"));
}

}  // namespace
