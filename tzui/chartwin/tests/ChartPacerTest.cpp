// The chart windows' pacer on a real message window, its timer ticked by the test (manual timers),
// so every step is one event: a message at once, triggers collapsing into one per interval, an
// idle interval ending the hold, nothing after Stop.
#include <gtest/gtest.h>

#include <tzbase/Threads.h>
#include <tztesting/MessagePump.h>
#include <tztesting/UiTestApp.h>

#include "CChartPacer.h"

namespace {

constexpr UINT kPaced = WM_USER + 77;

class CountingWnd : public CWnd {
public:
    int count = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kPaced) ++count;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class ChartPacerTest : public tztesting::UiTest {
protected:
    void SetUp() override {
        tztesting::UiTest::SetUp();
        tzbase::SetTimersManual(true);
        ASSERT_TRUE(wnd.CreateMessageWindow(L"PacerTest"));
    }
    void TearDown() override {
        pacer.Stop();
        wnd.DestroyWindow();
        tzbase::SetTimersManual(false);
        tztesting::UiTest::TearDown();
    }
    // The messages that reached the window once everything posted so far was handled.
    int Count() {
        tztesting::PumpUntilIdle();
        return wnd.count;
    }

    CountingWnd wnd;
    CChartPacer pacer{kPaced, 5000};
};

TEST_F(ChartPacerTest, OneMessageAtOnceThenAtMostOnePerInterval) {
    pacer.Trigger();
    EXPECT_EQ(Count(), 0) << "not started";
    pacer.Start(wnd.GetSafeHwnd());
    pacer.Trigger();
    EXPECT_EQ(Count(), 1) << "at once";
    const UINT timer = pacer.TimerId();
    ASSERT_NE(timer, 0u);
    for (int i = 0; i < 5; ++i) pacer.Trigger();
    EXPECT_EQ(Count(), 1) << "held for the interval";
    ASSERT_TRUE(tzbase::FireTimer(timer));
    EXPECT_EQ(Count(), 2) << "the triggers of the interval as one";
    ASSERT_TRUE(tzbase::FireTimer(timer));
    EXPECT_EQ(Count(), 2) << "an interval without a trigger posts nothing";
    pacer.Trigger();
    EXPECT_EQ(Count(), 3) << "after an idle interval, at once again";
    EXPECT_NE(pacer.TimerId(), timer) << "the interval starts with the message";

    pacer.Trigger();
    const UINT last = pacer.TimerId();
    pacer.Stop();
    EXPECT_FALSE(tzbase::FireTimer(last)) << "the timer ends with Stop";
    pacer.Trigger();
    EXPECT_EQ(Count(), 3);
}

}  // namespace
