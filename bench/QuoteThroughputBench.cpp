// Quote updates per second through the whole market-data path (the local service pushing on
// loopback, frame read, parse, store, delivery, callback), next to the bare parse rate of the same
// frames and to the local service's sending alone; once for the gold exchange's instruments and
// once for 500 instruments, so that the cost per subscription shows.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CDataCenter.h"
#include "SimMarketServer.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"
#include "base.pb.h"
#include "common/SimFrame.h"
#include "msgid.pb.h"

namespace {
constexpr int kRounds = 100;  // updates of every instrument per burst
constexpr int kManyInstruments = 500;

using Clock = std::chrono::steady_clock;

struct Burst {
    std::vector<std::string> bodies;  // the envelopes of one burst
    std::string framed;               // the same, framed, as one write
};

struct Env {
    std::shared_ptr<SimMarketModel> model;
    std::unique_ptr<SimMarketServer> server;
    CDataCenter* dc = nullptr;
    std::atomic<long> delivered{0};
    Burst exchange;  // the gold exchange's instruments
    Burst many;      // kManyInstruments instruments
    // The local service's sending alone: a second server whose only peer reads and drops.
    std::unique_ptr<SimMarketServer> lone;
    int loneFd = -1;
    std::atomic<long long> loneBytes{0};
    std::thread loneReader;
};

Env* g_env = nullptr;

void Subscribe(Env& e, const std::string& id) {
    tzproto::Request req;
    req.set_service(tzproto::ServiceDyna);
    req.set_sub(tzproto::SubOn);
    req.add_objs(id);
    e.dc->ReqQuote(req, [&e](int, const MarketAnswerPtr&) { ++e.delivered; });
}

double BareRate(const std::vector<std::string>& bodies) {
    auto start = Clock::now();
    long n = 0;
    while (Clock::now() - start < std::chrono::milliseconds(100)) {
        for (auto& body : bodies) {
            tzproto::BaseMsg msg;
            bool ok = msg.ParseFromArray(body.data(), int(body.size()));
            tzproto::Response rsp;
            ok = ok && rsp.ParseFromString(msg.body().msgdata());
            benchmark::DoNotOptimize(ok);
        }
        n += long(bodies.size());
    }
    return double(n) / std::chrono::duration<double>(Clock::now() - start).count();
}

// Real updates, made once and replayed, so that the figures measure the path and not the making
// of the quotes. data: the instrument whose figures a subscription's updates carry.
void MakeBurst(Env& e, Burst& b, const std::vector<SimMarketServer::Subscription>& subs,
               const std::string& data) {
    int64_t now = ::time(nullptr);
    for (int r = 0; r < kRounds; ++r) {
        e.model->Step(now);
        for (auto& sub : subs) {
            const std::string& obj = sub.request.objs(0);
            tzproto::Response rsp;
            rsp.set_result(tzproto::ErrServiceOK);
            rsp.set_service(tzproto::ServiceDyna);
            auto* d = rsp.add_data();
            d->set_obj(obj);
            e.model->FillDyna(data.empty() ? obj : data, d->mutable_dynas(), now);
            tzproto::BaseMsg msg;
            msg.mutable_head()->set_reqid(sub.reqId);
            msg.mutable_head()->set_msgid(tzproto::Msg_Response);
            msg.mutable_body()->set_msgdata(rsp.SerializeAsString());
            b.bodies.push_back(msg.SerializeAsString());
            b.framed += SimFrame::Encode(b.bodies.back());
        }
    }
}

void StartLone(Env& e) {
    e.lone = std::make_unique<SimMarketServer>(e.model);
    e.lone->Start(0);
    e.loneFd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(e.lone->Port()));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(e.loneFd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return;
    e.loneReader = std::thread([&e] {
        std::vector<char> buf(1 << 20);
        for (;;) {
            ssize_t r = ::recv(e.loneFd, buf.data(), buf.size(), 0);
            if (r <= 0) return;
            e.loneBytes += r;
        }
    });
    while (e.lone->ConnectionCount() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

Env& Setup() {
    if (g_env) return *g_env;
    g_env = new Env;
    Env& e = *g_env;
    SimMarketModel::Options opt;
    opt.historyDays = 1;
    e.model = std::make_shared<SimMarketModel>(opt);
    e.server = std::make_unique<SimMarketServer>(e.model);
    e.server->Start(0);
    TzGlobal::GetInstance()->Set(GlobalKeyIpAddrTcp(),
                                 "127.0.0.1:" + std::to_string(e.server->Port()), false);
    e.dc = CDataCenter::getInstance();
    auto ids = e.model->InstrumentIds("SGE");
    for (auto& id : ids) Subscribe(e, id);
    while (e.server->Subscriptions().size() < ids.size() || e.delivered < long(ids.size()))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    MakeBurst(e, e.exchange, e.server->Subscriptions(), std::string());
    // Instruments of their own, each its own subscription, carrying one instrument's figures.
    size_t before = e.server->Subscriptions().size();
    for (int i = 0; i < kManyInstruments; ++i) Subscribe(e, "X" + std::to_string(i) + ".SGE");
    while (e.server->Subscriptions().size() < before + kManyInstruments ||
           e.delivered < long(before + kManyInstruments))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    auto subs = e.server->Subscriptions();
    subs.erase(subs.begin(), subs.begin() + long(before));
    MakeBurst(e, e.many, subs, ids.front());
    StartLone(e);
    return e;
}

void RunPath(benchmark::State& state, const Burst& b) {
    Env& e = *g_env;
    long n = long(b.bodies.size());
    // The bare parse of the same frames right before, under the same load of the machine.
    double bareRate = BareRate(b.bodies);
    auto start = Clock::now();
    for (auto _ : state) {
        long target = e.delivered.load() + n;
        e.server->SendRaw(b.framed);
        while (e.delivered.load() < target) std::this_thread::yield();
    }
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    double rate = double(state.iterations() * n) / seconds;
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["frame_bytes"] = double(b.framed.size()) / double(n);
    state.counters["bare_parse_per_s"] = bareRate;
    state.counters["bare_to_path_ratio"] = bareRate / rate;
}

void BM_QuotePath(benchmark::State& state) {
    RunPath(state, Setup().exchange);
}
BENCHMARK(BM_QuotePath)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QuotePath500(benchmark::State& state) {
    RunPath(state, Setup().many);
}
BENCHMARK(BM_QuotePath500)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareParse(benchmark::State& state) {
    Env& e = Setup();
    for (auto _ : state) {
        for (auto& body : e.exchange.bodies) {
            tzproto::BaseMsg msg;
            bool ok = msg.ParseFromArray(body.data(), int(body.size()));
            tzproto::Response rsp;
            ok = ok && rsp.ParseFromString(msg.body().msgdata());
            benchmark::DoNotOptimize(ok);
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(e.exchange.bodies.size()));
}
BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond)->UseRealTime();

// The local service writing the same burst to a peer that only reads: the ceiling the server
// puts on the path's figure.
void BM_ServerAlone(benchmark::State& state) {
    Env& e = Setup();
    const Burst& b = e.exchange;
    for (auto _ : state) {
        long long target = e.loneBytes.load() + (long long)b.framed.size();
        e.lone->SendRaw(b.framed);
        while (e.loneBytes.load() < target) std::this_thread::yield();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(b.bodies.size()));
}
BENCHMARK(BM_ServerAlone)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_env) {
        CDataCenter::DestroyDataCenter();
        g_env->server->Stop();
        if (g_env->loneFd >= 0) ::shutdown(g_env->loneFd, SHUT_RDWR);
        if (g_env->loneReader.joinable()) g_env->loneReader.join();
        if (g_env->loneFd >= 0) ::close(g_env->loneFd);
        g_env->lone->Stop();
        delete g_env;
    }
    return 0;
}
