// tzterm_bench: the terminal's start-up against the local service on loopback (in-process), with
// the quote list, then the K-line page and the trading window after a trade login.
//   FirstQuote/data      from the start of the start-up sequence to the first quote drawn in the
//                        quote list (login, load balancer, data centre and the list's 1-s merge)
//   Resident/data        resident memory after a minute with those windows and live data
//   Resident/no_data     the same with no local service (the floor: windows, no quotes)
// Run: bench/tzterm_bench.sh (each figure in a process of its own; about two minutes; not part of
// the test run).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <tztesting/ModalAnswers.h>
#include <tztesting/UiTestApp.h>
#include <tztesting/WindowImage.h>
#include <tzwin/ModalHooks.h>

#include "CCmdCenter.h"
#include "CDataCenter.h"
#include "CMsgDipatch.h"
#include "CGridCtrlEx.h"
#include "CTzTermDlg.h"
#include "CUserLoginWnd.h"
#include "CQuotListWnd.h"
#include "CStepManager.h"
#include "CTradeSysWnd.h"
#include "CTzTermApp.h"
#include "CTzTermSteps.h"
#include "SimBalanceServer.h"
#include "SimIndicatorServer.h"
#include "SimMarketModel.h"
#include "SimMarketServer.h"
#include "TradeServices.h"
#include "TradeWndServices.h"
#include "TzCfg.h"
#include "TzNotifyIds.h"
#include "trade/CTradeApi.h"
#include "trade/CTradeCfgApi.h"
#include "trade/SimConfigServer.h"
#include "trade/SimKeyService.h"
#include "trade/SimKeyStore.h"
#include "trade/SimTradeServer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

struct Figures {
    double firstQuoteMs = -1;
    long residentKb = 0;
    std::string keyUrl;  // the key service, for the trade login of the memory run
    bool tradingWindow = false;
};

// The trade login of the local service's paper account, as the trade login dialog makes it: the
// key from the key service, then the account at the trade server. True once logged in.
bool TradeLogin(const std::string& keyUrl) {
    TUserInfo user;
    TzCfg().GetUserInfo(user);
    TradeSession::SetLogin("8800000001", user.token);
    std::mutex lock;
    std::condition_variable woken;
    std::optional<std::string> body;
    // Declared after what its answer reaches: it goes first, ending a fetch still running.
    const auto fetchKey = HttpKeyFetcher(keyUrl);
    fetchKey([&](std::string b) {
        std::lock_guard<std::mutex> g(lock);
        body = std::move(b);
        woken.notify_all();
    });
    {
        std::unique_lock<std::mutex> g(lock);
        if (!woken.wait_for(g, std::chrono::seconds(10), [&] { return body.has_value(); }))
            return false;
    }
    rapidjson::Document key;
    key.Parse(body->c_str());
    if (!key.IsObject() || !key.HasMember("result")) return false;
    CTradeApi* api = CTradeApi::GetTradeApi();
    api->SetKeyAndIvparameter(key["result"]["key"].GetString(),
                              key["result"]["ivParameter"].GetString());
    std::atomic<bool> done{false};
    api->Login("8800000001", "123456", [&](std::shared_ptr<tzproto::BaseMsg>) { done = true; });
    for (int i = 0; i < 1000 && !done; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done;
}

// The terminal's main window, watched: its quote list (child 1006) for the first price, then, for
// the memory figure, the K-line page shown beside it for the rest of the minute.
class BenchMainDlg : public CTzTermDlg {
public:
    static constexpr UINT_PTR kWatchTimer = 0xBE7C;
    BenchMainDlg(Clock::time_point start, int holdMs, Figures& figures)
        : m_start(start), m_holdMs(holdMs), m_figures(figures) {}

protected:
    BOOL OnInitDialog() override {
        CTzTermDlg::OnInitDialog();
        // The gold exchange's quote list, as a user picks it (a new account's watch list is empty).
        STEP_CONF step = AfxGetStepManager()->GetCurrentStep();
        step.m_PageType = 1;
        step.m_ContractListSC.strExchageId = L"SGE";
        AfxGetStepManager()->GoStep(step);
        SetTimer(kWatchTimer, 5, nullptr);
        return TRUE;
    }
    void OnTimer(UINT_PTR id) override {
        if (id != kWatchTimer) return CTzTermDlg::OnTimer(id);
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - m_start).count();
        if (m_figures.firstQuoteMs < 0 && QuoteShown()) {
            if (CWnd* list = GetDlgItem(1006)) list->UpdateWindow();
            m_figures.firstQuoteMs =
                std::chrono::duration<double, std::milli>(Clock::now() - m_start).count();
            // TZ_BENCH_SHOT=<file.png>: the main window as the first quote was drawn.
            if (const char* shot = getenv("TZ_BENCH_SHOT"))
                tztesting::RenderWindowToPng(this, shot);
            if (m_holdMs == 0) EndDialog(IDOK);
            // The K-line page of the first instrument (its chart and the right-hand panels) and,
            // after a trade login, the trading window.
            std::string cmd = "klineMainWnd?Status=Open&Obj=Au(T+D).SGE";
            if (m_holdMs > 0) CCmdCenter::getInstance()->SendCmdToWnd(cmd);
            if (m_holdMs > 0 && !m_figures.keyUrl.empty()) {
                if (TradeLogin(m_figures.keyUrl))
                    CMsgDipatch::GetInstance()->Dispatch(tzui_data::notify_proc_trade_login);
                else
                    std::fprintf(stderr, "tzterm_bench: the trade login failed\n");
            }
        }
        if (m_holdMs > 0 && ms >= m_holdMs) {
            m_figures.residentKb = ResidentKb();
            m_figures.tradingWindow = CTradeSysWnd::Instance() != nullptr;
            EndDialog(IDOK);
        }
        if (m_holdMs == 0 && ms > 30000) {  // no quote came
            if (const char* shot = getenv("TZ_BENCH_SHOT"))
                tztesting::RenderWindowToPng(this, shot);
            EndDialog(IDCANCEL);
        }
    }

private:
    // A price in the list's last-price column.
    bool QuoteShown() {
        auto* list = dynamic_cast<CQuotListWnd*>(GetDlgItem(1006));
        CGridCtrlEx* grid = list ? list->GetGrid() : nullptr;
        if (!grid || grid->GetRowCount() < 2) return false;
        for (int col = 0; col < grid->GetColumnCount(); ++col) {
            if (CString(grid->GetItemText(0, col)).Find(L"最新") < 0) continue;
            for (int row = 1; row < grid->GetRowCount(); ++row) {
                CString t = grid->GetItemText(row, col);
                if (!t.IsEmpty() && t != L"-" && t != L"--") return true;
            }
        }
        return false;
    }

    Clock::time_point m_start;
    int m_holdMs;
    Figures& m_figures;
};

class BenchSteps : public CTzTermSteps {
public:
    BenchSteps(Options o, Clock::time_point start, int holdMs, bool guest, Figures& f)
        : CTzTermSteps(std::move(o)),
          m_start(start),
          m_holdMs(holdMs),
          m_guest(guest),
          m_figures(f) {}
    void InstallCrashFilter() override {}
    // The login window with the local service's demo account typed in.
    INT_PTR RunLoginDialog() override {
        // Without a service no login can end: the floor runs the windows without one.
        if (m_guest) {
            CDataCenter::getInstance();  // as the login window makes it
            return IDOK;
        }
        tztesting::DialogDriverScope driver([](CDialog* dlg) {
            auto* login = dynamic_cast<CUserLoginWnd*>(dlg);
            if (!login) return;
            login->GetEdit(CUserLoginWnd::kAccount)->SetInputString(L"8800000001");
            login->GetEdit(CUserLoginWnd::kPassword)->SetInputString(L"123456");
            login->OnOK();
        });
        return CTzTermSteps::RunLoginDialog();
    }
    void RunMainDialog() override {
        tzwin::ResourceScope resources("tzterm");
        BenchMainDlg dlg(m_start, m_holdMs, m_figures);
        CWinApp* app = AfxGetApp();
        app->m_pMainWnd = &dlg;
        dlg.DoModal();
        app->m_pMainWnd = nullptr;
    }

private:
    Clock::time_point m_start;
    int m_holdMs;
    bool m_guest;
    Figures& m_figures;
};

// The cfg folder of the build in a folder of the run's own, pointed at the servers' ports.
class Folder {
public:
    Folder() {
        char tmpl[] = "/tmp/tzterm-bench-XXXXXX";
        m_root = std::string(mkdtemp(tmpl)) + "/";
        fs::copy(TZ_BENCH_CFG, m_root + "cfg", fs::copy_options::recursive);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }
    void SetPorts(int bl, int tcp, int zmq, int cfgPort) {
        std::ifstream in(m_root + "cfg/config.json");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        rapidjson::Document doc;
        doc.Parse(text.c_str());
        for (auto [key, port] :
             {std::pair{"BL", bl}, {"TCP", tcp}, {"ZMQ", zmq}, {"TradeCfg", cfgPort}, {"Trade", 1}})
            if (doc.HasMember(key)) doc[key]["port"].SetInt(port);
        rapidjson::StringBuffer out;
        rapidjson::Writer<rapidjson::StringBuffer> writer(out);
        doc.Accept(writer);
        std::ofstream(m_root + "cfg/config.json", std::ios::trunc) << out.GetString();
    }
    const std::string& Root() const { return m_root; }

private:
    std::string m_root;
};

struct Service {
    std::shared_ptr<SimMarketModel> model;
    std::unique_ptr<SimMarketServer> market;
    std::unique_ptr<SimConfigServer> config;
    std::shared_ptr<SimKeyStore> keys = std::make_shared<SimKeyStore>();
    std::unique_ptr<SimTradeServer> trade;
    std::unique_ptr<SimKeyService> keyService;
    SimIndicatorServer indicators;
    SimBalanceServer balance;

    explicit Service(const std::string& root) {
        SimMarketModel::Options opt;
        opt.markets = {"SGE"};
        opt.historyDays = 30;
        model = std::make_shared<SimMarketModel>(opt);
        market = std::make_unique<SimMarketServer>(model);
        market->Start(0);
        config = std::make_unique<SimConfigServer>(model);
        std::string error;
        config->Open(root + "data", &error);
        config->Start(0);
        trade = std::make_unique<SimTradeServer>(keys, model);
        trade->AddAccount("8800000001", "123456");
        trade->SetPrices(
            [m = model](const std::string& code) { return m->LastPrice(code + ".SGE"); });
        trade->Start(0);
        keyService = std::make_unique<SimKeyService>(keys);
        keyService->Start(0);
        indicators.Start(0);
        balance.Start(0);
        balance.SetAddresses({"127.0.0.1:" + std::to_string(market->Port()),
                              "127.0.0.1:" + std::to_string(trade->Port()),
                              "127.0.0.1:" + std::to_string(config->Port())});
    }
    std::string KeyUrl() const {
        return "http://127.0.0.1:" + std::to_string(keyService->Port()) + "/key";
    }
    ~Service() {
        keyService->Stop();
        trade->Stop();
        balance.Stop();
        indicators.Stop();
        config->Stop();
        market->Stop();
    }
};

// The application of a test program, with modal loops that wait as the program's do.
void StartApplication() {
    tztesting::EnsureApplication();
    tzwin::ModalHooks::SetTestMode(false);
}

Figures RunTerminal(const Folder& folder, int holdMs, bool guest = false,
                    const std::string& keyUrl = std::string()) {
    Figures figures;
    figures.keyUrl = keyUrl;
    TzCfg::SetBaseDirectory(folder.Root());
    CTzTermSteps::Options options;
    options.instanceFolder = folder.Root() + "run";
    Clock::time_point start = Clock::now();
    {
        CTzTermApp app(std::make_unique<BenchSteps>(options, start, holdMs, guest, figures));
        app.InitInstance();
        app.ExitInstance();
    }
    CTradeApi::DeleteTradeApi();
    TradeSession::Clear();
    CTradeCfgApi::DestoryInstance();
    TzCfg::SetBaseDirectory("");
    return figures;
}

void FirstQuote(benchmark::State& state) {
    StartApplication();
    for (auto _ : state) {
        Folder folder;
        Service service(folder.Root());
        folder.SetPorts(service.balance.Port(), 1, service.indicators.Port(), 1);
        Figures f = RunTerminal(folder, 0);
        if (f.firstQuoteMs < 0) state.SkipWithError("no quote was drawn within 30 s");
        state.SetIterationTime(f.firstQuoteMs / 1000.0);
        state.counters["first_quote_ms"] = f.firstQuoteMs;
    }
}

void Resident(benchmark::State& state) {
    StartApplication();
    const bool withData = state.range(0) != 0;
    for (auto _ : state) {
        Folder folder;
        std::unique_ptr<Service> service;
        if (withData) {
            service = std::make_unique<Service>(folder.Root());
            folder.SetPorts(service->balance.Port(), 1, service->indicators.Port(), 1);
        } else {
            folder.SetPorts(1, 1, 1, 1);  // nothing listens: no login, no quotes
        }
        Figures f = RunTerminal(folder, 60000, !withData, service ? service->KeyUrl() : "");
        state.counters["resident_MB"] = f.residentKb / 1024.0;
        state.counters["trading_window"] = f.tradingWindow ? 1 : 0;
        state.counters["first_quote_ms"] = f.firstQuoteMs;
    }
}

}  // namespace

// One terminal per process, as in use (its main window ends the process's message loop): run one
// benchmark per process, as bench/tzterm_bench.sh does.
BENCHMARK(FirstQuote)
    ->Name("FirstQuote/data")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Resident)->Name("Resident/no_data")->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(Resident)->Name("Resident/data")->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
