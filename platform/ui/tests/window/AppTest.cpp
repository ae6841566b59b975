// The application's run protocol, and smaller services: month calendar notifications, tool
// tips, regions and layered attributes, input-method switching.
#include <tzwin/Afx.h>
#include <tzwin/private/WndAccess.h>

#include <tztesting/Input.h>
#include <tztesting/MessagePump.h>
#include <tztesting/UiTestApp.h>

#include <QCalendarWidget>
#include <QDate>
#include <QWidget>

#include <vector>

namespace {

class TestApp : public CWinApp {
public:
    int mode = 0;  // 0: InitInstance FALSE; 1: TRUE without a main window; 2: main window, quit
    std::vector<std::string> calls;
    CWnd main;

    BOOL InitInstance() override {
        calls.push_back("init");
        if (mode == 0) return FALSE;
        if (mode == 2) {
            main.CreateEx(0, nullptr, L"main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100),
                          nullptr, 0);
            m_pMainWnd = &main;
            ::PostMessage(main.m_hWnd, WM_QUIT, 7, 0);  // ends the loop; ExitInstance sees 7
        }
        return TRUE;
    }
    int ExitInstance() override {
        calls.push_back("exit");
        return CWinApp::ExitInstance() + 100;
    }
};

class AppTest : public tztesting::UiTest {};

TEST_F(AppTest, EveryRunPathEndsThroughExitInstance) {
    for (int mode = 0; mode < 3; ++mode) {
        tzwin::ModalHooks::SetTestMode(true);
        TestApp app;
        app.mode = mode;
        EXPECT_EQ(AfxGetApp(), &app);
        int code = AfxWinMain(0, nullptr);
        EXPECT_EQ(app.calls, (std::vector<std::string>{"init", "exit"})) << mode;
        EXPECT_EQ(code, mode == 2 ? 107 : 100) << mode;
        if (mode == 2) {
            EXPECT_EQ(AfxGetMainWnd(), &app.main);
        }
        app.m_pMainWnd = nullptr;
        app.main.DestroyWindow();
        UiTest::SetUp();  // clears the handled quit
    }
    EXPECT_EQ(AfxGetApp(), nullptr);
}

class CalendarHost : public CWnd {
public:
    std::vector<SYSTEMTIME> picked;
    CMonthCalCtrl cal;

protected:
    void OnSelect(NMHDR*, LRESULT* result) {
        SYSTEMTIME st{};
        cal.GetCurSel(st);
        picked.push_back(st);
        *result = 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CalendarHost, CWnd)
ON_NOTIFY(MCN_SELECT, 300, &CalendarHost::OnSelect)
END_MESSAGE_MAP()

TEST_F(AppTest, MonthCalendarNotifiesItsParentOnSelect) {
    CalendarHost host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 300),
                              nullptr, 0));
    ASSERT_TRUE(host.cal.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &host, 300));
    host.cal.MoveWindow(0, 0, 220, 220);
    SYSTEMTIME st{};
    st.wYear = 2026;
    st.wMonth = 12;
    st.wDay = 24;
    ASSERT_TRUE(host.cal.SetCurSel(st));
    auto* q = qobject_cast<QCalendarWidget*>(tzwin::WidgetOf(&host.cal));
    ASSERT_NE(q, nullptr);
    emit q->clicked(QDate(2026, 12, 24));  // what a click on a day does
    ASSERT_EQ(host.picked.size(), 1u);
    EXPECT_EQ(host.picked[0].wYear, 2026);
    EXPECT_EQ(host.picked[0].wMonth, 12);
    EXPECT_EQ(host.picked[0].wDay, 24);
    SYSTEMTIME viaMessage{};
    EXPECT_TRUE(host.cal.SendMessage(MCM_GETCURSEL, 0, (LPARAM)&viaMessage));
    EXPECT_EQ(viaMessage.wDay, 24);
}

TEST_F(AppTest, ToolTipsRegionsAndLayeredAttributes) {
    CWnd top;
    ASSERT_TRUE(top.CreateEx(WS_EX_LAYERED | WS_EX_TOPMOST, nullptr, nullptr, WS_POPUP | WS_VISIBLE,
                             CRect(0, 0, 120, 80), nullptr, 0));
    EXPECT_TRUE(tzwin::WidgetOf(&top)->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(tzwin::WidgetOf(&top)->windowFlags() & Qt::FramelessWindowHint);
    CToolTipCtrl tips;
    ASSERT_TRUE(tips.Create(&top));
    tips.AddTool(&top, L"最小化");
    EXPECT_EQ(tzwin::WidgetOf(&top)->toolTip(), QString::fromWCharArray(L"最小化"));
    tips.UpdateTipText(L"关闭", &top);
    EXPECT_STREQ(tips.GetToolText(&top).GetString(), L"关闭");
    // A rounded region becomes the widget's mask (the corners fall outside it).
    EXPECT_EQ(top.SetWindowRgn(CreateRoundRectRgn(0, 0, 120, 80, 3, 3), TRUE), 1);
    EXPECT_FALSE(tzwin::WidgetOf(&top)->mask().isEmpty());
    EXPECT_TRUE(tzwin::WidgetOf(&top)->mask().contains(QPoint(60, 40)));
    EXPECT_TRUE(SetLayeredWindowAttributes(top.m_hWnd, RGB(23, 0, 0), 0, LWA_COLORKEY));
    EXPECT_TRUE(top.SetLayeredWindowAttributes(0, 128, LWA_ALPHA));
    EXPECT_NEAR(tzwin::WidgetOf(&top)->windowOpacity(), 128 / 255.0, 0.01);
    // English input: no input method on the window and its children.
    CEdit e;
    ASSERT_TRUE(e.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 60, 20), &top, 1));
    EXPECT_TRUE(ImmAssociateContextEx(top.m_hWnd, nullptr, IACE_CHILDREN));
    EXPECT_FALSE(tzwin::WidgetOf(&e)->testAttribute(Qt::WA_InputMethodEnabled));
    // Top-most and back.
    top.SetWindowPos(HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_FALSE(top.GetExStyle() & WS_EX_TOPMOST);
}

}  // namespace
