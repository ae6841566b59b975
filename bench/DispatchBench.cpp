// Notifications through CMsgDipatch: 4 worker threads raise ids as fast as they can to 20
// attached targets whose handlers run on the UI thread, next to bare posts of messages to one
// window from 4 threads; and the UI thread's load when the rate of delayed (quote) ids grows
// tenfold.
#include <tzwin/Afx.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

#include <tzbase/Threads.h>

#include "CMsgDipatch.h"
#include "CTzCmdTarget.h"

namespace {

constexpr int kWorkers = 4;
constexpr int kTargets = 20;
constexpr int kIds = 8;     // ids 0 to 7 are listed by every target
constexpr int kMarker = 8;  // listed by the first target only: everything before it is in
const UINT WM_BENCH = WM_USER + 100;

QApplication* App() {
    static QApplication* app = [] {
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "bench";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return app;
}

double ThreadCpuSeconds() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

void Pump() {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

long long g_deliveries = 0;  // UI thread only
long long g_markers = 0;

class Target : public CTzCmdTarget {
    TZ_DECLARE_MSGMAP()
public:
    ~Target() override { TzDetach(); }

protected:
    bool On(int) {
        ++g_deliveries;
        return true;
    }
    bool OnMarker(int) {
        ++g_markers;
        return true;
    }
};
TZ_BEGIN_MSGMAP(Target, CTzCmdTarget)
TZ_ON_NOTIFY(0, 0, &Target::On)
TZ_ON_NOTIFY(1, 0, &Target::On)
TZ_ON_NOTIFY(2, 0, &Target::On)
TZ_ON_NOTIFY(3, 0, &Target::On)
TZ_ON_NOTIFY(4, 0, &Target::On)
TZ_ON_NOTIFY(5, 0, &Target::On)
TZ_ON_NOTIFY(6, 0, &Target::On)
TZ_ON_NOTIFY(7, 0, &Target::On)
TZ_END_MSGMAP()

class MarkerTarget : public Target {
    TZ_DECLARE_MSGMAP()
public:
    ~MarkerTarget() override { TzDetach(); }
};
TZ_BEGIN_MSGMAP(MarkerTarget, Target)
TZ_ON_NOTIFY(kMarker, 0, &MarkerTarget::OnMarker)
TZ_END_MSGMAP()

// The dispatcher with its 20 targets, for one benchmark.
struct Setup {
    explicit Setup(bool manualTimer) {
        App();
        tzbase::SetTimersManual(manualTimer);
        CMsgDipatch::GetInstance()->Init();
        targets.push_back(std::make_unique<MarkerTarget>());
        for (int i = 1; i < kTargets; ++i) targets.push_back(std::make_unique<Target>());
    }
    ~Setup() {
        targets.clear();
        CMsgDipatch::GetInstance()->UnInit();
        tzbase::SetTimersManual(false);
    }
    // Runs the UI thread until every id raised so far has been delivered.
    void Drain() {
        long long want = g_markers + 1;
        CMsgDipatch::GetInstance()->Dispatch(kMarker);
        while (g_markers < want) Pump();
    }
    std::vector<std::unique_ptr<Target>> targets;
};

// 4 workers each raise `perWorker` ids (0 to 7 in turn) as fast as they can.
void BM_DispatchFromWorkers(benchmark::State& state) {
    Setup setup(false);
    const long long perWorker = state.range(0);
    long long deliveries = 0, raised = 0;
    double uiCpu = 0, wall = 0;
    for (auto _ : state) {
        long long before = g_deliveries;
        double cpu0 = ThreadCpuSeconds();
        auto t0 = std::chrono::steady_clock::now();
        std::atomic<int> done{0};
        std::vector<std::thread> workers;
        for (int w = 0; w < kWorkers; ++w)
            workers.emplace_back([&, w] {
                for (long long i = 0; i < perWorker; ++i)
                    CMsgDipatch::GetInstance()->Dispatch((int)((i + w) % kIds));
                ++done;
            });
        while (done.load() < kWorkers) Pump();
        for (auto& t : workers) t.join();
        setup.Drain();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        uiCpu += ThreadCpuSeconds() - cpu0;
        deliveries += g_deliveries - before;
        raised += perWorker * kWorkers;
    }
    state.counters["deliveries_per_s"] = benchmark::Counter((double)deliveries / wall);
    state.counters["raised_per_s"] = benchmark::Counter((double)raised / wall);
    state.counters["ui_share"] = benchmark::Counter(uiCpu / wall);
    state.counters["ui_us_per_delivery"] =
        benchmark::Counter(deliveries ? uiCpu * 1e6 / (double)deliveries : 0);
}
BENCHMARK(BM_DispatchFromWorkers)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

class Counter : public CWnd {
public:
    long long received = 0;

protected:
    LRESULT OnBench(WPARAM, LPARAM) {
        ++received;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Counter, CWnd)
ON_MESSAGE(WM_BENCH, &Counter::OnBench)
END_MESSAGE_MAP()

// The same shape with bare posts: 4 workers post `perWorker` messages each to one window.
void BM_BarePostFromWorkers(benchmark::State& state) {
    App();
    Counter wnd;
    wnd.CreateMessageWindow(L"bench");
    HWND h = wnd.m_hWnd;
    const long long perWorker = state.range(0);
    long long messages = 0;
    double uiCpu = 0, wall = 0;
    for (auto _ : state) {
        long long target = wnd.received + perWorker * kWorkers;
        double cpu0 = ThreadCpuSeconds();
        auto t0 = std::chrono::steady_clock::now();
        std::vector<std::thread> workers;
        for (int w = 0; w < kWorkers; ++w)
            workers.emplace_back([h, perWorker] {
                for (long long i = 0; i < perWorker; ++i) PostMessage(h, WM_BENCH, (WPARAM)i, 0);
            });
        while (wnd.received < target) Pump();
        for (auto& t : workers) t.join();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        uiCpu += ThreadCpuSeconds() - cpu0;
        messages += perWorker * kWorkers;
    }
    state.counters["messages_per_s"] = benchmark::Counter((double)messages / wall);
    state.counters["ui_share"] = benchmark::Counter(uiCpu / wall);
    state.counters["ui_us_per_message"] = benchmark::Counter(uiCpu * 1e6 / (double)messages);
    wnd.DestroyWindow();
}
BENCHMARK(BM_BarePostFromWorkers)->Arg(25000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Quote answers on the delayed path: per simulated second the workers raise `rate` delayed ids
// and the one-second timer fires once. The UI thread's work per second should not follow the rate.
void BM_DelayedQuoteAnswers(benchmark::State& state) {
    Setup setup(true);
    const long long rate = state.range(0);
    long long seconds = 0, deliveries = 0;
    double uiCpu = 0;
    for (auto _ : state) {
        long long before = g_deliveries;
        double cpu0 = ThreadCpuSeconds();
        std::vector<std::thread> workers;
        for (int w = 0; w < kWorkers; ++w)
            workers.emplace_back([rate, w] {
                for (long long i = 0; i < rate / kWorkers; ++i)
                    CMsgDipatch::GetInstance()->DispatchDelayMsg((int)((i * 7 + w) % kIds));
            });
        for (auto& t : workers) t.join();
        tzbase::FireTimer(CMsgDipatch::GetInstance()->GetDelayTimerId());
        setup.Drain();
        uiCpu += ThreadCpuSeconds() - cpu0;
        deliveries += g_deliveries - before;
        ++seconds;
    }
    state.counters["ui_ms_per_second"] = benchmark::Counter(uiCpu * 1e3 / (double)seconds);
    state.counters["deliveries_per_second"] = benchmark::Counter((double)deliveries / seconds);
}
BENCHMARK(BM_DelayedQuoteAnswers)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
