// The title bar, the navigation bar and the zoom bars: drawn on CWnd and CDC, driven by mouse
// messages, rendered to build*/bin/gallery/framework_*.png.
#include <gtest/gtest.h>

#include <tztesting/ModalAnswers.h>

#include <filesystem>
#include <string>

#include <tztesting/Input.h>
#include <tztesting/MessagePump.h>
#include <tztesting/UiTestApp.h>
#include <tztesting/WindowImage.h>
#include <tzwin/Afx.h>

#include "CCmdCenter.h"
#include "CMsgDipatch.h"
#include "CNavigationWnd.h"
#include "CStepManager.h"
#include "CTZButton.h"
#include "CTitleWnd.h"
#include "CZoomButton.h"
#include "CZoomCtrlWnd.h"
#include "TzCfg.h"
#include "TzGlobal.h"
#include "TzUiMessages.h"

namespace {

// The main window stand-in: records what the bars send it.
class Host : public CWnd {
public:
    // The lParam of each WM_NAV_BUTTON in order of arrival, which the tests compare with the index
    // of the pressed button.
    std::vector<LPARAM> navButtons;
    std::vector<WPARAM> sysCommands;
    int goBacks = 0;
    // The reply to WM_TITLE_GOBACK: 0 lets the title bar step back itself, 1 tells it that the
    // parent has dealt with the press.
    LRESULT goBackAnswer = 0;

protected:
    LRESULT OnNav(WPARAM, LPARAM lParam) {
        navButtons.push_back(lParam);
        return 0;
    }
    LRESULT OnGoBack(WPARAM, LPARAM) {
        ++goBacks;
        return goBackAnswer;
    }
    // Records the command without calling the base class, so an SC_CLOSE leaves the host window
    // open for the rows that follow.
    void OnSysCommand(UINT nID, LPARAM) override { sysCommands.push_back(nID); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Host, CWnd)
ON_MESSAGE(WM_NAV_BUTTON, &Host::OnNav)
ON_MESSAGE(WM_TITLE_GOBACK, &Host::OnGoBack)
ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

void Click(CWnd& wnd, CPoint pt) {
    // Sent rather than posted, so both handlers have run when Click returns; what a handler posts
    // still needs the pump. The point is in client coordinates of wnd.
    wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    wnd.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
}

// A click on a button control of a bar.
void ClickButton(CWnd* button) {
    // A failed ASSERT in a void helper leaves only the helper; the calling test goes on with the
    // failure recorded.
    ASSERT_TRUE(button);
    CRect rc;
    button->GetClientRect(&rc);
    Click(*button, rc.CenterPoint());
}

COLORREF PixelAt(CWnd& wnd, int x, int y) {
    tztesting::PumpUntilIdle();  // pending paints first
    CClientDC dc(&wnd);
    return dc.GetPixel(x, y);
}

// Sets the page type alone. The rest keeps the STEP_CONF defaults, among them the visible right
// and lower panes that the zoom bar test starts from.
STEP_CONF Step(int pageType) {
    STEP_CONF s;
    s.m_PageType = pageType;
    return s;
}

// Gives each test a new step history, an initialised dispatcher and a visible 1000 x 600 host as
// parent of the bars. The history and the dispatcher are shared by the process, so they are reset
// around each test; registrations, settings and base directories are for the test itself to undo.
class BarsTest : public tztesting::UiTest {
protected:
    void SetUp() override {
        tztesting::UiTest::SetUp();
        *AfxGetStepManager() = CStepManager();
        ASSERT_TRUE(CMsgDipatch::GetInstance()->Init());
        ASSERT_TRUE(host.CreateEx(0, nullptr, L"host", WS_POPUP | WS_VISIBLE,
                                  CRect(0, 0, 1000, 600), nullptr, 0));
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the window goes while the dispatcher is still up, and the step
        // history is replaced last.
        host.DestroyWindow();
        CMsgDipatch::GetInstance()->UnInit();
        *AfxGetStepManager() = CStepManager();
        tztesting::UiTest::TearDown();
    }
    // The title bar across the top of the host.
    bool CreateTitle(CTitleWnd& title) {
        // The bar takes the host's full width, so its rightmost button ends at x = 1000.
        return title.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE,
                            CRect(0, 0, 1000, CTitleWnd::kHeight), &host, 1000);
    }
    // The command that has the title bar follow the gold deferred price 561.20.
    static bool FollowGold() {
        // A command is the window name, a question mark and name=value pairs joined by ampersands.
        // The variety travels as GBK bytes, and GetFollowText must give it back as the same wide
        // text.
        std::string cmd =
            "titleWnd?FollowPrice=561.20&FollowVariety=" + TzCfg::UNICODEtoGBK(L"黄金延期");
        return CCmdCenter::getInstance()->SendCmdToWnd(cmd);
    }
    Host host;
};

TEST_F(BarsTest, TitleBarButtonsCommandsAndNotifications) {
    CTitleWnd title;
    // Captured by reference in the actions below, so a row can change exitAnswer or zero a counter
    // without setting the actions again.
    int tradeLogins = 0, exitAnswer = IDCANCEL, exitRuns = 0, service = 0;
    TitleActions actions;
    actions.tradeLogin = [&] { ++tradeLogins; };
    actions.exitSettings = [&] {
        ++exitRuns;
        return exitAnswer;
    };
    actions.customerService = [&] { ++service; };
    title.SetActions(actions);
    ASSERT_TRUE(CreateTitle(title));

    EXPECT_TRUE(FollowGold());
    EXPECT_EQ(title.GetFollowText(), CString(L"黄金延期  561.20"));
    // The command and the trade button lead to the same action, so the count goes to 1 here and to
    // 2 with the click.
    std::string login = "titleWnd?Status=Open&Wnd=tradeLoginWnd";
    EXPECT_TRUE(CCmdCenter::getInstance()->SendCmdToWnd(login));
    EXPECT_EQ(tradeLogins, 1);
    ClickButton(title.GetButton(CTitleWnd::BTN_TRADE));
    EXPECT_EQ(tradeLogins, 2);
    ClickButton(title.GetButton(CTitleWnd::BTN_SERVICE));
    EXPECT_EQ(service, 1);

    // The back button: the parent may take it (1); otherwise the bar steps back.
    AfxGetStepManager()->GoStep(Step(1));
    // Two steps give the history a page to return to. With answer 1 the page stays 2, with answer
    // 0 it becomes 1, and the host counts both presses because the bar asks its parent each time.
    AfxGetStepManager()->GoStep(Step(2));
    host.goBackAnswer = 1;
    ClickButton(title.GetButton(CTitleWnd::BTN_BACK));
    EXPECT_EQ(AfxGetStepManager()->GetCurrentStep().m_PageType, 2);
    host.goBackAnswer = 0;
    ClickButton(title.GetButton(CTitleWnd::BTN_BACK));
    EXPECT_EQ(AfxGetStepManager()->GetCurrentStep().m_PageType, 1);
    EXPECT_EQ(host.goBacks, 2);

    // Closing asks the exit settings unless told not to; cancel there keeps the program.
    struct Row {
        const char* noAlert;  // nullptr: the key is absent
        int answer;
        int runs;
        size_t closes;
    } rows[] = {{nullptr, IDCANCEL, 1, 0}, {nullptr, IDOK, 1, 1}, {"true", IDCANCEL, 0, 1}};
    // The row that sets bExitNoAlert has to stay last: the key remains set until the reset after
    // the loop, and the first two rows need it off. Only whether noAlert is null matters, not its
    // text.
    for (const Row& r : rows) {
        if (r.noAlert) TzGlobal::GetInstance()->Set("bExitNoAlert", true, false);
        exitAnswer = r.answer;
        exitRuns = 0;
        host.sysCommands.clear();
        ClickButton(title.GetButton(CTitleWnd::BTN_CLOSE));
        EXPECT_EQ(exitRuns, r.runs);
        // A wrong count ends the test here, so the first element is read only when it exists.
        ASSERT_EQ(host.sysCommands.size(), r.closes);
        if (r.closes) {
            EXPECT_EQ(host.sysCommands[0], (WPARAM)SC_CLOSE);
        }
    }
    // TzGlobal outlives the test, so the key is switched off again. The ID_EXIT row below thereby
    // shows that the menu's exit closes without running the exit settings even while the question
    // is enabled.
    TzGlobal::GetInstance()->Set("bExitNoAlert", false, false);

    // The user button and the two menus: what the main dialog opens is asked for through the
    // command centre, the rest through the actions; a dismissed menu does nothing.
    std::vector<std::string> mainCmds;
    // Takes the main dialog's place in the command centre and keeps the part after the question
    // mark. The handler holds a reference to mainCmds, so it must be unregistered before this test
    // returns.
    ASSERT_TRUE(CCmdCenter::getInstance()->Register("tztermDlg", [&](std::string, std::string p) {
        mainCmds.push_back(p);
        return true;
    }));
    int versionChecks = 0;
    actions.checkVersion = [&] { ++versionChecks; };
    // Hands the actions over again to bring in checkVersion, this time to a bar whose window
    // already exists.
    title.SetActions(actions);
    ClickButton(title.GetButton(CTitleWnd::BTN_USER));
    EXPECT_EQ(mainCmds, (std::vector<std::string>{"Wnd=userLoginWnd&Status=Open"}));
    // Windows uses the low four bits of a system command internally, so an application's own id
    // keeps them zero, as 0x0010 does, and lies below 0xF000, where the predefined commands start.
    constexpr UINT kAboutItem = 0x0010;
    struct MenuRow {
        CTitleWnd::EmButton button;
        UINT item;
        const char* cmd;  // what reaches the main dialog, nullptr: nothing
        int versionChecks, exitRuns;
        // Counts every system command that reaches the host, not just SC_CLOSE: the about item
        // also expects 1.
        size_t closes;
    } menus[] = {
        {CTitleWnd::BTN_WARNING, CTitleWnd::ID_WARNING_LIST, "Event=warninglistopen", 0, 0, 0},
        {CTitleWnd::BTN_WARNING, CTitleWnd::ID_WARNING_SET, "Event=warningsetopen", 0, 0, 0},
        {CTitleWnd::BTN_MENU, CTitleWnd::ID_CHECK_VERSION, nullptr, 1, 0, 0},
        {CTitleWnd::BTN_MENU, CTitleWnd::ID_EXIT_SETTINGS, nullptr, 0, 1, 0},
        {CTitleWnd::BTN_MENU, CTitleWnd::ID_EXIT, nullptr, 0, 0, 1},
        {CTitleWnd::BTN_MENU, kAboutItem, nullptr, 0, 0, 1},
        {CTitleWnd::BTN_MENU, 0, nullptr, 0, 0, 0},
    };
    // The main window's own system-menu item (its about box) is offered in the bar's menu.
    CMenu* system = host.GetSystemMenu(FALSE);
    ASSERT_NE(system, nullptr);
    // Added after the bar was created, so the bar has to look at the host's system menu when its
    // own menu opens, not at creation.
    system->AppendMenu(MF_STRING, kAboutItem, L"关于");
    for (const MenuRow& m : menus) {
        SCOPED_TRACE(m.item);
        mainCmds.clear();
        versionChecks = exitRuns = 0;
        host.sysCommands.clear();
        // In place before the click, because a popup menu runs its own modal loop inside the click
        // and nothing after it would execute until the menu closes. Item 0 stands for a dismissed
        // menu.
        tztesting::MenuAnswerer answer(m.item);
        ClickButton(title.GetButton(m.button));
        ASSERT_EQ(answer.Menus().size(), 1u);
        // The warning menu has its list and set entries, 2 in all; the 5 of the bar's menu include
        // the about item appended above.
        EXPECT_EQ(answer.Menus()[0].items.size(), m.button == CTitleWnd::BTN_MENU ? 5u : 2u);
        // The empty case is only skipped here to protect the index; the count check at the end of
        // the loop reports it.
        if (m.item == kAboutItem && !host.sysCommands.empty()) {
            EXPECT_EQ(host.sysCommands[0], (WPARAM)kAboutItem);
        }
        EXPECT_EQ(mainCmds.size(), m.cmd ? 1u : 0u);
        if (m.cmd && !mainCmds.empty()) {
            EXPECT_EQ(mainCmds[0], m.cmd);
        }
        EXPECT_EQ(versionChecks, m.versionChecks);
        EXPECT_EQ(exitRuns, m.exitRuns);
        EXPECT_EQ(host.sysCommands.size(), m.closes);
    }
    CCmdCenter::getInstance()->UnRegister("tztermDlg");

    // The caption is awaited through the pump, since the bar need not have handled the
    // notification when Dispatch returns.
    CMsgDipatch::GetInstance()->Dispatch(tzui_data::notify_proc_trade_login);
    ASSERT_TRUE(tztesting::PumpUntil(
        [&] { return title.GetButtonText(CTitleWnd::BTN_TRADE) == CString(L"交易中"); }));
    // This is TzBarColors::back, so the point shows the bar's own ground rather than a button.
    EXPECT_EQ(PixelAt(title, 300, 2), RGB(28, 31, 38));
    CMsgDipatch::GetInstance()->Dispatch(tzui_data::notify_proc_trade_logout);
    ASSERT_TRUE(tztesting::PumpUntil(
        [&] { return title.GetButtonText(CTitleWnd::BTN_TRADE) == CString(L"交易登录"); }));
    // What the login window sends after every login is taken; other events are not.
    struct CmdRow {
        std::string cmd;
        bool taken;
    } cmds[] = {{"titleWnd?Event=QuoteLoginEvent", true},
                {"titleWnd?Event=TradeLoginEvent", false},
                {"titleWnd?login=login", true}};
    for (CmdRow& r : cmds) {
        SCOPED_TRACE(r.cmd);
        EXPECT_EQ(CCmdCenter::getInstance()->SendCmdToWnd(r.cmd), r.taken);
        // The user text stays 游客 (guest) after each command, whether the bar took it or not.
        EXPECT_EQ(title.GetUserText(), CString(L"游客"));
    }
    // The same login command was accepted just above, so its refusal now shows that the handler
    // went away with the window.
    title.DestroyWindow();
    std::string after = "titleWnd?login=login";
    EXPECT_FALSE(CCmdCenter::getInstance()->SendCmdToWnd(after)) << "unregistered with the window";
}

TEST_F(BarsTest, NavigationButtonsPostTheirIndexAndFollowTheStep) {
    CNavigationWnd nav;
    ASSERT_TRUE(nav.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE,
                           CRect(0, 32, CNavigationWnd::kWidth, 600), &host, 1001));
    // The mark goes to a button that opens a page; 客服 and 特色F10 leave it on the page shown.
    struct Row {
        int button;
        int marked;
    } rows[] = {{3, 3}, {0, 0}, {6, 0}, {4, 0}};
    // The rows build on one another: 3 marks itself, 0 takes the mark over, and 6 and 4 then leave
    // it at 0. Another order would need other expected values.
    for (const Row& r : rows) {
        host.navButtons.clear();
        CTZButton* button = nav.GetButton(r.button);
        ASSERT_TRUE(button);
        CRect cell;
        button->GetWindowRect(&cell);
        // GetWindowRect answers in screen coordinates, while GetButtonRect uses the bar's client
        // coordinates.
        nav.ScreenToClient(&cell);
        EXPECT_EQ(cell, nav.GetButtonRect(r.button));
        // The bar forwards the button's press; the release does not post again.
        CRect inside;
        button->GetClientRect(&inside);
        Click(*button, inside.CenterPoint());
        // The bar posts the index on, so the first wait lets it arrive. Pumping on until idle then
        // gives a second message, if the release caused one, time to show up in the comparison.
        ASSERT_TRUE(tztesting::PumpUntil([&] { return !host.navButtons.empty(); }));
        tztesting::PumpUntilIdle();
        EXPECT_EQ(host.navButtons, std::vector<LPARAM>{r.button});
        EXPECT_EQ(nav.GetSelected(), r.marked) << r.button;
    }
    // A press on the bar beside the buttons is none of theirs.
    host.navButtons.clear();
    Click(nav, CPoint(CNavigationWnd::kWidth - 1, 8));
    // Sent straight to the bar, past any button: an index it does not know must not be posted on
    // to the host.
    nav.SendMessage(WM_NAV_BUTTON, 0, 9);
    tztesting::PumpUntilIdle();
    EXPECT_TRUE(host.navButtons.empty());

    AfxGetStepManager()->GoStep(Step(PAGE_CONTRACT_LIST));
    // The bar hears of a step through a posted message, so the mark moves only once the pump runs.
    // The contract list belongs to button 1.
    ASSERT_TRUE(tztesting::PumpUntil([&] { return nav.GetSelected() == 1; }));
    // The first colour is TzBarColors::selBack, proving that the mark is painted and not just
    // stored; button 4 keeps an unmarked ground.
    EXPECT_EQ(PixelAt(*nav.GetButton(1), 3, 3), RGB(26, 143, 245));
    EXPECT_EQ(PixelAt(*nav.GetButton(4), 3, 3), RGB(36, 40, 48));
    EXPECT_TRUE(
        tztesting::RenderWindowToPng(&nav, tztesting::GalleryDir() + "framework_navbar.png"));
    EXPECT_FALSE(CNavigationWnd::GetModulePath().IsEmpty());

    // After a login the bar marks the button of the current step again.
    nav.SetSelected(5);
    // The mark was moved to 5 by hand while the step is still the contract list, so the event has
    // to bring it back to 1.
    std::string event = "navigationWnd?Event=QuoteLoginEvent";
    EXPECT_TRUE(CCmdCenter::getInstance()->SendCmdToWnd(event));
    EXPECT_EQ(nav.GetSelected(), 1);
    std::string other = "navigationWnd?Event=Other";
    EXPECT_FALSE(CCmdCenter::getInstance()->SendCmdToWnd(other));

    // A step from anywhere (the wizard, the status bar's search) to a page of no button of its
    // own leaves none marked, not the page before's.
    const std::pair<int, int> steps[] = {{PAGE_CONTRACT_INFO, 4},
                                         {PAGE_CONTRACT_DETAIL, -1},
                                         {PAGE_OPTIONAL_LIST, 0},
                                         {PAGE_MULTI_PERIOD, -1}};
    // Pages with and without a button alternate, so a mark left over from the page before would
    // fail the -1 rows.
    for (const auto& [page, marked] : steps) {
        AfxGetStepManager()->GoStep(Step(page));
        EXPECT_TRUE(tztesting::PumpUntil([&] { return nav.GetSelected() == marked; })) << page;
    }
    nav.DestroyWindow();
    EXPECT_FALSE(CCmdCenter::getInstance()->SendCmdToWnd(event)) << "unregistered with the bar";
}

// With the skin's images in place every button shows its icon above its caption, the marked
// one its "down" image.
// The shipped skin, with its image lists, for a test's windows.
class ShippedSkin {
public:
    // Builds a temporary base directory whose cfg and skin are links to the shipped folders and
    // points TzCfg at it. A constructor returns nothing, so the outcome is left in loaded, which a
    // test asserts before it creates windows.
    ShippedSkin() {
        namespace fs = std::filesystem;
        const fs::path shipped = TZ_SHIPPED_CFG;
        char tmpl[] = "/tmp/tznav-XXXXXX";
        // mkdtemp writes the unique name over the X characters, which is why the template is a
        // local array and not a string literal.
        m_root = mkdtemp(tmpl);
        fs::create_directory_symlink(shipped, m_root / "cfg");
        fs::create_directory_symlink(shipped / "skin", m_root / "skin");
        // Saved before the switch, as the destructor needs the earlier base.
        m_oldBase = TzCfg::BaseDirectory();
        TzCfg::SetBaseDirectory(m_root.string() + "/");
        loaded = TzCfg().LoadOtherFile();
    }
    ~ShippedSkin() {
        TzCfg::SetBaseDirectory(m_oldBase);
        // Comes after the base is restored, so TzCfg does not point at a deleted folder.
        // remove_all deletes symbolic links without following them, so the shipped files stay.
        std::filesystem::remove_all(m_root);
    }
    bool loaded = false;

private:
    std::filesystem::path m_root;
    std::string m_oldBase;
};

TEST_F(BarsTest, NavigationButtonsShowTheSkinIcons) {
    // Outlives the bar, which ends with the inner block, so the skin folder is still there while
    // the bar uses it.
    ShippedSkin skin;
    ASSERT_TRUE(skin.loaded);
    AfxGetStepManager()->GoStep(Step(PAGE_CONTRACT_LIST));
    {
        CNavigationWnd nav;
        ASSERT_TRUE(nav.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE,
                               CRect(0, 0, CNavigationWnd::kWidth, 400), &host, 1001));
        for (int i = 0; i < CNavigationWnd::kButtons; ++i) EXPECT_NE(nav.GetIcon(i), nullptr) << i;
        // Pointers tell the images apart. The current step marks button 1, so this is its down
        // image, and the next line takes button 5's normal one; moving the mark must change both.
        Gdiplus::Image* marked = nav.GetIcon(1);
        Gdiplus::Image* feature = nav.GetIcon(5);
        nav.SetSelected(5);
        EXPECT_NE(nav.GetIcon(5), feature) << "marked, the button shows its down image";
        nav.SetSelected(0);
        EXPECT_NE(nav.GetIcon(1), marked) << "unmarked, the button shows its normal image";
        nav.SetSelected(1);
        // Marked again, the button gives the same pointer as at first, so its image is reused and
        // not loaded anew.
        EXPECT_EQ(nav.GetIcon(1), marked);
        tztesting::PumpUntilIdle();
        EXPECT_TRUE(tztesting::RenderWindowToPng(
            &nav, tztesting::GalleryDir() + "framework_navbar_icons.png"));
        nav.DestroyWindow();
    }
}

// With the skin in place the window buttons show its images at their size, with the hover and
// pressed ones; the maximise button shows the restore image while the main window is maximised.
TEST_F(BarsTest, WindowButtonsShowTheSkinImages) {
    namespace fs = std::filesystem;
    const fs::path shipped = TZ_SHIPPED_CFG;
    char tmpl[] = "/tmp/tztitle-XXXXXX";
    const fs::path root = mkdtemp(tmpl);
    // Only cfg is linked here, whereas ShippedSkin links the skin folder as well.
    fs::create_directory_symlink(shipped, root / "cfg");
    const std::string oldBase = TzCfg::BaseDirectory();
    TzCfg::SetBaseDirectory(root.string() + "/");
    ASSERT_TRUE(TzCfg().LoadOtherFile());
    {
        CTitleWnd title;
        TitleActions actions;
        actions.exitSettings = [] { return IDCANCEL; };
        title.SetActions(actions);
        ASSERT_TRUE(CreateTitle(title));
        EXPECT_TRUE(FollowGold());
        const CRect close = title.GetButtonRect(CTitleWnd::BTN_CLOSE);
        // The right edge is the bar's 1000, so a width of 30 starts at 970; 24 rows from 8 end at
        // 32.
        EXPECT_EQ(close, CRect(970, 8, 1000, 32)) << "the image's 30 x 24, centred in the bar";
        EXPECT_TRUE(title.GetButton(CTitleWnd::BTN_CLOSE)->GetButtonText().IsEmpty());
        tztesting::PumpUntilIdle();
        tztesting::WindowImage normal = tztesting::RenderWindow(&title);
        // Counting near-grey pixels instead of comparing exact ones keeps the check independent of
        // the glyph's precise shape.
        EXPECT_GT(normal.CountNear(close, RGB(128, 134, 144), 16), 10) << "the grey glyph";
        // One pixel inside the corner the bar's ground shows, so the normal image has no fill
        // there, unlike the hover and pressed images below.
        EXPECT_EQ(normal.Pixel(close.left + 1, close.top + 1), RGB(28, 31, 38));
        EXPECT_TRUE(normal.SavePng(tztesting::GalleryDir() + "framework_titlebar.png"));

        // Hover and press show their images: the close button's red, the others' grey fill.
        struct Row {
            CTitleWnd::EmButton button;
            bool press;  // else hover
            COLORREF fill;
        } rows[] = {{CTitleWnd::BTN_CLOSE, false, RGB(232, 17, 35)},
                    {CTitleWnd::BTN_CLOSE, true, RGB(170, 20, 30)},
                    {CTitleWnd::BTN_MIN, false, RGB(70, 76, 88)},
                    {CTitleWnd::BTN_MAX, true, RGB(57, 133, 230)}};
        for (const Row& r : rows) {
            SCOPED_TRACE(r.button);
            CTZButton* button = title.GetButton(r.button);
            if (r.press)
                tztesting::MouseDown(button, {5, 5});
            else
                tztesting::MouseMove(button, {5, 5});
            // The mouse point (5, 5) is relative to the button, but the picture is of the whole
            // bar, so the pixel is looked up through the button's cell.
            const CRect cell = title.GetButtonRect(r.button);
            tztesting::WindowImage shot = tztesting::RenderWindow(&title);
            EXPECT_EQ(shot.Pixel(cell.left + 1, cell.top + 1), r.fill);
            if (r.button == CTitleWnd::BTN_CLOSE && !r.press)
                shot.SavePng(tztesting::GalleryDir() + "framework_titlebar_close_hover.png");
            if (r.press) tztesting::MouseUp(button, {-20, -20});  // released outside: no click
            // Ends the hover, so that the next row starts with no button still lit.
            tztesting::MouseLeave();
            tztesting::PumpUntilIdle();
        }
        // BTN_MAX was pressed in the last row; had its release outside counted as a click, the
        // host would now be maximised.
        EXPECT_FALSE(host.IsZoomed()) << "no press became a click";

        // Maximised, the maximise button shows the restore image; restored, its own again.
        const CRect max = title.GetButtonRect(CTitleWnd::BTN_MAX);
        // Collects the button's pixels row by row, right and bottom excluded, so that comparing
        // two vectors compares two whole pictures. Host does not resize its children, so the cell
        // taken before maximising stays valid for all three pictures.
        auto maxPixels = [&] {
            tztesting::WindowImage img = tztesting::RenderWindow(&title);
            std::vector<COLORREF> px;
            for (int y = max.top; y < max.bottom; ++y)
                for (int x = max.left; x < max.right; ++x) px.push_back(img.Pixel(x, y));
            return px;
        };
        const std::vector<COLORREF> maximise = maxPixels();
        title.Press(CTitleWnd::BTN_MAX);
        ASSERT_TRUE(tztesting::PumpUntil([&] { return host.IsZoomed() != FALSE; }));
        EXPECT_TRUE(title.ShowsRestore());
        EXPECT_NE(maxPixels(), maximise);
        title.Press(CTitleWnd::BTN_MAX);
        ASSERT_TRUE(tztesting::PumpUntil([&] { return host.IsZoomed() == FALSE; }));
        EXPECT_FALSE(title.ShowsRestore());
        // Exact equality shows that the original image is back, not merely one that differs from
        // the restore image.
        EXPECT_EQ(maxPixels(), maximise);
        title.DestroyWindow();
    }
    TzCfg::SetBaseDirectory(oldBase);
    fs::remove_all(root);
}

TEST_F(BarsTest, ZoomBarsFoldThePaneOfTheCurrentStep) {
    CZoomCtrlWnd right(CZoomCtrlWnd::ZOOM_RIGHT), down(CZoomCtrlWnd::ZOOM_DOWN);
    ASSERT_TRUE(right.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE,
                             CRect(700, 32, 700 + CZoomCtrlWnd::kThickness, 600), &host, 1005));
    ASSERT_TRUE(down.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE,
                            CRect(64, 420, 700, 420 + CZoomCtrlWnd::kThickness), &host, 1008));
    CStepManager* steps = AfxGetStepManager();
    steps->GoStep(Step(PAGE_CONTRACT_DETAIL));
    // Taken after the starting step, so the later +2 counts just the two folds.
    size_t before = steps->GetStepCount();
    ASSERT_NE(right.GetButton(), nullptr);
    EXPECT_EQ(right.GetButton()->GetDirection(), CZoomButton::Right);
    ClickButton(right.GetButton());
    EXPECT_FALSE(steps->GetCurrentStep().m_ContractDetailsSC.bRightInfoShow);
    EXPECT_TRUE(steps->GetCurrentStep().m_ContractDetailsSC.bDownInfoShow);
    // The step itself has changed when the click returns; the arrow turns later, when the posted
    // step message is handled.
    ASSERT_TRUE(tztesting::PumpUntil(
        [&] { return right.GetButton()->GetDirection() == CZoomButton::Left; }));
    ClickButton(down.GetButton());
    EXPECT_FALSE(steps->GetCurrentStep().m_ContractDetailsSC.bDownInfoShow);
    EXPECT_EQ(steps->GetStepCount(), before + 2) << "each fold is a step";
    ASSERT_TRUE(
        tztesting::PumpUntil([&] { return down.GetButton()->GetDirection() == CZoomButton::Up; }));
    // Back unfolds the lower pane again; both buttons follow the step.
    steps->GoBack();
    // The history is both panes shown, right folded, then both folded. One step back gives the
    // middle one: lower pane visible, right still hidden.
    EXPECT_TRUE(steps->GetCurrentStep().m_ContractDetailsSC.bDownInfoShow);
    ASSERT_TRUE(tztesting::PumpUntil(
        [&] { return down.GetButton()->GetDirection() == CZoomButton::Down; }));

    // Step() starts from defaults, so the right pane is visible again for both pages. On the list
    // page the bar must change the list's flag and leave the contract details' flag alone.
    steps->GoStep(Step(PAGE_CONTRACT_LIST));
    ClickButton(right.GetButton());
    EXPECT_FALSE(steps->GetCurrentStep().m_ContractListSC.bRightInfoShow);
    EXPECT_TRUE(steps->GetCurrentStep().m_ContractDetailsSC.bRightInfoShow);
    size_t count = steps->GetStepCount();
    Click(right, CPoint(4, 2));  // beside the button
    EXPECT_EQ(steps->GetStepCount(), count);

    CRect b;
    right.GetButton()->GetWindowRect(&b);
    right.ScreenToClient(&b);
    EXPECT_EQ(b, right.GetButtonRect());
    EXPECT_EQ(PixelAt(*right.GetButton(), 1, 1), RGB(58, 64, 76));
    EXPECT_TRUE(
        tztesting::RenderWindowToPng(&right, tztesting::GalleryDir() + "framework_zoom_right.png"));
    EXPECT_TRUE(
        tztesting::RenderWindowToPng(&down, tztesting::GalleryDir() + "framework_zoom_down.png"));
}

TEST_F(BarsTest, TheBarsTogetherInTheMainWindow) {
    // Declared before the bars and so destroyed after them, which keeps the skin folder in place
    // while they exist.
    ShippedSkin skin;  // every navigation button with its icon
    ASSERT_TRUE(skin.loaded);
    CTitleWnd title;
    CNavigationWnd nav;
    CZoomCtrlWnd right(CZoomCtrlWnd::ZOOM_RIGHT), down(CZoomCtrlWnd::ZOOM_DOWN);
    ASSERT_TRUE(CreateTitle(title));
    const int top = CTitleWnd::kHeight, left = CNavigationWnd::kWidth;
    ASSERT_TRUE(
        nav.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, top, left, 600), &host, 1001));
    ASSERT_TRUE(right.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE,
                             CRect(760, top, 760 + CZoomCtrlWnd::kThickness, 600), &host, 1005));
    // Runs from the navigation bar's right edge to x = 760, where the right zoom bar begins, so
    // the two meet without overlapping.
    ASSERT_TRUE(down.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE,
                            CRect(left, 440, 760, 440 + CZoomCtrlWnd::kThickness), &host, 1008));
    // %2B is the percent escape of the plus sign in Au(T+D); a bare plus in a query string can be
    // read as a space.
    std::string follow = "titleWnd?FollowPrice=561.20&FollowVariety=Au(T%2BD)";
    CCmdCenter::getInstance()->SendCmdToWnd(follow);
    AfxGetStepManager()->GoStep(Step(PAGE_CONTRACT_LIST));
    tztesting::PumpUntilIdle();
    // Checks only that the picture can be rendered; it gathers the four bars in one image, while
    // their colours and positions are checked in the tests above.
    EXPECT_TRUE(
        tztesting::RenderWindowToPng(&host, tztesting::GalleryDir() + "framework_bars.png"));
}

}  // namespace
