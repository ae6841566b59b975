// The main dialog offscreen at a client of 1400 x 900: its seventeen children, its frame and size
// limits, the pages and the places of the children, the browser pages, the keys that must not
// close it and the resume from sleep.
#include "CAboutDlg.h"
#include "CGridCtrlEx.h"
#include "CAccelerators.h"
#include "CCefPopupWndManager.h"
#include "CExitTypeSet.h"
#include "CKLineMainWnd.h"
#include "CNavigationWnd.h"
#include "CQuotListWnd.h"
#include "CQuoteTickMainWnd.h"
#include "CStepManager.h"
#include "CTZMessageBoxWnd.h"
#include "CTitleWnd.h"
#include "CZoomCtrlWnd.h"
#include "FakeMarketSource.h"
#include "TermMessages.h"
#include "TermResources.h"
#include "TermTestSupport.h"
#include "TzCfg.h"
#include "TzGlobal.h"

#include <tztesting/Input.h>
#include <tztesting/MessagePump.h>
#include <tztesting/ModalAnswers.h>
#include <tztesting/WindowImage.h>

#include <set>

using namespace tzterm;

namespace {

// Each test hands Run a callback that gets the live dialog, drives it with messages, keys or
// GoPage, and reads the result from child windows, rendered pixels or the records kept for the
// browser panels. Run also takes the data sources, which SetUp has pointed at a fake market, so
// the fixture has to be set up before Run is called. Dialogs and message boxes opened on the way
// are ended by hooks the tests install, because a modal window left open would block the callback.
// Failed ASSERT checks leave only the callback, so code after Run still executes.
class TermDlgTest : public termtest::TermDlgFixture {
protected:
    void SetUp() override {
        TermDlgFixture::SetUp();
        sources.market = market;
    }
    // Collects child indexes rather than pointers, so a whole page can be compared with one
    // expected set. IsWindowVisible also looks at the parents, so the set is empty while the
    // dialog itself is hidden.
    static std::set<int> Shown(CTzTermDlg* dlg) {
        std::set<int> shown;
        for (int i = 0; i < kChildCount; ++i)
            if (dlg->GetChild(i)->IsWindowVisible()) shown.insert(i);
        return shown;
    }
    // Created with the fixture object, which the test framework makes anew for each test, so
    // nothing recorded in it carries over to the next one.
    std::shared_ptr<FakeMarketSource> market = std::make_shared<FakeMarketSource>();
    TermDataSources sources;
};

TEST_F(TermDlgTest, SeventeenChildrenInOrderInABorderlessFrameWithSizeLimits) {
    // The hook ends whatever dialog it is given, not just the about box, so that no modal loop
    // waits for a user; only about boxes are counted.
    int about = 0;
    otherDialogs = [&](CDialog* d) {
        if (dynamic_cast<CAboutDlg*>(d)) ++about;
        d->EndDialog(IDOK);
    };
    Run(
        [&](CTzTermDlg* dlg) {
            // The children, their classes and ids 1000 to 1016 in order.
            auto is = [&](int i, auto* type) {
                // The second argument is a null pointer that carries nothing but its type. A
                // missing child gives false too, since a dynamic_cast of null is null.
                return dynamic_cast<decltype(type)>(dlg->GetChild(i)) != nullptr;
            };
            EXPECT_TRUE(is(kChildTitle, (CTitleWnd*)nullptr));
            EXPECT_TRUE(is(kChildNavigation, (CNavigationWnd*)nullptr));
            EXPECT_TRUE(is(kChildPopupManager, (CCefPopupWndManager*)nullptr));
            EXPECT_TRUE(is(kChildKLineMain, (CKLineMainWnd*)nullptr));
            EXPECT_TRUE(is(kChildQuoteList, (CQuotListWnd*)nullptr));
            EXPECT_TRUE(is(kChildTickMain, (CQuoteTickMainWnd*)nullptr));
            for (int i : {kChildZoomDown, kChildZoomRight})
                EXPECT_TRUE(is(i, (CZoomCtrlWnd*)nullptr)) << i;
            EXPECT_EQ(static_cast<CZoomCtrlWnd*>(dlg->GetChild(kChildZoomDown))->GetType(),
                      CZoomCtrlWnd::ZOOM_DOWN);
            EXPECT_EQ(static_cast<CZoomCtrlWnd*>(dlg->GetChild(kChildZoomRight))->GetType(),
                      CZoomCtrlWnd::ZOOM_RIGHT);
            // Index 15 is left out because it is no browser panel here: it is the child that the
            // multi-period page shows in the table of the next test.
            for (int i : {10, 11, 12, 13, 14, 16}) EXPECT_TRUE(dlg->GetBrowser(i)) << i;
            for (int i = 0; i < kChildCount; ++i) {
                // ASSERT, because the next two lines use the pointer; it ends the callback at the
                // first child that is missing or has no window.
                ASSERT_TRUE(dlg->GetChild(i) && dlg->GetChild(i)->m_hWnd) << i;
                EXPECT_EQ(dlg->GetChild(i)->GetDlgCtrlID(), 1000 + i) << i;
                EXPECT_EQ(dlg->GetChild(i)->GetParent(), dlg) << i;
            }
            EXPECT_EQ(dlg->GetChildFlags().size(), (size_t)kChildCount);
            CString title;
            dlg->GetWindowText(title);
            EXPECT_EQ(title, L"Varesto");
            EXPECT_TRUE(dlg->GetCrossInfoDlg() && dlg->GetCrossInfoDlg()->m_hWnd);
            EXPECT_FALSE(dlg->GetCrossInfoDlg()->GetStyle() & WS_BORDER);
            EXPECT_TRUE(dlg->GetWizardWnd() && dlg->GetWizardWnd()->m_hWnd);

            // No caption; a resize band around the client, painted in the colour key (so not
            // shown at all) with one "clrBorder" line next to the client.
            EXPECT_FALSE((dlg->GetStyle() & WS_CAPTION) == WS_CAPTION);
            EXPECT_TRUE(dlg->GetStyle() & WS_THICKFRAME);
            CRect window, client;
            dlg->GetWindowRect(&window);
            dlg->GetClientRect(&client);
            // Half the difference in width, which takes the left and right bands as equal; the
            // checks below use the same value for top and bottom. With a window 1408 wide and a
            // client of 1400 it would be 4: the client covers columns 4 to 1403 of the image and
            // the border lines stand at 3 and 1404.
            const int band = (window.Width() - client.Width()) / 2;
            // The band needs one pixel for the border line and at least one more outside it;
            // otherwise the point at band - 2 below would lie outside the image.
            ASSERT_GT(band, 1);
            tztesting::WindowImage image = tztesting::RenderWindow(dlg);
            const COLORREF border = TzCfg().GetColor("clrBorder");
            const int w = image.Width(), h = image.Height();
            for (POINT p : {POINT{band - 1, h / 2}, POINT{w - band, h / 2}, POINT{w / 2, band - 1},
                            POINT{w / 2, h - band}}) {
                EXPECT_EQ(image.Pixel(p), border) << p.x << "," << p.y;
                EXPECT_EQ(image.Alpha(p.x, p.y), 255) << p.x << "," << p.y;
            }
            // Points beyond the border line: two opposite corners, the pixel just outside the line
            // on the left, the top edge and one near the right edge.
            for (POINT p : {POINT{0, 0}, POINT{band - 2, h / 2}, POINT{w - 1, h - 1},
                            POINT{w / 2, 0}, POINT{w - 2, h / 2}})
                EXPECT_EQ(image.Alpha(p.x, p.y), 0) << p.x << "," << p.y;
            // Tolerance 0 counts exact matches only. A single pixel left in the key colour would
            // mean that the key had been drawn instead of made transparent.
            EXPECT_EQ(image.CountNear(CRect(0, 0, w, h), CTzTermDlg::kColorKey, 0), 0);

            // Never smaller than 1200 x 720.
            dlg->MoveWindow(window.left, window.top, 800, 500, TRUE);
            tztesting::PumpUntilIdle();
            CRect small;
            dlg->GetClientRect(&small);
            // The minimum applies to the whole window, so the client may be smaller by a band on
            // both sides: with a band of 4 it is at least 1192 x 712.
            EXPECT_GE(small.Width(), CTzTermDlg::kMinWidth - 2 * band);
            EXPECT_GE(small.Height(), CTzTermDlg::kMinHeight - 2 * band);
            // Zeroed first, so the limits read below must have been filled in while the message
            // was handled.
            MINMAXINFO mmi{};
            dlg->SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
            EXPECT_EQ(mmi.ptMinTrackSize.x, 1200);
            EXPECT_EQ(mmi.ptMinTrackSize.y, 720);
            EXPECT_EQ(mmi.ptMaxSize.x, 1920);

            // Maximised: the work area, without the band; restored: the band is back.
            dlg->SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
            tztesting::PumpUntilIdle();
            EXPECT_TRUE(dlg->IsZoomed());
            EXPECT_FALSE(dlg->GetStyle() & WS_THICKFRAME);
            dlg->GetWindowRect(&window);
            EXPECT_EQ(window, CRect(0, 0, 1920, 1080));
            dlg->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
            tztesting::PumpUntilIdle();
            EXPECT_FALSE(dlg->IsZoomed());
            EXPECT_TRUE(dlg->GetStyle() & WS_THICKFRAME);

            // As large as the full-screen client area: no band; a pixel smaller: the band.
            const int fullWidth = GetSystemMetrics(SM_CXFULLSCREEN);
            const int fullHeight = GetSystemMetrics(SM_CYFULLSCREEN);
            // The window was restored above, so its size alone, not the maximised state, has to
            // take the thick frame away.
            dlg->MoveWindow(0, 0, fullWidth, fullHeight, TRUE);
            tztesting::PumpUntilIdle();
            EXPECT_FALSE(dlg->GetStyle() & WS_THICKFRAME);
            // Only the width falls short while the height stays full, so missing one of the two
            // dimensions is enough to bring the frame back.
            dlg->MoveWindow(0, 0, fullWidth - 1, fullHeight, TRUE);
            tztesting::PumpUntilIdle();
            EXPECT_TRUE(dlg->GetStyle() & WS_THICKFRAME);

            // The system menu's about item runs the about box.
            dlg->SendMessage(WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
            EXPECT_EQ(about, 1);
        },
        sources);
}

TEST_F(TermDlgTest, EachPageShowsItsChildrenAtTheirFixedPlaces) {
    // A null edit leaves the step as GoPage makes it and a null link skips the fold. The set in
    // shown is compared whole, whereas places names just the children whose rectangles matter for
    // the case.
    struct Case {
        const char* what;
        int page;
        std::function<void(STEP_CONF&)> edit;
        const wchar_t* link;  // a fold link applied after the page
        std::set<int> shown;
        std::map<int, CRect> places;
    };
    // The rectangles are left, top, right, bottom, with right and bottom exclusive. In the first
    // case child 4 ends at 689, child 5 takes the six rows to 695 and child 10 runs from 696 to
    // 869. Folding leaves child 10 thirty rows, 839 to 869, and child 4 grows to 832. The order
    // counts at the end: page 42 expects the set of the case before it, so it has to stay directly
    // behind the multi-period one.
    const Case cases[] = {
        {"detail, lower panel unfolded",
         3,
         nullptr,
         L"GW://fold?status=open;",
         {0, 1, 3, 4, 5, 8, 9, 10},
         {{4, {70, 40, 1064, 689}},
          {5, {70, 689, 1064, 695}},
          {9, {1071, 40, 1400, 870}},
          {8, {1065, 41, 1071, 869}},
          {3, {0, 870, 1400, 900}},
          {0, {0, 0, 1400, 40}},
          {1, {0, 40, 70, 870}},
          {10, {70, 696, 1064, 869}}}},
        {"detail, folded",
         3,
         nullptr,
         L"gw://fold?status=close;",
         {0, 1, 3, 4, 5, 8, 9, 10},
         {{4, {70, 40, 1064, 832}}, {5, {70, 832, 1064, 838}}, {10, {70, 839, 1064, 869}}}},
        {"detail, no status folds",
         3,
         nullptr,
         L"gw://fold",
         {0, 1, 3, 4, 5, 8, 9, 10},
         {{4, {70, 40, 1064, 832}}}},
        {"detail without the right information and the lower panel",
         3,
         [](STEP_CONF& s) {
             // Child 9 goes, and its 329 columns (1071 to 1400) go to the chart: its right edge
             // moves from 1064 to 1393, and child 8 from 1065 to 1394.
             s.m_ContractDetailsSC.bRightInfoShow = false;
             // Child 10 goes but child 5 stays visible; the chart ends at 863, which leaves the
             // six rows to 869 that child 5 also takes in the cases above.
             s.m_ContractDetailsSC.bDownInfoShow = false;
         },
         nullptr,
         {0, 1, 3, 4, 5, 8},
         {{4, {70, 40, 1393, 863}}, {8, {1394, 41, 1400, 869}}}},
        {"contract list", 1, nullptr, nullptr, {0, 1, 3, 6, 8, 9}, {{6, {70, 40, 1065, 870}}}},
        {"favourites without the right information",
         2,
         [](STEP_CONF& s) { s.m_OptionalListSC.bRightInfoShow = false; },
         nullptr,
         {0, 1, 3, 6, 8},
         {{6, {70, 40, 1394, 870}}, {8, {1394, 41, 1400, 869}}}},
        {"deal detail", 9, nullptr, nullptr, {0, 1, 3, 7, 8, 9}, {{7, {70, 40, 1065, 870}}}},
        {"live", 4, nullptr, nullptr, {0, 1, 3, 11}, {{11, {70, 41, 1400, 869}}}},
        {"features", 8, nullptr, nullptr, {0, 1, 3, 16}, {{16, {70, 41, 1400, 869}}}},
        {"multi-period", 10, nullptr, nullptr, {0, 1, 3, 15}, {{15, {70, 40, 1400, 870}}}},
        {"unknown page keeps the set", 42, nullptr, nullptr, {0, 1, 3, 15}, {}},
    };
    Run(
        [&](CTzTermDlg* dlg) {
            CRect client;
            dlg->GetClientRect(&client);
            ASSERT_EQ(client, CRect(0, 0, 1400, 900));
            for (const Case& c : cases) {
                GoPage(c.page, c.edit);
                if (c.link) {
                    // The link goes out after the page change because it acts on the page then
                    // shown. The answer 1 is expected for the scheme in upper and in lower case.
                    EXPECT_EQ(dlg->SendMessage(WM_BROWSERBEFORENAVIGATE, (WPARAM)c.link), 1)
                        << c.what;
                    tztesting::PumpUntilIdle();
                }
                // Comparing whole sets also catches a child of the previous case that should have
                // been hidden.
                EXPECT_EQ(Shown(dlg), c.shown) << c.what;
                for (const auto& [index, rect] : c.places)
                    EXPECT_EQ(Place(dlg, index), rect) << c.what << ": child " << index;
            }
            // The cross-hair dialog lies over the chart's top-left corner: + 1, + 55.
            GoPage(3);
            CRect chartRect, cross;
            dlg->GetChild(kChildKLineMain)->GetWindowRect(&chartRect);
            // Both rectangles are in screen coordinates, so they can be compared without
            // converting from either window.
            dlg->GetCrossInfoDlg()->GetWindowRect(&cross);
            EXPECT_EQ(cross.TopLeft(), CPoint(chartRect.left + 1, chartRect.top + 55));
            EXPECT_EQ(cross.Size(), CSize(80, 400));
        },
        sources);
}

TEST_F(TermDlgTest, BrowserPagesLoadOnceAndTheF10PageOncePerContract) {
    Run(
        [&](CTzTermDlg*) {
            const std::wstring site = TzCfg::UTF8toUNICODE(termtest::kSite);
            // Browser 13 belongs to page 6. Leaving for page 1 and coming back with the same
            // contract must not load again, so the three page changes below give one load.
            TzGlobal::GetInstance()->Set("QuoteCurObj", "Au(T+D).SGE", false);
            GoPage(6);
            GoPage(1);
            GoPage(6);
            ASSERT_EQ(Browser(13).loads.size(), 1u);
            // Brackets and plus sign are escaped, so "Au(T+D).SGE" becomes "Au%28T%2BD%29.SGE". A
            // bare plus in a query is commonly read as a space, which would name another contract.
            EXPECT_EQ(Browser(13).loads[0], site + L"/f10?obj=Au%28T%2BD%29.SGE");
            TzGlobal::GetInstance()->Set("QuoteCurObj", "Ag(T+D).SGE", false);
            // Page 6 is already the current one, so it is the changed contract and not a change of
            // page that causes the second load.
            GoPage(6);
            ASSERT_EQ(Browser(13).loads.size(), 2u);
            EXPECT_EQ(Browser(13).loads[1], site + L"/f10?obj=Ag%28T%2BD%29.SGE");

            // Pages with an address already are not loaded again.
            for (int i = 0; i < 2; ++i) {
                // Pages 4, 5 and 8 use browsers 11, 12 and 16. The second round would add a second
                // entry to each record if a page were loaded again.
                GoPage(4);
                GoPage(5);
                GoPage(8);
            }
            EXPECT_EQ(Browser(11).loads, std::vector<std::wstring>{site + L"/entrance"});
            EXPECT_EQ(Browser(12).loads, std::vector<std::wstring>{site + L"/newsIndex"});
            EXPECT_EQ(Browser(16).loads, std::vector<std::wstring>{site + L"/feature"});

            // The more-information page loads every time, in UTF-8 with the rest escaped; a
            // local address is not loaded.
            auto moreInfo = [](const wchar_t* url) {
                // Captures just the pointer, which is enough because the callers pass string
                // literals that outlive the call.
                return [url](STEP_CONF& s) { s.m_MoreInfoSC.strUrl = url; };
            };
            GoPage(7, moreInfo(L"https://news.example/黄金?q=1"));
            GoPage(7, moreInfo(L"https://news.example/黄金?q=1"));
            GoPage(7, moreInfo(L"file:///etc/passwd"));
            // Each of the two Chinese characters is three bytes in UTF-8, hence six escapes;
            // scheme, host and query stay as they are. Three visits give two entries, since the
            // file address adds none.
            const std::wstring encoded = L"https://news.example/%E9%BB%84%E9%87%91?q=1";
            EXPECT_EQ(Browser(14).loads, (std::vector<std::wstring>{encoded, encoded}));

            // Every browser panel but the live page is switched to English input.
            EXPECT_EQ(Browser(11).englishInputs, 0);
            // Browser 10 is included although this test does not go to page 3, which shows it, so
            // the switch must not wait for that visit. The exact number of switches is left open.
            for (int i : {10, 12, 13, 14, 16}) EXPECT_GT(Browser(i).englishInputs, 0) << i;
        },
        sources);
}

// The terminal's title bar reaches the rest of the program: its trade button the trade login
// (which asks for the market login first), its system menu the exit settings.
TEST_F(TermDlgTest, TheTitleBarReachesTheTradeLoginAndTheExitSettings) {
    int exitSettings = 0;
    // Ends every other dialog with cancel, so neither a login window nor the settings can hold up
    // the button press that opened it.
    otherDialogs = [&](CDialog* d) {
        if (dynamic_cast<CExitTypeSet*>(d)) ++exitSettings;
        d->EndDialog(IDCANCEL);
    };
    Run(
        [&](CTzTermDlg* dlg) {
            auto* title = static_cast<CTitleWnd*>(dlg->GetChild(kChildTitle));
            std::vector<CString> boxes;
            // Records the text and answers OK at once. The lambda refers to the local vector, so
            // it is taken out again right after the press, before the vector goes.
            CTZMessageBoxWnd::SetResponder([&](CTZMessageBoxWnd& box) {
                boxes.push_back(box.GetText());
                return IDOK;
            });
            title->Press(CTitleWnd::BTN_TRADE);
            CTZMessageBoxWnd::SetResponder(nullptr);
            ASSERT_FALSE(boxes.empty());
            // Only the last box is compared, so earlier ones would not fail the test. The text
            // asks the user to log in to the market quotes first and then to trading.
            EXPECT_EQ(boxes.back(), CString(L"请先登录行情，再登录交易!"));
            // Set up before the press, because the choice has to be ready when the menu opens.
            tztesting::MenuAnswerer menu(CTitleWnd::ID_EXIT_SETTINGS);
            title->Press(CTitleWnd::BTN_MENU);
            EXPECT_EQ(exitSettings, 1);
        },
        sources);
}

TEST_F(TermDlgTest, EscapeAndEnterDoNotCloseTheDialog) {
    // Set on the last line of the callback, so it stays false if an ASSERT there gives up early.
    bool ended = false;
    INT_PTR result = Run(
        [&](CTzTermDlg* dlg) {
            GoPage(1);
            CWnd* list = dlg->GetChild(kChildQuoteList);
            // The keys go to the window with the focus, here a child of the dialog, as when a user
            // is working in the list. By default a dialog takes Escape as cancel and Enter as OK.
            list->SetFocus();
            for (UINT key : {VK_ESCAPE, VK_RETURN}) {
                tztesting::PressKey(key);
                tztesting::PumpUntilIdle();
                EXPECT_TRUE(dlg->m_hWnd && ::IsWindow(dlg->m_hWnd)) << key;
                // Checked besides the handle, because a dialog that has been ended can be hidden
                // before its window is destroyed.
                EXPECT_TRUE(dlg->IsWindowVisible()) << key;
            }
            // Only the dialog's own windows have Escape turned into Enter.
            CWnd other;
            ASSERT_TRUE(
                other.CreateEx(0, nullptr, L"other", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
            // Two messages that differ only in their window: the list inside the dialog, and a
            // popup without an owner.
            MSG own{list->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
            MSG foreign{other.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
            // Called directly so that the change made in the message itself can be read
            // afterwards; Escape in the list must come back as Enter, while the popup's message
            // must stay untouched.
            dlg->PreTranslateMessage(&own);
            dlg->PreTranslateMessage(&foreign);
            EXPECT_EQ(own.wParam, (WPARAM)VK_RETURN);
            EXPECT_EQ(foreign.wParam, (WPARAM)VK_ESCAPE);
            other.DestroyWindow();
            ended = true;
        },
        sources);
    EXPECT_TRUE(ended);
    EXPECT_EQ(result, IDCANCEL);
}

// A page change that hides the window with the focus gives the focus to the dialog, not to the
// next control there is (the status bar's search box).
TEST_F(TermDlgTest, APageThatGoesLeavesTheFocusWithTheDialog) {
    Run(
        [&](CTzTermDlg* dlg) {
            GoPage(1);
            auto* list = static_cast<CQuotListWnd*>(dlg->GetChild(kChildQuoteList));
            ASSERT_TRUE(list->GetGrid());
            // The grid is a window inside the list, so the focus sits below the child that the
            // page change hides, not on that child itself.
            list->GetGrid()->SetFocus();
            // Makes sure the focus really starts in the grid; otherwise the check after the page
            // change would say nothing about moving it.
            ASSERT_EQ(CWnd::GetFocus(), list->GetGrid());
            GoPage(5);
            EXPECT_FALSE(list->IsWindowVisible());
            EXPECT_EQ(CWnd::GetFocus(), dlg);
        },
        sources);
}

TEST_F(TermDlgTest, ResumingFromSleepResetsTheNetworkOncePerResume) {
    int resets = 0;
    // Installed before the window exists, so that it is in place for the first message. It changes
    // a local of the test body, which outlives the Run call.
    beforeCreate = [&](CTzTermDlg* dlg) { dlg->SetResumeAction([&] { ++resets; }); };
    Run(
        [&](CTzTermDlg* dlg) {
            dlg->SendMessage(WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
            EXPECT_EQ(resets, 1);
            dlg->SendMessage(WM_POWERBROADCAST, 4 /* suspending */, 0);
            // A size message and the suspend notice come between the two resumes; neither may
            // count, so the number has to stay at 1.
            dlg->SendMessage(WM_SIZE, 0, MAKELPARAM(1400, 900));
            EXPECT_EQ(resets, 1);
            dlg->SendMessage(WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
            // The second resume must count again, so the action is not used up by the first.
            EXPECT_EQ(resets, 2);
        },
        sources);
}

}  // namespace
