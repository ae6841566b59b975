// The order of start-up and shut-down with recording steps, on each way start-up can end.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CTzTermApp.h"
#include "FakeTermSteps.h"

namespace {

using Calls = std::vector<std::string>;

const Calls kUpToLogin = {
    "TryBecomePrimary",   "KillFeedServiceProcesses", "StartDispatcher",
    "InstallCrashFilter", "InitCommonControls",       "LoadTermConfig",
    "StartLog",           "SetUpFramework",           "StartSockets",
    "StartGdiplus",       "InitBrowserRuntime",       "RequestServerAddresses",
    "RunLoginDialog"};

Calls Join(Calls a, const Calls& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Outcome {
    Calls start;
    Calls exit;
    bool mainDialogRan = false;
    int loadBalanceResult = -1;
};

// Runs start-up and shut-down as AfxWinMain does; the app is destroyed before the result.
Outcome RunApp(FakeTermSteps::Script script, int waitMs = 60 * 60 * 1000) {
    Outcome run;
    Calls calls;
    {
        CTzTermApp app(std::make_unique<FakeTermSteps>(calls, script));
        app.SetLoadBalanceWait(waitMs);
        EXPECT_FALSE(app.InitInstance());
        run.start = calls;
        calls.clear();
        app.ExitInstance();
        run.mainDialogRan = app.MainDialogRan();
        run.loadBalanceResult = app.LoadBalanceResult();
    }
    run.exit = calls;  // the destructor stops nothing twice
    return run;
}

TEST(CTzTermApp, StartUpAndShutDownInTheirOrder) {
    Outcome run = RunApp({});
    EXPECT_EQ(run.start, Join(kUpToLogin, {"IsUserLoggedIn", "InitDataStorage", "StartFeedService",
                                           "MakeCalcCenter", "RunMainDialog"}));
    EXPECT_EQ(run.exit,
              (Calls{"StopGdiplus", "EndFeedService", "ExitDataStorage", "DestroyLoadBalancer",
                     "DestroyDataCenter", "StopDispatcher", "StopLog", "StopSockets"}));
    EXPECT_TRUE(run.mainDialogRan);
    EXPECT_EQ(run.loadBalanceResult, 0);
}

// Every early end stops exactly what was started, and nothing after it.
TEST(CTzTermApp, EachEarlyEndStopsWhatWasStarted) {
    struct Case {
        const char* what;
        FakeTermSteps::Script script;
        Calls start;
        Calls exit;
    };
    FakeTermSteps::Script second, noSockets, cancelled, guest;
    second.primary = false;
    noSockets.socketsStart = false;
    cancelled.login = IDCANCEL;
    guest.loggedIn = false;
    const std::vector<Case> cases = {
        {"second instance", second, {"TryBecomePrimary", "ActivatePrimary"}, {}},
        {"sockets fail",
         noSockets,
         Calls(kUpToLogin.begin(), kUpToLogin.begin() + 9),
         {"StopDispatcher", "StopLog"}},
        {"login cancelled",
         cancelled,
         Join(kUpToLogin, {"DestroyLoadBalancer", "DestroyDataCenter"}),
         {"StopGdiplus", "StopDispatcher", "StopLog", "StopSockets"}},
        {"guest: no data store set-up, its exit still runs",
         guest,
         Join(kUpToLogin,
              {"IsUserLoggedIn", "StartFeedService", "MakeCalcCenter", "RunMainDialog"}),
         {"StopGdiplus", "EndFeedService", "ExitDataStorage", "DestroyLoadBalancer",
          "DestroyDataCenter", "StopDispatcher", "StopLog", "StopSockets"}},
    };
    for (const Case& c : cases) {
        Outcome run = RunApp(c.script);
        EXPECT_EQ(run.start, c.start) << c.what;
        EXPECT_EQ(run.exit, c.exit) << c.what;
    }
}

// Only a success ends the wait for the load balancer early (an hour's wait would otherwise
// hold the test): an error first does not, and without a success the login comes after the wait
// with the configured addresses.
TEST(CTzTermApp, LoadBalancerWaitEndsOnSuccessOrItsTime) {
    int delivered = -1;
    FakeTermSteps::Script refusedFirst;
    refusedFirst.status = 10061;
    refusedFirst.later = {0};
    refusedFirst.deliveredAtLogin = &delivered;
    Outcome retried = RunApp(refusedFirst);
    EXPECT_EQ(delivered, 2) << "the login came before the balancer's success";
    EXPECT_EQ(retried.loadBalanceResult, 0);
    EXPECT_TRUE(retried.mainDialogRan);

    FakeTermSteps::Script failing;
    failing.status = 10061;
    Outcome refused = RunApp(failing, 1);
    EXPECT_EQ(refused.loadBalanceResult, 10061);
    EXPECT_TRUE(refused.mainDialogRan) << "the configured addresses are used";

    FakeTermSteps::Script silent;
    silent.answer = false;
    Outcome unanswered = RunApp(silent, 1);
    EXPECT_EQ(unanswered.loadBalanceResult, -1);
    EXPECT_TRUE(unanswered.mainDialogRan) << "the configured addresses are used";
}

}  // namespace
