// Resume from sleep: the clock watch and logind's signal each run the handler once per resume,
// and the terminal's handler reaches the main window as the power message.
#include <tzwin/Afx.h>
#include <tzwin/ResumeNotifier.h>

#include <tztesting/MessagePump.h>
#include <tztesting/UiTestApp.h>

#include <cstdint>
#include <vector>

namespace {

class ResumeNotifierTest : public tztesting::UiTest {};

TEST_F(ResumeNotifierTest, ClockWatchTellsEachSleepOnceAndIgnoresSmallDrift) {
    int resumes = 0;
    tzwin::CResumeNotifier notifier([&] { ++resumes; }, tzwin::CResumeNotifier::Source::Clock);
    EXPECT_EQ(notifier.ActiveSource(), tzwin::CResumeNotifier::Source::Clock);
    int64_t boot = 1000000, mono = 1000;
    notifier.SetClocks([&] { return boot; }, [&] { return mono; });

    struct Step {
        int64_t awakeMs, sleptMs;
        int resumesAfter;
    };
    const std::vector<Step> steps = {
        {2000, 0, 0},      // awake: both clocks move together
        {2000, 1500, 0},   // a short stall, not a sleep
        {2000, 60000, 1},  // a minute of sleep
        {2000, 0, 1},      // the next look sees no new gap
        {0, 3600000, 2},   // another sleep
    };
    for (const Step& s : steps) {
        boot += s.awakeMs + s.sleptMs;
        mono += s.awakeMs;
        notifier.CheckClocks();
        EXPECT_EQ(resumes, s.resumesAfter) << "after " << s.sleptMs << " ms asleep";
    }
}

TEST_F(ResumeNotifierTest, LogindSignalResumesOnlyOnWakingAndClockLooksAreIgnored) {
    int resumes = 0;
    tzwin::CResumeNotifier notifier([&] { ++resumes; }, tzwin::CResumeNotifier::Source::Logind);
    EXPECT_EQ(notifier.ActiveSource(), tzwin::CResumeNotifier::Source::Logind);
    int64_t boot = 0;
    notifier.SetClocks([&] { return boot; }, [] { return int64_t(0); });
    notifier.OnPrepareForSleep(true);
    EXPECT_EQ(resumes, 0);
    boot += 60000;
    notifier.CheckClocks();  // the same sleep seen by the clocks is not told again
    notifier.OnPrepareForSleep(false);
    EXPECT_EQ(resumes, 1);
}

class PowerProbe : public CWnd {
public:
    std::vector<WPARAM> power;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_POWERBROADCAST) power.push_back(wParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(ResumeNotifierTest, TheTerminalsHandlerPostsThePowerMessageToTheMainWindow) {
    CWinApp app(L"resume");
    tzwin::PostResumeToMainWindow();  // no main window: nothing to do
    PowerProbe main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, L"Varesto", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
    app.m_pMainWnd = &main;
    tzwin::CResumeNotifier notifier(tzwin::PostResumeToMainWindow,
                                    tzwin::CResumeNotifier::Source::Logind);
    notifier.OnPrepareForSleep(false);
    ASSERT_TRUE(tztesting::PumpUntil([&] { return !main.power.empty(); }));
    // A later posted message arrives after it: nothing else was posted.
    const UINT kLater = WM_USER + 9;
    main.PostMessage(kLater);
    tztesting::PumpUntilIdle();
    EXPECT_EQ(main.power, std::vector<WPARAM>{PBT_APMRESUMEAUTOMATIC});
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
}

}  // namespace
