// The warning reminder as CWarner opens it: its line, its place, its close timer and its button.
#include "CWarnRemindWnd.h"
#include "CWarner.h"
#include "FakeConfigSource.h"

#include <tztesting/Input.h>
#include <tztesting/MessagePump.h>
#include <tztesting/UiTestApp.h>
#include <tztesting/WindowImage.h>

#include <gtest/gtest.h>

namespace {

// Store and windows of CWarner: the reminder is the real window, the rest is recorded.
struct RemindNeighbours : IWarnDataStore, IWarnWindows {
    std::string tipJson;
    // Kept in call order and compared as a whole, so an extra recorded call or a swapped pair
    // fails the test.
    std::vector<std::string> calls;
    bool IsLogin(bool) override { return true; }
    void ReqWarningListDatas() override { calls.push_back("ReqWarningListDatas"); }
    void ReqWarningResultDatas() override { calls.push_back("ReqWarningResultDatas"); }
    void WarningAdd(const TWarningInfo&) override {}
    void WarningModify(const TWarningInfo&) override {}
    void WarningDisable(const std::string&, bool) override {}
    void WarningDelete(const std::string&) override {}
    void WarningDeleteAll() override {}
    int WarningOf(const std::string&) override { return -1; }
    std::string GetCurrWarningTipJson() override { return tipJson; }
    MsgCallback CreateCfgTradeCallBack() override {
        return [](std::shared_ptr<tzproto::BaseMsg>) {};
    }
    void RunListWindow(bool listPage) override {
        calls.push_back(listPage ? "RunList(list)" : "RunList(results)");
    }
    void ShowListWindow() override {}
    void RunSettingWindow(const std::string&, bool) override {}
    // The id returned here is the one the tests read back through CWarner::TipWnd() and look up
    // with CWarnRemindWnd::Find.
    int OpenTipWindow(const CString& line) override { return CWarnRemindWnd::Open(line); }
};

class WarnRemindWndTest : public tztesting::UiTest {
protected:
    void SetUp() override {
        tztesting::UiTest::SetUp();
        // One fake fills both the store and the windows seam. CWarner is a shared instance that
        // outlives the fixture, so TearDown has to take these pointers out again.
        W().SetSeams(&fake, &config, &fake);
        // The lambda reads the member at each call, so a test can turn the user into a guest
        // halfway through.
        W().SetGuestCheck([this] { return guest; });
    }
    void TearDown() override {
        // Ids are kept instead of pointers because a test may already have closed the window; Find
        // then gives null and the id is skipped.
        for (int id : opened)
            if (CWarnRemindWnd* w = CWarnRemindWnd::Find(id)) w->DestroyWindow();
        // Lets the messages left by the closing windows run while the seams are still set; only
        // then are the remembered id and the seams cleared for the next test.
        tztesting::PumpUntilIdle();
        W().SetCloseTipWnd();
        W().SetSeams(nullptr, nullptr, nullptr);
        W().SetGuestCheck(nullptr);
        tztesting::UiTest::TearDown();
    }
    static CWarner& W() { return CWarner::AfxGetWarnManager(); }
    // Takes the path of a pushed tip: the JSON goes into the fake store, CWarner reads it and
    // opens the reminder, and the window is found again by the id CWarner remembers. The pointer
    // is good only until that window closes.
    CWarnRemindWnd* Show(const std::string& json) {
        fake.tipJson = json;
        W().ShowWarningTipWnd();
        tztesting::PumpUntilIdle();
        opened.push_back(W().TipWnd());
        return CWarnRemindWnd::Find(W().TipWnd());
    }
    RemindNeighbours fake;
    FakeConfigSource config;
    bool guest = false;
    std::vector<int> opened;
};

TEST_F(WarnRemindWndTest, ShowsTheLineAtTheCornerAndClosesOnItsTimer) {
    CWarnRemindWnd* w =
        Show(R"j({"contractCode":"Au(T+D)","directionFlag":"3","score":"1.50","idNum":"7"})j");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetTip(), CString(L"Au(T+D) 日涨幅达1.50%"));
    EXPECT_TRUE(w->IsWindowVisible());
    EXPECT_TRUE(w->GetExStyle() & WS_EX_TOPMOST);
    CRect work, wr;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    w->GetWindowRect(&wr);
    EXPECT_EQ(wr.BottomRight(), work.BottomRight());
    CRect button;
    w->GetViewButton()->GetWindowRect(&button);
    w->ScreenToClient(&button);
    CRect client;
    w->GetClientRect(&client);
    // The button is 90 by 25 pixels, 10 in from the client area's right and bottom edges.
    EXPECT_EQ(button,
              CRect(client.right - 100, client.bottom - 35, client.right - 10, client.bottom - 10));

    tztesting::WindowImage shot = tztesting::RenderWindow(w);
    EXPECT_EQ(shot.Pixel(5, shot.Height() - 5), RGB(0xF0, 0xF3, 0xFA)) << "the bottom band";
    // Counting near-black pixels in a strip 20 high below the title proves that text is drawn
    // without depending on exact glyph shapes.
    EXPECT_GT(shot.CountNear(CRect(20, w->GetTitleHeight() + 15, 200, w->GetTitleHeight() + 35),
                             RGB(0, 0, 0), 60),
              10)
        << "the line is drawn in black";
    EXPECT_TRUE(tztesting::RenderWindowToPng(w, tztesting::GalleryDir() + "login_warnremind.png"));

    // Read before the timer fires, since closing resets TipWnd() to 0 and leaves w unusable; from
    // here on the window is followed by id.
    const int id = W().TipWnd();
    ASSERT_TRUE(tztesting::FireTimer(w->GetSafeHwnd(), CWarnRemindWnd::kCloseTimer));
    ASSERT_TRUE(tztesting::PumpUntil([&] { return CWarnRemindWnd::Find(id) == nullptr; }));
    EXPECT_EQ(W().TipWnd(), 0) << "closing the newest reminder clears CWarner's pointer";
}

TEST_F(WarnRemindWndTest, TheButtonClosesItThenOpensTheResults) {
    CWarnRemindWnd* w = Show(R"j({"contractCode":"Ag(T+D)","directionFlag":"5"})j");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetTip(), CString(L"Ag(T+D) 涨停"));
    const int id = W().TipWnd();
    tztesting::Click(w->GetViewButton(), {5, 5});
    ASSERT_TRUE(tztesting::PumpUntil([&] { return CWarnRemindWnd::Find(id) == nullptr; }));
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"ReqWarningResultDatas", "RunList(results)"}));
}

TEST_F(WarnRemindWndTest, TwoTipsGiveTwoPopupsAndAGuestNone) {
    CWarnRemindWnd* first =
        Show(R"j({"contractCode":"Au(T+D)","directionFlag":"1","score":"400"})j");
    // Must be saved before the second Show, which makes CWarner remember the newer reminder
    // instead.
    const int firstId = W().TipWnd();
    CWarnRemindWnd* second = Show("not json");
    const int secondId = W().TipWnd();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(firstId, secondId);
    EXPECT_EQ(first->GetTip(), CString(L"Au(T+D) 价格涨到400元"));
    EXPECT_EQ(second->GetTip(), CString()) << "an unreadable tip still shows, empty";
    CRect a, b;
    first->GetWindowRect(&a);
    second->GetWindowRect(&b);
    EXPECT_EQ(a, b) << "both at the same corner";
    // Closing the older one leaves the newer one known.
    first->SendMessage(WM_COMMAND, IDCANCEL);
    ASSERT_TRUE(tztesting::PumpUntil([&] { return CWarnRemindWnd::Find(firstId) == nullptr; }));
    // CWarner may forget its id only when the window that closes is the one it remembers; clearing
    // it for the older popup would lose the newer one.
    EXPECT_EQ(W().TipWnd(), secondId);
    EXPECT_NE(CWarnRemindWnd::Find(secondId), nullptr);

    guest = true;
    // The second popup's id is still remembered, so it is reset first; otherwise the check for 0
    // below could not tell whether a guest's tip opened anything.
    W().SetCloseTipWnd();
    // A well-formed tip, so the guest state is what keeps the popup away, not the content.
    fake.tipJson = R"j({"contractCode":"Au(T+D)", "directionFlag" : "2", "score" : "390"
})j";
    W().ShowWarningTipWnd();
    EXPECT_EQ(W().TipWnd(), 0) << "a guest gets no popup";
}

// The reminder belongs to the main window but is not one of its parts: a modal window over the
// main window (the warning window, a message box) leaves it working, whichever opened first.
TEST_F(WarnRemindWndTest, AReminderTakesInputWhileAModalWindowDisablesTheMainOne) {
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, L"STATIC", L"main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200),
                              nullptr, 0));
    // Opened directly with an owner, since the fake's OpenTipWindow passes none. One reminder
    // precedes the disabling and one follows it, to cover both orders.
    const int before = CWarnRemindWnd::Open(L"before", &main);
    opened.push_back(before);
    // Does to the main window what a modal dialog does to its owner, without having to run a modal
    // loop.
    main.EnableWindow(FALSE);
    const int during = CWarnRemindWnd::Open(L"during", &main);
    opened.push_back(during);
    tztesting::PumpUntilIdle();
    for (int id : {before, during}) {
        CWarnRemindWnd* w = CWarnRemindWnd::Find(id);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->IsWindowEnabled()) << w->GetTip().GetString();
        EXPECT_TRUE(w->GetViewButton()->IsWindowEnabled()) << w->GetTip().GetString();
    }
    tztesting::Click(CWarnRemindWnd::Find(during)->GetViewButton(), {5, 5});
    ASSERT_TRUE(tztesting::PumpUntil([&] { return CWarnRemindWnd::Find(during) == nullptr; }));
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"ReqWarningResultDatas", "RunList(results)"}));
    main.EnableWindow(TRUE);
    // The remaining reminder goes before its owner does, and the messages are pumped in between,
    // so its closing is finished while main still exists.
    if (CWarnRemindWnd* w = CWarnRemindWnd::Find(before)) w->DestroyWindow();
    tztesting::PumpUntilIdle();
    main.DestroyWindow();
}

}  // namespace
