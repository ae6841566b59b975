// Window life cycle, timers, focus, visibility, geometry with non-client insets, mouse
// tracking, painting outside WM_PAINT.
#include <tzwin/Afx.h>
#include <tzwin/private/QtPaint.h>
#include <tzwin/private/WndAccess.h>

#include <QPaintEvent>

#include <tztesting/Input.h>
#include <tztesting/MessagePump.h>
#include <tztesting/UiTestApp.h>
#include <tztesting/WindowImage.h>

#include <QtGlobal>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> g_log;

class Logged : public CWnd {
public:
    explicit Logged(std::string name, bool selfDelete = false)
        : m_name(std::move(name)), m_self(selfDelete) {}
    std::vector<UINT_PTR> timers;
    std::vector<UINT> mouse;
    int createResult = 0;

protected:
    int OnCreate(LPCREATESTRUCT) override { return createResult; }
    void OnDestroy() override { g_log.push_back(m_name + ".destroy"); }
    void PostNcDestroy() override {
        g_log.push_back(m_name + ".ncdestroy");
        if (m_self) delete this;
    }
    void OnTimer(UINT_PTR id) override { timers.push_back(id); }
    void OnSetFocus(CWnd*) override { g_log.push_back(m_name + ".setfocus"); }
    void OnKillFocus(CWnd*) override { g_log.push_back(m_name + ".killfocus"); }
    void OnShowWindow(BOOL show, UINT) override {
        g_log.push_back(m_name + (show ? ".show" : ".hide"));
    }
    void OnMouseHover(UINT, CPoint) override { mouse.push_back(WM_MOUSEHOVER); }
    void OnMouseLeave() override { mouse.push_back(WM_MOUSELEAVE); }
    void OnMouseMove(UINT, CPoint) override { mouse.push_back(WM_MOUSEMOVE); }
    void OnLButtonDown(UINT, CPoint) override { mouse.push_back(WM_LBUTTONDOWN); }
    void OnLButtonUp(UINT, CPoint) override { mouse.push_back(WM_LBUTTONUP); }
    void OnLButtonDblClk(UINT, CPoint) override { mouse.push_back(WM_LBUTTONDBLCLK); }

private:
    std::string m_name;
    bool m_self;
};

class WindowTest : public tztesting::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        g_log.clear();
    }
};

TEST_F(WindowTest, DestroyRunsParentThenChildrenAndSelfDeletes) {
    Logged parent("parent");
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"p", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
    auto* child = new Logged("child", true);
    ASSERT_TRUE(
        child->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &parent, 3));
    HWND ch = child->m_hWnd;
    EXPECT_EQ(parent.GetDlgItem(3), child);
    EXPECT_TRUE(parent.IsChild(child));
    parent.DestroyWindow();
    std::vector<std::string> want = {"parent.destroy", "child.destroy", "child.ncdestroy",
                                     "parent.ncdestroy"};
    EXPECT_EQ(g_log, want);
    EXPECT_FALSE(IsWindow(ch));
    EXPECT_EQ(parent.m_hWnd, nullptr);
}

TEST_F(WindowTest, CreateFailsWhenOnCreateAnswersMinusOne) {
    Logged w("w");
    w.createResult = -1;
    EXPECT_FALSE(w.CreateEx(0, nullptr, nullptr, WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    EXPECT_EQ(w.m_hWnd, nullptr);
    EXPECT_EQ(g_log.back(), "w.ncdestroy");
}

TEST_F(WindowTest, TimersFireWithTheirIds) {
    Logged w("w");
    ASSERT_TRUE(w.CreateEx(0, nullptr, nullptr, WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    EXPECT_EQ(w.SetTimer(1, 15000, nullptr), 1u);
    EXPECT_EQ(w.SetTimer(2, 90000, nullptr), 2u);
    EXPECT_TRUE(tztesting::FireTimer(w.m_hWnd, 2));
    EXPECT_TRUE(tztesting::FireTimer(w.m_hWnd, 1));
    EXPECT_FALSE(tztesting::FireTimer(w.m_hWnd, 3));  // never set
    EXPECT_EQ(w.timers, (std::vector<UINT_PTR>{2, 1}));
    EXPECT_TRUE(w.KillTimer(2));
    EXPECT_FALSE(w.KillTimer(2));  // harmless
    EXPECT_FALSE(tztesting::FireTimer(w.m_hWnd, 2));
    // A real one, through the event loop.
    w.timers.clear();
    w.SetTimer(9, 1, nullptr);
    ASSERT_TRUE(tztesting::PumpUntil([&] { return !w.timers.empty(); }));
    EXPECT_EQ(w.timers.front(), 9u);
    HWND h = w.m_hWnd;
    w.DestroyWindow();
    EXPECT_FALSE(tztesting::FireTimer(h, 1));  // timers die with the window
}

TEST_F(WindowTest, TimersSetFromAWorkerReturnTheIdTheyRunUnder) {
    Logged w("w"), gone("gone");
    ASSERT_TRUE(w.CreateEx(0, nullptr, nullptr, WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    ASSERT_TRUE(gone.CreateEx(0, nullptr, nullptr, WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    gone.DestroyWindow();
    UINT_PTR live = 0, dead = 99;
    BOOL killDead = TRUE;
    std::thread t([&] {
        live = w.SetTimer(7, 1, nullptr);
        dead = gone.SetTimer(7, 1, nullptr);
        killDead = gone.KillTimer(7);
    });
    t.join();
    EXPECT_EQ(live, 7u);
    EXPECT_EQ(dead, 0u);  // as the UI thread answers for a window that is gone
    EXPECT_FALSE(killDead);
    ASSERT_TRUE(tztesting::PumpUntil([&] { return !w.timers.empty(); }));
    EXPECT_EQ(w.timers.front(), live);
    EXPECT_TRUE(w.KillTimer(live));
}

TEST_F(WindowTest, SystemMenuIsTheWindowsOwnAndDiesWithIt) {
    Logged w("w");
    ASSERT_TRUE(w.CreateEx(0, nullptr, nullptr, WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    CMenu* menu = w.GetSystemMenu(FALSE);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(w.GetSystemMenu(FALSE), menu);
    HMENU first = menu->m_hMenu;
    EXPECT_EQ(w.GetSystemMenu(TRUE), nullptr);  // revert: the copy goes
    EXPECT_EQ(CMenu::FromHandle(first), nullptr);
    HMENU second = w.GetSystemMenu(FALSE)->m_hMenu;
    ASSERT_NE(CMenu::FromHandle(second), nullptr);
    w.DestroyWindow();
    EXPECT_EQ(CMenu::FromHandle(second), nullptr);
    EXPECT_EQ(w.GetSystemMenu(FALSE), nullptr);
}

TEST_F(WindowTest, FocusChangesSendKillThenSet) {
    Logged top("top");
    ASSERT_TRUE(top.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100),
                             nullptr, 0));
    Logged a("a"), b("b");
    ASSERT_TRUE(a.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &top, 1));
    ASSERT_TRUE(b.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(60, 0, 110, 50), &top, 2));
    a.SetFocus();
    g_log.clear();
    b.SetFocus();
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.killfocus", "b.setfocus"}));
    EXPECT_EQ(CWnd::GetFocus(), &b);
    // Sent by number: the handler runs, the real focus stays.
    b.SendMessage(WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(CWnd::GetFocus(), &b);
}

// A child paints the enabled state it reads. A modal loop disables the owner, not its children:
// they keep their look (their input alone is blocked), and once the owner is enabled again every
// child paints once more, still enabled.
TEST_F(WindowTest, ChildrenKeepTheirLookWhileTheirTopLevelWindowIsDisabled) {
    class StateLook : public CWnd {
    public:
        int paints = 0;
        int clicks = 0;
        bool lastSawEnabled = true;

    protected:
        void OnPaint() override {
            CPaintDC dc(this);
            ++paints;
            lastSawEnabled = IsWindowEnabled() != FALSE;
        }
        void OnLButtonDown(UINT, CPoint) override { ++clicks; }
    };
    CWnd top;
    StateLook child;
    ASSERT_TRUE(
        top.CreateEx(0, nullptr, L"top", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    ASSERT_TRUE(child.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 90, 40), &top, 1));
    ASSERT_TRUE(tztesting::PumpUntil([&] { return child.paints > 0; }));
    top.EnableWindow(FALSE);
    child.Invalidate();
    child.UpdateWindow();
    EXPECT_TRUE(child.lastSawEnabled) << "painted greyed under its disabled owner";
    EXPECT_FALSE(top.IsWindowEnabled());
    tztesting::Click(&child, CPoint(5, 5));
    tztesting::PumpUntilIdle();
    EXPECT_EQ(child.clicks, 0) << "its input is blocked";
    child.lastSawEnabled = false;
    const int before = child.paints;
    top.EnableWindow(TRUE);
    EXPECT_TRUE(tztesting::PumpUntil([&] { return child.paints > before && child.lastSawEnabled; }))
        << "the child still shows the disabled look";
    tztesting::Click(&child, CPoint(5, 5));
    EXPECT_TRUE(tztesting::PumpUntil([&] { return child.clicks == 1; }));
    top.DestroyWindow();
}

TEST_F(WindowTest, ShowHideAndVisibilityIncludeAncestors) {
    Logged top("top");
    ASSERT_TRUE(top.CreateEx(0, nullptr, nullptr, WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
    Logged c("c");
    ASSERT_TRUE(c.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &top, 1));
    EXPECT_FALSE(c.IsWindowVisible());  // the parent is hidden
    g_log.clear();
    top.ShowWindow(SW_SHOW);
    EXPECT_EQ(g_log, (std::vector<std::string>{"top.show"}));
    EXPECT_TRUE(c.IsWindowVisible());
    HWND ch = c.m_hWnd;
    bool fromThread = false;
    std::thread t([&] { fromThread = ::IsWindowVisible(ch); });
    t.join();
    EXPECT_TRUE(fromThread);
    top.ShowWindow(SW_HIDE);
    EXPECT_FALSE(c.IsWindowVisible());
    EXPECT_EQ(g_log.back(), "top.hide");
}

TEST_F(WindowTest, BorderAndFrameInsetTheClientArea) {
    struct Case {
        DWORD style;
        int inset;
    } cases[] = {{WS_POPUP, 0}, {WS_POPUP | WS_BORDER, 1}, {WS_POPUP | WS_THICKFRAME, 4}};
    for (const Case& k : cases) {
        CWnd w;
        ASSERT_TRUE(w.CreateEx(0, nullptr, nullptr, k.style, CRect(10, 20, 464, 304), nullptr, 0));
        CRect wr, cr;
        w.GetWindowRect(&wr);
        w.GetClientRect(&cr);
        EXPECT_EQ(wr.Width(), 454);
        EXPECT_EQ(wr.Height(), 284);
        EXPECT_EQ(cr.Width(), 454 - 2 * k.inset) << k.style;
        CPoint p(0, 0);
        w.ClientToScreen(&p);
        EXPECT_EQ(p.x, 10 + k.inset);
        EXPECT_EQ(p.y, 20 + k.inset);
        // Removing the frame at run time gives the band back to the client area.
        if (k.inset) {
            w.ModifyStyle(WS_BORDER | WS_THICKFRAME, 0, SWP_FRAMECHANGED);
            w.GetClientRect(&cr);
            EXPECT_EQ(cr.Width(), 454);
        }
    }
}

TEST_F(WindowTest, HoverAndLeaveAfterTrackMouseEvent) {
    Logged top("top");
    ASSERT_TRUE(top.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100),
                             nullptr, 0));
    tztesting::MouseMove(&top, CPoint(10, 10));
    TRACKMOUSEEVENT tme{sizeof(tme), TME_HOVER | TME_LEAVE, top.m_hWnd, 1};
    ASSERT_TRUE(TrackMouseEvent(&tme));
    ASSERT_TRUE(tztesting::PumpUntil(
        [&] { return std::count(top.mouse.begin(), top.mouse.end(), (UINT)WM_MOUSEHOVER) == 1; }));
    // Hover ended the hover tracking; leave tracking goes on until the pointer leaves.
    tztesting::MouseLeave();
    tztesting::PumpUntilIdle();
    EXPECT_EQ(std::count(top.mouse.begin(), top.mouse.end(), (UINT)WM_MOUSELEAVE), 1);
    // Not re-armed: no second leave.
    tztesting::MouseMove(&top, CPoint(20, 20));
    tztesting::MouseLeave();
    tztesting::PumpUntilIdle();
    EXPECT_EQ(std::count(top.mouse.begin(), top.mouse.end(), (UINT)WM_MOUSELEAVE), 1);
}

TEST_F(WindowTest, DoubleClickArrivesInTheWindowSystemsOrder) {
    Logged top("top");
    ASSERT_TRUE(top.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100),
                             nullptr, 0));
    tztesting::DoubleClick(&top, CPoint(5, 5));
    std::vector<UINT> buttons;
    for (UINT m : top.mouse)
        if (m != WM_MOUSEMOVE) buttons.push_back(m);
    EXPECT_EQ(buttons,
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
}

// Paints with a client DC outside WM_PAINT; what it drew stays.
class Painter : public CWnd {
public:
    int paints = 0;

protected:
    void OnPaint() override {
        CPaintDC dc(this);
        ++paints;
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(0, 0, rc.Width(), rc.Height(), RGB(0, 0, 255));
    }
};

TEST_F(WindowTest, RegisteredClassesGiveCursorBrushAndClicks) {
    // Class style 0: no double clicks, two plain clicks instead.
    LPCWSTR plain = AfxRegisterWndClass(0, LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr);
    Logged w("w");
    ASSERT_TRUE(w.CreateEx(WS_EX_TOPMOST, plain, nullptr, WS_POPUP | WS_VISIBLE,
                           CRect(0, 0, 50, 50), nullptr, 0));
    tztesting::DoubleClick(&w, CPoint(5, 5));
    std::vector<UINT> buttons;
    for (UINT m : w.mouse)
        if (m != WM_MOUSEMOVE) buttons.push_back(m);
    EXPECT_EQ(buttons,
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));
    // A class brush erases the background.
    CBrush green(RGB(0, 128, 0));
    LPCWSTR brushed = AfxRegisterWndClass(CS_DBLCLKS, nullptr, (HBRUSH)green, nullptr);
    CWnd b;
    ASSERT_TRUE(
        b.CreateEx(0, brushed, nullptr, WS_POPUP | WS_VISIBLE, CRect(0, 0, 30, 30), nullptr, 0));
    tztesting::WindowImage img = tztesting::RenderWindow(&b);
    EXPECT_EQ(img.Pixel(15, 15), RGB(0, 128, 0));
}

TEST_F(WindowTest, PaintingOutsideWmPaintIsKept) {
    Painter w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE | WS_BORDER,
                           CRect(0, 0, 60, 40), nullptr, 0));
    tztesting::WindowImage first = tztesting::RenderWindow(&w);
    ASSERT_FALSE(first.IsNull());
    EXPECT_GE(w.paints, 1);
    EXPECT_EQ(first.Pixel(10, 10), RGB(0, 0, 255));
    EXPECT_NE(first.Pixel(0, 0), RGB(0, 0, 255));  // the border is not client area
    CDC* dc = w.GetDC();
    dc->FillSolidRect(0, 0, 5, 5, RGB(255, 0, 0));
    w.ReleaseDC(dc);
    int paints = w.paints;
    tztesting::WindowImage second = tztesting::RenderWindow(&w);
    EXPECT_EQ(w.paints, paints);  // nothing was invalid: no WM_PAINT, the pixels are kept
    EXPECT_EQ(second.Pixel(1 + 2, 1 + 2), RGB(255, 0, 0));
    EXPECT_EQ(second.Pixel(20, 20), RGB(0, 0, 255));
    // A posted WM_PAINT is an invalidation: one more paint later, not a crash.
    w.PostMessage(WM_PAINT);
    tztesting::PumpUntilIdle();
    tztesting::RenderWindow(&w);
    EXPECT_EQ(w.paints, paints + 1);
}

// A DC kept over the window for its whole life (as the charts keep theirs) lives through the
// window growing: it draws into the new backing at the client origin and lets go of the painter
// with its saved state in balance (Qt warns of an unbalanced or unrestored state otherwise).
std::vector<std::string> g_qtWarnings;

TEST_F(WindowTest, AKeptDCLivesThroughTheWindowGrowing) {
    g_qtWarnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            g_qtWarnings.push_back(text.toStdString());
        });
    Painter w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE | WS_BORDER,
                           CRect(0, 0, 40, 30), nullptr, 0));
    tztesting::RenderWindow(&w);
    CDC* dc = w.GetDC();
    const int paints = w.paints;
    w.MoveWindow(0, 0, 120, 90);
    tztesting::RenderWindow(&w);  // the window repaints into its larger backing
    EXPECT_GT(w.paints, paints);
    dc->FillSolidRect(60, 50, 10, 10, RGB(255, 0, 0));
    w.ReleaseDC(dc);
    tztesting::WindowImage image = tztesting::RenderWindow(&w);
    qInstallMessageHandler(previous);
    EXPECT_EQ(image.Pixel(1 + 65, 1 + 55), RGB(255, 0, 0));
    EXPECT_EQ(image.Pixel(1 + 100, 1 + 80), RGB(0, 0, 255));
    EXPECT_TRUE(g_qtWarnings.empty()) << g_qtWarnings.front();
}

// A window that took its DC while being created (its backing exists before any WM_PAINT) still
// gets the first paint of a window that shows: its whole client is invalid then.
TEST_F(WindowTest, TheFirstShowPaintsAWindowThatTookItsDCInCreate) {
    struct EarlyDC : Painter {
        CDC* dc = nullptr;
        int OnCreate(LPCREATESTRUCT cs) override {
            dc = GetDC();
            return Painter::OnCreate(cs);
        }
        void OnDestroy() override {
            ReleaseDC(dc);
            Painter::OnDestroy();
        }
    } w;
    ASSERT_TRUE(
        w.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, CRect(0, 0, 40, 30), nullptr, 0));
    tztesting::WindowImage image = tztesting::RenderWindow(&w);
    EXPECT_EQ(w.paints, 1);
    EXPECT_EQ(image.Pixel(20, 15), RGB(0, 0, 255));
    w.DestroyWindow();
}

// UpdateWindow paints (and shows) what is invalid, not the whole window; the frame only when it
// is invalid itself.
TEST_F(WindowTest, UpdateWindowPaintsOnlyTheInvalidRegion) {
    struct Spy : QObject {
        QRegion painted;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
            return false;
        }
    };
    for (int inset : {0, 1}) {
        SCOPED_TRACE(inset);
        CWnd w;
        ASSERT_TRUE(w.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE | (inset ? WS_BORDER : 0),
                               CRect(0, 0, 120, 80), nullptr, 0));
        tztesting::PumpUntilIdle();
        Spy spy;
        tzwin::WidgetOf(&w)->installEventFilter(&spy);
        w.InvalidateRect(CRect(10, 20, 30, 25), FALSE);
        w.InvalidateRect(CRect(50, 5, 60, 10), FALSE);
        w.UpdateWindow();
        EXPECT_EQ(spy.painted,
                  QRegion(10 + inset, 20 + inset, 20, 5) + QRegion(50 + inset, 5 + inset, 10, 5));
        spy.painted = QRegion();
        w.UpdateWindow();  // nothing invalid: nothing painted
        EXPECT_TRUE(spy.painted.isEmpty());
        tzwin::WidgetOf(&w)->removeEventFilter(&spy);
    }
}

// Destroys (and so deletes) itself from inside its own paint while device contexts over it are
// still open: they end after the window, its painter and its backing image are gone.
class DiesInPaint : public CWnd {
protected:
    void OnPaint() override {
        CPaintDC dc(this);
        CClientDC client(this);
        CWindowDC whole(this);
        dc.FillSolidRect(0, 0, 5, 5, RGB(255, 0, 0));
        DestroyWindow();
    }
    void PostNcDestroy() override {
        g_log.push_back("died");
        delete this;
    }
};

TEST_F(WindowTest, AWindowDestroyedInItsOwnPaintOutlivesNoneOfItsDCs) {
    auto* w = new DiesInPaint;
    ASSERT_TRUE(
        w->CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, CRect(0, 0, 40, 30), nullptr, 0));
    HWND h = w->m_hWnd;
    w->Invalidate();
    w->UpdateWindow();
    ASSERT_TRUE(tztesting::PumpUntil([&] { return !IsWindow(h); }));
    tztesting::PumpUntilIdle();
    EXPECT_EQ(g_log, std::vector<std::string>{"died"});
}

}  // namespace
