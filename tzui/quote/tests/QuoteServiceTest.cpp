// The quote list, the status bar and the keyboard wizard against the local service's market-data
// server, in-process on loopback, through the real data centre and UI data store: the SGE list
// fills with every instrument of the service and its prices follow the pushes, the ticker shows
// the service's gold price, and typing "au" over the main window lists the gold contracts; the
// guest's watch list, the dollar index of the bar and the gold ratio strip take the international
// markets' prices.
#include "CQuotListWnd.h"
#include "CStatusbar.h"
#include "CUnivGoldIndiInfoWnd.h"
#include "CWizardCfg.h"
#include "CWizardShortKeyData.h"
#include "CWizardSrvContractData.h"
#include "CWizardWnd.h"
#include "WizardHost.h"

#include "CCmdCenter.h"
#include "CDataStorage.h"
#include "CEditEx.h"
#include "CFakeBrowserBackend.h"
#include "CTzCefBrowser.h"
#include "CGridCtrlEx.h"
#include "CGridItemMgr.h"
#include "CMsgDipatch.h"
#include "CStepManager.h"
#include "CZXPZ.h"
#include "SimMarketModel.h"
#include "SimMarketServer.h"
#include "TzCfg.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"
#include "market/CDataCenter.h"
#include "trade/CTradeCfgApi.h"
#include "trade/SimConfigServer.h"

#include <tzbase/CodePage.h>

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <tztesting/Input.h>
#include <tztesting/MessagePump.h>
#include <tztesting/UiTestApp.h>
#include <tztesting/WindowImage.h>

// ZeroMQ hands messages between its own threads through queues ThreadSanitizer cannot see into.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libzmq.so\n";
}

namespace {

class QuoteServiceTest : public tztesting::UiTest {
protected:
    void SetUp() override {
        tztesting::UiTest::SetUp();
        SimMarketModel::Options options;
        options.markets = {"SGE", "SHFE", "GOLD", "FOREX"};
        options.historyDays = 1;
        options.clock = SimMarketModel::TradingHoursClock();  // prices move at any hour
        m_model = std::make_shared<SimMarketModel>(options);
        m_server = std::make_unique<SimMarketServer>(m_model);
        ASSERT_TRUE(m_server->Start(0));

        // The shipped configuration in a program folder of the test's own, pointed at the server.
        char tmpl[] = "/tmp/tzquote-e2e-XXXXXX";
        m_root = std::string(::mkdtemp(tmpl)) + "/";
        std::filesystem::copy(TzCfg().GetCfgDirectory(), m_root + "cfg",
                              std::filesystem::copy_options::recursive);
        rapidjson::Document config;
        {
            std::ifstream in(m_root + "cfg/config.json");
            std::stringstream text;
            text << in.rdbuf();
            config.Parse(text.str().c_str());
        }
        ASSERT_TRUE(config.IsObject());
        config["TCP"]["port"].SetInt(m_server->Port());
        rapidjson::StringBuffer out;
        rapidjson::Writer<rapidjson::StringBuffer> writer(out);
        config.Accept(writer);
        std::ofstream(m_root + "cfg/config.json") << out.GetString();
        TzCfg::SetBaseDirectory(m_root);
        TzCfg cfg;
        ASSERT_TRUE(cfg.LoadConfigFile("config.json"));
        ASSERT_TRUE(cfg.LoadLayOutFile("layout.json"));
        ASSERT_TRUE(cfg.LoadOtherFile());
        TzGlobal::GetInstance()->Set(GlobalKeyIpAddrTcp(),
                                     "127.0.0.1:" + std::to_string(m_server->Port()), false);
        ASSERT_TRUE(CMsgDipatch::GetInstance()->Init());
        CDataStorage::GetInstance()->SetSources(nullptr, nullptr);
        CZXPZ::getInstance()->SetStore(nullptr);

        // The rolling news shows no page here.
        CTzCefBrowser::SetBackendFactory(
            [this] { return std::make_unique<CFakeBrowserBackend>(&m_browser); });
        // The main window's part of the terminal: the list over the bar, and the wizard.
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, L"main", WS_POPUP | WS_VISIBLE,
                                    CRect(0, 0, 1280, 640), nullptr, 0));
        m_list = std::make_unique<CQuotListWnd>();
        ASSERT_TRUE(m_list->Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                                   CRect(0, 0, 1280, 610), &m_host, 1006));
        m_bar = std::make_unique<CStatusbar>(&m_host);
        ASSERT_TRUE(m_bar->Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                                  CRect(0, 610, 1280, 640), &m_host, 1003));
        m_wizard = std::make_unique<CWizardWnd>(CWizardWnd::IDD, &m_host);
        ASSERT_TRUE(m_wizard->Create(CWizardWnd::IDD, &m_host));
        auto wizardCfg = std::make_shared<CWizardCfg>();
        m_wizard->SetCfgObj(wizardCfg);
        m_wizard->SetDataSrc(std::make_shared<CWizardShortKeyData>());
        CWizardWnd* wizard = m_wizard.get();
        m_contracts = std::make_shared<CWizardSrvContractData>(wizardCfg->GetSortRules(),
                                                               [wizard] { wizard->Update(); });
        m_wizard->SetDataSrc(m_contracts);
        m_host.wizard = m_wizard.get();
    }
    void TearDown() override {
        m_host.wizard = nullptr;
        m_wizard.reset();
        m_contracts.reset();
        m_bar.reset();
        m_list.reset();
        m_host.DestroyWindow();
        CTzCefBrowser::SetBackendFactory(nullptr);
        CDataStorage::GetInstance()->Exit();
        CTradeCfgApi::DestoryInstance();
        m_config.reset();
        CZXPZ::getInstance()->SetStore(nullptr);
        CDataCenter::DestroyDataCenter();
        CMsgDipatch::GetInstance()->UnInit();
        m_server.reset();
        TzCfg::SetBaseDirectory("");
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
        tztesting::UiTest::TearDown();
    }
    std::string Text(int row, int col) {
        return tzbase::WideToUtf8(
            std::wstring(m_list->GetGrid()->GetItemText(row, col).GetString()));
    }
    int Column(const std::string& field,
               CGridItemMgr::EmCGridLayout kind = CGridItemMgr::GridLayoutDefault) {
        const auto& layout = CGridItemMgr::GetInstance()->GetCGridItemLayout(kind);
        for (int c = 0; c < layout.GetSize(); ++c)
            if (layout[c]->GetFieldSize() > 0 && layout[c]->GetField(0).field == field) return c;
        ADD_FAILURE() << "no column " << field;
        return 0;
    }
    int Row(const std::string& obj) {
        for (unsigned i = 0; !m_list->GetModel()->GetObj(i).empty(); ++i)
            if (m_list->GetModel()->GetObj(i) == obj) return static_cast<int>(i) + 1;
        return -1;
    }

    std::string m_root;
    CFakeBrowserBackend::Record m_browser;
    std::shared_ptr<SimMarketModel> m_model;
    std::unique_ptr<SimMarketServer> m_server;
    std::unique_ptr<SimConfigServer> m_config;
    WizardHost m_host;
    std::unique_ptr<CQuotListWnd> m_list;
    std::unique_ptr<CStatusbar> m_bar;
    std::unique_ptr<CWizardWnd> m_wizard;
    std::shared_ptr<CWizardSrvContractData> m_contracts;
};

TEST_F(QuoteServiceTest, LivePricesReachTheListAndTheBarAndTheWizardFindsTheGold) {
    m_list->ShowList("SGE");
    // Every instrument of the service but the black-listed ones; the shipped list hides none of
    // what the service trades (the two deferred contracts of later delivery among them).
    const auto black = TzCfg().GetBlackStaticCodes();
    std::vector<std::string> sge;
    for (const auto& id : m_model->InstrumentIds("SGE"))
        if (std::find(black.begin(), black.end(), id) == black.end()) sge.push_back(id);
    EXPECT_EQ(sge.size(), m_model->InstrumentIds("SGE").size());
    ASSERT_TRUE(tztesting::PumpUntil(
        [&] { return m_list->GetGrid()->GetRowCount() == static_cast<int>(sge.size()) + 1; },
        20000));
    for (const auto& id : sge) EXPECT_GT(Row(id), 0) << id;
    for (const char* id : {"Au(T+N1).SGE", "Au(T+N2).SGE"}) EXPECT_GT(Row(id), 0) << id;

    // The first prices, then a change pushed by the service, as the list shows them.
    const std::string au = "Au(T+D).SGE";
    const int last = Column("LastPrice");
    ASSERT_TRUE(tztesting::PumpUntil(
        [&] {
            tztesting::FireTimer(m_list->GetSafeHwnd(), 1);
            return Text(Row(au), last) != "-";
        },
        20000));
    const std::string first = Text(Row(au), last);
    ASSERT_TRUE(tztesting::PumpUntil(
        [&] {
            m_server->PushNow();
            tztesting::FireTimer(m_list->GetSafeHwnd(), 1);
            return Text(Row(au), last) != first;
        },
        20000));
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.2f", m_model->LastPrice(au));
    ASSERT_TRUE(tztesting::PumpUntil(
        [&] {
            tztesting::FireTimer(m_list->GetSafeHwnd(), 1);
            return Text(Row(au), last) == shown;
        },
        20000));

    // The ticker: the same instrument's price, from the bar's own subscriptions.
    ASSERT_TRUE(tztesting::PumpUntil(
        [&] {
            const auto info = m_bar->GetStatusBarInfo("Au(T+D)");
            return std::abs(info.last - m_model->LastPrice(au)) < 0.01;
        },
        20000));
    EXPECT_EQ(CStatusbar::FormatInfo("Au(T+D)", m_bar->GetStatusBarInfo("Au(T+D)"))[0],
              TzCfg::UTF8toUNICODE(shown));
    tztesting::PumpUntilIdle();
    EXPECT_TRUE(tztesting::RenderWindowToPng(
        &m_host, tztesting::GalleryDir() + "quote_terminal_service.png"));

    // The wizard's contracts come from the data store's static codes of the shown markets.
    CDataStorage::GetInstance()->ReqStatic();
    ASSERT_TRUE(tztesting::PumpUntil(
        [&] {
            return m_contracts->Load().Size() ==
                   static_cast<int>(sge.size() + m_model->InstrumentIds("SHFE").size() +
                                    m_model->InstrumentIds("GOLD").size());
        },
        20000));
    m_list->GetGrid()->SetFocus();
    for (const wchar_t* c : {L"a", L"u"}) {
        tztesting::TypeText(c);
        tztesting::PumpUntilIdle();
    }
    ASSERT_TRUE(m_wizard->IsWindowVisible());
    EXPECT_EQ(m_wizard->GetEdit()->GetText(), CString(L"au"));
    const auto results = m_wizard->GetResults().Get();
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results.front().strCode, CString(L"Au(T+D)"));
    EXPECT_EQ(results.front().strName, CString(L"黄金延期"));
    EXPECT_EQ(results.front().strPinyin, CString(L"HJYQ"));
    for (const auto& r : results) {
        std::wstring code = r.strCode.GetString();
        for (auto& ch : code) ch = static_cast<wchar_t>(std::towupper(ch));
        EXPECT_NE(code.find(L"AU"), std::wstring::npos) << tzbase::WideToUtf8(code);
    }
    EXPECT_TRUE(tztesting::RenderWindowToPng(m_wizard.get(),
                                             tztesting::GalleryDir() + "quote_wizard_service.png"));

    // Enter: the shipped short-key type 1 makes it a page step of type 3 for the contract.
    tztesting::PressKey(VK_RETURN);
    tztesting::PumpUntilIdle();
    EXPECT_FALSE(m_wizard->IsWindowVisible());
    const STEP_CONF step = AfxGetStepManager()->GetCurrentStep();
    EXPECT_EQ(step.m_PageType, 3);
    EXPECT_EQ(step.m_strContract, CString(L"Au(T+D).SGE"));
}

// A guest's watch list holds instruments of the international markets: their rows, the bar's
// dollar index and, on the international tab, the gold ratio strip show the service's prices.
TEST_F(QuoteServiceTest, TheInternationalMarketsShowTheirPrices) {
    const int last = Column("LastPrice");
    // Within a tick or two of the service's price (the list rounds to its own format).
    auto shows = [&](int row, int col, const std::string& obj) {
        const std::string text = Text(row, col);
        return text != "-" && !text.empty() &&
               std::abs(std::atof(text.c_str()) - m_model->LastPrice(obj)) < 0.02;
    };
    m_list->ShowList("ZXPZ");
    const std::vector<std::string> international = {"XAU.GOLD", "XAG.GOLD", "USD.FOREX"};
    ASSERT_TRUE(tztesting::PumpUntil(
        [&] {
            tztesting::FireTimer(m_list->GetSafeHwnd(), 1);
            for (const auto& obj : international)
                if (Row(obj) < 0 || !shows(Row(obj), last, obj)) return false;
            return true;
        },
        20000))
        << Text(Row("XAU.GOLD"), last) << " " << Text(Row("XAG.GOLD"), last) << " "
        << Text(Row("USD.FOREX"), last);
    // The change against the previous close of the static answer, at the next push at the latest.
    const int change = Column("Change");
    ASSERT_TRUE(tztesting::PumpUntil(
        [&] {
            m_server->PushNow();
            tztesting::FireTimer(m_list->GetSafeHwnd(), 1);
            return std::none_of(
                international.begin(), international.end(),
                [&](const std::string& obj) { return Text(Row(obj), change) == "-"; });
        },
        20000));
    ASSERT_TRUE(tztesting::PumpUntil(
        [&] {
            const auto info = m_bar->GetStatusBarInfo("USD");
            return info.last > 0 && std::abs(info.last - m_model->LastPrice("USD.FOREX")) < 0.01;
        },
        20000));
    const auto usd = m_bar->GetStatusBarInfo("USD");
    EXPECT_EQ(usd.name, L"美元指数");
    EXPECT_NEAR(usd.change, usd.last - m_model->PreClose("USD.FOREX"), 0.01);
    const auto shown = CStatusbar::FormatInfo("USD", usd);
    EXPECT_NE(shown[0], L"--");
    EXPECT_NE(shown[2], L"--");
    tztesting::PumpUntilIdle();
    EXPECT_TRUE(tztesting::RenderWindowToPng(
        &m_host, tztesting::GalleryDir() + "quote_terminal_watchlist.png"));

    // The international tab: its instruments with prices, and the strip's four figures.
    m_list->ShowList("GOLD");
    const int globalLast = Column("LastPrice", CGridItemMgr::GridLayoutGlobal);
    const auto gold = m_model->InstrumentIds("GOLD");
    ASSERT_TRUE(tztesting::PumpUntil(
        [&] {
            tztesting::FireTimer(m_list->GetSafeHwnd(), 1);
            if (m_list->GetGrid()->GetRowCount() != static_cast<int>(gold.size()) + 1) return false;
            for (const auto& obj : gold)
                if (Row(obj) < 0 || !shows(Row(obj), globalLast, obj)) return false;
            return true;
        },
        20000));
    CUnivGoldIndiInfoWnd* strip = m_list->GetGoldStrip();
    ASSERT_TRUE(strip && strip->IsWindowVisible());
    ASSERT_TRUE(tztesting::PumpUntil(
        [&] {
            tztesting::FireTimer(strip->GetSafeHwnd(), 0);
            const auto figures = strip->GetFigures();
            return std::none_of(figures.begin(), figures.end(),
                                [](const std::string& f) { return f == "-"; });
        },
        20000));
    const auto figures = strip->GetFigures();
    EXPECT_NEAR(std::atof(figures[0].c_str()),
                m_model->LastPrice("XAU.GOLD") / m_model->LastPrice("XAG.GOLD"), 0.5);
    tztesting::PumpUntilIdle();
    EXPECT_TRUE(
        tztesting::RenderWindowToPng(&m_host, tztesting::GalleryDir() + "quote_terminal_gold.png"));
}

// A user who logs in finds the watch list the configuration server keeps for them on the first
// page, with live prices.
TEST_F(QuoteServiceTest, TheUsersStoredWatchListIsTheFirstPageAfterTheLogin) {
    m_config = std::make_unique<SimConfigServer>(m_model);
    std::string error;
    ASSERT_TRUE(m_config->Open(m_root + "configdata", &error)) << error;
    const std::vector<std::string> watch = {"Ag(T+D).SGE", "Au(T+D).SGE", "au2606.SHFE"};
    ASSERT_TRUE(m_config->SeedWatchList("u-watch-1", watch, &error)) << error;
    ASSERT_TRUE(m_config->Start(0));
    TzGlobal::GetInstance()->Set(GlobalKeyIpAddrConfig(),
                                 "127.0.0.1:" + std::to_string(m_config->Port()), false);
    STEP_CONF step = AfxGetStepManager()->GetCurrentStep();
    step.m_PageType = PAGE_OPTIONAL_LIST;
    step.m_OptionalListSC.strExchageId = L"ZXPZ";
    AfxGetStepManager()->GoStep(step);
    tztesting::PumpUntilIdle();

    TzCfg cfg;
    TUserInfo user;
    cfg.GetUserInfo(user);
    user.id = "u-watch-1";
    user.token = "tk-watch";
    user.isTourist = false;
    cfg.SetUserInfo(user);
    ASSERT_TRUE(CDataStorage::GetInstance()->Init());
    ASSERT_TRUE(tztesting::PumpUntil(
        [&] {
            return m_list->GetGrid()->GetRowCount() == static_cast<int>(watch.size()) + 1 &&
                   Row(watch[0]) == 1;
        },
        20000));
    for (size_t i = 0; i < watch.size(); ++i) EXPECT_EQ(Row(watch[i]), int(i) + 1) << watch[i];
    const int last = Column("LastPrice");
    ASSERT_TRUE(tztesting::PumpUntil(
        [&] {
            tztesting::FireTimer(m_list->GetSafeHwnd(), 1);
            return Text(Row("au2606.SHFE"), last) != "-" && Text(Row("Ag(T+D).SGE"), last) != "-";
        },
        20000));
}

}  // namespace
