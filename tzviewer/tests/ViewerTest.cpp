// The viewer's window: the page of its command line at the asked size and place, the title bar's
// buttons, drag, double click and about item, and own links kept from loading.
#include "BrowserTestSupport.h"
#include "CAboutDlg.h"
#include "CTZButton.h"
#include "CtzviewerDlg.h"
#include "ViewerResources.h"

#include <tztesting/Input.h>
#include <tztesting/MessagePump.h>
#include <tztesting/ModalAnswers.h>
#include <tztesting/UiTestApp.h>
#include <tztesting/WindowImage.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

// Must equal the body background #ffd700 of the t.html written in SetUp, because PageShown counts
// pixels near this colour.
const COLORREF kPage = RGB(255, 215, 0);

// Fixture that writes a small local page, builds a command line pointing at it and runs the real
// dialog modally. A test passes its steps to Run as a function, which works on the live window and
// has to end the dialog, since Run returns only when DoModal does.
class ViewerTest : public tztesting::UiTest {
protected:
    // The order matters: templates and engine are readied before any dialog exists, the skin is
    // copied before TzCfg loads from it, and urlCfg.json is written after the copy, which
    // overwrites files of the same name.
    void SetUp() override {
        UiTest::SetUp();
        tzviewer::RegisterResources();
        CTzCefBrowser::GlobInit();
        // The shipped skin (the title bar's images), with a urlCfg.json of the test's own.
        std::filesystem::copy(tztesting::ExecutableDir() + "cfg", dir.Root() + "cfg",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        TzCfg cfg;
        cfg.LoadLayOutFile("layout.json");
        cfg.LoadOtherFile();
        dir.WriteUrlCfg({{"newsIndex", "http://127.0.0.1:1/newsIndex"}});
        dir.Write("t.html",
                  "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>黄金资讯</title>"
                  "</head><body style=\"margin:0;background:#ffd700;font:20px sans-serif\">"
                  "<a href=\"gw://follow?price=568.50;variety=Au(T+D);\" style=\"display:block;"
                  "height:200px\">跟踪 Au(T+D) 568.50</a><p>今日金价震荡走高</p></body></html>");
    }
    std::wstring Link(const std::string& sizes) const {
        return L"\"/opt/tz/tzviewer\" gw://open?" + TzCfg::UTF8toUNICODE(sizes) + L"url=file://" +
               TzCfg::UTF8toUNICODE(dir.Root()) + L"t.html";
    }
    // Runs the viewer with the command line; drive sees it once its loop runs.
    INT_PTR Run(const std::wstring& commandLine, const std::function<void(CtzviewerDlg*)>& drive) {
        tzwin::ResourceScope resources(tzviewer::kModule);
        CtzviewerDlg dlg(nullptr, commandLine.c_str());
        // The driver is handed other dialogs as well as the viewer, so the viewer is told apart by
        // its address. The rest go to otherDialogs, or are left alone when a test has set none.
        tztesting::DialogDriverScope driver([&](CDialog* d) {
            if (d == &dlg)
                drive(&dlg);
            else if (otherDialogs)
                otherDialogs(d);
        });
        return dlg.DoModal();
    }
    // Pumps messages and renders again until both signs are there: the page's gold over more than
    // a third of the browser's area and over 100 nearly black pixels. The second keeps a filled
    // page without its text from passing.
    static bool PageShown(CtzviewerDlg* dlg) {
        return tztesting::PumpUntil([&] {
            CRect r;
            dlg->Browser()->GetWindowRect(&r);
            dlg->ScreenToClient(&r);
            tztesting::WindowImage image = tztesting::RenderWindow(dlg);
            // The page's colour over most of the browser, and its text drawn on it.
            return image.CountNear(r, kPage, 8) > r.Width() * r.Height() / 3 &&
                   image.CountNear(r, RGB(0, 0, 0), 60) > 100;
        });
    }
    // Adding 40 to the height before halving lifts the window by 20 pixels. On a 1920 by 1080
    // screen, 802 by 602 gives x = 559 and y = (1080 - 602 - 40) / 2 = 219, where exact centring
    // would give 239.
    static CRect Expected(int width, int height) {
        int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
        int y = (GetSystemMetrics(SM_CYSCREEN) - height - 40) / 2;
        return CRect(x, y, x + width, y + height);
    }

    browsertest::TempProgramDir dir;
    // Has to be set before Run, whose driver looks at it whenever a dialog other than the viewer
    // appears.
    std::function<void(CDialog*)> otherDialogs;  // the dialogs the viewer opens
};

TEST_F(ViewerTest, ThePageShowsAtTheSizeOfTheLinkCentredAboveTheMiddle) {
    // Width and height are those of the whole window, two pixels more than the link asks for: 800
    // by 600 gives 802 by 602, leaving one pixel of border on each side.
    struct Case {
        std::string sizes;
        int width, height;
        const char* png;
    } cases[] = {
        {"width=800;height=600;", 802, 602, "tzviewer.png"},
        {"", 642, 482, nullptr},            // the configured default size
        {"width=800;", 802, 482, nullptr},  // the one missing comes from the default
    };
    for (const Case& c : cases) {
        Run(Link(c.sizes), [&](CtzviewerDlg* dlg) {
            ASSERT_TRUE(PageShown(dlg)) << c.sizes;
            CRect window;
            dlg->GetWindowRect(&window);
            EXPECT_EQ(window, Expected(c.width, c.height)) << c.sizes;
            CRect title, browser, client;
            dlg->GetClientRect(&client);
            dlg->TitleBar()->GetWindowRect(&title);
            dlg->Browser()->GetWindowRect(&browser);
            dlg->ScreenToClient(&title);
            dlg->ScreenToClient(&browser);
            // In client coordinates the bar takes the top 40 pixels at full width and the browser
            // starts right below it, with no gap or overlap.
            EXPECT_EQ(title, CRect(0, 0, client.Width(), 40));
            EXPECT_EQ(browser, CRect(0, 40, client.Width(), client.bottom));
            // No taskbar button.
            EXPECT_TRUE(dlg->GetExStyle() & WS_EX_TOOLWINDOW);
            // The registered template asks for WS_EX_APPWINDOW, so the dialog has to have dropped
            // it by the time it runs.
            EXPECT_FALSE(dlg->GetExStyle() & WS_EX_APPWINDOW);
            if (c.png) {
                EXPECT_TRUE(tztesting::RenderWindowToPng(dlg, tztesting::GalleryDir() + c.png));
            }
            dlg->EndDialog(IDOK);
        });
    }
}

TEST_F(ViewerTest, OwnLinksAreKeptFromLoadingAndOthersLoad) {
    Run(Link("width=400;height=300;"), [&](CtzviewerDlg* dlg) {
        struct Case {
            const wchar_t* url;
            LRESULT answer;
        } cases[] = {{L"GW://open?x=1", 1},
                     {L"gm://follow?price=1;", 1},
                     {L"gw:/x", 0},
                     {L"http://127.0.0.1:1/newsIndex", 0},
                     {nullptr, 0}};
        for (const Case& c : cases)
            EXPECT_EQ(dlg->SendMessage(WM_BROWSERBEFORENAVIGATE, reinterpret_cast<WPARAM>(c.url)),
                      c.answer);
        // A click on the page's own link leaves the page where it is.
        ASSERT_TRUE(PageShown(dlg));
        // The web view is the browser control's child with id 100; its url is read before and
        // after the click to show that the page stayed.
        auto* view = static_cast<CNativeView*>(dlg->Browser()->GetDlgItem(100));
        ASSERT_NE(view, nullptr);
        CString before, after;
        view->Invoke(L"url", nullptr, &before);
        tztesting::Click(view, CPoint(40, 40));
        tztesting::PumpUntilIdle();
        view->Invoke(L"url", nullptr, &after);
        EXPECT_EQ(after, before);
        dlg->EndDialog(IDOK);
    });
}

TEST_F(ViewerTest, TheTitleBarMaximisesRestoresDragsClosesAndOpensTheAbout) {
    bool aboutShown = false;
    // Ending each further dialog lets its modal loop return; otherwise the viewer would wait
    // behind the about box.
    otherDialogs = [&](CDialog* d) {
        if (dynamic_cast<CAboutDlg*>(d)) aboutShown = true;
        d->EndDialog(IDOK);
    };
    INT_PTR result = Run(Link("width=500;height=300;"), [&](CtzviewerDlg* dlg) {
        CBrowserTitleWnd* bar = dlg->TitleBar();
        // Clicks a title bar button by index, checking on the way that control ids run on from
        // kFirstButtonId. Index 1 switches between maximised and restored, index 2 closes.
        auto click = [&](int button) {
            CTZButton* b = bar->Button(button);
            ASSERT_TRUE(b);
            CRect r;
            b->GetClientRect(&r);
            EXPECT_EQ(b->GetDlgCtrlID(), CBrowserTitleWnd::kFirstButtonId + button);
            tztesting::Click(b, r.CenterPoint());
        };
        click(1);
        tztesting::PumpUntilIdle();
        EXPECT_TRUE(dlg->IsZoomed());
        click(1);
        tztesting::PumpUntilIdle();
        EXPECT_FALSE(dlg->IsZoomed());
        // Restoring has to bring back the size of the link, 500 by 300 plus the border, and the
        // original place.
        CRect window;
        dlg->GetWindowRect(&window);
        EXPECT_EQ(window, Expected(502, 302));
        tztesting::DoubleClick(bar, CPoint(20, 20));
        tztesting::PumpUntilIdle();
        EXPECT_TRUE(dlg->IsZoomed());
        tztesting::DoubleClick(bar, CPoint(20, 20));
        tztesting::PumpUntilIdle();
        EXPECT_FALSE(dlg->IsZoomed());

        // Clears any target left by the double clicks above, so the value read below comes from
        // this click. The drag has to move the dialog, not the bar that was clicked.
        tztesting::ResetCaptionDragTarget();
        tztesting::Click(bar, CPoint(20, 20));
        tztesting::PumpUntilIdle();
        EXPECT_EQ(tztesting::LastCaptionDragTarget(), dlg->m_hWnd);

        // Has to exist before the right click, because it answers the popup menu with the about
        // command while that menu is open.
        tztesting::MenuAnswerer menu(IDM_ABOUTBOX);
        tztesting::Click(bar, CPoint(20, 20), tztesting::MouseButton::Right);
        tztesting::PumpUntilIdle();
        ASSERT_EQ(menu.Menus().size(), 1u);
        bool listed = false;
        for (const auto& item : menu.Menus()[0].items)
            listed = listed || (item.id == IDM_ABOUTBOX && item.text == L"关于 tzviewer(&A)...");
        EXPECT_TRUE(listed);
        EXPECT_TRUE(aboutShown);

        // The viewer is ended through its own button instead of EndDialog, so the IDCANCEL checked
        // after Run shows that the close button works.
        click(2);  // close
    });
    EXPECT_EQ(result, IDCANCEL);
}

}  // namespace
