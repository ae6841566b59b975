// Round trips of an order request through CTradeApi against the local trade server on loopback
// (serial, envelope, encryption, send worker, one connection per request on the client's I/O
// worker, reply worker, decryption, callback; the connection's close is handed to the I/O worker
// and not waited for), next to a bare TCP connect, write, read and close of the same frame bytes.
// Both report their p50 and p99 latency.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "SimMarketModel.h"
#include "common/SimFrame.h"
#include "BenchTradeSession.h"
#include "trade/CReplyWait.h"

namespace {
constexpr const char* kAccount = "8800009999";
constexpr const char* kPassword = "bench-pw";

struct Env : BenchTradeSession {
    std::string frame;  // one order request as the client framed it
};

Env* g_env = nullptr;

Env& Setup() {
    if (g_env) return *g_env;
    g_env = new Env;
    Env& e = *g_env;
    e.Start(kAccount, kPassword);
    CReplyWait order;
    e.api->Order("Au(T+D)", "b", "0", 561.0, 1, order.Callback());
    order.Wait();
    e.frame = SimFrame::Encode(e.server->Received().back().body);
    e.server->ClearReceived();
    return e;
}

void Percentiles(benchmark::State& state, std::vector<double>& us) {
    RecordPercentiles(state, us);
    state.counters["round_trips_per_s"] =
        benchmark::Counter(double(us.size()), benchmark::Counter::kIsRate);
}

void BM_OrderThroughTradeApi(benchmark::State& state) {
    Env& e = Setup();
    std::vector<double> us;
    e.TimeOrders(state, 1000, us);
    Percentiles(state, us);
}

void BM_BareTcpRoundTrip(benchmark::State& state) {
    Env& e = Setup();
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(e.server->Port());
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::vector<double> us;
    std::string body;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        unsigned char head[4];
        bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                  SimFrame::WriteAll(fd, e.frame.data(), e.frame.size()) &&
                  SimFrame::ReadExact(fd, head, 4);
        if (ok) {
            body.resize(SimFrame::DecodePrefix(head));
            ok = body.empty() || SimFrame::ReadExact(fd, &body[0], body.size());
        }
        ::close(fd);
        us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                .count());
        if (!ok) state.SkipWithError("bare round trip failed");
        if (us.size() % 1000 == 0) e.server->ClearReceived();
    }
    e.server->ClearReceived();
    Percentiles(state, us);
}
}  // namespace

BENCHMARK(BM_OrderThroughTradeApi)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_BareTcpRoundTrip)->UseRealTime()->MinTime(2.0);
BENCHMARK_MAIN();
