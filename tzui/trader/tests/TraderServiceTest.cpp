// End to end against the local service in-process: the key service over HTTP and the paper
// trade server, through the real trade client. Only the message box and the clock are the test's.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <ctime>
#include <filesystem>

#include "TradeSkin.h"
#include <fstream>

#include <tzbase/CodePage.h>
#include <tzwin/CClientDC.h>

#include <tztesting/MessagePump.h>
#include <tztesting/UiTestApp.h>
#include <tztesting/WindowImage.h>

#include "CAnnouncementQuery.h"
#include "CDetailFundView.h"
#include "CGridCtrlEx.h"
#include "CDetailPositionView.h"
#include "CDetailTransactionView.h"
#include "CEntrustedOrderView.h"
#include "CExchModifyPwdWnd.h"
#include "CHistoryInOutMoneyWnd.h"
#include "CHistoryMoneyChangeWnd.h"
#include "CHistoryOrderQueryWnd.h"
#include "CHistoryTradeQueryWnd.h"
#include "CInOutGold.h"
#include "CMsgDipatch.h"
#include "CTradeLoginRoad.h"
#include "CTrader.h"
#include "SimMarketModel.h"
#include "TraderFakes.h"
#include "TraderTestSettings.h"
#include "TzCfg.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"
#include "trade/CTradeApi.h"
#include "trade/SimKeyService.h"
#include "trade/SimKeyStore.h"
#include "trade/SimTradeServer.h"

#include "CDataStorage.h"
#include "SimMarketServer.h"
#include "TradeListCells.h"
#include "market/CDataCenter.h"

namespace {

using tztesting::PumpUntil;

// The one account of the test: SetUp opens it at the trade server with password 123456, Login
// signs in with it, and the transfer page must show it as its trade code.
constexpr const char* kAccount = "8800000001";

// Records what the login road reports, so that Login can wait on it: the last status text and a
// count of successes.
class View : public ITradeLoginView {
public:
    std::wstring status;
    // A count and not a flag, so one View can serve several logins: Login compares it with the
    // value from before its own attempt.
    int successes = 0;
    void SetStatusText(const CString& text) override { status = text.GetString(); }
    void EnableInputs(bool) override {}
    bool RememberChecked() override { return true; }
    void OnLoginSucceeded() override { ++successes; }
};

// Only the user services are the test's; the trade client and the key service's HTTP are real.
class UiOnly {
public:
    // Installs the fake user services and a visible host window, both for the lifetime of this
    // object. The date comes from the local clock, where tm counts years from 1900 and months from
    // 0: 125, 0, 15 becomes 2025, 1, 15.
    UiOnly() {
        std::time_t t = std::time(nullptr);
        std::tm tm{};
        localtime_r(&t, &tm);
        ui.today = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
        // The previous seams are kept because the destructor has to put them back for whatever
        // runs next in the process.
        m_old = SetTraderSeams(TraderSeams{nullptr, nullptr, &ui});
        host.CreateEx(0, nullptr, L"trading window", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1200, 420),
                      nullptr, 0);
        CTradeHostLink::SetTradeWindow(host.GetSafeHwnd());
    }
    // Undoes the constructor in an order that matters. The link is cleared first so that nobody is
    // handed the handle of a destroyed window, and the queue is drained while the fake services
    // are still installed, since leftover messages may call them.
    ~UiOnly() {
        CTradeHostLink::SetTradeWindow(nullptr);
        host.DestroyWindow();
        tztesting::PumpUntilIdle();
        SetTraderSeams(m_old);
    }
    FakeUi ui;
    StandInTradeWindow host;

private:
    TraderSeams m_old;
};

// Starts three local servers and points the real clients at them. The trade server and the key
// service share one key store, and the trade and market servers share one market model, so what
// one side hands out the other recognises.
class TraderServiceTest : public tztesting::UiTest {
protected:
    void SetUp() override {
        tztesting::UiTest::SetUp();
        // The shipped skin, as the user sees the pages (images and the trade styles).
        m_root = MakeShippedSkinFolder("tztrader-e2e");
        LoadTradeSkinConfig();
        SimMarketModel::Options options;
        options.historyDays = 1;
        m_model = std::make_shared<SimMarketModel>(options);
        m_keys = std::make_shared<SimKeyStore>();
        m_trade = std::make_unique<SimTradeServer>(m_keys, m_model);
        m_trade->AddAccount(kAccount, "123456");
        // The same price for whatever contract is asked, so the order at 560.0 in the test meets
        // the last price.
        m_trade->SetPrices([](const std::string&) { return 560.0; });
        // Port 0 lets the system pick a free port, so the real number is known only after Start.
        // The configuration and the global addresses below read it through Port() and therefore
        // have to come after all three starts.
        ASSERT_TRUE(m_trade->Start(0));
        m_keyService = std::make_unique<SimKeyService>(m_keys);
        ASSERT_TRUE(m_keyService->Start(0));
        // The market data of the same model: the last prices the positions' profit is taken at.
        m_market = std::make_unique<SimMarketServer>(m_model);
        ASSERT_TRUE(m_market->Start(0));
        // The stream is a temporary: it closes at the end of this statement, so the file is
        // complete on disk before LoadConfigFile reads it.
        std::ofstream(m_root + "cfg/config.json")
            << "{\"KeyUrl\":\"http://127.0.0.1:" << m_keyService->Port() << "/key\","
            << "\"TCP\":{\"ip\":\"127.0.0.1\",\"port\":" << m_market->Port() << "},"
            << R"("markets":{"market":[{"id":"SGE","name":"上金所","bShow":true,"bNeedReq":true}]},)"
            << "\"Trade\":{\"ip\":\"127.0.0.1\",\"port\":" << m_trade->Port()
            << ",\"delay\":5000}}";
        // Has to precede the load, which names the file without its folder.
        TzCfg::SetBaseDirectory(m_root);
        TzCfg cfg;
        ASSERT_TRUE(cfg.LoadConfigFile("config.json"));
        SetMarketUser("tk-e2e", false);
        TzGlobal::GetInstance()->Set(GlobalKeyIpAddrTcp(),
                                     "127.0.0.1:" + std::to_string(m_market->Port()), false);
        TzGlobal::GetInstance()->Set(GlobalKeyIpAddrTrade(),
                                     "127.0.0.1:" + std::to_string(m_trade->Port()), false);
        // This lives in a process-wide singleton, so TearDown sets it back to false.
        TzGlobal::GetInstance()->Set(GlobalKeyTradeIsLogin(), true, false);
        ASSERT_TRUE(CMsgDipatch::GetInstance()->Init());
        m_ui = std::make_unique<UiOnly>();
    }
    // Takes things down from the user's side inwards: windows and fake services, then the client
    // singletons, then the servers they talk to. The folder goes last, once the base directory no
    // longer points at it.
    void TearDown() override {
        m_ui.reset();
        CDataStorage::GetInstance()->Exit();
        CDataCenter::DestroyDataCenter();
        AfxGetTrader()->UnInit();
        TzGlobal::GetInstance()->Set(GlobalKeyTradeIsLogin(), false, false);
        CMsgDipatch::GetInstance()->UnInit();
        m_keyService.reset();
        m_market.reset();
        m_trade.reset();
        TzCfg::SetBaseDirectory("");
        std::filesystem::remove_all(m_root);
        tztesting::UiTest::TearDown();
    }

    // Runs one login to its end and tells whether it succeeded; a refusal and a timeout both give
    // false. The road is a local, so the pumping has to happen here while it still exists.
    bool Login(const wchar_t* password, View& view) {
        CTradeLoginRoad road(&view);
        CString pwd = password;
        int before = view.successes;
        road.DoLogin(CString(kAccount), pwd);
        // The wait ends on a new success or on any text other than the progress text. A reused
        // View still holds the text of its last failure, so this relies on DoLogin replacing it
        // with kLoggingIn before the wait begins.
        bool answered = PumpUntil([&] {
            return view.successes > before ||
                   (!view.status.empty() && view.status != CTradeLoginRoad::kLoggingIn);
        });
        return answered && view.successes > before;
    }
    size_t Boxes() const { return m_ui->ui.boxes.size(); }
    // Needs at least one box, so callers first wait for Boxes() to grow.
    std::wstring LastBox() const { return m_ui->ui.boxes.back().text; }

    // Paths are appended to it directly, as in "cfg/config.json", so it has to end with a
    // separator.
    std::string m_root;
    std::shared_ptr<SimMarketModel> m_model;
    std::shared_ptr<SimKeyStore> m_keys;
    std::unique_ptr<SimTradeServer> m_trade;
    std::unique_ptr<SimKeyService> m_keyService;
    std::unique_ptr<SimMarketServer> m_market;
    std::unique_ptr<UiOnly> m_ui;
};

// Waits for at least this many rows. In the lists with a heading, row 0 counts too: 2 means the
// heading and one record.
template <class V>
bool Shows(V& view, size_t rows) {
    return PumpUntil([&] { return view.Table().Rows() >= rows; });
}

// One long scenario, as the later steps live on the earlier ones: the order feeds the deal and
// position lists, the two transfers feed the transfer lists, and the password changes last because
// the old one is needed until then.
TEST_F(TraderServiceTest, LoginQueriesTransferAndPasswordChange) {
    View view;
    ASSERT_TRUE(Login(L"123456", view)) << std::string(view.status.begin(), view.status.end());
    EXPECT_EQ(m_keyService->Requests(), 1u);

    // A deal to list: a buy at the last price fills at once.
    std::atomic<int> placed{0};
    // The quantity of 2 comes back below as column 11 of the position list. The callback holds a
    // reference to the local counter, so the test waits for the answer before going on.
    AfxGetTradeApi()->Order("Au(T+D)", "b", "0", 560.0, 2,
                            [&](std::shared_ptr<tzproto::BaseMsg>) { ++placed; });
    ASSERT_TRUE(PumpUntil([&] { return placed == 1; }));

    // The transfer page: the funds shown before, a transfer in and one out.
    CInOutGold page;
    ASSERT_TRUE(page.CreatePage(&m_ui->host));
    page.MoveWindow(0, 0, 1200, 300);
    page.RefreshView();
    CInOutCapitalInfo& capital = *page.Capital();
    // Until the funds have arrived there may be no text at index 1, the balance read next.
    ASSERT_TRUE(PumpUntil([&] { return capital.Texts().size() == 9; }));
    double before = std::wcstod(capital.Texts()[1].GetString(), nullptr);
    // The signed change is what the balance should move by: from 1000 it would go to 2005.5 and
    // then to 1505.5.
    struct Move {
        bool in;
        const wchar_t* amount;
        double change;
    } moves[] = {{true, L"1005.5", 1005.5}, {false, L"500", -500}};
    double expected = before;
    for (const Move& m : moves) {
        CInOutMoney& form = *page.Form();
        form.SetToTradingAccount(m.in);
        form.SetAmountText(m.amount);
        form.SetFundPassword(L"123456");
        size_t boxes = Boxes();
        ASSERT_TRUE(form.OnButtonDown(CInOutMoney::kOkIndex));
        // Each transfer raises two boxes, and the second carries the result, so checking after the
        // first would read the wrong text.
        ASSERT_TRUE(PumpUntil([&] { return Boxes() == boxes + 2; }));
        EXPECT_EQ(LastBox(), L"资金划转成功!");
        expected += m.change;
        // The capital panel shows the new balance without the page being chosen again.
        ASSERT_TRUE(PumpUntil([&] {
            // Within 0.005 the comparison forgives binary rounding but still tells apart amounts
            // that differ by 0.01.
            return std::abs(std::wcstod(capital.Texts()[1].GetString(), nullptr) - expected) <
                   0.005;
        })) << capital.Texts()[1].GetString();
    }
    EXPECT_EQ(m_ui->host.refreshes, 2);
    EXPECT_EQ(page.Customer()->TradeCode(), CString(kAccount));
    tztesting::PumpUntilIdle();
    tztesting::RenderWindowToPng(&page, tztesting::GalleryDir() + "trader_transfer_page_live.png");

    // The same-day views.
    CEntrustedOrderView orders;
    CDetailTransactionView deals;
    CDetailPositionView positions;
    CDetailFundView transfers;
    for (CTraderPage* v :
         std::initializer_list<CTraderPage*>{&orders, &deals, &positions, &transfers}) {
        ASSERT_TRUE(v->CreatePage(&m_ui->host));
        v->RefreshView();
    }
    EXPECT_TRUE(Shows(orders, 2));
    EXPECT_TRUE(Shows(deals, 2));
    EXPECT_TRUE(Shows(positions, 2));
    // An assertion that stops the test, because the next line reads rows 1 and 2.
    ASSERT_TRUE(Shows(transfers, 3));
    // Joining the two cells checks both amounts and their order at once: 1005.50 in, then 500.00
    // out, shown without a sign.
    EXPECT_EQ(transfers.Table().At(1, 2) + transfers.Table().At(2, 2), CString(L"1005.50500.00"));
    {
        // The serial number column holds the whole number beside its cell margins.
        CGridCtrlEx* grid = transfers.Grid();
        CClientDC dc(grid);
        CFont font;
        LOGFONTW lf = grid->GetGridFont();
        font.CreateFontIndirect(&lf);
        CFont* old = dc.SelectObject(&font);
        const CString serial = transfers.Table().At(1, 3);
        const int text = dc.GetTextExtent(serial).cx;
        // The font is declared after the device context and so is destroyed first; it must not be
        // selected any more by then.
        dc.SelectObject(old);
        EXPECT_GE(serial.GetLength(), 10) << "a serial number, not a stand-in";
        // Ten pixels of margin on either side: a text 90 wide needs a column of at least 110.
        EXPECT_GE(grid->GetColumnWidth(3), text + 2 * 10) << tzbase::WideToUtf8(serial.str());
        EXPECT_EQ(grid->GetColumnWidth(0), 100) << "a column whose texts fit keeps its width";
    }
    EXPECT_EQ(positions.Table().At(1, 11), CString(L"2"));
    {
        // With a last price in the store the position shows its profit, in the lists' colours.
        CDataStorage* store = CDataStorage::GetInstance();
        // The contract must be in the store before its quotes are requested, and the second wait
        // dereferences the pointer the first one proved to be there.
        store->ReqStatic();
        ASSERT_TRUE(PumpUntil([&] { return store->GetContract("Au(T+D).SGE") != nullptr; }));
        store->ReqDyna("Au(T+D).SGE");
        ASSERT_TRUE(
            PumpUntil([&] { return store->GetContract("Au(T+D).SGE")->PeekDyna().LastPrice > 0; }));
        positions.RefreshView();
        const int col = CDetailPositionView::kProfitColumn;
        // The row count is tested first so that the cell is read only if the row exists; "-"
        // stands there as long as no profit is known.
        ASSERT_TRUE(PumpUntil(
            [&] { return positions.Table().Rows() >= 2 && positions.Table().At(1, col) != L"-"; }));
        const double profit = std::wcstod(positions.Table().At(1, col).GetString(), nullptr);
        GV_ITEM item;
        item.row = 1;
        item.col = col;
        item.mask = GVIF_FGCLR;
        ASSERT_TRUE(positions.Grid()->GetItem(&item));
        // The market model sets the price, so the sign is not known beforehand and the expected
        // colour follows from the figure shown: -12 asks for kLossColour, exactly 0 for the plain
        // text colour.
        EXPECT_EQ(item.crFgClr, profit > 0   ? kProfitColour
                                : profit < 0 ? kLossColour
                                             : RGB(0x0A, 0x0A, 0x0A))
            << positions.Table().At(1, col).GetString();
        item.col = 0;
        ASSERT_TRUE(positions.Grid()->GetItem(&item));
        EXPECT_EQ(item.crFgClr, RGB(0x0A, 0x0A, 0x0A)) << "the other cells keep the list's colour";
    }

    // The history views over yesterday and today, and the notices.
    tztrader::TradeDate today = m_ui->ui.today;
    CString from = tztrader::FormatEditDate(today.PrevDay()), to = tztrader::FormatEditDate(today);
    CHistoryOrderQueryWnd hisOrders;
    CHistoryTradeQueryWnd hisDeals;
    CHistoryInOutMoneyWnd hisTransfers;
    CHistoryMoneyChangeWnd hisFunds;
    for (CHistoryQueryBase* v : std::initializer_list<CHistoryQueryBase*>{
             &hisOrders, &hisDeals, &hisTransfers, &hisFunds}) {
        ASSERT_TRUE(v->CreatePage(&m_ui->host));
        v->SetRange(from, to);
        ASSERT_TRUE(v->OnQuery());
    }
    EXPECT_TRUE(Shows(hisOrders, 2));
    EXPECT_TRUE(Shows(hisDeals, 2));
    EXPECT_TRUE(Shows(hisTransfers, 3));
    EXPECT_TRUE(Shows(hisFunds, 2));
    EXPECT_EQ(hisOrders.Table().At(1, 2), CString(L"Au(T+D)"));
    hisTransfers.SelectFilter(0, L"取出");
    // Of the heading and two transfers, only the heading and the one withdrawal remain.
    ASSERT_TRUE(PumpUntil([&] { return hisTransfers.Table().Rows() == 2; }));
    EXPECT_EQ(hisTransfers.Table().At(1, 1), CString(L"取出"));

    CAnnouncementQuery notices;
    ASSERT_TRUE(notices.CreatePage(&m_ui->host));
    notices.MoveWindow(0, 0, 600, 300);
    notices.SetRange(from, to);
    notices.RefreshView();
    ASSERT_TRUE(Shows(notices, 2));
    // This list has no heading row: row 0 is already the first notice, and OpenNotice(1) opens the
    // second.
    EXPECT_EQ(notices.Table().At(0, 0), CString(L"· 交易时间提示"));
    ASSERT_TRUE(notices.OpenNotice(1));
    EXPECT_NE(m_ui->ui.infoText.find(L"10%"), std::wstring::npos) << "a bare % stays";

    // The trading password changes; the old one no longer logs in, the new one does.
    CExchModifyPwdWnd pwdView;
    ASSERT_TRUE(pwdView.CreatePage(&m_ui->host));
    CString o = L"123456", n = L"654321", c = L"654321";
    size_t boxes = Boxes();
    ASSERT_TRUE(pwdView.OnOk(o, n, c));
    ASSERT_TRUE(PumpUntil([&] { return Boxes() == boxes + 1; }));
    std::wstring changed = LastBox();
    EXPECT_TRUE(m_ui->host.errors.empty());
    // Repeats the check above in order to print the text of the box when it fails.
    EXPECT_EQ(m_ui->host.errors.size(), 0u) << std::string(changed.begin(), changed.end());

    AfxGetTrader()->UnInit();
    View again;
    EXPECT_FALSE(Login(L"123456", again));
    EXPECT_FALSE(again.status.empty());
    EXPECT_TRUE(Login(L"654321", again)) << std::string(again.status.begin(), again.status.end());

    // The pages are locals, while their host lives on until TearDown. They are destroyed here and
    // the queue drained while the objects still exist; a page added to the test belongs in this
    // list too.
    for (CWnd* w :
         std::initializer_list<CWnd*>{&page, &orders, &deals, &positions, &transfers, &hisOrders,
                                      &hisDeals, &hisTransfers, &hisFunds, &notices, &pwdView})
        w->DestroyWindow();
    tztesting::PumpUntilIdle();
}

}  // namespace
