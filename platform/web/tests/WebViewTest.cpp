// The end of the web view's pages: each page goes before its view when the window closes, and
// every page can be released while the application object still exists (the engine's profile,
// which goes with it, must outlive every page).
#include <tzwebview/WebView.h>

#include <tzwin/Afx.h>

#include <tztesting/MessagePump.h>
#include <tztesting/UiTestApp.h>

#include <QApplication>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineView>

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

}  // namespace
