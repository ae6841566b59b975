// The K-line chart window against the local service on loopback, in one run:
// - first paint: from SetObject to the first repaint that shows the bars with their indicator
//   panes (static data, history, live subscription, indicator answer over ZeroMQ); the one-minute
//   period, whose history the service answers with its default of 800 bars (the window asks for
//   the whole history, Count -1);
// - a live bar update in the window (queued answer, merge, repaint) next to the engine's bare
//   repaint of the same chart (the paint walk, the pane legends and one composition), both on
//   2,000 bars.
#include "CDataCenter.h"
#include "CKLineWnd.h"
#include "CLayerDC.h"
#include "ChartFixture.h"
#include "ChartWndMessages.h"
#include "SimIndicatorServer.h"
#include "SimMarketModel.h"
#include "SimMarketServer.h"
#include "TzCfg.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"
#include "FakeMarketSource.h"

#include <tztesting/MessagePump.h>
#include <tzwin/Afx.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include <sys/stat.h>

namespace {

const std::string kObj = "Au(T+D).SGE";

struct Service {
    Service() {
        charttest::EnsureChartEnvironment();
        char tmpl[] = "/tmp/tzchartbench-XXXXXX";
        dir = ::mkdtemp(tmpl);
        SimMarketModel::Options opt;
        opt.markets = {"SGE"};
        opt.historyDays = 3;
        model = std::make_shared<SimMarketModel>(opt);
        market = std::make_unique<SimMarketServer>(model);
        market->Start(0);
        indicators = std::make_unique<SimIndicatorServer>();
        indicators->Start(0);
        ::mkdir((dir + "/cfg").c_str(), 0700);
        std::ofstream(dir + "/cfg/config.json")
            << "{\"ZMQ\":{\"ip\":\"127.0.0.1\",\"port\":" << indicators->Port() << "},"
            << "\"TCP\":{\"ip\":\"127.0.0.1\",\"port\":" << market->Port() << "}}";
        TzCfg::SetBaseDirectory(dir);
        TzCfg().LoadConfigFile("config.json");
        TzGlobal::GetInstance()->Set(GlobalKeyIpAddrTcp(),
                                     "127.0.0.1:" + std::to_string(market->Port()), false);
        host.CreateEx(0, nullptr, L"host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1600, 900), nullptr,
                      0);
    }
    ~Service() {
        host.DestroyWindow();
        CDataCenter::DestroyDataCenter();
        indicators->Stop();
        market->Stop();
        TzCfg::SetBaseDirectory("");
        std::string cmd = "rm -rf '" + dir + "'";
        if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "cannot remove %s\n", dir.c_str());
    }
    std::string dir;
    std::shared_ptr<SimMarketModel> model;
    std::unique_ptr<SimMarketServer> market;
    std::unique_ptr<SimIndicatorServer> indicators;
    CWnd host;
};

Service& TheService() {
    static Service* s = new Service;
    return *s;
}

bool Complete(CKLineWnd& w) {
    const auto& c = w.GetContexts();
    return w.GetBars() && c.at(8)->slot.GetData() && c.at(9)->slot.GetData() &&
           c.at(6)->slot.GetData();
}

void BM_FirstPaint(benchmark::State& state) {
    Service& svc = TheService();
    int bars = 0;
    for (auto _ : state) {
        CKLineWnd wnd;
        wnd.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1600, 900), &svc.host, 1000);
        wnd.SetObject(1, kObj);
        // Until the indicator panes are filled and the repaint they asked for has run.
        const bool complete = tztesting::PumpUntil([&] { return Complete(wnd); });
        tztesting::PumpUntilIdle();
        state.PauseTiming();
        bars = wnd.GetBars() ? wnd.GetBars()->time_size() : 0;
        if (!complete) state.SkipWithError("the chart did not fill");
        wnd.DestroyWindow();
        tztesting::PumpUntilIdle();
        state.ResumeTiming();
    }
    state.counters["bars"] = bars;
}
BENCHMARK(BM_FirstPaint)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// A window filled from the fake source with the service's 2,000 bars and its indicators.
struct Filled {
    Filled() {
        Service& svc = TheService();
        wnd = std::make_unique<CKLineWnd>(0, &fake);
        wnd->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1600, 900), &svc.host, 1001);
        wnd->SetObject(1, kObj);
        Deliver(tzproto::ServiceStaticCode, [] {
            tzproto::Response rsp;
            rsp.set_result(tzproto::ErrServiceOK);
            rsp.set_service(tzproto::ServiceStaticCode);
            auto* d = rsp.add_data();
            d->set_obj("SGE");
            *d->mutable_staticcodes() = charttest::ServiceStatic("SGE");
            return rsp;
        }());
        bars = *charttest::ServiceBars(kObj, 1, 2000);
        Deliver(tzproto::ServiceHistKline, Bars(tzproto::ServiceHistKline, bars));
        Deliver(tzproto::ServiceKline, Bars(tzproto::ServiceKline, Last(0)));
        const auto& [id, req] = fake.indicators.back();
        fake.DeliverIndicators(id, SimIndicatorServer::Compute(req));
        tztesting::PumpUntilIdle();
    }
    tzproto::QuoteKline Last(double delta) const {
        tzproto::QuoteKline k;
        const int n = bars.time_size() - 1;
        k.add_id(bars.id(n));
        k.add_time(bars.time(n));
        k.add_high(bars.high(n) + delta);
        k.add_open(bars.open(n));
        k.add_low(bars.low(n));
        k.add_close(bars.close(n) + delta);
        k.add_volume(bars.volume(n));
        k.add_amount(bars.amount(n));
        k.add_tickcount(bars.tickcount(n));
        return k;
    }
    static tzproto::Response Bars(tzproto::ServiceType service, const tzproto::QuoteKline& k) {
        tzproto::Response rsp;
        rsp.set_result(tzproto::ErrServiceOK);
        rsp.set_service(service);
        auto* d = rsp.add_data();
        d->set_obj(kObj);
        *d->mutable_klines() = k;
        return rsp;
    }
    void Deliver(tzproto::ServiceType service, const tzproto::Response& rsp) {
        int id = -1;
        for (const auto& s : fake.sent)
            if (s.req.service() == service) id = s.id;
        fake.DeliverResponse(id, rsp);
        tztesting::PumpUntilIdle();
    }
    FakeMarketSource fake;
    std::unique_ptr<CKLineWnd> wnd;
    tzproto::QuoteKline bars;
};

void BM_LiveUpdate(benchmark::State& state) {
    Filled f;
    int kl = -1;
    for (const auto& s : f.fake.sent)
        if (s.req.service() == tzproto::ServiceKline) kl = s.id;
    double delta = 0;
    for (auto _ : state) {
        delta = delta > 1 ? 0 : delta + 0.01;
        // The answer as a data-centre thread hands it over, then its decoding (merge) and the
        // repaint, run directly rather than through the posted messages.
        f.fake.DeliverResponse(kl, Filled::Bars(tzproto::ServiceKline, f.Last(delta)));
        f.wnd->SendMessage(WM_CHART_DATA_QUEUED);
        f.wnd->SendMessage(WM_CHART_REDRAW);
        state.PauseTiming();
        tztesting::PumpUntilIdle();  // the posted copies of both find nothing more to do
        state.ResumeTiming();
    }
    state.counters["bars"] = f.wnd->GetBars()->time_size();
    f.wnd->DestroyWindow();
}
BENCHMARK(BM_LiveUpdate)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_BareRepaint(benchmark::State& state) {
    Filled f;
    DrawContextMap contexts = f.wnd->GetContexts();
    CDrawMulti layout = f.wnd->GetPaneLayout();
    CDrawMulti legends = f.wnd->GetLegendLayout();
    charttest::Canvas target(1600, 900, RGB(0, 0, 0));
    CLayerDC layers(&target.dc, 2);
    RECT area{10, 0, 1600 - 73, 900 - 45};
    CDrawEngine engine;
    RECT rc{0, 0, 1600, 900};
    for (auto _ : state) {
        for (auto& [kind, ctx] : contexts) ctx->bUpdated = 1;
        CDC* layer = layers.GetLayer(0, rc);
        layer->FillSolidRect(&rc, RGB(0, 0, 0));
        charttest::PaintPanes(engine, contexts, layout, layer);
        // The pane legends, as the window draws them.
        RECT a = area;
        CDC* legendLayer = layers.GetLayer(1, rc);
        engine.DrawKlineCross(&contexts, &a, 0, legendLayer, false, &legends, legendLayer, false);
        layers.Present(0, 0, 1600, 880);
    }
    layers.Release();
    engine.Release();
    f.wnd->DestroyWindow();
}
BENCHMARK(BM_BareRepaint)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
