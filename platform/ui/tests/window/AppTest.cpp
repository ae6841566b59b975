// The application's run protocol, and smaller services: month calendar notifications, tool
// tips, regions and layered attributes, input-method switching.
#include <tzwin/Afx.h>
#include <tzwin/private/WndAccess.h>

#include <tztesting/Input.h>
#include <tztesting/MessagePump.h>
#include <tztesting/UiTestApp.h>

#include <QCalendarWidget>
#include <QDate>
#include <QTableView>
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

// The calendar reads as on a Chinese desktop and is whole at the 220 x 220 pixels the query pages
// give it: Chinese one-character day names from Sunday, no week-number column, and the month bar,
// the day names and all six week rows inside its height.
TEST_F(AppTest, MonthCalendarIsChineseAndWholeAtItsDropDownSize) {
    CalendarHost host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 300),
                              nullptr, 0));
    ASSERT_TRUE(host.cal.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &host, 300));
    for (int height : {220, 180}) {  // the notice query's and the history windows' drop-downs
        SCOPED_TRACE(height);
        host.cal.MoveWindow(0, 0, 220, height);
        auto* q = qobject_cast<QCalendarWidget*>(tzwin::WidgetOf(&host.cal));
        ASSERT_NE(q, nullptr);
        q->setCurrentPage(2016, 2);  // February 2016 spreads over six week rows from Sunday
        tztesting::PumpUntilIdle();
        EXPECT_EQ(q->verticalHeaderFormat(), QCalendarWidget::NoVerticalHeader);
        auto* view = q->findChild<QTableView*>();
        ASSERT_NE(view, nullptr);
        const QAbstractItemModel* model = view->model();
        ASSERT_EQ(model->columnCount(), 7) << "no week-number column";
        const wchar_t* names[] = {L"日", L"一", L"二", L"三", L"四", L"五", L"六"};
        for (int c = 0; c < 7; ++c)
            EXPECT_EQ(model->data(model->index(0, c)).toString().toStdWString(), names[c]) << c;
        ASSERT_EQ(model->rowCount(), 7);  // the day names and six weeks
        const QRect last = view->visualRect(model->index(6, 0));
        EXPECT_GT(last.height(), 10);
        EXPECT_LE(view->mapTo(q, last.bottomLeft()).y(), height) << "the last week is in sight";
        for (int c = 0; c < 7; ++c) {
            const QString name = model->data(model->index(0, c)).toString();
            EXPECT_LE(view->fontMetrics().horizontalAdvance(name),
                      view->visualRect(model->index(0, c)).width())
                << "day names are not cut";
        }
    }
}

// Today is marked among the days (the picked day has the selection's colour, today its own).
TEST_F(AppTest, MonthCalendarMarksToday) {
    CalendarHost host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 300),
                              nullptr, 0));
    ASSERT_TRUE(host.cal.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &host, 300));
    host.cal.MoveWindow(0, 0, 220, 220);
    auto* q = qobject_cast<QCalendarWidget*>(tzwin::WidgetOf(&host.cal));
    ASSERT_NE(q, nullptr);
    const QDate today = QDate::currentDate();
    q->setSelectedDate(today.addDays(today.day() > 14 ? -7 : 7));  // another day of the month
    q->setCurrentPage(today.year(), today.month());
    tztesting::PumpUntilIdle();
    auto* view = q->findChild<QTableView*>();
    ASSERT_NE(view, nullptr);
    const QAbstractItemModel* model = view->model();
    // The cells of today and of another day of the same week row (row 0 names the days; a day
    // above 7 in the first week or below 15 in the last two belongs to another month).
    QModelIndex todayCell, plainCell;
    for (int r = 1; r < model->rowCount(); ++r)
        for (int c = 0; c < 7; ++c) {
            const QModelIndex i = model->index(r, c);
            const int day = model->data(i).toInt();
            const bool inMonth = !(r == 1 && day > 7) && !(r >= 5 && day < 15);
            if (inMonth && day == today.day()) todayCell = i;
        }
    ASSERT_TRUE(todayCell.isValid());
    for (int c = 0; c < 7 && !plainCell.isValid(); ++c) {
        const QModelIndex i = model->index(todayCell.row(), c);
        const int day = model->data(i).toInt();
        if (c != todayCell.column() && day != q->selectedDate().day()) plainCell = i;
    }
    if (!plainCell.isValid()) GTEST_SKIP() << "today stands alone in its week row";
    const QImage shot = view->viewport()->grab().toImage();
    const QPoint a = view->visualRect(todayCell).topLeft() + QPoint(2, 2);
    const QPoint b = view->visualRect(plainCell).topLeft() + QPoint(2, 2);
    EXPECT_NE(shot.pixelColor(a * shot.devicePixelRatio()),
              shot.pixelColor(b * shot.devicePixelRatio()))
        << "today's cell has a ground of its own";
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
