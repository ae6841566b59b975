// Quote updates per second through the whole market-data path (the local service pushing on
// loopback, frame read, parse, store, delivery, callback), next to the bare parse rate of the same
// frames.
#include <benchmark/benchmark.h>

#include <atomic>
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

struct Env {
    std::shared_ptr<SimMarketModel> model;
    std::unique_ptr<SimMarketServer> server;
    CDataCenter* dc = nullptr;
    std::atomic<long> delivered{0};
    std::vector<std::string> bodies;  // the envelopes of one burst
    std::string burst;                // the same, framed, as one write
};

Env* g_env = nullptr;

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
    for (auto& id : ids) {
        tzproto::Request req;
        req.set_service(tzproto::ServiceDyna);
        req.set_sub(tzproto::SubOn);
        req.add_objs(id);
        e.dc->ReqQuote(req, [&e](int, google::protobuf::Message*) { ++e.delivered; });
    }
    while (e.server->Subscriptions().size() < ids.size() || e.delivered < long(ids.size()))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Real updates of every subscription, made once and replayed, so that the figures measure the
    // path and not the making of the quotes.
    int64_t now = ::time(nullptr);
    for (int r = 0; r < kRounds; ++r) {
        e.model->Step(now);
        for (auto& sub : e.server->Subscriptions()) {
            tzproto::Response rsp;
            rsp.set_result(tzproto::ErrServiceOK);
            rsp.set_service(tzproto::ServiceDyna);
            auto* d = rsp.add_data();
            d->set_obj(sub.request.objs(0));
            e.model->FillDyna(sub.request.objs(0), d->mutable_dynas(), now);
            tzproto::BaseMsg msg;
            msg.mutable_head()->set_reqid(sub.reqId);
            msg.mutable_head()->set_msgid(tzproto::Msg_Response);
            msg.mutable_body()->set_msgdata(rsp.SerializeAsString());
            e.bodies.push_back(msg.SerializeAsString());
            e.burst += SimFrame::Encode(e.bodies.back());
        }
    }
    return e;
}

void BM_QuotePath(benchmark::State& state) {
    Env& e = Setup();
    long n = long(e.bodies.size());
    for (auto _ : state) {
        long target = e.delivered.load() + n;
        e.server->SendRaw(e.burst);
        while (e.delivered.load() < target) std::this_thread::yield();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["frame_bytes"] = double(e.burst.size()) / double(n);
}
BENCHMARK(BM_QuotePath)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareParse(benchmark::State& state) {
    Env& e = Setup();
    for (auto _ : state) {
        for (auto& body : e.bodies) {
            tzproto::BaseMsg msg;
            bool ok = msg.ParseFromArray(body.data(), int(body.size()));
            tzproto::Response rsp;
            ok = ok && rsp.ParseFromString(msg.body().msgdata());
            benchmark::DoNotOptimize(ok);
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(e.bodies.size()));
}
BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_env) {
        CDataCenter::DestroyDataCenter();
        g_env->server->Stop();
        delete g_env;
    }
    return 0;
}
