// The end of the web view's pages: each page goes before its view when the window closes, every
// page can be released while the application object still exists (the engine's profile, which
// goes with it, must outlive every page), and a program that made pages ends them so by itself.
#include <tzwebview/WebView.h>

#include <tzbase/Files.h>
#include <tzbase/Process.h>
#include <tzwin/Afx.h>

#include <tztesting/MessagePump.h>
#include <tztesting/UiTestApp.h>

#include <QApplication>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

// The web engine frees some of its own objects through a base of another size.
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}

namespace {

const bool g_prepared = tzwebview::Prepare({"gw"});

QWebEngineView* OnlyView() {
    QWebEngineView* found = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* v = qobject_cast<QWebEngineView*>(w)) {
            if (found) return nullptr;
            found = v;
        }
    return found;
}

class WebViewTest : public tztesting::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(g_prepared);
        ASSERT_TRUE(parent.CreateEx(0, nullptr, L"web", WS_POPUP | WS_VISIBLE,
                                    CRect(0, 0, 320, 240), nullptr, 0));
        ASSERT_TRUE(
            view.Create(tzwebview::kWebViewKind, WS_VISIBLE, CRect(0, 0, 320, 240), &parent, 100));
        QWebEngineView* v = OnlyView();
        ASSERT_NE(v, nullptr);
        engineView = v;
        page = v->page();
        ASSERT_NE(page, nullptr);
    }
    void TearDown() override {
        if (parent.m_hWnd) parent.DestroyWindow();
        tztesting::PumpUntilIdle();
        UiTest::TearDown();
    }
    CWnd parent;
    CNativeView view;
    QPointer<QWebEngineView> engineView;
    QPointer<QWebEnginePage> page;
};

TEST_F(WebViewTest, ThePageGoesBeforeItsViewWhenTheWindowCloses) {
    std::vector<std::string> ended;
    QObject::connect(page, &QObject::destroyed, [&] { ended.push_back("page"); });
    QObject::connect(engineView, &QObject::destroyed, [&] { ended.push_back("view"); });
    parent.DestroyWindow();
    tztesting::PumpUntilIdle();
    EXPECT_EQ(ended, (std::vector<std::string>{"page", "view"}));
}

TEST_F(WebViewTest, ReleasedViewsLeaveNoPageAndAnswerNoMore) {
    tzwebview::ReleaseViews();
    EXPECT_TRUE(page.isNull());
    EXPECT_TRUE(engineView.isNull());
    CString url;
    EXPECT_FALSE(view.Invoke(L"url", nullptr, &url));
    EXPECT_TRUE(view.DestroyWindow());  // the window still closes as usual
}

// The program's own way out (its windows closed, the entry point returning) ends its pages before
// the engine's profile: the engine finds no page left when the profile goes, and the program
// exits cleanly (in the sanitizers' build: with nothing for them to report).
TEST(WebViewProgramTest, AProgramThatMadeAPageEndsItBeforeTheEngine) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int fd = -1;
    const pid_t pid = tzbase::StartProcessReadingOutput(
        tzbase::GetModuleDirectory() + "tzwebview_pageprogram", {}, "", fd);
    ASSERT_GT(pid, 0);
    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) != 0;)
        if (n > 0) output.append(buffer, static_cast<size_t>(n));
    close(fd);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;  // 3: the page did not load
    EXPECT_EQ(output.find("still not deleted"), std::string::npos) << output;
}

}  // namespace
