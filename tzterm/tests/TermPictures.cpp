// Pictures of the main dialog at a client of 1400 x 900 against the local service in this process
// (the market-data server on TCP, the indicator server on ZeroMQ and the web pages, all on
// loopback, through the real data centre and, for the news page, the web engine):
// build*/bin/gallery/tzterm_<page>.png.
#include "CDataCenter.h"
#include "CDataStorage.h"
#include "CGridCtrlEx.h"
#include "CKLineMainWnd.h"
#include "CKlineMorePreiodWnd.h"
#include "CMoreKlineWnd.h"
#include "CMoreMinLineWnd.h"
#include "CMorePreiodMainWnd.h"
#include "CQuotListWnd.h"
#include "CRollNews.h"
#include "CStatusbar.h"
#include "CQuoteTickMainWnd.h"
#include "CMsgDipatch.h"
#include "trade/CTradeApi.h"
#include "CTrade.h"
#include "CTradeSysWnd.h"
#include "CTabVeneerBar.h"
#include "CWebEngineBackend.h"
#include "TradeServices.h"
#include "TradeSkin.h"
#include "TzButtonStyle.h"
#include "TradeWndServices.h"
#include "TzNotifyIds.h"
#include "trade/CTradeCfgApi.h"
#include "trade/SimConfigServer.h"
#include "trade/SimTradeServer.h"
#include "TermTestSupport.h"
#include "TzCfg.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"
#include "market/SimIndicatorServer.h"
#include "market/SimMarketModel.h"
#include "market/SimMarketServer.h"
#include "trade/SimKeyService.h"
#include "trade/SimKeyStore.h"
#include "web/SimWebPages.h"

#include <tztesting/MessagePump.h>
#include <tztesting/WindowImage.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <optional>

#include <rapidjson/document.h>
#include <sstream>

// ZeroMQ hands messages between its own threads through queues ThreadSanitizer cannot see into.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libzmq.so\n";
}

using namespace tzterm;

namespace {

void Replace(const std::string& path, const std::string& from, const std::string& to) {
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    std::string s = text.str();
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    std::ofstream(path, std::ios::trunc) << s;
}

constexpr const char* kTradeAccount = "8800000001";
constexpr const char* kTradePassword = "123456";

class TermPictures : public termtest::TermDlgFixture {
protected:
    void SetUp() override {
        TermDlgFixture::SetUp();
        ASSERT_TRUE(CMsgDipatch::GetInstance()->Init());  // the trade login's notice
        SimMarketModel::Options opt;
        opt.markets = {"SGE", "SHFE", "GOLD", "FOREX"};
        m_model = std::make_shared<SimMarketModel>(opt);
        m_market = std::make_unique<SimMarketServer>(m_model);
        ASSERT_TRUE(m_market->Start(0));
        m_indicators = std::make_unique<SimIndicatorServer>();
        ASSERT_TRUE(m_indicators->Start(0));
        m_web.SetPages(SimWebPages::QuotingMarket(m_model));  // quoting the pictured market
        ASSERT_TRUE(m_web.Start(0));
        // The trade side: the paper account, priced by the market, and its configuration server.
        m_trade = std::make_unique<SimTradeServer>(m_keys, m_model);
        m_trade->AddAccount(kTradeAccount, kTradePassword);
        m_trade->SetPrices(
            [this](const std::string& code) { return m_model->LastPrice(code + ".SGE"); });
        ASSERT_TRUE(m_trade->Start(0));
        m_tradeConfig = std::make_unique<SimConfigServer>(m_model);
        std::string error;
        ASSERT_TRUE(m_tradeConfig->Open(dir->Root() + "tradedata", &error)) << error;
        ASSERT_TRUE(m_tradeConfig->Start(0));
        TzGlobal::GetInstance()->Set(GlobalKeyIpAddrTrade(), "127.0.0.1:" + Port(*m_trade), false);
        TzGlobal::GetInstance()->Set(GlobalKeyIpAddrConfig(), "127.0.0.1:" + Port(*m_tradeConfig),
                                     false);
        // The shipped configuration, pointed at the servers of this process.
        const std::string cfg = dir->Root() + "cfg/";
        std::filesystem::copy_file(tztesting::ExecutableDir() + "cfg/urlCfg.json",
                                   cfg + "urlCfg.json",
                                   std::filesystem::copy_options::overwrite_existing);
        Replace(cfg + "config.json", "\"port\": 17001", "\"port\": " + Port(*m_market));
        Replace(cfg + "config.json", "\"port\": 17002", "\"port\": " + Port(*m_indicators));
        Replace(cfg + "urlCfg.json", "127.0.0.1:17005", "127.0.0.1:" + Port(m_web));
        TzCfg().LoadConfigFile("config.json");
        TzGlobal::GetInstance()->Set(GlobalKeyIpAddrTcp(), "127.0.0.1:" + Port(*m_market), false);
        TzGlobal::GetInstance()->Set(GlobalKeyQuoteCurObjID(), "Au(T+D).SGE", false);
        TzGlobal::GetInstance()->Set(GlobalKeyQuoteCurObjName(), "黄金延期", false);
        // The status bar's rolling news (the first browser made), the news list under the chart
        // (the second) and the news page (the fourth: after the live page's panel) in the web
        // engine; the other panels need no engine here.
        CTzCefBrowser::SetBackendFactory([this]() -> std::unique_ptr<CBrowserBackend> {
            const int made = m_browsers++;
            if (made == 0 || made == 1 || made == 3) return std::make_unique<CWebEngineBackend>();
            return std::make_unique<CFakeBrowserBackend>(&m_unused);
        });
    }
    void TearDown() override {
        if (CTradeSysWnd* w = CTradeSysWnd::Instance()) w->DestroyWindow();
        CDataStorage::GetInstance()->UnInit();
        tztesting::PumpUntilIdle();
        CTradeApi::DeleteTradeApi();
        CTradeCfgApi::DestoryInstance();
        TradeSession::Clear();
        m_tradeConfig->Stop();
        m_trade->Stop();
        CTzCefBrowser::SetBackendFactory(nullptr);
        CDataCenter::DestroyDataCenter();
        CMsgDipatch::GetInstance()->UnInit();
        m_web.Stop();
        m_indicators->Stop();
        m_market->Stop();
        TermDlgFixture::TearDown();
    }
    template <class Server>
    static std::string Port(const Server& server) {
        return std::to_string(server.Port());
    }
    // The averages and the volumes of a K-line chart have come (with the indicator answers).
    static bool IndicatorsIn(const DrawContextMap& contexts) {
        for (int kind : {DrawContext::KlineMa, DrawContext::Vol}) {
            auto it = contexts.find(kind);
            if (it != contexts.end() && it->second && !it->second->slot.GetData()) return false;
        }
        return true;
    }
    static void Save(CTzTermDlg* dlg, const char* page) {
        EXPECT_TRUE(tztesting::RenderWindowToPng(
            dlg, tztesting::GalleryDir() + "tzterm_" + std::string(page) + ".png"))
            << page;
    }
    static int Near(CTzTermDlg* dlg, int index, COLORREF colour, int tolerance) {
        CRect r = Place(dlg, index);
        CRect window, client;
        dlg->GetWindowRect(&window);
        dlg->GetClientRect(&client);
        dlg->ClientToScreen(&client);
        r.OffsetRect(client.left - window.left, client.top - window.top);
        return tztesting::RenderWindow(dlg).CountNear(r, colour, tolerance);
    }

    // The pixels of a browser child that show more than its empty fill: the page has painted.
    static int Painted(CTzTermDlg* dlg, int index) {
        const CRect r = Place(dlg, index);
        return r.Width() * r.Height() -
               Near(dlg, index, CTzCefBrowser::SkinColor("bg1", RGB(20, 23, 28)), 8);
    }

    std::shared_ptr<SimMarketModel> m_model;
    std::unique_ptr<SimMarketServer> m_market;
    std::unique_ptr<SimIndicatorServer> m_indicators;
    std::shared_ptr<SimKeyStore> m_keys = std::make_shared<SimKeyStore>();
    SimKeyService m_web{m_keys};
    std::unique_ptr<SimTradeServer> m_trade;
    std::unique_ptr<SimConfigServer> m_tradeConfig;
    CFakeBrowserBackend::Record m_unused;
    int m_browsers = 0;
};

TEST_F(TermPictures, TheMainPagesAgainstTheLocalService) {
    Run([&](CTzTermDlg* dlg) {
        // The quote list of the gold exchange: rows with rising and falling prices.
        GoPage(1, [](STEP_CONF& s) { s.m_ContractListSC.strExchageId = L"SGE"; });
        auto* list = static_cast<CQuotListWnd*>(dlg->GetChild(kChildQuoteList));
        const COLORREF up = TzCfg().GetColor("T3"), down = TzCfg().GetColor("T2");
        ASSERT_TRUE(tztesting::PumpUntil([&] {
            return list->GetGrid() && list->GetGrid()->GetRowCount() > 2 &&
                   Near(dlg, kChildQuoteList, up, 10) + Near(dlg, kChildQuoteList, down, 10) > 2000;
        }));
        Save(dlg, "quotelist");

        // The contract-detail page: the day K-line, then the minute chart.
        auto* detail = static_cast<CKLineMainWnd*>(dlg->GetChild(kChildKLineMain));
        GoPage(3, [](STEP_CONF& s) {
            s.m_strContract = L"Au(T+D).SGE";
            s.m_ContractDetailsSC.bIsKLineWnd = true;
            s.m_ContractDetailsSC.emKlineCycle = 2;  // the day
        });
        ASSERT_TRUE(tztesting::PumpUntil([&] {
            auto bars = detail->GetKLineWnd()->GetBars();
            return detail->GetKLineWnd()->IsWindowVisible() && bars && bars->time_size() > 20 &&
                   IndicatorsIn(detail->GetKLineWnd()->GetContexts());
        }));
        // The news list under the chart, from the local service's web pages: painted over the
        // browser's empty fill (whatever colours the pages choose).
        const bool listShown =
            tztesting::PumpUntil([&] { return Painted(dlg, kChildNewsListBrowser) > 100; });
        detail->GetKLineWnd()->Invalidate();
        tztesting::PumpUntilIdle();
        Save(dlg, "kline");
        EXPECT_TRUE(listShown);
        GoPage(3, [](STEP_CONF& s) {
            s.m_ContractDetailsSC.bIsKLineWnd = false;
            s.m_ContractDetailsSC.emKlineCycle = 0;
        });
        ASSERT_TRUE(tztesting::PumpUntil([&] {
            return detail->GetMinLineWnd()->IsWindowVisible() &&
                   detail->GetMinLineWnd()->GetMinutes() != nullptr;
        }));
        tztesting::PumpUntilIdle();
        Save(dlg, "minute");

        // The deal-detail page of the contract.
        auto* tick = static_cast<CQuoteTickMainWnd*>(dlg->GetChild(kChildTickMain));
        GoPage(9, [](STEP_CONF& s) { s.m_strContract = L"Au(T+D).SGE"; });
        ASSERT_TRUE(tztesting::PumpUntil([&] { return !tick->GetTickWnd()->GetRows().empty(); }));
        tztesting::PumpUntilIdle();
        Save(dlg, "tick");

        // The multi-period page of the contract: every cell's chart with its bars or minutes.
        auto* more = static_cast<CKlineMorePreiodWnd*>(dlg->GetChild(kChildMorePeriod));
        GoPage(10, [](STEP_CONF& s) { s.m_strContract = L"Au(T+D).SGE"; });
        ASSERT_TRUE(tztesting::PumpUntil([&] {
            if (!more->IsWindowVisible() || more->GetMapCount() < 1) return false;
            for (int i = 0; i < more->GetMapCount(); ++i) {
                CMorePreiodMainWnd* cell = more->GetCell(i);
                if (!cell) return false;
                const bool filled = cell->GetShownPeriod() == 0
                                        ? cell->GetMinLineWnd()->GetMinutes() != nullptr
                                        : cell->GetKlineWnd()->GetBars() &&
                                              cell->GetKlineWnd()->GetBars()->time_size() > 5;
                if (!filled) return false;
                // A K-line cell's averages and volumes come with the indicator answers.
                if (cell->GetShownPeriod() == 0) continue;
                if (!IndicatorsIn(cell->GetKlineWnd()->GetContexts())) return false;
            }
            return true;
        }));
        for (int i = 0; i < more->GetMapCount(); ++i) more->GetCell(i)->GetKlineWnd()->Invalidate();
        tztesting::PumpUntilIdle();
        Save(dlg, "multiperiod");

        GoPage(5);
        // The news page from the local service's web pages.
        const bool shown =
            tztesting::PumpUntil([&] { return Painted(dlg, kChildNewsBrowser) > 300; });
        Save(dlg, "news");
        EXPECT_TRUE(shown);

        // The status bar's news rolls: a moment later its headlines stand further left.
        auto* bar = dynamic_cast<CStatusbar*>(dlg->GetChild(kChildStatusbar));
        ASSERT_NE(bar, nullptr);
        auto headlineLeft = [&] {
            const auto strip = tztesting::RenderWindow(bar->GetRollNews());
            for (int x = 0; x < strip.Width(); ++x)
                if (strip.CountNear(CRect(x, 0, x + 1, strip.Height()), RGB(180, 180, 180), 30))
                    return x;
            return -1;
        };
        int left = -1;
        ASSERT_TRUE(tztesting::PumpUntil([&] { return (left = headlineLeft()) >= 0; }));
        EXPECT_TRUE(tztesting::PumpUntil([&] {
            const int now = headlineLeft();
            return now >= 0 && now != left;
        })) << left;

        // The trading window after a trade login: the key from the key service, the account at
        // the trade server, then the notice that opens the window, which reads the funds.
        TUserInfo user;
        TzCfg().GetUserInfo(user);
        user.token = "tk-term-pictures";
        user.isTourist = false;
        user.id = kTradeAccount;
        TzCfg().SetUserInfo(user);
        TradeSession::SetLogin(kTradeAccount, user.token);
        // The quote login's user data and static codes come first, as in the terminal: the
        // trading window lists the configuration service's active contracts with their limits.
        CDataStorage* store = CDataStorage::GetInstance();
        ASSERT_TRUE(store->Init());
        store->ReqStatic();
        ASSERT_TRUE(tztesting::PumpUntil([&] {
            if (store->GetActiveContractCodes().empty()) return false;
            for (const auto& c : store->GetContractsVec())
                if (c && c->key == "Au(T+D).SGE" && c->UpperLimitPrice > 0) return true;
            return false;
        }));
        // What the start-up and the trade login window load: button colours, the trade skin.
        TzButtonStyle().LoadButtonColorFile("buttoncolor.json");
        LoadTradeSkinConfig();
        std::mutex lock;
        std::condition_variable woken;
        std::optional<std::string> keyAnswer;
        // Declared after what its answer reaches: it goes first, ending a fetch still running.
        const auto fetchKey = HttpKeyFetcher("http://127.0.0.1:" + Port(m_web) + "/key");
        fetchKey([&](std::string body) {
            std::lock_guard<std::mutex> g(lock);
            keyAnswer = std::move(body);
            woken.notify_all();
        });
        {
            std::unique_lock<std::mutex> g(lock);
            ASSERT_TRUE(
                woken.wait_for(g, tztesting::kPatience, [&] { return keyAnswer.has_value(); }));
        }
        rapidjson::Document key;
        key.Parse(keyAnswer->c_str());
        ASSERT_TRUE(key.IsObject() && key.HasMember("result")) << *keyAnswer;
        CTradeApi* api = CTradeApi::GetTradeApi();
        api->SetKeyAndIvparameter(key["result"]["key"].GetString(),
                                  key["result"]["ivParameter"].GetString());
        std::atomic<bool> loggedIn{false};
        api->Login(kTradeAccount, kTradePassword,
                   [&](std::shared_ptr<tzproto::BaseMsg>) { loggedIn = true; });
        ASSERT_TRUE(tztesting::PumpUntil([&] { return loggedIn.load(); }));
        CMsgDipatch::GetInstance()->Dispatch(tzui_data::notify_proc_trade_login);
        ASSERT_TRUE(tztesting::PumpUntil([&] {
            CTradeSysWnd* w = CTradeSysWnd::Instance();
            if (!w || !w->IsWindowVisible()) return false;
            tztesting::RenderWindow(w);
            return !w->Model().Funds().empty();
        }));
        // The order board takes the current contract once the trade server's contracts and the
        // contract's quotes are in: the board and the order book show it.
        auto* panel = dynamic_cast<CTrade*>(CTradeSysWnd::Instance()->View(0));
        ASSERT_NE(panel, nullptr);
        CTabVeneerBar* board = panel->Board();
        EXPECT_TRUE(tztesting::PumpUntil([&] { return board->ContractCode() == L"Au(T+D)"; }));
        // The board reads the funds again with the next quotes.
        board->PostMessage(WM_BOARD_REFRESH_BUTTONS, 0, 0);
        EXPECT_TRUE(tztesting::PumpUntil([&] { return board->Logic().MaxLots() > 0; }));
        tztesting::PumpUntilIdle();
        EXPECT_TRUE(tztesting::RenderWindowToPng(CTradeSysWnd::Instance(),
                                                 tztesting::GalleryDir() + "tzterm_trading.png"));
    });
}

}  // namespace
