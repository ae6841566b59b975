// An order from the trading panel, from the confirmation to the position shown in the lists,
// against the local trade server on loopback (board checks, CTradeApi, answer handed to the UI
// thread, the lists' three queries and their answers), next to the bare order round trip through
// CTradeApi of the same run. Both report their p50 and p99 latency.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "COrderBoardLogic.h"
#include "CStopOrders.h"
#include "CTradeListsModel.h"
#include "BenchTradeSession.h"
#include "trade/CReplyWait.h"
#include "trade/CTradeApiSource.h"

namespace {
// The account used for the session that both benchmarks of this program share.
constexpr const char* kAccount = "8800009998";
constexpr const char* kPassword = "bench-pw";

// The UI thread of the benchmark: the benchmark's own thread runs what was posted.
class UiQueue {
public:
    // Each poster keeps a plain pointer to this queue, so the queue must outlive whatever holds
    // one. Posting works from any thread and only stores the function; it runs later, in RunUntil.
    TradeUiPoster Poster() {
        return [this](std::function<void()> fn) {
            std::lock_guard<std::mutex> lock(m_mu);
            m_queue.push_back(std::move(fn));
        };
    }
    // Runs posted functions on the calling thread in the order they came. done() is checked before
    // each step on that same thread, so it may read what those functions change without a lock.
    // Functions still queued when it turns true stay for the next call.
    void RunUntil(const std::function<bool()>& done) {
        while (!done()) {
            std::function<void()> fn;
            {
                // The lock covers only the removal. fn runs after it is released, because a posted
                // function may post again, and locking the same std::mutex twice on one thread
                // would hang.
                std::lock_guard<std::mutex> lock(m_mu);
                if (!m_queue.empty()) {
                    fn = std::move(m_queue.front());
                    m_queue.pop_front();
                }
            }
            // An empty queue yields instead of sleeping, so no sleep interval is added to the
            // measured latency.
            if (fn)
                fn();
            else
                std::this_thread::yield();
        }
    }

private:
    // Guards m_queue, which posting threads fill and RunUntil drains.
    std::mutex m_mu;
    std::deque<std::function<void()>> m_queue;
};

// Sends nothing: every request answers kNoRequest.
struct NoConfig : IConfigSource {
    void SetQuoteUser(const std::string&, const std::string&) override {}
    // No request is ever registered here, so there is no callback to delete.
    bool DelCallback(uint64_t) override { return false; }
    // As in the other requests below, the callback is dropped without being called; kNoRequest is
    // the only answer a caller gets.
    uint64_t TradeReqBaseConfigSet(bool, bool, bool, bool, bool, bool, MsgCallback) override {
        return kNoRequest;
    }
    uint64_t TradeReqBaseConfigGet(MsgCallback) override { return kNoRequest; }
    uint64_t TradeReqGoldPriceWarningSet(const std::vector<WarningRecord>&, MsgCallback) override {
        return kNoRequest;
    }
    uint64_t TradeReqGoldPriceWarningGet(MsgCallback) override { return kNoRequest; }
    uint64_t TradeReqGoldPriceWarningDelete(const std::string&, const std::string&,
                                            MsgCallback) override {
        return kNoRequest;
    }
    uint64_t TradeReqGoldPriceWarningDeleteAll(const std::vector<WarningDelete>&,
                                               MsgCallback) override {
        return kNoRequest;
    }
    uint64_t TradeReqWarningResultGet(MsgCallback) override { return kNoRequest; }
    uint64_t TradeReqWarningResultClearAll(MsgCallback) override { return kNoRequest; }
    uint64_t TradeReqBracketsOrderSet(const std::string&, const std::string&,
                                      const std::vector<BracketRecord>&, MsgCallback) override {
        return kNoRequest;
    }
    uint64_t TradeReqBracketsOrderGet(const std::string&, const std::string&,
                                      MsgCallback) override {
        return kNoRequest;
    }
    uint64_t TradeReqBracketsGet(MsgCallback) override { return kNoRequest; }
    uint64_t TradeReqBracketsSet(const std::vector<CfgApiBrackets>&, MsgCallback) override {
        return kNoRequest;
    }
    uint64_t TradeReqActiveContractCodeGet(MsgCallback) override { return kNoRequest; }
    uint64_t CfgOptionalShareSet(const std::vector<tzproto::CommonOptionalShare>&,
                                 MsgCallback) override {
        return kNoRequest;
    }
    uint64_t CfgOptionalShareGet(MsgCallback) override { return kNoRequest; }
    uint64_t CfgOptionalShareDelete(const std::vector<tzproto::CommonOptionalShare>&,
                                    MsgCallback) override {
        return kNoRequest;
    }
};

// A fixed market with one contract. The key is the contract code followed by ".SGE"; with any
// other key Find returns false and leaves out untouched.
struct Quotes : ITradeQuotes {
    bool Find(const std::string& key, TradeQuote& out) override {
        if (key != "Au(T+D).SGE") return false;
        out.nameUtf8 = "黄金延期";
        out.bid1 = 559, out.ask1 = 561, out.last = 560;
        out.marginRatio = 0.07, out.feeRatio = 0.0008;
        return true;
    }
    // Has to name the same key that Find accepts, or the listed contract would have no quote.
    std::vector<std::string> ActiveContracts() override { return {"Au(T+D).SGE"}; }
};

// Answers each prompt at once with a fixed code, so an order never waits for a person and the time
// of a dialog stays out of the measurement.
struct Confirming : ITradePrompt {
    int Ask(const std::wstring&, const std::wstring&, int) override { return 1; }
    int ConfirmOrder(const std::wstring&, const std::vector<std::wstring>&) override { return 1; }
    int FundsShortage() override { return 2; }
};

// The session plus what the panel needs. The three models are built from the members above them,
// and members are destroyed in reverse order, so keep the models last. They are pointers because
// Setup can build them only after the session has started.
struct Env : BenchTradeSession {
    CTradeApiSource trade;
    NoConfig cfg;
    Quotes quotes;
    Confirming prompt;
    UiQueue ui;
    std::unique_ptr<CStopOrders> stops;
    std::unique_ptr<CTradeListsModel> lists;
    std::unique_ptr<COrderBoardLogic> board;
    int accepted = 0;
};

// Shared by both benchmarks and never deleted, so positions from one run are still there in the
// next.
Env* g_env = nullptr;

// Builds the environment on the first call and returns the same one afterwards. The benchmarks
// call it before their timed loops, which keeps the start-up out of the results.
Env& Setup() {
    if (g_env) return *g_env;
    g_env = new Env;
    Env& e = *g_env;
    e.Start(kAccount, kPassword);
    e.stops = std::make_unique<CStopOrders>(e.cfg, e.ui.Poster());
    e.lists = std::make_unique<CTradeListsModel>(e.trade, e.cfg, e.quotes, e.prompt, *e.stops,
                                                 e.ui.Poster(), CTradeListsModel::Hooks{});
    COrderBoardLogic::Hooks hooks;
    // An accepted order starts the lists' queries, whose answers bring the position the panel
    // benchmark waits for. The captured Env lives on the heap, so the reference stays valid after
    // Setup returns.
    hooks.orderAccepted = [&e] {
        ++e.accepted;
        e.lists->RefreshLists();
    };
    e.board = std::make_unique<COrderBoardLogic>(e.trade, e.quotes, e.prompt, e.ui.Poster(), hooks);
    e.board->SetContract("Au(T+D)");
    e.board->SetPriceText(L"对手价");
    e.board->SetLotsText(L"1");
    // Far above the cost of one lot at about 560, however many orders a run sends.
    e.board->SetFunds(1e12);
    // Keeps the confirmation step in the measured path; Confirming answers it immediately.
    e.board->SetConfirm(true);
    return e;
}

// Lots in the first long row of the contract, or 0 when there is no such row, as before the first
// order.
int LongLots() {
    for (const PositionRecord& p : PositionTable::Rows())
        if (p.ProdCode == "Au(T+D)" && p.IsLong()) return p.Amt;
    return 0;
}

void BM_OrderFromPanelToPositionShown(benchmark::State& state) {
    Env& e = Setup();
    std::vector<double> us;
    for (auto _ : state) {
        // Positions pile up over the iterations, so the target is relative: with 3 lots before the
        // press, the wait ends once the row shows 4.
        const int before = LongLots();
        auto t0 = std::chrono::steady_clock::now();
        e.board->Press(COrderBoardLogic::kOpenLong);
        // The order's answer and the list updates arrive as posted functions, so they run inside
        // this wait.
        e.ui.RunUntil([&] { return LongLots() > before; });
        us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                .count());
        // Drops the server's stored requests every 500 orders so they do not pile up. It comes
        // after the sample is taken, so the recorded latency does not include it.
        if (us.size() % 500 == 0) e.server->ClearReceived();
    }
    e.server->ClearReceived();
    RecordPercentiles(state, us);
}

// Uses the same session as the panel benchmark but bypasses the board and the lists, so the
// difference between the two is the cost of the panel.
void BM_BareOrderThroughTradeApi(benchmark::State& state) {
    Env& e = Setup();
    std::vector<double> us;
    e.TimeOrders(state, 500, us);
    RecordPercentiles(state, us);
}
}  // namespace

// Wall time is needed because the work is spread over other threads and waiting, which the CPU
// time of the benchmark thread would not show.
BENCHMARK(BM_OrderFromPanelToPositionShown)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_BareOrderThroughTradeApi)->UseRealTime()->MinTime(2.0);
BENCHMARK_MAIN();
