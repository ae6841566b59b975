// Views the platform makes inside a window for a library: creation by kind, operations, events
// to the parent, input and painting as for any native control, and their end with the window.
#include <tzwin/Afx.h>
#include <tzwin/private/NativeView.h>

#include <tztesting/Input.h>
#include <tztesting/MessagePump.h>
#include <tztesting/UiTestApp.h>
#include <tztesting/WindowImage.h>

#include <QLineEdit>

#include <string>
#include <utility>
#include <vector>

namespace {

int g_liveViews = 0;

// A platform-made edit: "setText" and "text" operations, a "changed" event per edit by the user.
class EditView : public tzwin::NativeView {
public:
    EditView(QWidget* parent, tzwin::NativeViewEvents events) : m_edit(new QLineEdit(parent)) {
        ++g_liveViews;
        QObject::connect(m_edit, &QLineEdit::textEdited, m_edit,
                         [events](const QString& t) { events("changed", t); });
    }
    ~EditView() override { --g_liveViews; }
    QWidget* Widget() const override { return m_edit; }
    bool Invoke(const QString& op, const QString& arg, QString* result) override {
        if (op == "setText") {
            m_edit->setText(arg);
            return true;
        }
        if (op == "text") {
            *result = m_edit->text();
            return true;
        }
        return false;
    }

private:
    QLineEdit* m_edit;
};

// What a library's window sees: only the public interface.
class Host : public CWnd {
public:
    std::vector<std::pair<std::wstring, std::wstring>> events;

protected:
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT*) override {
        auto* nm = reinterpret_cast<NMNATIVEVIEW*>(lParam);
        if (nm->hdr.code != NVN_EVENT || nm->hdr.idFrom != 7) return FALSE;
        events.emplace_back(nm->event, nm->text);
        return TRUE;
    }
};

class NativeViewTest : public tztesting::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        tzwin::RegisterNativeViewFactory(L"TestEdit", [](QWidget* parent, auto events) {
            return std::make_unique<EditView>(parent, std::move(events));
        });
        tzwin::RegisterNativeViewFactory(
            L"TestNothing", [](QWidget*, auto) { return std::unique_ptr<tzwin::NativeView>(); });
        ASSERT_TRUE(host.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, CRect(0, 0, 240, 80),
                                  nullptr, 0));
    }
    void TearDown() override {
        host.DestroyWindow();
        tzwin::RegisterNativeViewFactory(L"TestEdit", nullptr);
        tzwin::RegisterNativeViewFactory(L"TestNothing", nullptr);
        UiTest::TearDown();
    }
    Host host;
};

TEST_F(NativeViewTest, OnlyAKindTheFactoryMakesGivesAWindow) {
    const wchar_t* refused[] = {L"NoSuchKind", L"TestNothing", nullptr};
    for (const wchar_t* kind : refused) {
        CNativeView v;
        EXPECT_FALSE(v.Create(kind, WS_VISIBLE, CRect(0, 0, 50, 20), &host, 7)) << kind;
        EXPECT_EQ(v.m_hWnd, nullptr);
        EXPECT_TRUE(v.GetKind().IsEmpty());
        EXPECT_FALSE(v.Invoke(L"text"));
    }
    EXPECT_TRUE(CNativeView::IsKindAvailable(L"TestEdit"));
    EXPECT_FALSE(CNativeView::IsKindAvailable(L"NoSuchKind"));
}

TEST_F(NativeViewTest, OperationsEventsInputAndPaintingGoThroughTheWindow) {
    CNativeView v;
    ASSERT_TRUE(v.Create(L"TestEdit", WS_VISIBLE, CRect(10, 10, 230, 40), &host, 7));
    EXPECT_STREQ(v.GetKind().GetString(), L"TestEdit");
    EXPECT_EQ(host.GetDlgItem(7), &v);
    CString text;
    EXPECT_TRUE(v.Invoke(L"setText", L"黄金 AU9999"));
    EXPECT_TRUE(v.Invoke(L"text", nullptr, &text));
    EXPECT_STREQ(text.GetString(), L"黄金 AU9999");
    EXPECT_FALSE(v.Invoke(L"navigate", L"about:blank"));  // not an operation of this view
    EXPECT_TRUE(host.events.empty());                     // set by code: no event
    // Typing reaches the view through the window's input path and comes back as events.
    v.Invoke(L"setText", L"");
    v.SetFocus();
    tztesting::TypeText(L"买1");
    ASSERT_EQ(host.events.size(), 2u);
    EXPECT_EQ(host.events[0], std::make_pair(std::wstring(L"changed"), std::wstring(L"买")));
    EXPECT_EQ(host.events[1].second, L"买1");
    // It paints as a native control does: the text shows in the window's picture.
    v.Invoke(L"setText", L"");
    tztesting::WindowImage before = tztesting::RenderWindow(&host);
    v.Invoke(L"setText", L"AU9999 412.50");
    tztesting::WindowImage after = tztesting::RenderWindow(&host);
    CRect field(12, 12, 228, 38);
    COLORREF ground = before.Pixel(CPoint(200, 25));
    EXPECT_LT(after.CountNear(field, ground, 0), before.CountNear(field, ground, 0) - 50);
    EXPECT_TRUE(
        tztesting::RenderWindowToPng(&host, tztesting::GalleryDir() + "platform_nativeview.png"));
}

TEST_F(NativeViewTest, TheViewEndsWithItsWindow) {
    auto* v = new CNativeView;
    ASSERT_TRUE(v->Create(L"TestEdit", WS_VISIBLE, CRect(10, 10, 100, 30), &host, 7));
    EXPECT_EQ(g_liveViews, 1);
    HWND h = v->m_hWnd;
    host.DestroyWindow();  // the parent takes the child and its view along
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(g_liveViews, 0);
    EXPECT_FALSE(v->Invoke(L"text"));
    delete v;
    tztesting::PumpUntilIdle();  // the widget's deferred deletion
}

}  // namespace
