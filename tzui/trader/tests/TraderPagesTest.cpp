// The trade pages against fakes that answer from their own threads: requests, the lists built on
// the UI thread, errors to the trading window, the checks and result boxes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include <tzbase/CodePage.h>
#include <tzwin/CClientDC.h>

#include <tztesting/MessagePump.h>
#include <tztesting/UiTestApp.h>
#include <tztesting/WindowImage.h>

#include "CAnnouncementQuery.h"
#include "CDetailFundView.h"
#include "CDetailTransactionView.h"
#include "CComBoxEx.h"
#include "CEditEx.h"
#include "TradeSkin.h"
#include "CInformationDlg.h"
#include <tztesting/ModalAnswers.h>
#include "CPswEditEx.h"
#include "CCheckEx.h"
#include <tztesting/Input.h>
#include <tzwin/CMonthCalCtrl.h>
#include <tzwin/Clipboard.h>
#include "CTZMessageBoxAnswerer.h"
#include "CTZMessageBoxWnd.h"
#include "CGridCtrlEx.h"
#include "WidgetMessages.h"
#include "CDetailPositionView.h"
#include "CEntrustedOrderView.h"
#include "CExchModifyPwdWnd.h"
#include "CFundModifyPwdWnd.h"
#include "CHistoryInOutMoneyWnd.h"
#include "CHistoryMoneyChangeWnd.h"
#include "CHistoryOrderQueryWnd.h"
#include "CHistoryTradeQueryWnd.h"
#include "CInOutGold.h"
#include "CTrader.h"
#include "TraderFakes.h"
#include "TraderTestSettings.h"
#include "TradeDraw.h"
#include "TradeListCells.h"
#include "TzCfg.h"

namespace {

using tztesting::PumpUntil;

// Turns a CString into a std::wstring, which compares by content with the wide literals and can be
// printed by a failing check.
std::wstring W(const CString& s) {
    return s.GetString();
}

// A program folder of the test's own whose cfg/skin is the shipped skin, for the pictures.
class ShippedSkinScope {
public:
    // The old base directory is read before the new one is set, so that the destructor can put it
    // back. Windows that load skin images have to be created while this object lives.
    ShippedSkinScope() {
        m_root = MakeShippedSkinFolder("tztrader-skin");
        m_oldBase = TzCfg::BaseDirectory();
        TzCfg::SetBaseDirectory(m_root);
    }
    ~ShippedSkinScope() {
        // The base directory goes back first, so that it never names a folder that has already
        // been removed.
        TzCfg::SetBaseDirectory(m_oldBase);
        std::filesystem::remove_all(m_root);
    }

private:
    std::string m_root, m_oldBase;
};

class TraderPagesTest : public tztesting::UiTest {
protected:
    void SetUp() override {
        tztesting::UiTest::SetUp();
        LoadTradeSkinConfig();  // as the trade login does before these pages open
        seams = std::make_unique<TraderSeamsScope>();
    }
    void TearDown() override {
        // The session password sits in the process-wide trader object and would outlive the test,
        // so it is emptied here for the transfer checks that expect none.
        AfxGetTrader()->SetSessionPassword(std::string());
        seams.reset();
        tztesting::UiTest::TearDown();
    }
    std::unique_ptr<TraderSeamsScope> seams;
};

// Follows one list from request to grid: creating the page and RefreshView each send a query, the
// answer arrives on another thread, and the table changes only once the UI thread has pumped its
// messages. An error and a resize afterwards must leave the rows in place.
TEST_F(TraderPagesTest, SameDayViewAsksTwiceAndFillsOnTheUiThreadOnly) {
    CDetailPositionView view;
    ASSERT_TRUE(view.CreatePage(&seams->host));
    view.RefreshView();  // the trading window's first choice
    auto calls = seams->api.Requests("PositionQuery");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(seams->api.Requests()[0].dropped) << "the creation's request is withdrawn";
    EXPECT_EQ(view.Table().Rows(), 1u) << "header only before an answer";

    tzproto::TradeRspPositionSplitQuery rsp;
    SetOkHead(&rsp);
    // The split into today's and yesterday's lots. The long row opened 5 and covered 2, so 3 are
    // today's and 10 - 3 = 7 yesterday's. The short row covered more than it opened, 1 - 4, so
    // today's count stops at 0 and all 10 are yesterday's.
    struct Row {
        const char* side;
        int64_t open, cov, amt;
        const wchar_t *today, *yesterday;
    } rows[] = {{"long", 5, 2, 10, L"3", L"7"}, {"short", 1, 4, 10, L"0", L"10"}};
    for (const Row& r : rows) {
        auto* p = rsp.add_positionquery();
        p->set_prodcode("Au(T+D)");
        p->set_longorshort(r.side);
        p->set_dayopen(r.open);
        p->set_daycov(r.cov);
        p->set_amt(r.amt);
        p->set_canuse(r.amt);
        p->set_posiprice(300);
    }
    seams->api.DeliverLast("PositionQuery", MakeAnswer(tzproto::Msg_RspPositionSplitQuery, &rsp));
    EXPECT_EQ(view.Table().Rows(), 1u) << "nothing is touched from the delivery thread";
    // Row 0 is the header, so two records make three rows. The wait pumps messages; without it the
    // table would stay as it was before the answer.
    ASSERT_TRUE(PumpUntil([&] { return view.Table().Rows() == 3; }));
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(W(view.Table().At(i + 1, 13)), rows[i].today);
        EXPECT_EQ(W(view.Table().At(i + 1, 12)), rows[i].yesterday);
    }
    // No contract in the store, so no last price: no profit, never one against a price of 0.
    EXPECT_EQ(W(view.Table().At(1, 6)), L"-");
    EXPECT_EQ(W(view.Table().At(2, 6)), L"-");
    EXPECT_EQ(W(view.Table().At(1, 1)), L"多仓");

    // An error goes to the trading window; the list stays.
    view.RefreshView();
    seams->api.DeliverLast("PositionQuery", MakeError(0x100000007LL, "服务忙"));
    ASSERT_TRUE(PumpUntil([&] { return !seams->host.errors.empty(); }));
    EXPECT_EQ(seams->host.errors[0].code, 7u);
    EXPECT_EQ(seams->host.errors[0].text, L"服务忙");
    EXPECT_EQ(view.Table().Rows(), 3u);

    // A resize rebuilds from the last answer without asking again.
    size_t asked = seams->api.Requests("PositionQuery").size();
    // The count of requests is taken before the move, since a second query caused by the resize
    // would show only as a difference.
    view.MoveWindow(0, 0, 800, 300);
    tztesting::PumpUntilIdle();
    EXPECT_EQ(seams->api.Requests("PositionQuery").size(), asked);
    EXPECT_EQ(view.Table().Rows(), 3u);
    view.DestroyWindow();
}

// Plays the race between closing a page and an answer already on its way. The callback is called
// by hand after both the window and the object are gone; it must neither touch them nor report
// anything to the trading window.
TEST_F(TraderPagesTest, AnAnswerAfterThePageIsGoneReachesNothing) {
    auto view = std::make_unique<CEntrustedOrderView>();
    ASSERT_TRUE(view->CreatePage(&seams->host));
    // A copy of the recorded request, taken while the page lives. It keeps the callback callable
    // after the page has gone.
    auto call = seams->api.Requests("OrderQuery").back();
    view->DestroyWindow();
    tztesting::PumpUntilIdle();
    view.reset();
    // A callback that was already running when the page went: it posts to a window that is gone.
    tzproto::TradeRspOrderQuery rsp;
    SetOkHead(&rsp);
    // The join ensures the callback has finished before the queue is pumped, so a message it had
    // posted would be handled before the check below.
    std::thread([&] { call.cb(MakeAnswer(tzproto::Msg_RspOrderQuery, &rsp)); }).join();
    tztesting::PumpUntilIdle();
    EXPECT_TRUE(seams->host.errors.empty());
}

// The history pages send nothing when created: the first request comes from RefreshView and the
// second from choosing a filter. The test then follows the record's raw fields to the cells,
// checks that a refused range sends nothing, and repeats the filter and answer paths on the
// sibling pages.
TEST_F(TraderPagesTest, HistoryViewsAskForTheirFiltersAndShowTheirCells) {
    CHistoryOrderQueryWnd orders;
    ASSERT_TRUE(orders.CreatePage(&seams->host));
    tztesting::PumpUntilIdle();
    EXPECT_EQ(orders.Table().Rows(), 1u);
    // The fake clock says 2016-03-01. Seven days back is February 23rd and yesterday is the 29th,
    // 2016 being a leap year.
    EXPECT_EQ(W(orders.StartText()), L"2016.02.23");
    EXPECT_EQ(W(orders.EndText()), L"2016.02.29");
    orders.RefreshView();
    orders.SelectFilter(1, L"延期平空仓");
    auto calls = seams->api.Requests("OrderHisQuery");
    ASSERT_EQ(calls.size(), 2u);
    // The dates lose their dots on the way to the request, and a filter left at "全部" is sent as an
    // empty text.
    EXPECT_EQ(calls[0].args,
              (std::vector<std::string>{"20160223", "20160229", "100", "1", "", "", ""}));
    EXPECT_EQ(calls[1].args[5], "4044");

    tzproto::TradeRspOrderHisQuery rsp;
    SetOkHead(&rsp);
    auto* o = rsp.add_orderhisquery();
    o->set_entrdate("20160105");
    // Five digits, as a time before ten o'clock has no leading zero. It has to be padded to 093005
    // before it is split, else it would not read 09:30:05.
    o->set_entrtime("93005");
    o->set_entramt(5);
    o->set_unmatchamt(2);
    o->set_entrprice(301.5);
    o->set_entrstat("p");
    seams->api.DeliverLast("OrderHisQuery", MakeAnswer(tzproto::Msg_RspOrderHisQuery, &rsp));
    ASSERT_TRUE(PumpUntil([&] { return orders.Table().Rows() == 2; }));
    const auto& row = orders.Table().cells[1];
    EXPECT_EQ(W(row[0]), L"2016-01-05");
    EXPECT_EQ(W(row[1]), L"09:30:05");
    // A field the record does not carry shows as a dash, not as an empty cell.
    EXPECT_EQ(W(row[3]), L"-");
    EXPECT_EQ(W(row[4]), L"301.50");
    // Four neighbouring cells read as one text: 5 ordered, 5 - 2 = 3 matched, 2 unmatched, and 0
    // in the last.
    EXPECT_EQ(W(row[5]) + W(row[6]) + W(row[7]) + W(row[8]), L"5320");
    EXPECT_EQ(W(row[9]), L"部分成交");

    // A refused range sends nothing and tells why.
    orders.SetRange(L"2016.01.01", L"2016.02.03");
    EXPECT_FALSE(orders.OnQuery());
    EXPECT_EQ(seams->ui.boxes.back().text, tztrader::kRangeTooLong);
    EXPECT_EQ(seams->api.Requests("OrderHisQuery").size(), 2u);

    CHistoryTradeQueryWnd deals;
    ASSERT_TRUE(deals.CreatePage(&seams->host));
    tztesting::PumpUntilIdle();
    EXPECT_EQ(deals.Table().widths.back(), 140);
    EXPECT_EQ(deals.Table().widths.front(), 100);

    CHistoryInOutMoneyWnd transfers;
    ASSERT_TRUE(transfers.CreatePage(&seams->host));
    struct Dir {
        const wchar_t* text;
        const char* code;
    } dirs[] = {{L"存入", "1"}, {L"取出", "2"}, {L"全部", ""}};
    for (const Dir& d : dirs) {
        transfers.SelectFilter(0, d.text);
        // Each choice sends a query at once, so the newest request belongs to the row being
        // checked.
        EXPECT_EQ(seams->api.Requests("FundDetailHisQuery").back().args[4], d.code) << d.text;
    }
    // The fund-changes view reads the fund history answer (146).
    CHistoryMoneyChangeWnd changes;
    ASSERT_TRUE(changes.CreatePage(&seams->host));
    changes.RefreshView();
    tzproto::TradeRspFundHisQuery his;
    SetOkHead(&his);
    auto* f = his.add_fundhisquery();
    f->set_exchdate("20160226");
    seams->api.DeliverLast("FundHistoryQuery", MakeAnswer(tzproto::Msg_RspFundHisQuery, &his));
    ASSERT_TRUE(PumpUntil([&] { return changes.Table().Rows() == 2; }));
    EXPECT_EQ(W(changes.Table().At(1, 0)), L"2016-02-26");
    // The pages are local objects: their windows are destroyed here, while the objects and the
    // parent window still exist.
    for (CWnd* w : std::initializer_list<CWnd*>{&orders, &deals, &transfers, &changes})
        w->DestroyWindow();
}

// Notices arrive with titles and contents percent-encoded and leave decoded, in the list and in
// the popup. The table has no header row, so a notice's index is also its row.
TEST_F(TraderPagesTest, NoticesListAndOpenDecoded) {
    CAnnouncementQuery notices;
    ASSERT_TRUE(notices.CreatePage(&seams->host));
    notices.MoveWindow(0, 0, 600, 300);
    notices.RefreshView();
    auto call = seams->api.Requests("NoticeQuery").back();
    EXPECT_EQ(call.args, (std::vector<std::string>{"20160223", "20160229", "", ""}));
    tzproto::TradeRspNoticeQuery rsp;
    SetOkHead(&rsp);
    auto* a = rsp.add_noticequery();
    a->set_title("%E5%81%87%E6%9C%9F");  // "假期", encoded as the member sends it
    // Covers both rules of the decoding: "%0A" becomes a line break, shown as "\r\n", and '+'
    // becomes a blank.
    a->set_content("line1%0Aline2+end");
    a->set_pdate("2016-02-24");
    // This notice has no date, so its second cell must be a dash, while its title still gets the
    // leading dot.
    rsp.add_noticequery()->set_title("t2");
    seams->api.DeliverLast("NoticeQuery", MakeAnswer(tzproto::Msg_RspNoticeQuery, &rsp));
    ASSERT_TRUE(PumpUntil([&] { return notices.Table().Rows() == 2; }));
    EXPECT_EQ(W(notices.Table().At(1, 0)), L"· t2");
    EXPECT_EQ(W(notices.Table().At(1, 1)), L"-");
    // The title column takes half of the page's 600 pixels.
    EXPECT_EQ(notices.Table().widths[0], 300);
    ASSERT_TRUE(notices.OpenNotice(0));
    EXPECT_EQ(seams->ui.infoText, L"line1\r\nline2 end");
    EXPECT_EQ(seams->ui.infoTitle, L"假期");
    // An index past the last notice is refused and opens nothing.
    EXPECT_FALSE(notices.OpenNotice(5));

    // An empty answer keeps the list.
    notices.RefreshView();
    tzproto::TradeRspNoticeQuery none;
    SetOkHead(&none);
    seams->api.DeliverLast("NoticeQuery", MakeAnswer(tzproto::Msg_RspNoticeQuery, &none));
    // Nothing is expected to change, so there is no condition to wait for: the queue is run empty
    // and the row count is compared afterwards.
    tztesting::PumpUntilIdle();
    EXPECT_EQ(notices.Table().Rows(), 2u);
    notices.DestroyWindow();
}

// The local checks come first and must send nothing; then come the answers, each giving one box on
// the UI thread. Both password pages are driven through the same OnOk, which takes its three texts
// by reference.
TEST_F(TraderPagesTest, PasswordChecksRequestAndResultOnTheUiThread) {
    CFundModifyPwdWnd fund;
    ASSERT_TRUE(fund.CreatePage(&seams->host));
    // The third row is both too short and mismatched and gets the mismatch message, so the two new
    // passwords are compared before their length is looked at.
    struct Row {
        const wchar_t *old, *now, *again, *message;
    } rows[] = {
        {L"", L"abcdef", L"abcdef", L"请输入原密码"},
        {L"111111", L"abcdef", L"abcdeg", L"新密码和确认密码不一致"},
        {L"111111", L"abcde", L"abcdx", L"新密码和确认密码不一致"},
        {L"111111", L"abcde", L"abcde", L"新密码至少6位"},
    };
    for (const Row& r : rows) {
        // Fresh variables for each row: OnOk takes references and may change what it is given.
        CString o = r.old, n = r.now, c = r.again;
        EXPECT_FALSE(fund.OnOk(o, n, c));
        EXPECT_EQ(seams->ui.boxes.back().text, r.message);
    }
    EXPECT_TRUE(seams->api.Requests("UpFundPwd").empty());
    CString o, n, c;
    struct Answer {
        // A refusal shows the fixed failure text. The "x" that the answer carries as its message
        // must not reach the box.
        int64_t code;
        const wchar_t* text;
    } answers[] = {{0, L"密码修改成功!"}, {3, L"密码修改失败，请确认原密码!"}};
    for (const Answer& a : answers) {
        o = L"111111", n = L"222222", c = L"222222";
        ASSERT_TRUE(fund.OnOk(o, n, c));
        EXPECT_TRUE(o.IsEmpty() && n.IsEmpty() && c.IsEmpty()) << "no copy of a password stays";
        EXPECT_EQ(seams->api.Requests("UpFundPwd").back().args,
                  (std::vector<std::string>{"111111", "222222"}));
        // Counted after OnOk and before the delivery, so the one box awaited below can only be the
        // result.
        size_t before = seams->ui.boxes.size();
        tzproto::TradeRspUpFundPwd rsp;
        SetOkHead(&rsp, a.code, "x");
        seams->api.DeliverLast("UpFundPwd", MakeAnswer(tzproto::Msg_RspUpFundPwd, &rsp));
        ASSERT_TRUE(PumpUntil([&] { return seams->ui.boxes.size() == before + 1; }));
        EXPECT_EQ(seams->ui.boxes.back().text, a.text);
        EXPECT_TRUE(seams->ui.boxes.back().onUi);
    }

    CExchModifyPwdWnd exch;
    ASSERT_TRUE(exch.CreatePage(&seams->host));
    o = L"111111", n = L"333333", c = L"333333";
    ASSERT_TRUE(exch.OnOk(o, n, c));
    tzproto::TradeRspUpExchPwd rsp;
    // A non-zero code with an empty text: the page has to judge by the code, since the missing
    // text alone could pass for a success.
    SetOkHead(&rsp, 5, "");
    size_t before = seams->ui.boxes.size();
    seams->api.DeliverLast("UpExchPwd", MakeAnswer(tzproto::Msg_RspUpExchPwd, &rsp));
    ASSERT_TRUE(PumpUntil([&] { return seams->ui.boxes.size() == before + 1; }));
    EXPECT_EQ(seams->ui.boxes.back().text, L"密码修改失败，请确认原密码!")
        << "a refusal without a text never reads as a success";
    fund.DestroyWindow();
    exch.DestroyWindow();
}

// Drives both password forms through their controls: texts set in the edits, then the button's
// message. It checks what is sent, that the edits are emptied only after sending, and that the two
// pages can be told apart by their labels.
TEST_F(TraderPagesTest, PasswordFormsSendWhatTheEditsHoldAndEmptyThem) {
    struct Case {
        const char* picture;
        // Hands out a raw pointer that the loop puts into a unique_ptr at once; the caller owns
        // the page.
        std::function<CModifyPasswordWnd*()> make;
        const char* call;
        std::vector<std::wstring> labels;  // they say which password is changed
    } cases[] = {{"trade_password",
                  [] { return new CExchModifyPwdWnd; },
                  "UpExchPwd",
                  {L"原交易密码", L"新交易密码", L"确认新密码"}},
                 {"fund_password",
                  [] { return new CFundModifyPwdWnd; },
                  "UpFundPwd",
                  {L"原资金密码", L"新资金密码", L"确认新密码"}}};
    ShippedSkinScope skin;  // the edits' keyboard images
    std::vector<tztesting::WindowImage> pictures;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        std::unique_ptr<CModifyPasswordWnd> view(c.make());
        ASSERT_TRUE(view->CreatePage(&seams->host));
        view->MoveWindow(0, 0, 400, 180);
        const wchar_t* texts[] = {L"111111", L"654321", L"654321"};
        // Sets the real text. GetWindowText then gives only the mask, so the checks further down
        // read GetOriginalPsw instead.
        for (int i = 0; i < 3; ++i) view->Edit(i)->SetInputString(texts[i]);
        CString shown;
        view->Edit(1)->GetWindowText(shown);
        EXPECT_EQ(W(shown), L"******") << "the edit shows the mask only";
        tztesting::PumpUntilIdle();
        tztesting::WindowImage img = tztesting::RenderWindow(view.get());
        ASSERT_FALSE(img.IsNull());
        EXPECT_TRUE(img.SavePng(tztesting::GalleryDir() + "trader_" + c.picture + ".png"));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(W(view->Label(i)), c.labels[i]) << i;
        pictures.push_back(img);

        // A refused form keeps the texts for correcting; a sent one empties every edit.
        view->Edit(2)->SetInputString(L"654320");
        // The button's notice is sent, not posted, so the page has finished handling it when the
        // next line looks at the box.
        view->SendMessage(SSWM_SSBUTTONEX_BUTTONDOWN, 0, 1001);
        EXPECT_EQ(seams->ui.boxes.back().text, L"新密码和确认密码不一致");
        EXPECT_EQ(W(view->Edit(0)->GetOriginalPsw()), L"111111");
        view->Edit(2)->SetInputString(L"654321");
        view->SendMessage(SSWM_SSBUTTONEX_BUTTONDOWN, 0, 1001);
        ASSERT_FALSE(seams->api.Requests(c.call).empty());
        EXPECT_EQ(seams->api.Requests(c.call).back().args,
                  (std::vector<std::string>{"111111", "654321"}));
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(view->Edit(i)->GetOriginalPsw().IsEmpty()) << i;
        view->DestroyWindow();
    }
    // The two pages differ where their labels stand.
    ASSERT_EQ(pictures.size(), 2u);
    // Compares the area of the first label only, 70 by 25 pixels, in which the trade and fund
    // labels have different words. More than 20 differing pixels are required, so a few stray ones
    // do not count as a different label.
    int differing = 0;
    for (int y = 15; y < 40; ++y)
        for (int x = 0; x < 70; ++x)
            differing += pictures[0].Pixel(x, y) != pictures[1].Pixel(x, y) ? 1 : 0;
    EXPECT_GT(differing, 20);
}

// A press in the rightmost 30 pixels of a password edit tells its parent which edit it was; a
// press in the text part does not.
TEST_F(TraderPagesTest, PasswordEditTellsItsParentOfAPressInItsKeyboardArea) {
    // The edit is 160 pixels wide, so its keyboard area runs from 130 to 160 in its own
    // coordinates. The first click, at x 20, falls outside it and the second, at x 150, inside.
    CPswEditEx edit;
    edit.SetExType(EDITEX_TYPE_PASSWORD);
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 170, 35), &seams->host, 1003));
    tztesting::PumpUntilIdle();
    EXPECT_EQ(edit.KeyboardRect(), CRect(130, 0, 160, 25));
    tztesting::Click(&edit, {20, 10});
    tztesting::Click(&edit, {150, 10});
    ASSERT_TRUE(PumpUntil([&] { return !seams->host.keyboardPresses.empty(); }));
    // The press is reported with the edit's control id, by which a parent with several password
    // edits knows which one was meant. A single entry shows that the click in the text part
    // reported nothing.
    EXPECT_EQ(seams->host.keyboardPresses, (std::vector<LPARAM>{1003}));
    edit.DestroyWindow();
}

// Gives an empty text both when the clipboard cannot be opened and when it holds no Unicode text.
// The handle belongs to the clipboard, so the text is copied while it is locked and the handle is
// not freed.
CString ClipboardText() {
    CString text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
        if (auto* p = static_cast<const wchar_t*>(GlobalLock(h))) text = p;
        GlobalUnlock(h);
    }
    CloseClipboard();
    return text;
}

void PutClipboard(const CString& text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // Counts the terminating zero as well, which CF_UNICODETEXT needs to mark the end of the text.
    size_t bytes = (text.GetLength() + 1) * sizeof(wchar_t);
    HGLOBAL h = GlobalAlloc(GHND, bytes);
    std::memcpy(GlobalLock(h), text.GetString(), bytes);
    GlobalUnlock(h);
    // On success the system takes over the memory block, so it is not freed here.
    SetClipboardData(CF_UNICODETEXT, h);
    CloseClipboard();
}

// The keyboard area of a password edit opens the soft keyboard under it; its keys type the real
// password (not the mask) into that edit, which still refuses to copy or cut it.
TEST_F(TraderPagesTest, SoftKeyboardTypesThePasswordIntoTheEditItWasOpenedFor) {
    // Goes through the keypad's whole life: closed at first, opened by the keyboard area, typing
    // into the edit it was opened for, and hidden once the focus leaves the form. The clipboard
    // checks in between use the password typed that way.
    CFundModifyPwdWnd view;
    ASSERT_TRUE(view.CreatePage(&seams->host));
    view.MoveWindow(0, 0, 400, 180);
    tztesting::PumpUntilIdle();
    CSoftKeyboard* pad = view.Keyboard();
    CPswEditEx* edit = view.Edit(1);
    ASSERT_FALSE(pad->IsWindowVisible());

    tztesting::Click(edit, {20, 10});
    tztesting::PumpUntilIdle();
    EXPECT_FALSE(pad->IsWindowVisible()) << "a press in the text part opens nothing";
    tztesting::Click(edit, {150, 10});
    ASSERT_TRUE(PumpUntil([&] { return pad->IsWindowVisible() != FALSE; }));
    EXPECT_EQ(pad->GetTarget(), edit->GetSafeHwnd());
    CRect e, k;
    edit->GetWindowRect(&e);
    pad->GetWindowRect(&k);
    // The keypad hangs two pixels under the edit, with its right side in line with the edit's
    // right side.
    EXPECT_EQ(k.TopLeft(), CPoint(e.right - CSoftKeyboard::kWidth, e.bottom + 2));

    // The digits are shuffled: find each one's key by its caption.
    auto keyOf = [&](wchar_t digit) {
        for (int id = 1001; id <= 1010; ++id) {
            CString caption;
            pad->GetKey(id)->GetWindowText(caption);
            if (caption == CString(digit)) return pad->GetKey(id);
        }
        return static_cast<CButton*>(nullptr);
    };
    edit->SetInputString(L"90");
    for (wchar_t d : {L'3', L'1', L'4'}) tztesting::Click(keyOf(d), {5, 5});
    // Key 1011 takes back the last character. "90" with 3, 1 and 4 typed is "90314", and this
    // press leaves "9031".
    tztesting::Click(pad->GetKey(1011), {5, 5});
    // A quick second press comes as a double click and must still count as a press of its own: two
    // fives are added, which makes "903155".
    tztesting::DoubleClick(keyOf(L'5'), {5, 5});
    tztesting::PumpUntilIdle();
    EXPECT_EQ(W(edit->GetOriginalPsw()), L"903155");
    CString shown;
    edit->GetWindowText(shown);
    EXPECT_EQ(W(shown), L"******");
    EXPECT_TRUE(view.Edit(0)->GetOriginalPsw().IsEmpty()) << "only the chosen edit is typed into";
    EXPECT_TRUE(pad->IsWindowVisible()) << "pressing its keys keeps the keypad open";

    // A known text is put on the clipboard first, so that a copy or cut which did work would be
    // seen replacing it.
    PutClipboard(L"unchanged");
    // Everything is selected, since copy and cut have nothing to act on without a selection.
    edit->SetSel(0, -1);
    edit->SendMessage(WM_COPY);
    edit->SendMessage(WM_CUT);
    EXPECT_EQ(W(ClipboardText()), L"unchanged");
    EXPECT_EQ(W(edit->GetOriginalPsw()), L"903155");

    seams->host.SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return pad->IsWindowVisible() == FALSE; }))
        << "the focus left the form and the keypad";
    view.DestroyWindow();
}

// Covers the transfer from the first check to the result box. A press passes the local checks,
// then the confirmation, then sends one request. The answer decides what stays in the form and
// whether the funds are fetched again, so the counts of boxes, requests and refreshes are noted
// before each step and compared after it.
TEST_F(TraderPagesTest, TransferFormChecksConfirmsAndShowsTheResult) {
    CInOutGold page;
    ASSERT_TRUE(page.CreatePage(&seams->host));
    page.MoveWindow(0, 0, 1000, 300);
    CInOutMoney& form = *page.Form();
    EXPECT_EQ(W(form.CapitalText()), L"零元整");
    form.SetAmountText(L"1005.5");
    EXPECT_EQ(W(form.CapitalText()), L"壹仟零伍元伍角");
    EXPECT_EQ(form.GetDlgItem(1009), nullptr) << "no control beyond the nine of the form";

    // The trade password is the session's: none while no trade login holds one.
    struct Check {
        const wchar_t* amount;
        const char* session;
        const wchar_t* fund;
        int index;
        const wchar_t* message;  // nullptr: nothing shown
    } checks[] = {
        {L"", "123456", L"f", 1005, L"请输入金额"},
        {L"10", "123456", L"", 1005, L"请输入资金密码！"},
        {L"10", "123456", L"f", 1001, nullptr},
        {L"abc", "123456", L"f", 1005, L"请输入正确的金额"},
        {L"-5", "123456", L"f", 1005, L"请输入正确的金额"},
        {L"10", "", L"f", 1005, L"交易未登录，请登录后操作"},
    };
    for (const Check& c : checks) {
        size_t before = seams->ui.boxes.size();
        AfxGetTrader()->SetSessionPassword(c.session);
        form.SetAmountText(c.amount);
        form.SetFundPassword(c.fund);
        EXPECT_FALSE(form.OnButtonDown(c.index));
        if (c.message)
            EXPECT_EQ(seams->ui.boxes.back().text, c.message);
        else
            EXPECT_EQ(seams->ui.boxes.size(), before);
    }
    EXPECT_TRUE(seams->api.Requests("FundTransfer").empty());

    // Cancel at the confirmation, then OK: the session's trade password goes with the request.
    AfxGetTrader()->SetSessionPassword("123456");
    form.SetAmountText(L"1005.5");
    form.SetFundPassword(L"654321");
    // Only one answer is queued. The fake box falls back to IDOK when the queue is empty, so the
    // second press below is confirmed without further setup.
    seams->ui.answers = {IDCANCEL};
    EXPECT_FALSE(form.OnButtonDown(1005));
    EXPECT_EQ(seams->ui.boxes.back().text, L"是否转入到您的资金账号？");
    EXPECT_EQ(seams->ui.boxes.back().caption, L"资金划转确认");
    ASSERT_TRUE(form.OnButtonDown(1005));
    // In order: the direction, the amount with six decimals, the session's trade password and the
    // fund password typed into the form.
    EXPECT_EQ(seams->api.Requests("FundTransfer").back().args,
              (std::vector<std::string>{"1", "1005.500000", "123456", "654321"}));

    // Success: both the trading window and the capital panel fetch the funds again, the amount
    // and its capitals are emptied.
    const size_t fundQueries = seams->api.Requests("FundQuery").size();
    tzproto::TradeRspFundTransfer ok;
    SetOkHead(&ok);
    seams->api.DeliverLast("FundTransfer", MakeAnswer(tzproto::Msg_RspFundTransfer, &ok));
    ASSERT_TRUE(PumpUntil([&] { return seams->ui.boxes.back().text == L"资金划转成功!"; }));
    EXPECT_TRUE(form.AmountText().IsEmpty() && form.FundPassword().IsEmpty());
    EXPECT_EQ(W(form.CapitalText()), L"零元整");
    ASSERT_TRUE(PumpUntil([&] { return seams->host.refreshes == 1; }));
    ASSERT_TRUE(PumpUntil([&] {
        return seams->api.Requests("FundQuery").size() == fundQueries + 1;
    })) << "the capital panel asks for the funds after the transfer";

    // The answers that did not move money, and those whose fate is not known.
    struct Reply {
        std::function<std::shared_ptr<tzproto::BaseMsg>()> answer;
        const wchar_t* box;
        bool amountKept, fundsAgain;
    } replies[] = {
        {[] { return MakeError(141, "未设置加密密钥"); }, L"转账失败: 未设置加密密钥", true, false},
        {[] {
             tzproto::TradeRspFundTransfer no;
             SetOkHead(&no, 9, "余额不足");
             return MakeAnswer(tzproto::Msg_RspFundTransfer, &no);
         },
         L"资金划转失败，余额不足", true, false},
        {[] { return MakeError(6666, "通信超时"); },
         L"资金划转结果未知，请查询资金确认后再操作（通信超时）", true, true},
        {[] { return MakeError(6666, ""); }, L"资金划转结果未知，请查询资金确认后再操作", true,
         true},
    };
    // Turns the direction round for all the replies, so the confirmation asks about the bank
    // account and the request starts with "2".
    form.SetToTradingAccount(false);
    for (const Reply& r : replies) {
        SCOPED_TRACE(W(r.box));
        form.SetAmountText(L"20");
        form.SetFundPassword(L"654321");
        const int refreshes = seams->host.refreshes;
        const size_t asked = seams->api.Requests("FundQuery").size();
        ASSERT_TRUE(form.OnButtonDown(1005));
        EXPECT_EQ(seams->ui.boxes.back().text, L"是否转出您的银行账号？");
        EXPECT_EQ(seams->api.Requests("FundTransfer").back().args[0], "2");
        seams->api.DeliverLast("FundTransfer", r.answer());
        ASSERT_TRUE(PumpUntil([&] { return seams->ui.boxes.back().text == r.box; }));
        EXPECT_EQ(W(form.AmountText()), r.amountKept ? L"20" : L"");
        EXPECT_TRUE(form.FundPassword().IsEmpty());
        // Runs the queue empty before counting, so that a refresh which should not have happened
        // has had its chance to arrive.
        tztesting::PumpUntilIdle();
        EXPECT_EQ(seams->host.refreshes, refreshes + (r.fundsAgain ? 1 : 0));
        EXPECT_EQ(seams->api.Requests("FundQuery").size(), asked + (r.fundsAgain ? 1 : 0));
    }
    ASSERT_TRUE(PumpUntil([&] { return !seams->host.errors.empty(); }));
    // The first reply's error also went to the trading window, with its code, besides the box the
    // form showed.
    EXPECT_EQ(seams->host.errors[0].code, 141u);

    // Enter asks the confirmation as the OK button does; Tab is consumed and does nothing.
    form.SetAmountText(L"7");
    form.SetFundPassword(L"2");
    seams->ui.answers = {IDCANCEL};
    size_t asked = seams->ui.boxes.size();
    // The messages are built by hand and given to PreTranslateMessage directly, so no focus is
    // needed. A true result means the key was consumed and goes no further.
    MSG enter{form.GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
    MSG tab{form.GetSafeHwnd(), WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
    EXPECT_TRUE(form.PreTranslateMessage(&tab));
    EXPECT_TRUE(form.PreTranslateMessage(&enter));
    ASSERT_TRUE(PumpUntil([&] { return seams->ui.boxes.size() == asked + 1; }));
    EXPECT_EQ(seams->ui.boxes.back().caption, L"资金划转确认");

    // For the amount edit the clipboard must open and hold a valid amount as a whole: a thousands
    // comma, a second point or an empty text is refused. The password edit refuses even a plain
    // "12".
    struct Paste {
        bool amountEdit, open;
        const char* text;
        bool allowed;
    } pastes[] = {{true, true, "12.5", true},    {true, true, "1,000", false},
                  {true, true, "12.5.1", false}, {true, true, "", false},
                  {true, false, "12", false},    {false, true, "12", false}};
    for (const Paste& p : pastes) {
        seams->ui.clipboardOpen = p.open;
        seams->ui.clipboard = p.text;
        EXPECT_EQ(CInOutMoney::AllowPaste(p.amountEdit), p.allowed) << p.text;
    }
    page.DestroyWindow();
}

// The form's own controls: typed keys reach the amount edit's checker and the capitals display,
// the two boxes act as one choice, a press on a caption runs the checks, pastes are filtered.
TEST_F(TraderPagesTest, TransferFormTakesInputThroughItsControls) {
    CInOutGold page;
    ASSERT_TRUE(page.CreatePage(&seams->host));
    page.MoveWindow(0, 0, 1000, 300);
    tztesting::PumpUntilIdle();
    CInOutMoney& form = *page.Form();
    CEditEx* amount = form.AmountEdit();
    ASSERT_NE(amount, nullptr);
    // The click gives the edit the focus, so the typed keys take the same way as a user's: through
    // the amount checker and on to the capitals.
    tztesting::Click(amount, {10, 10});
    tztesting::TypeText(L"1005.5");
    ASSERT_TRUE(PumpUntil([&] { return form.CapitalText() == L"壹仟零伍元伍角"; }));
    // A keystroke the checker refuses leaves the text as it was.
    struct Typed {
        const wchar_t *start, *key, *after;
    } typed[] = {{L"12.34", L"5", L"12.34"},
                 {L"123456789012", L"3", L"123456789012"},
                 {L"1.2", L".", L"1.2"},
                 {L"12345678901.2", L"5", L"12345678901.25"}};
    for (const Typed& t : typed) {
        amount->SetInputString(t.start);
        tztesting::TypeText(t.key);
        tztesting::PumpUntilIdle();
        EXPECT_EQ(W(amount->GetText()), t.after) << t.start << " + " << t.key;
    }
    amount->SetInputString(L"1");
    // Removes the only digit. An empty amount must show the capitals of zero and not keep those of
    // the last number.
    tztesting::PressKey(VK_BACK);
    ASSERT_TRUE(PumpUntil([&] { return form.CapitalText() == L"零元整"; }));

    // Box 1009 takes the choice from 1008; pressing the checked one keeps it.
    CCheckEx* toBank = form.DirectionBox(false);
    // The second pass presses a box that is already checked. It has to stay checked, as otherwise
    // neither direction would be chosen.
    for (int i = 0; i < 2; ++i) {
        tztesting::Click(toBank, {5, 10});
        tztesting::PumpUntilIdle();
        EXPECT_EQ(toBank->GetValue(), 1);
        EXPECT_EQ(form.DirectionBox(true)->GetValue(), 0);
    }
    // A press on the "金额" caption runs the checks but sends nothing.
    CWnd* caption = form.GetDlgItem(1000);
    ASSERT_NE(caption, nullptr);
    tztesting::MouseDown(caption, {5, 5});
    tztesting::MouseUp(caption, {5, 5});
    // Asserted first because back() on an empty vector is undefined.
    ASSERT_FALSE(seams->ui.boxes.empty());
    EXPECT_EQ(seams->ui.boxes.back().text, L"请输入金额");
    AfxGetTrader()->SetSessionPassword("1");
    form.SetAmountText(L"20");
    form.SetFundPassword(L"2");
    // Now everything is filled in and a session exists, so the checks find nothing to complain
    // about. An unchanged count of boxes shows that the caption does not get as far as the
    // confirmation.
    size_t shown = seams->ui.boxes.size();
    tztesting::MouseDown(caption, {5, 5});
    tztesting::MouseUp(caption, {5, 5});
    tztesting::PumpUntilIdle();
    EXPECT_EQ(seams->ui.boxes.size(), shown);
    EXPECT_TRUE(seams->api.Requests("FundTransfer").empty());
    // Enter in the fund password edit asks as OK does, for the direction chosen.
    seams->ui.answers = {IDOK};
    tztesting::Click(form.FundEdit(), {10, 10});
    tztesting::PressKey(VK_RETURN);
    // The direction is still the one chosen with the boxes above, which is why the request begins
    // with "2".
    ASSERT_TRUE(PumpUntil([&] { return !seams->api.Requests("FundTransfer").empty(); }));
    EXPECT_EQ(seams->ui.boxes.back().text, L"是否转出您的银行账号？");
    EXPECT_EQ(seams->api.Requests("FundTransfer").back().args[0], "2");

    // Pastes: digits with one point into the amount; nothing into a password edit.
    seams->ui.clipboardOpen = true;
    seams->ui.clipboard = "12.5";
    // The edit asks its parent before pasting and passes its own window handle: a result of zero
    // lets the paste happen and any other stops it. The same clipboard text is refused for the
    // password edit.
    EXPECT_EQ(form.SendMessage(SSWM_EDITEX_PASTE, 0, (LPARAM)amount->GetSafeHwnd()), 0);
    EXPECT_NE(form.SendMessage(SSWM_EDITEX_PASTE, 0, (LPARAM)form.FundEdit()->GetSafeHwnd()), 0);
    page.DestroyWindow();
}

// Fills the three panels of the transfer page from two answers, then checks them as texts, as
// captions and as pixels of one rendered picture. The second half changes the surplus to see its
// colour follow, and narrows the page to see that the figures still fit.
TEST_F(TraderPagesTest, PanelsShowFundsAndCustomerAndThePagePicture) {
    // The shipped skin gives the page's five fonts (the fallback is 10 units at weight 100: thin
    // text a few pixels high).
    for (const char* key : {"NormalBtnFont", "BalanceNameBtnFont", "BalanceDataBtnFont",
                            "DynamicRightsNameBtnFont", "DynamicRightsDataBtnFont"}) {
        LOGFONTW font = TradeSkin::Font("InOutGold", key);
        // A negative lfHeight gives the character height, so "at most -12" means letters of at
        // least 12 units.
        EXPECT_LE(font.lfHeight, -12) << key;
        EXPECT_GE(font.lfWeight, 400) << key;
    }
    CInOutGold page;
    ASSERT_TRUE(page.CreatePage(&seams->host));
    page.MoveWindow(0, 0, 1200, 300);
    page.RefreshView();
    page.Form()->SetAmountText(L"1005.5");
    page.Form()->SetFundPassword(L"654321");
    tzproto::TradeRspFundQuery funds;
    SetOkHead(&funds);
    auto* f = funds.add_fundquery();
    f->set_currencyid("CNY");
    f->set_currbal(1234567.89);
    f->set_currcanuse(1200);
    f->set_currcanget(1200);
    f->set_exchfrozbal(0);
    f->set_posimargin(0);
    f->set_stormargin(0);
    f->set_exchfare(0);
    // Chosen so that the dynamic rights come out round: 1234567.89 - 234567.89 = 1000000.00.
    f->set_floatsurplus(-234567.89);
    // A second currency follows the first. The panel must go on showing the CNY figures.
    funds.add_fundquery()->set_currencyid("USD");
    seams->api.DeliverLast("FundQuery", MakeAnswer(tzproto::Msg_RspFundQuery, &funds));
    tzproto::TradeRspAcctNoInfoQuery acct;
    SetOkHead(&acct);
    acct.add_acctnoinfoquery()->set_acctno("first");
    auto* a = acct.add_acctnoinfoquery();
    a->set_acctno("8800000001");
    a->set_custname("张三");
    seams->api.DeliverAll("ReqAccountInfoQuery",
                          MakeAnswer(tzproto::Msg_RspAcctNoInfoQuery, &acct));
    CInOutCapitalInfo& cap = *page.Capital();
    ASSERT_TRUE(PumpUntil([&] { return cap.Texts().size() == 9; }));
    EXPECT_EQ(W(cap.Texts()[1]), L"1234567.89");
    EXPECT_EQ(W(cap.DynamicRights()), L"1000000.00");
    EXPECT_EQ(W(cap.Withdrawable()), L"( 可提资金 : 1200.00 )");
    // The month and the day are written without leading zeros, unlike the dates in the edits.
    EXPECT_EQ(W(CInOutCapitalInfo::DateText({2016, 1, 28})), L"( 2016-1-28 )");
    // The captions show the same texts, right-aligned inside their 160-pixel boxes.
    ASSERT_TRUE(PumpUntil([&] { return cap.Captions().size() == 18u; }));
    CTZButton* rights = cap.ValueCaption(CInOutCapitalInfo::kRights);
    EXPECT_EQ(W(rights->GetButtonText()), L"1000000.00");
    EXPECT_EQ(W(cap.ValueCaption(CInOutCapitalInfo::kSurplus)->GetButtonText()), L"-234567.89");
    EXPECT_EQ(W(cap.WithdrawableCaption()->GetButtonText()), L"( 可提资金 : 1200.00 )");
    // The text's starting x within its box. A right-aligned text starts well away from the left
    // edge, but before the box's right margin.
    EXPECT_GT(rights->m_nX, 40);
    EXPECT_LT(rights->m_nX, 160 - 3);

    ASSERT_TRUE(PumpUntil([&] { return page.Customer()->TradeCode() == L"8800000001"; }))
        << "the last entry of the account answer";
    EXPECT_EQ(W(page.Customer()->CustomerName()), L"张三");
    tztesting::PumpUntilIdle();
    tztesting::WindowImage img = tztesting::RenderWindow(&page);
    ASSERT_FALSE(img.IsNull());
    // The separators show in the one-pixel gaps the panels leave: x 265 and 566.
    EXPECT_EQ(img.Pixel(265, 150), RGB(0xCA, 0xCC, 0xD0));
    EXPECT_EQ(img.Pixel(566, 150), RGB(0xCA, 0xCC, 0xD0));
    EXPECT_EQ(img.Pixel(300, 150), RGB(255, 255, 255));
    EXPECT_TRUE(img.SavePng(tztesting::GalleryDir() + "trader_transfer_page.png"));

    // Labels end at one distance from what they name: their last ink (a colon where they have
    // one) stands in one column, a few pixels before the values' column.
    auto rightmostInk = [&](CWnd* w) {
        CRect rc;
        w->GetWindowRect(&rc);
        page.ScreenToClient(&rc);
        int rightmost = -1;
        for (int x = rc.left; x < rc.right; ++x)
            for (int y = rc.top; y < rc.bottom; ++y)
                if (GetGValue(img.Pixel(x, y)) < 0x90) rightmost = x;
        return rightmost;
    };
    auto left = [&](CWnd* w) {
        CRect rc;
        w->GetWindowRect(&rc);
        page.ScreenToClient(&rc);
        return (int)rc.left;
    };
    const auto& customer = page.Customer()->Captions();  // title, then label and value pairs
    ASSERT_EQ(customer.size(), 7u);
    CInOutMoney& form = *page.Form();
    // Each label is paired with the value beside it. The customer captions begin with the title at
    // index 0, so the labels stand at 1, 3 and 5 and the values at 2, 4 and 6.
    struct Column {
        const char* what;
        std::vector<CWnd*> labels, values;
    } columns[] = {{"customer",
                    {customer[1].get(), customer[3].get(), customer[5].get()},
                    {customer[2].get(), customer[4].get(), customer[6].get()}},
                   {"form",
                    {form.GetDlgItem(1000), form.GetDlgItem(1001), form.GetDlgItem(1002)},
                    {form.AmountEdit(), form.GetDlgItem(1004), form.FundEdit()}}};
    for (const Column& c : columns) {
        SCOPED_TRACE(c.what);
        // The first row sets the measure. The other rows may differ from it by one pixel, and the
        // gap between label and value must lie between 5 and 12.
        const int end = rightmostInk(c.labels[0]), values = left(c.values[0]);
        for (size_t i = 0; i < 3; ++i) {
            ASSERT_NE(c.labels[i], nullptr);
            EXPECT_NEAR(rightmostInk(c.labels[i]), end, 1) << i;
            EXPECT_NEAR(left(c.values[i]), values, 1) << i;
        }
        EXPECT_GE(values - end, 5);
        EXPECT_LE(values - end, 12);
    }

    // 浮动盈亏 in the lists' colours: green the loss above, red a profit, plain at zero.
    CTZButton* surplus = cap.ValueCaption(CInOutCapitalInfo::kSurplus);
    CRect shown;
    surplus->GetWindowRect(&shown);
    page.ScreenToClient(&shown);
    EXPECT_GT(img.CountNear(shown, kLossColour, 40), 10) << "the loss is drawn green";
    struct Surplus {
        double value;
        COLORREF colour;
    } surpluses[] = {{10000, kProfitColour}, {0, CInOutPanel::kCaptionText}, {-0.5, kLossColour}};
    for (const Surplus& s : surpluses) {
        // The earlier query has been answered already, so each round asks again before the next
        // answer is delivered.
        page.RefreshView();
        // The pointer still refers to the CNY entry inside the message: adding the USD entry did
        // not move it, as protobuf keeps the elements of a repeated message field in place.
        f->set_floatsurplus(s.value);
        seams->api.DeliverLast("FundQuery", MakeAnswer(tzproto::Msg_RspFundQuery, &funds));
        ASSERT_TRUE(PumpUntil([&] { return surplus->GetCurTextColor() == s.colour; })) << s.value;
    }

    // In a trading window as narrow as the main window's first size (1200 pixels: a 1032-pixel
    // page), both columns of figures stay whole inside the panel.
    page.MoveWindow(0, 0, 1032, 300);
    CRect panel;
    cap.GetWindowRect(&panel);
    for (int v = 0; v < CInOutCapitalInfo::kValueCount; ++v) {
        CTZButton* value = cap.ValueCaption((CInOutCapitalInfo::Value)v);
        CRect box;
        value->GetWindowRect(&box);
        EXPECT_LE(box.right, panel.right) << v;
        // A text wider than its box would get a negative start, and its leading digits would be
        // cut off.
        EXPECT_GE(value->m_nX, 0) << v << ": the figure starts left of its box";
    }
    page.DestroyWindow();
}

// Two records for each list; what the grid shows must be the page's table, cell for cell, with the
// columns' widths and alignment, and the picture is kept for the gallery.
std::shared_ptr<tzproto::BaseMsg> TwoRecords(const std::string& kind) {
    if (kind == "FundDetailQuery" || kind == "FundDetailHisQuery") {
        tzproto::TradeRspFundDetailQuery day;
        tzproto::TradeRspFundDetailHisQuery his;
        for (int i = 0; i < 2; ++i) {
            auto fill = [&](auto* r) {
                r->set_exchdate(i ? "20160226" : "20160225");
                r->set_accessway(i ? "2" : "1");
                r->set_exchbal(i ? 2500.5 : 100000);
                r->set_serialno(i ? "SN0002" : "SN0001");
                r->set_inaccountflag("1");
            };
            if (kind == "FundDetailQuery")
                fill(day.add_funddetailquery());
            else
                fill(his.add_funddetailhisquery());
        }
        if (kind == "FundDetailQuery") {
            SetOkHead(&day);
            return MakeAnswer(tzproto::Msg_RspFundDetailQuery, &day);
        }
        SetOkHead(&his);
        return MakeAnswer(tzproto::Msg_RspFundDetailHisQuery, &his);
    }
    if (kind == "PositionQuery") {
        tzproto::TradeRspPositionSplitQuery rsp;
        SetOkHead(&rsp);
        for (int i = 0; i < 2; ++i) {
            auto* p = rsp.add_positionquery();
            p->set_prodcode(i ? "Ag(T+D)" : "Au(T+D)");
            p->set_longorshort(i ? "short" : "long");
            p->set_dayopen(5);
            p->set_daycov(2);
            p->set_amt(10);
            p->set_canuse(8);
            p->set_posiprice(i ? 4100 : 300.5);
        }
        return MakeAnswer(tzproto::Msg_RspPositionSplitQuery, &rsp);
    }
    if (kind == "OrderQuery" || kind == "OrderHisQuery") {
        tzproto::TradeRspOrderQuery day;
        tzproto::TradeRspOrderHisQuery his;
        for (int i = 0; i < 2; ++i) {
            auto fill = [&](auto* r) {
                r->set_entrdate("20160105");
                // Order times come as bare digits, five of them before ten o'clock. The deal times
                // further down already carry their colons.
                r->set_entrtime(i ? "143000" : "93005");
                r->set_prodcode(i ? "Ag(T+D)" : "Au(T+D)");
                r->set_exchtype("4041");
                r->set_entrprice(i ? 4100 : 301.5);
                r->set_entramt(5);
                r->set_unmatchamt(i ? 0 : 2);
                r->set_entrstat(i ? "c" : "p");
                r->set_orderno(i ? "20160105000002" : "20160105000001");
            };
            if (kind == "OrderQuery")
                fill(day.add_orderquery());
            else
                fill(his.add_orderhisquery());
        }
        if (kind == "OrderQuery") {
            SetOkHead(&day);
            return MakeAnswer(tzproto::Msg_RspOrderQuery, &day);
        }
        SetOkHead(&his);
        return MakeAnswer(tzproto::Msg_RspOrderHisQuery, &his);
    }
    tzproto::TradeRspMatchQuery day;
    tzproto::TradeRspMatchHisQuery his;
    for (int i = 0; i < 2; ++i) {
        auto fill = [&](auto* r) {
            r->set_exchdate("20160105");
            r->set_exchtime(i ? "14:30:00" : "09:30:05");
            r->set_prodcode(i ? "Ag(T+D)" : "Au(T+D)");
            r->set_exchtype("4041");
            r->set_matchprice(i ? 4100 : 301.5);
            r->set_matchamount(i ? 1 : 3);
            r->set_exchbal(i ? 4100 : 904.5);
            r->set_exchfare(1.5);
            r->set_matchno(i ? "MN0002" : "MN0001");
        };
        if (kind == "MatchQuery")
            fill(day.add_matchquery());
        else
            fill(his.add_matchhisquery());
    }
    if (kind == "MatchQuery") {
        SetOkHead(&day);
        return MakeAnswer(tzproto::Msg_RspMatchQuery, &day);
    }
    SetOkHead(&his);
    return MakeAnswer(tzproto::Msg_RspMatchHisQuery, &his);
}

// Runs the same checks over seven list pages: the grid must repeat the page's table in texts,
// widths and formats, and each text must fit its column. Each case names the request its page
// sends, and that name also selects the matching answer from TwoRecords.
TEST_F(TraderPagesTest, ListsShowTheirTablesOnTheGrid) {
    constexpr UINT L = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
    constexpr UINT C = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    constexpr UINT R = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;
    // A format list may be shorter than the table: the columns beyond it use its last entry, so
    // {C} stands for a list centred throughout.
    struct Case {
        const char* picture;
        std::function<CTraderPage*()> make;
        const char* call;
        // Expected formats of the header and of the first record, column by column.
        std::vector<UINT> header, record;
        int margin0;
    } cases[] = {
        {"day_transfers",
         [] { return new CDetailFundView; },
         "FundDetailQuery",
         {L, L, R, R, L},
         {L, L, R, R, L},
         10},
        {"day_positions", [] { return new CDetailPositionView; }, "PositionQuery", {C}, {C}, 0},
        {"day_orders",
         [] { return new CEntrustedOrderView; },
         "OrderQuery",
         {C, C, C, C, R, R, C},
         {C, C, C, C, R, R, C},
         10},
        {"day_deals", [] { return new CDetailTransactionView; }, "MatchQuery", {C}, {C}, 0},
        {"history_orders",
         [] { return new CHistoryOrderQueryWnd; },
         "OrderHisQuery",
         {L, L, L, L, R, R, R, R, R, L, R},
         {L, L, L, L, R, R, R, R, R, L, R},
         20},
        {"history_deals",
         [] { return new CHistoryTradeQueryWnd; },
         "MatchHisQuery",
         {L, L, L, L, R, R, R, R, R},
         {L, L, L, L, R, R, R, R, R},
         20},
        {"history_transfers",
         [] { return new CHistoryInOutMoneyWnd; },
         "FundDetailHisQuery",
         {L, L, R, R, L},
         {L, L, R, R, L},
         20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        std::unique_ptr<CTraderPage> page(c.make());
        ASSERT_TRUE(page->CreatePage(&seams->host));
        page->MoveWindow(0, 0, 1100, 200);
        page->RefreshView();
        tztesting::PumpUntilIdle();
        seams->api.DeliverLast(c.call, TwoRecords(c.call));
        CGridCtrlEx* grid = dynamic_cast<CGridCtrlEx*>(page->GetDlgItem(1000));
        ASSERT_NE(grid, nullptr);
        // The header and two records. The grid is filled on the UI thread, so the answer needs
        // pumping before the rows are there.
        ASSERT_TRUE(PumpUntil([&] { return grid->GetRowCount() == 3; }));
        const TraderTable* table = nullptr;
        // Day pages and history pages keep their table in different base classes, so both are
        // tried. A page of neither kind leaves the pointer null and stops at the assertion below.
        if (auto* d = dynamic_cast<CDayInquiry*>(page.get())) table = &d->Table();
        if (auto* h = dynamic_cast<CHistoryQueryBase*>(page.get())) table = &h->Table();
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(grid->GetColumnCount(), (int)table->widths.size());
        EXPECT_EQ(grid->GetFixedRowCount(), 1);
        CClientDC dc(grid);
        CFont font;
        // The texts are measured in the grid's own font. With the device context's default font
        // the widths would say nothing about what is drawn.
        LOGFONTW lf = grid->GetGridFont();
        font.CreateFontIndirect(&lf);
        CFont* oldFont = dc.SelectObject(&font);
        for (int col = 0; col < grid->GetColumnCount(); ++col) {
            EXPECT_EQ(grid->GetColumnWidth(col), table->widths[col]) << col;
            // Every text stands whole within its column's margins (an order number cut at its
            // left shows another number).
            for (int row = 0; row < 3; ++row)
                EXPECT_LE(dc.GetTextExtent(table->At(row, col)).cx + 2 * (int)table->margins[col],
                          grid->GetColumnWidth(col))
                    << row << "," << col << " " << W(table->At(row, col));
            for (int row = 0; row < 3; ++row)
                EXPECT_EQ(W(grid->GetItemText(row, col)), W(table->At(row, col)))
                    << row << "," << col;
            for (int row = 0; row < 2; ++row) {
                const auto& want = row ? c.record : c.header;
                GV_ITEM item;
                item.row = row;
                item.col = col;
                // The mask names the fields GetItem fills in. The format, colour and margin
                // compared below are valid only because they are asked for here.
                item.mask = GVIF_FORMAT | GVIF_FGCLR | GVIF_MARGIN;
                ASSERT_TRUE(grid->GetItem(&item));
                // Columns past the end of the list use its last entry: in a one-entry list, column
                // 5 reads index min(5, 0) = 0.
                EXPECT_EQ(item.nFormat, want[std::min<size_t>(col, want.size() - 1)])
                    << row << "," << col;
                EXPECT_EQ(item.crFgClr, RGB(0x0A, 0x0A, 0x0A));
                if (col == 0) {
                    EXPECT_EQ((int)item.nMargin, c.margin0);
                }
            }
        }
        // The old font goes back before the CFont is destroyed, because a GDI object must not be
        // deleted while it is selected into a device context.
        dc.SelectObject(oldFont);
        EXPECT_EQ(grid->GetRowHeight(1), 30);
        // Every column is in sight at the page's own width (the positions have fourteen).
        int total = 0;
        for (int col = 0; col < grid->GetColumnCount(); ++col) total += grid->GetColumnWidth(col);
        if (grid->GetColumnCount() > 11) {
            EXPECT_LE(total, 1100);
        }
        tztesting::PumpUntilIdle();
        tztesting::WindowImage img = tztesting::RenderWindow(page.get());
        ASSERT_FALSE(img.IsNull());
        EXPECT_TRUE(img.SavePng(tztesting::GalleryDir() + "trader_" + c.picture + ".png"));
        page->DestroyWindow();
    }
}

// Checks that typing, picking a day and pressing the button work on the same two edits, and that
// the request carries what they show. The second half does the same for the filter boxes of the
// order history.
TEST_F(TraderPagesTest, HistoryDateEditsHoldTheRangeAndTheButtonQueriesIt) {
    CHistoryInOutMoneyWnd view;
    ASSERT_TRUE(view.CreatePage(&seams->host));
    view.MoveWindow(0, 0, 900, 200);
    tztesting::PumpUntilIdle();
    CString text;
    view.StartEdit()->GetWindowText(text);
    EXPECT_EQ(W(text), L"2016.02.23");
    view.EndEdit()->GetWindowText(text);
    EXPECT_EQ(W(text), L"2016.02.29");
    CRect rc;
    view.EndEdit()->GetWindowRect(&rc);
    view.ScreenToClient(&rc);
    EXPECT_EQ(rc, CRect(451, 13, 541, 35));
    // The user's own typing is what the button asks for; a calendar pick writes one edit only.
    view.StartEdit()->SetInputString(L"2016.01.02");
    // A press in the end edit drops the calendar under it; the day picked there fills that edit.
    view.SendMessage(SSWM_EDITEX_LBUTTONDOWN, 1006, 0);
    ASSERT_NE(view.Calendar(), nullptr);
    EXPECT_TRUE(view.Calendar()->IsWindowVisible());
    CRect cal;
    view.Calendar()->GetWindowRect(&cal);
    view.ScreenToClient(&cal);
    // One pixel below the edit, whose bottom is at 35, and in line with its left side.
    EXPECT_EQ(cal.TopLeft(), CPoint(451, 36));
    // The dates are in the font of the filters and labels beside them.
    for (CWnd* dated : std::initializer_list<CWnd*>{view.StartEdit(), view.EndEdit()}) {
        LOGFONTW shown{}, beside = TradeSkin::Font("TabVeneerBar", "font2");
        ASSERT_NE(dated->GetFont(), nullptr);
        dated->GetFont()->GetLogFont(&shown);
        EXPECT_EQ(shown.lfHeight, beside.lfHeight);
        EXPECT_EQ(shown.lfWeight, beside.lfWeight);
        EXPECT_EQ(std::wstring(shown.lfFaceName), std::wstring(beside.lfFaceName));
    }
    view.MoveWindow(0, 0, 900, 240);  // room for the whole calendar in the picture
    EXPECT_TRUE(tztesting::RenderWindowToPng(
        &view, tztesting::GalleryDir() + "trader_history_transfers_calendar.png"));
    SYSTEMTIME day{};
    day.wYear = 2016;
    day.wMonth = 1;
    day.wDay = 5;
    view.Calendar()->SetCurSel(day);
    // The notice is a bare header that carries no date, so the page has to read the picked day
    // from the calendar. That is why SetCurSel comes first.
    NMHDR hdr{view.Calendar()->GetSafeHwnd(), 1004, MCN_SELECT};
    view.SendMessage(WM_NOTIFY, 1004, (LPARAM)&hdr);
    EXPECT_FALSE(view.Calendar()->IsWindowVisible());
    view.StartEdit()->GetWindowText(text);
    EXPECT_EQ(W(text), L"2016.01.02") << "the start edit is left alone";
    view.EndEdit()->GetWindowText(text);
    EXPECT_EQ(W(text), L"2016.01.05");
    view.SendMessage(SSWM_SSBUTTONEX_BUTTONDOWN, 0, 0);
    auto calls = seams->api.Requests("FundDetailHisQuery");
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().args[0], "20160102");
    EXPECT_EQ(calls.back().args[1], "20160105");
    view.DestroyWindow();

    // The filters: "全部" chosen at creation; the combo box's pick (position, index) asks again
    // with the chosen text.
    CHistoryOrderQueryWnd orders;
    ASSERT_TRUE(orders.CreatePage(&seams->host));
    // The page the trading window gives its views: its 1280 pixels less the 160 of the menu tree.
    orders.MoveWindow(0, 0, 1120, 200);
    ASSERT_NE(orders.Filter(1), nullptr);
    EXPECT_EQ(W(orders.Filter(0)->GetDataText(orders.Filter(0)->GetCurSel())), L"全部");
    EXPECT_EQ(orders.Filter(1)->GetCount(), 5);
    orders.Filter(1)->GetWindowRect(&rc);
    orders.ScreenToClient(&rc);
    EXPECT_EQ(rc, CRect(345, 11, 525, 36));
    // The message reports a pick but does not make one, so the selection is set first. The
    // message's 4 is the entry picked and its 1 is the filter's index.
    orders.Filter(1)->SetCurSel(4);  // as the user's pick shows it, then its notice
    orders.SendMessage(SSWM_COMBOXEX_SELCHANGE, 4, 1);
    EXPECT_EQ(seams->api.Requests("OrderHisQuery").back().args[5], "4044") << "延期平空仓";
    tztesting::PumpUntilIdle();
    // All eleven columns are in sight there: no horizontal scroll bar.
    CRect client;
    orders.Grid()->GetClientRect(&client);
    // The widths are compared with the grid's client area, not the page's width, because that is
    // the room the columns have before a scroll bar is needed.
    int total = 0;
    for (int c = 0; c < orders.Grid()->GetColumnCount(); ++c)
        total += orders.Grid()->GetColumnWidth(c);
    EXPECT_EQ(orders.Grid()->GetColumnCount(), 11);
    EXPECT_LE(total, client.Width());
    tztesting::WindowImage img = tztesting::RenderWindow(&orders);
    EXPECT_TRUE(img.SavePng(tztesting::GalleryDir() + "trader_history_orders_filters.png"));
    orders.DestroyWindow();
}

// A page's message box is modal to the trading window the page lives in: nothing of it (a second
// transfer, say) can be pressed while the box is open.
TEST_F(TraderPagesTest, APagesBoxDisablesItsTradingWindow) {
    // Needs a true modal box, as the fake one answers without a window. The start date lies after
    // the end date, so OnQuery stops at the range check and shows its message.
    CHistoryOrderQueryWnd view;
    ASSERT_TRUE(view.CreatePage(&seams->host));
    view.StartEdit()->SetInputString(L"2016.01.10");
    view.EndEdit()->SetInputString(L"2016.01.05");
    TraderSeams faked = GetTraderSeams();
    TraderSeams real = faked;
    // Only the user services are swapped: with a null ui the real message box opens, while the
    // trade client and the key service stay fakes.
    real.ui = nullptr;
    SetTraderSeams(real);
    std::wstring text;
    // Starts as true so that the check below fails if the driver is never called.
    bool hostEnabled = true;
    {
        // Called with the dialog once it is open. It has to end the dialog itself, since OnQuery
        // does not return before the box is closed.
        tztesting::DialogDriverScope driver([&](CDialog* d) {
            if (auto* box = dynamic_cast<CTZMessageBoxWnd*>(d)) text = box->GetText().GetString();
            hostEnabled = seams->host.IsWindowEnabled() != FALSE;
            d->EndDialog(IDOK);
        });
        EXPECT_FALSE(view.OnQuery());
    }
    // The fakes go back before the checks, so that a later box does not open for real and wait for
    // a user.
    SetTraderSeams(faked);
    EXPECT_EQ(text, L"起始时间晚于结束时间，请您重新调整区间");
    EXPECT_FALSE(hostEnabled);
    EXPECT_TRUE(seams->host.IsWindowEnabled()) << "and takes input again once it is closed";
    view.DestroyWindow();
}

// Follows a notice from the grid to its popup, first with the fake and then with the real dialog,
// and then the two date edits with their shared calendar. The pictures are compared by pixels
// where window order or clipping could hide something.
TEST_F(TraderPagesTest, NoticeGridListsAndADoubleClickOpens) {
    CAnnouncementQuery notices;
    ASSERT_TRUE(notices.CreatePage(&seams->host));
    notices.MoveWindow(0, 0, 700, 200);
    notices.RefreshView();
    tzproto::TradeRspNoticeQuery rsp;
    SetOkHead(&rsp);
    auto* a = rsp.add_noticequery();
    a->set_title("%E5%81%87%E6%9C%9F%E5%AE%89%E6%8E%92");  // "假期安排"
    a->set_content("text%0Aline2");
    a->set_pdate("2016-02-24");
    rsp.add_noticequery()->set_title("t2");
    seams->api.DeliverLast("NoticeQuery", MakeAnswer(tzproto::Msg_RspNoticeQuery, &rsp));
    CGridCtrlEx* grid = notices.Grid();
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return grid->GetRowCount() == 2; }));
    EXPECT_EQ(grid->GetFixedRowCount(), 0) << "no header row";
    EXPECT_EQ(W(grid->GetItemText(1, 0)), L"· t2");
    EXPECT_EQ(W(grid->GetItemText(0, 0)), L"· 假期安排") << "the list shows the decoded title";
    EXPECT_EQ(W(grid->GetItemText(0, 1)), L"2016-02-24");
    EXPECT_EQ(grid->GetColumnWidth(1), 350);
    // The grid's double click on the second row opens that notice.
    notices.SendMessage(SSWM_GRIDCTRL_DBLCLKONCELL, MakeGridCellParam(1, 0), 1006);
    EXPECT_EQ(seams->ui.infoTitle, L"t2");
    {
        // The real popup: the information dialog with the decoded text under the title, its
        // close button never shown.
        TraderSeams faked = GetTraderSeams();
        TraderSeams real = faked;
        real.ui = nullptr;
        SetTraderSeams(real);
        std::wstring title, text;
        // Starts as true, so that the test fails if the popup never came up and this was never
        // read.
        bool closeShown = true;
        tztesting::DialogDriverScope driver([&](CDialog* d) {
            auto* popup = dynamic_cast<CInformationDlg*>(d);
            ASSERT_NE(popup, nullptr);
            title = popup->GetTitleText().GetString();
            text = popup->GetTextEdit()->GetText().GetString();
            closeShown = popup->GetCloseButton()->IsWindowVisible();
            popup->EndDialog(IDCANCEL);
        });
        // Here the click falls on the date column. It opens the notice just as a click on the
        // title does.
        notices.SendMessage(SSWM_GRIDCTRL_DBLCLKONCELL, MakeGridCellParam(0, 1), 1006);
        SetTraderSeams(faked);
        EXPECT_EQ(title, L"假期安排");
        EXPECT_EQ(text, L"text\r\nline2");
        EXPECT_FALSE(closeShown);
    }
    // A press in the end edit drops the calendar 17 pixels over its bottom edge; a pick fills the
    // end edit only and hides the calendar.
    notices.SetRange(L"2016.02.01", L"2016.02.20");
    tztesting::Click(notices.EndEdit(), {10, 10});
    ASSERT_TRUE(PumpUntil([&] { return notices.Calendar()->IsWindowVisible(); }));
    CRect edit, cal;
    notices.EndEdit()->GetWindowRect(&edit);
    notices.Calendar()->GetWindowRect(&cal);
    // The calendar is 220 pixels square and starts 17 above the edit's bottom, so it covers part
    // of the edit. The pixel check below depends on this overlap.
    EXPECT_EQ(cal, CRect(edit.left, edit.bottom - 17, edit.left + 220, edit.bottom - 17 + 220));
    // The calendar is above the edits it drops over: where it covers the end edit, the page
    // shows the calendar's own month bar.
    notices.MoveWindow(0, 0, 700, 260);  // room for the whole calendar in the picture
    tztesting::PumpUntilIdle();
    // Both rectangles were taken in screen coordinates and have to be turned into the page's
    // before they can index its picture.
    notices.ScreenToClient(&edit);
    notices.ScreenToClient(&cal);
    tztesting::WindowImage page = tztesting::RenderWindow(&notices);
    tztesting::WindowImage own = tztesting::RenderWindow(notices.Calendar());
    ASSERT_FALSE(page.IsNull() || own.IsNull());
    // Samples a grid of points in the overlap only. Each must match the calendar rendered alone; a
    // point from the edit would mean that the edit is drawn over it.
    for (int x = 2; x < edit.Width(); x += 6) {
        for (int y = 1; y < edit.bottom - cal.top; y += 3)
            ASSERT_EQ(page.Pixel(cal.left + x, cal.top + y), own.Pixel(x, y)) << x << "," << y;
    }
    EXPECT_TRUE(page.SavePng(tztesting::GalleryDir() + "trader_notice_query_calendar.png"));
    SYSTEMTIME day{};
    day.wYear = 2016;
    day.wMonth = 2;
    day.wDay = 5;
    notices.Calendar()->SetCurSel(day);
    // The calendar's id on this page is 1001, unlike the 1004 of the history pages. The notice
    // again carries no date, so the day is read from the control.
    NMHDR hdr{notices.Calendar()->GetSafeHwnd(), 1001, MCN_SELECT};
    notices.SendMessage(WM_NOTIFY, 1001, (LPARAM)&hdr);
    EXPECT_FALSE(notices.Calendar()->IsWindowVisible());
    EXPECT_EQ(W(notices.EndEdit()->GetText()), L"2016.02.05");
    EXPECT_EQ(W(notices.StartEdit()->GetText()), L"2016.02.01");
    // The query button asks for what the edits hold.
    notices.StartEdit()->SetInputString(L"2016.02.01");
    notices.SendMessage(SSWM_SSBUTTONEX_BUTTONDOWN, 0, 0);
    EXPECT_EQ(seams->api.Requests("NoticeQuery").back().args[0], "20160201");
    tztesting::PumpUntilIdle();
    tztesting::WindowImage img = tztesting::RenderWindow(&notices);
    ASSERT_FALSE(img.IsNull());
    EXPECT_TRUE(img.SavePng(tztesting::GalleryDir() + "trader_notice_query.png"));
    // Each date keeps clear of its edit's right border: no text pixel in the last 6 columns.
    for (CEditEx* e : {notices.StartEdit(), notices.EndEdit()}) {
        CRect rc;
        e->GetWindowRect(&rc);
        notices.ScreenToClient(&rc);
        // Finds the last column with a dark pixel, all three colour parts below 0x60. The edit's
        // border is left out of the scan, since it might be taken for text. The value stays at -1
        // when no text is drawn, which the first check below catches.
        int rightmost = -1;
        for (int x = rc.left + 1; x < rc.right - 1; ++x)
            for (int y = rc.top + 3; y < rc.bottom - 3; ++y) {
                COLORREF p = img.Pixel(x, y);
                if (GetRValue(p) < 0x60 && GetGValue(p) < 0x60 && GetBValue(p) < 0x60)
                    rightmost = x;
            }
        EXPECT_GT(rightmost, rc.left) << "the date is drawn";
        EXPECT_LT(rightmost, rc.right - 6) << W(e->GetText());
    }
    notices.DestroyWindow();
}

}  // namespace

// In the shipped label font (14 pixels) the five-character labels that name the password are
// wider than the form's 70-pixel label column: the column widens to the widest label and the
// edits and the button move with it, so no label wraps onto a second line.
TEST_F(TraderPagesTest, PasswordLabelsStayOnOneLineInTheShippedFont) {
    // Needs the shipped layout fonts, which the other tests run without. So it copies the layout
    // file into the temporary program folder, loads it, and must undo that at the end. It then
    // measures each label by its text width and again by its ink in the picture.
    ShippedSkinScope skin;
    // The fonts are held for the whole process, not by this temporary object, so a height other
    // than 0 would mean that an earlier test had left some behind.
    ASSERT_EQ(TzCfg().GetFontStyle((EmFontStyle)1).lfHeight, 0) << "no layout fonts before";
    std::filesystem::copy_file(std::string(TZ_SHIPPED_CFG) + "layout.json",
                               TzCfg::BaseDirectory() + "cfg/layout.json");
    ASSERT_TRUE(TzCfg().LoadLayOutFile("layout.json"));
    // Declared after the skin scope and therefore destroyed before it, while the base directory
    // still names the temporary folder it writes to. As a destructor it also runs when an
    // assertion ends the test early.
    struct FontsBack {
        ~FontsBack() {
            // The other tests keep the fonts they had: none.
            std::ofstream(TzCfg::BaseDirectory() + "cfg/layout.json")
                << R"({"fontstyles": {"fontstyle": []}})";
            TzCfg().LoadLayOutFile("layout.json");
        }
    } fontsBack;
    const LOGFONTW font = TzCfg().GetFontStyle((EmFontStyle)1);
    ASSERT_EQ(font.lfHeight, -14);
    for (const auto& make : std::vector<std::function<CModifyPasswordWnd*()>>{
             [] { return new CExchModifyPwdWnd; }, [] { return new CFundModifyPwdWnd; }}) {
        std::unique_ptr<CModifyPasswordWnd> view(make());
        ASSERT_TRUE(view->CreatePage(&seams->host));
        view->MoveWindow(0, 0, 400, 180);
        SCOPED_TRACE(tzbase::WideToUtf8(view->Label(0).str()));
        CClientDC dc(view.get());
        for (int i = 0; i < 3; ++i) {
            // Measures the label on one line at the font's own height. If the column were narrower
            // than this, the label would have to wrap.
            const int need = LineWidthGdiPlus(view->Label(i).GetString(), font.lfHeight,
                                              font.lfFaceName, 400, &dc);
            EXPECT_GT(need, 0);
            EXPECT_LE(need, view->LabelWidth()) << i;
            CRect r;
            view->Edit(i)->GetWindowRect(&r);
            view->ScreenToClient(&r);
            // The edits start where the label column ends plus the gap, so they move right when it
            // widens. Their own width stays at 158.
            EXPECT_EQ(r.left, view->LabelWidth() + 10) << "the label gap stays 10";
            EXPECT_EQ(r.Width(), 158);
        }
        tztesting::PumpUntilIdle();
        tztesting::WindowImage img = tztesting::RenderWindow(view.get());
        ASSERT_FALSE(img.IsNull());
        // Each label keeps clear of the page's left edge and stands in the middle of its edit's
        // row, as the edit's own text does.
        for (int i = 0; i < 3; ++i) {
            CRect r;
            view->Edit(i)->GetWindowRect(&r);
            view->ScreenToClient(&r);
            // The bounds start inside out, so the first dark pixel replaces them. If none is
            // found, left stays at the edit's edge and the assertion below reports it.
            int left = r.left, top = r.bottom, bottom = r.top;
            // Stops two pixels short of the edit so that its border is not taken for ink, and
            // reaches four pixels above and below the row to notice a label that stands too high
            // or too low.
            for (int x = 0; x < r.left - 2; ++x)
                for (int y = r.top - 4; y < r.bottom + 4; ++y)
                    if (GetGValue(img.Pixel(x, y)) < 0x80) {
                        left = std::min(left, x);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
            ASSERT_LT(left, r.left) << i << ": the label is drawn";
            EXPECT_GE(left, 12) << i;
            // Compares the middle of the ink with the middle of the edit, within two pixels. A
            // label wrapped onto a second line or set at the top of its row would fall outside
            // that.
            EXPECT_NEAR((top + bottom) / 2.0, r.CenterPoint().y, 2.0) << i;
        }
        img.SavePng(tztesting::GalleryDir() + "trader_password_shipped_font_" +
                    (view->Label(0) == CString(L"原交易密码") ? "trade" : "fund") + ".png");
        view->DestroyWindow();
    }
}
