// The trading window end to end against the local service's key, trade and configuration
// servers over loopback: the real clients, the real boxes (answered by the test), the window's
// funds, an order from the board confirmed through the box and filled, the position in the grid.
#include <CGridCtrlEx.h>
#include <WidgetMessages.h>

#include <tztesting/MessagePump.h>
#include <tztesting/ModalAnswers.h>
#include <tztesting/UiTestApp.h>
#include <tztesting/WindowImage.h>
#include <tzwin/ModalHooks.h>

#include "CMsgDipatch.h"
#include "COrderConfirmationBox.h"
#include "CTabListArea.h"
#include "CTabVeneerBar.h"
#include "CTrade.h"
#include "CTradeSysWnd.h"
#include "CTradeWndPrompt.h"
#include "GoldQuote.h"
#include "TradeFakes.h"
#include "TradePanelServiceFixture.h"
#include "TradeSkin.h"
#include "TradeTestService.h"
#include "TradeTexts.h"
#include "TradeWndServices.h"
#include "TzButtonStyle.h"
#include "trade/CTradeApi.h"
#include "trade/CTradeCfgApi.h"

using namespace tradetest;
using tztesting::PumpUntil;

namespace {

class RecordingPrompt : public CTradeWndPrompt {
public:
    std::vector<std::wstring> asked;
    int Ask(const std::wstring& text, const std::wstring&, int) override {
        asked.push_back(text);
        return IDOK;
    }
    bool Saw(const std::wstring& text) const {
        return std::find(asked.begin(), asked.end(), text) != asked.end();
    }
};

std::string Fetch(const std::string& url) {
    std::mutex mu;
    std::condition_variable cv;
    std::optional<std::string> body;
    // Declared after what its answer reaches: it goes first, ending a fetch still running.
    const auto fetchKey = HttpKeyFetcher(url);
    fetchKey([&](std::string b) {
        std::lock_guard<std::mutex> g(mu);
        body = std::move(b);
        cv.notify_all();
    });
    std::unique_lock<std::mutex> g(mu);
    cv.wait_for(g, tztesting::kPatience, [&] { return body.has_value(); });
    return body.value_or("<none>");
}

}  // namespace

class TradeWindowServiceTest : public TradeServiceTest {
protected:
    void SetUp() override {
        TradeServiceTest::SetUp();
        tztesting::EnsureApplication();
        tzwin::ModalHooks::SetTestMode(true);
        LoadTradeSkinConfig();
        // The shipped styles beside the temporary settings, for the picture.
        std::filesystem::copy(tztesting::ExecutableDir() + "cfg", m_root + "cfg",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::skip_existing);
        TzCfg styles;
        styles.LoadLayOutFile("layout.json");
        styles.LoadOtherFile();
        TzButtonStyle().LoadButtonColorFile("buttoncolor.json");
        // Funds in the title, orders confirmed (the temporary program folder's settings).
        TzCfg().SetDealInfo({true, true, true, true, true, true});
        PositionTable::Replace({});
        keyUrl = "http://127.0.0.1:" + std::to_string(m_keyService->Port()) + "/key";
        TradeSession::SetLogin(kAccount, kLoginToken);
        quotes.contracts["Au(T+D).SGE"] = GoldQuote();
        quotes.active = {"Au(T+D).SGE"};
        m_old = SetTradeWndServices(
            {nullptr, nullptr, &quotes, &prompt, nullptr, HttpKeyFetcher(keyUrl)});
    }
    void TearDown() override {
        if (CTradeSysWnd* w = CTradeSysWnd::Instance()) w->DestroyWindow();
        tztesting::PumpUntilIdle();
        SetTradeWndServices(m_old);
        UndoTradeClients();
        TradeServiceTest::TearDown();
    }

    // The trade login: the key fetched by the window's fetcher, then the account.
    void LogInThroughFetcher() {
        CTradeApi* api = CTradeApi::GetTradeApi();
        const std::string body = Fetch(keyUrl);
        rapidjson::Document doc;
        doc.Parse(body.c_str());
        ASSERT_TRUE(doc.IsObject() && doc.HasMember("result")) << body;
        api->SetKeyAndIvparameter(doc["result"]["key"].GetString(),
                                  doc["result"]["ivParameter"].GetString());
        api->Login(kAccount, kPassword, login.Callback());
        ASSERT_TRUE(login.WaitFor(1));
    }

    std::string keyUrl;
    Replies login;  // the trade login's answer
    FakeQuotes quotes;
    RecordingPrompt prompt;
    TradeWndServices m_old;
};

TEST_F(TradeWindowServiceTest, KeyFetcherReadsTheKeyServiceAndReportsNoAnswerAsEmpty) {
    const std::string body = Fetch(keyUrl);
    EXPECT_NE(body.find("\"code\":0"), std::string::npos) << body;
    EXPECT_NE(body.find("\"ivParameter\""), std::string::npos) << body;
    EXPECT_EQ(Fetch("http://127.0.0.1:1/key"), "");
}

TEST_F(TradeWindowServiceTest, LoginFundsOrderConfirmedFilledAndShownInTheGrid) {
    ASSERT_NO_FATAL_FAILURE(LogInThroughFetcher());

    auto* w = new CTradeSysWnd;
    ASSERT_TRUE(w->Create(CTradeSysWnd::IDD, nullptr));
    w->ShowWindow(SW_SHOWNORMAL);
    ASSERT_TRUE(PumpUntil([&] {
        tztesting::RenderWindow(w);
        auto it = w->TitleValues().find(L"动态权益");
        return it != w->TitleValues().end() && !it->second.empty();
    })) << w->Model().Funds().size()
        << " " << w->TitleValues().size() << " " << prompt.asked.size() << " "
        << login.Got()[0]->head().error().code();
    auto* panel = dynamic_cast<CTrade*>(w->View(0));
    ASSERT_NE(panel, nullptr);
    CTabVeneerBar* board = panel->Board();
    ASSERT_TRUE(PumpUntil([&] { return board->ContractCode() == CString(L"Au(T+D)"); }));
    // The board reads the funds again with the next quotes.
    board->PostMessage(WM_BOARD_REFRESH_BUTTONS, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return board->Logic().MaxLots() > 0; }));

    // Open long from the board, confirmed in the box.
    int boxes = 0;
    tztesting::DialogDriverScope driver([&](CDialog* d) {
        ++boxes;
        EXPECT_NE(dynamic_cast<COrderConfirmationBox*>(d), nullptr);
        d->SendMessage(SSWM_SSBUTTONEX_BUTTONDOWN, 0, 1001);
    });
    board->SendMessage(SSWM_SSBUTTONEX_BUTTONDOWN, 0, 1004);
    EXPECT_EQ(boxes, 1);
    ASSERT_TRUE(PumpUntil([&] { return prompt.Saw(L"委托下单成功!"); }))
        << (prompt.asked.empty() ? "" : tzbase::WideToUtf8(prompt.asked.back()));

    ASSERT_EQ(CTradeSysWnd::Instance(), w);
    // The fill reaches the positions grid.
    CGridCtrlEx* grid = panel->Lists()->Grid(0);
    ASSERT_TRUE(PumpUntil([&] {
        return grid->GetRowCount() == 2 && grid->GetItemText(1, 0) == CString(L"Au(T+D)");
    }));
    EXPECT_EQ(grid->GetItemText(1, 1), CString(L"1"));
    EXPECT_EQ(grid->GetItemText(1, 2), CString(L"多"));
    ASSERT_TRUE(tztesting::RenderWindowToPng(w, tztesting::GalleryDir() + "trade_window_live.png"));
    w->PostMessage(WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(PumpUntil([&] { return CTradeSysWnd::Instance() == nullptr; }));
}

// The money figures against the local trade server: opened at 569.08, closed at 569.19, opened
// again at 569.23, marked at 570.09. The grid's profit is the server's floating profit, the
// close deal shows what the close earned, each equal to the sum done by hand.
TEST_F(TradeWindowServiceTest, MoneyFiguresAgreeWithTheServerAndTheHandSums) {
    struct Dispatcher {
        Dispatcher() { CMsgDipatch::GetInstance()->Init(); }
        ~Dispatcher() { CMsgDipatch::GetInstance()->UnInit(); }
    } dispatcher;
    ASSERT_NO_FATAL_FAILURE(LogInThroughFetcher());
    CTradeApi* api = CTradeApi::GetTradeApi();
    TzCfg().SetDealInfo({true, false, false, true, true, true});  // no boxes before orders

    // The terminal's quote and the server's price move together.
    auto market = [&](double price) {
        SetPrice("Au(T+D)", price);
        TradeQuote& q = quotes.contracts["Au(T+D).SGE"];
        q.last = q.bid1 = q.ask1 = price;
        q.preSettle = 571.73, q.tick = 0.01;
    };
    market(569.08);
    auto* w = new CTradeSysWnd;
    ASSERT_TRUE(w->Create(CTradeSysWnd::IDD, nullptr));
    w->ShowWindow(SW_SHOWNORMAL);
    auto* panel = dynamic_cast<CTrade*>(w->View(0));
    ASSERT_NE(panel, nullptr);
    CTabVeneerBar* board = panel->Board();
    CTabListArea* lists = panel->Lists();
    CGridCtrlEx* grid = lists->Grid(0);
    ASSERT_TRUE(PumpUntil([&] { return board->ContractCode() == CString(L"Au(T+D)"); }));
    ASSERT_TRUE(PumpUntil([&] {
        board->PostMessage(WM_BOARD_REFRESH_BUTTONS, 0, 0);
        tztesting::PumpUntilIdle();
        return board->Logic().MaxLots() > 0;
    }));
    auto successes = [&] {
        return std::count(prompt.asked.begin(), prompt.asked.end(), L"委托下单成功!");
    };
    auto lots = [&] { return grid->GetRowCount() == 2 ? grid->GetItemText(1, 1) : CString(); };

    board->SendMessage(SSWM_SSBUTTONEX_BUTTONDOWN, 0, 1004);
    ASSERT_TRUE(PumpUntil([&] { return successes() == 1 && lots() == CString(L"1"); }));
    market(569.19);
    lists->Model().SelectPosition(1);
    lists->SendMessage(SSWM_SSBUTTONEX_BUTTONDOWN, 0, CTabListArea::kClose);
    // The server still lists the closed position with no lots; the grid does not.
    ASSERT_TRUE(PumpUntil([&] { return successes() == 2 && grid->GetRowCount() == 1; }));
    market(569.23);
    board->SendMessage(SSWM_SSBUTTONEX_BUTTONDOWN, 0, 1004);
    ASSERT_TRUE(PumpUntil([&] { return successes() == 3 && lots() == CString(L"1"); }));
    market(570.09);
    CMsgDipatch::GetInstance()->Dispatch(tzui_data::notify_proc_dyna_update);
    ASSERT_TRUE(PumpUntil([&] { return grid->GetItemText(1, 5) == CString(L"860.00"); }))
        << tzbase::WideToUtf8(grid->GetItemText(1, 5).str()) << " (570.09 - 569.23) x 1000";

    tzproto::TradeRspFundQuery funds;
    auto answer = Ask([&](MsgCallback cb) { return api->FundQuery(cb); });
    ASSERT_TRUE(answer);
    ASSERT_TRUE(funds.ParseFromString(answer->body().msgdata()));
    ASSERT_GT(funds.fundquery_size(), 0);
    EXPECT_NEAR(funds.fundquery(0).floatsurplus(), 860, 1e-6) << "the server's own figure";

    lists->SelectTab(2);
    CGridCtrlEx* deals = lists->Grid(2);
    ASSERT_TRUE(PumpUntil([&] { return deals->GetRowCount() == 4; }));
    EXPECT_EQ(deals->GetItemText(2, 6), CString(L"110.00")) << "(569.19 - 569.08) x 1000";
    EXPECT_EQ(deals->GetItemText(1, 6), CString(L"-"));
    w->PostMessage(WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(PumpUntil([&] { return CTradeSysWnd::Instance() == nullptr; }));
}
