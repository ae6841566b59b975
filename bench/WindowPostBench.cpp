// Posted messages per second to a window, posted from another thread and run on the UI thread.
#include <tzwin/Afx.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {

const UINT WM_BENCH = WM_USER + 100;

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

// Runs batches of posts from a worker thread (post(h, i) sends message i) and counts them in.
template <typename PostOne>
void RunPostBatches(benchmark::State& state, PostOne post) {
    App();
    Counter wnd;
    wnd.CreateMessageWindow(L"bench");
    HWND h = wnd.m_hWnd;
    const long long batch = state.range(0);
    for (auto _ : state) {
        long long target = wnd.received + batch;
        std::thread poster([h, batch, post] {
            for (long long i = 0; i < batch; ++i) post(h, i);
        });
        while (wnd.received < target)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            5);
        poster.join();
    }
    state.SetItemsProcessed(state.iterations() * batch);
    wnd.DestroyWindow();
}

void BM_PostFromWorkerThread(benchmark::State& state) {
    RunPostBatches(state, [](HWND h, long long i) { PostMessage(h, WM_BENCH, (WPARAM)i, 0); });
}
BENCHMARK(BM_PostFromWorkerThread)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Same, with an owned payload per message that the handler does not take (freed by the queue).
void BM_PostOwnedPayload(benchmark::State& state) {
    RunPostBatches(state, [](HWND h, long long) {
        PostMessageOwned(h, WM_BENCH, 0, std::make_unique<CString>(L"x"));
    });
}
BENCHMARK(BM_PostOwnedPayload)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
