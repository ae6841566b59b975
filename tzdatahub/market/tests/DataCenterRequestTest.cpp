// Request ids, shared subscriptions and their listener counts, answers from the local stores,
// cancel and re-entrant callbacks.
#include <atomic>
#include <climits>
#include <fstream>

#include "CDataFormatter.h"
#include "MarketFixture.h"
#include "TzCfg.h"
#include "proto/CQuoteBlock.h"
#include "msgid.pb.h"
#include "push.pb.h"
#include "user.pb.h"

namespace {
class DataCenterRequests : public MarketFixture {};

tzproto::Request RequestOf(const tzproto::BaseMsg& m) {
    tzproto::Request r;
    r.ParsePartialFromString(m.body().msgdata());
    return r;
}

TEST_F(DataCenterRequests, OneCounterNumbersEveryKind) {
    m_indicators = std::make_unique<SimIndicatorServer>();
    ASSERT_TRUE(m_indicators->Start(0));
    WriteConfig(m_indicators->Port());
    CDataCenter* dc = Center();
    Recorder rec;
    int quote = dc->ReqQuote(Req(tzproto::ServiceKline, {"Au(T+D).SGE"}), rec.Callback());
    tzproto::IndiReq ir;
    ir.mutable_srcdata();
    int indicator = -1;
    ASSERT_TRUE(
        WaitUntil([&] { return (indicator = dc->ReqIndicator(ir, rec.Callback())) != -1; }));
    tzproto::UserLoginReq lr;
    lr.set_userid("u");
    int login = dc->ReqUserLogin(lr, rec.Callback());
    tzproto::PushSubReq pr;
    pr.set_type(tzproto::PushSubReqOn);
    int push = dc->ReqPushData(pr, rec.Callback());
    EXPECT_EQ(quote, 2);  // the client information took 1
    EXPECT_GT(indicator, quote);
    EXPECT_EQ(login, indicator + 1);
    EXPECT_EQ(push, login + 1);
    ASSERT_TRUE(m_market->WaitReceived([](auto& f) { return f.size() >= 4; }, kPatience));
    auto msgs = m_market->ReceivedMessages();
    EXPECT_EQ(msgs[1].head().reqid(), uint64_t(quote));
    EXPECT_EQ(msgs[2].head().reqid(), uint64_t(login));
    EXPECT_EQ(msgs[3].head().reqid(), uint64_t(push));
}

TEST_F(DataCenterRequests, IdsWrapToOneAfterTheLargest) {
    m_tuning.lastId = INT32_MAX - 2;  // the client information takes INT32_MAX - 1
    CDataCenter* dc = Center();
    Recorder a, b, c;
    EXPECT_EQ(dc->ReqQuote(Req(tzproto::ServiceTick, {"Au(T+D).SGE"}), a.Callback()), INT32_MAX);
    EXPECT_EQ(dc->ReqQuote(Req(tzproto::ServiceTick, {"Ag(T+D).SGE"}), b.Callback()), 1);
    ASSERT_TRUE(a.WaitFor(1) && b.WaitFor(1));
    EXPECT_EQ(a.Calls()[0].reqId, INT32_MAX);
    EXPECT_EQ(b.Calls()[0].reqId, 1);
}

TEST_F(DataCenterRequests, SharedFeedAnswersLateJoinerFromStoreOnItsThread) {
    CDataCenter* dc = Center();
    Recorder a, b;
    int idA = dc->ReqQuote(Req(tzproto::ServiceDyna, {"Au(T+D).SGE"}), a.Callback());
    ASSERT_TRUE(a.WaitFor(1));
    int idB = 0;
    std::thread::id threadB;
    std::thread t([&] {
        threadB = std::this_thread::get_id();
        idB = dc->ReqQuote(Req(tzproto::ServiceDyna, {"Au(T+D).SGE"}), b.Callback());
        EXPECT_EQ(b.Count(), 1u);  // answered before ReqQuote returned
    });
    t.join();
    auto callB = b.Calls().at(0);
    EXPECT_EQ(callB.thread, threadB);
    EXPECT_EQ(callB.reqId, idB);
    EXPECT_EQ(callB.msgId, tzproto::Msg_Response);
    ASSERT_EQ(callB.rsp.data_size(), 1);
    EXPECT_EQ(callB.rsp.data(0).dynas().lastprice(0),
              a.Calls()[0].rsp.data(0).dynas().lastprice(0));
    EXPECT_EQ(Requests(tzproto::SubOn).size(), 1u);
    m_market->PushNow();
    ASSERT_TRUE(a.WaitFor(2) && b.WaitFor(2));
    EXPECT_EQ(a.Calls()[1].reqId, idA);
    EXPECT_EQ(b.Calls()[1].reqId, idB);
    // The update was read once: both listeners hold the same answer.
    EXPECT_EQ(a.Calls()[1].answer, b.Calls()[1].answer);
    EXPECT_NE(a.Calls()[1].thread, threadB);
}

TEST_F(DataCenterRequests, LastListenerEndsTheFeed) {
    for (bool useClose : {false, true}) {
        SCOPED_TRACE(useClose ? "CloseReq" : "ReqCancel");
        CDataCenter* dc = Center();
        auto cancel = [&](int id) {
            if (useClose) {
                EXPECT_TRUE(dc->CloseReq(id));
            } else {
                dc->ReqCancel(id, tzproto::ServiceDyna);
            }
        };
        Recorder a, b;
        int idA = dc->ReqQuote(Req(tzproto::ServiceMmp, {"Ag(T+D).SGE"}), a.Callback());
        ASSERT_TRUE(a.WaitFor(1));
        int idB = dc->ReqQuote(Req(tzproto::ServiceMmp, {"Ag(T+D).SGE"}), b.Callback());
        cancel(idA);
        ASSERT_TRUE(Settle());
        EXPECT_TRUE(Requests(tzproto::SubOff).empty());
        size_t before = b.Count();
        m_market->PushNow();
        ASSERT_TRUE(b.WaitFor(before + 1));
        cancel(idB);
        ASSERT_TRUE(WaitUntil([&] { return Requests(tzproto::SubOff).size() == 1; }));
        auto off = Requests(tzproto::SubOff)[0];
        EXPECT_EQ(off.head().reqid(), uint64_t(idA));  // the feed's own id
        EXPECT_EQ(RequestOf(off).service(), tzproto::ServiceMmp);
        EXPECT_EQ(RequestOf(off).objs_size(), 0);
        dc->ReqCancel(-1, tzproto::ServiceMmp);
        cancel(idB);
        ASSERT_TRUE(Settle());
        EXPECT_EQ(Requests(tzproto::SubOff).size(), 1u);
        EXPECT_EQ(a.Count(), 1u);
        CDataCenter::DestroyDataCenter();
        m_market->ClearReceived();
    }
}

TEST_F(DataCenterRequests, SeriesAndInformationAreNeverShared) {
    CDataCenter* dc = Center();
    Recorder mins[2], infos[2];
    int infoIds[2];
    for (int i = 0; i < 2; ++i) {
        dc->ReqQuote(Req(tzproto::ServiceMin, {"Au(T+D).SGE"}), mins[i].Callback());
        ASSERT_TRUE(mins[i].WaitFor(1));
        infoIds[i] = dc->ReqQuote(Req(tzproto::ServiceInformation, {"SGE"}), infos[i].Callback());
        ASSERT_TRUE(infos[i].WaitFor(1));
    }
    EXPECT_EQ(mins[0].Count(), 1u);  // no answer replayed to the second
    EXPECT_EQ(infos[0].Count(), 1u);
    EXPECT_EQ(Requests(tzproto::SubOn).size(), 4u);
    // A cleared-data notice for one subscription reaches its own listener only.
    tzproto::Response rsp;
    rsp.set_result(tzproto::ErrServiceOK);
    rsp.set_service(tzproto::ServiceInformation);
    auto* d = rsp.add_data();
    d->set_obj("SGE");
    d->mutable_infos()->set_exchangeid("SGE");
    d->mutable_infos()->set_iftype(tzproto::IFClear);
    m_market->SendResponse(uint64_t(infoIds[1]), rsp);
    ASSERT_TRUE(infos[1].WaitFor(2));
    EXPECT_EQ(infos[1].Calls()[1].rsp.data(0).infos().iftype(), tzproto::IFClear);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(infos[0].Count(), 1u);
}

TEST_F(DataCenterRequests, StaticStoreKeepsOnlyGoodAnswers) {
    CDataCenter* dc = Center();
    Recorder a, b, c, d;
    m_market->AnswerWithResult(tzproto::ServiceStaticCode, "SGE", tzproto::ErrServiceSubscribe);
    int idA = dc->ReqQuote(Req(tzproto::ServiceStaticCode, {"SGE"}), a.Callback());
    ASSERT_TRUE(a.WaitFor(1));
    EXPECT_EQ(a.Calls()[0].rsp.result(), tzproto::ErrServiceSubscribe);
    dc->ReqCancel(idA, tzproto::ServiceStaticCode);
    m_market->AnswerWithResult(tzproto::ServiceStaticCode, "SGE", 0);
    dc->ReqQuote(Req(tzproto::ServiceStaticCode, {"SGE"}), b.Callback());
    ASSERT_TRUE(b.WaitFor(1));
    // The failed answer was not stored: the first answer is the server's, on the delivery thread.
    EXPECT_NE(b.Calls()[0].thread, std::this_thread::get_id());
    size_t requests = Requests(tzproto::SubOn).size();
    EXPECT_EQ(requests, 2u);
    int idC = dc->ReqQuote(Req(tzproto::ServiceStaticCode, {"SGE"}), c.Callback());
    ASSERT_GE(c.Count(), 1u);  // from the store, before ReqQuote returned
    EXPECT_EQ(c.Calls()[0].thread, std::this_thread::get_id());
    EXPECT_EQ(c.Calls()[0].reqId, idC);
    EXPECT_EQ(c.Calls()[0].rsp.data(0).staticcodes().exchangeid(), "SGE");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Requests(tzproto::SubOn).size(), requests);  // attached, nothing sent
    Recorder shfe;
    dc->ReqQuote(Req(tzproto::ServiceStaticCode, {"SHFE"}), shfe.Callback());
    ASSERT_TRUE(shfe.WaitFor(1));
    int idD = dc->ReqQuote(Req(tzproto::ServiceStaticCode, {"SGE", "SHFE"}), d.Callback());
    ASSERT_GE(d.Count(), 1u);
    EXPECT_EQ(d.Calls()[0].thread, std::this_thread::get_id());
    EXPECT_EQ(d.Calls()[0].rsp.data_size(), 2);
    ASSERT_TRUE(d.WaitFor(2));  // and the server's own answer to the new request
    EXPECT_EQ(d.Calls()[1].rsp.data_size(), 2);
    dc->ReqCancel(idD, tzproto::ServiceStaticCode);
    ASSERT_TRUE(WaitUntil([&] { return Requests(tzproto::SubOff).size() == 2; }));
    EXPECT_EQ(RequestOf(Requests(tzproto::SubOff)[1]).objs_size(), 0);
}

// The data centre takes the black list of blackstatic.json when it is made.
void WriteBlackList(const std::string& dir, const std::string& codes) {
    std::ofstream(dir + "/cfg/blackstatic.json") << "{\"BlackStaticCodes\": [" << codes << "]}";
    TzCfg().LoadOtherFile();
}

// The server's price decimals of every contract reach the formatter (this test's skin has no
// format.json): silver in yuan per kilogram has none, gold in yuan per gram two.
TEST_F(DataCenterRequests, StaticAnswersGiveTheFormatterTheServersDecimals) {
    CDataCenter* dc = Center();
    Recorder a;
    dc->ReqQuote(Req(tzproto::ServiceStaticCode, {"SGE"}), a.Callback());
    ASSERT_TRUE(a.WaitFor(1));
    CDataFormatter* f = CDataFormatter::GetInstance();
    f->SelectFmtObj("Ag(T+D).SGE");
    EXPECT_EQ(f->Format("fmt_price", 7350.0), "7350");
    f->SelectFmtObj("Au(T+D).SGE");
    EXPECT_EQ(f->Format("fmt_price", 560.0), "560.00");
}

TEST_F(DataCenterRequests, BlackListedInstrumentsAreLeftOut) {
    WriteBlackList(m_dir, "\"Au(T+D)\", \"Ag(T+D).SGE\"");
    CDataCenter* dc = Center();
    WriteBlackList(m_dir, "");
    Recorder a, b;
    dc->ReqQuote(Req(tzproto::ServiceStaticCode, {"SGE"}), a.Callback());
    ASSERT_TRUE(a.WaitFor(1));
    dc->ReqQuote(Req(tzproto::ServiceStaticCode, {"SGE"}), b.Callback());
    for (auto* r : {&a, &b}) {
        ASSERT_GE(r->Count(), 1u);
        auto calls = r->Calls();
        ASSERT_EQ(calls[0].rsp.data_size(), 1);
        const auto& sc = calls[0].rsp.data(0).staticcodes();
        EXPECT_GT(sc.instruments_size(), 0);
        for (auto& inst : sc.instruments()) {
            EXPECT_NE(inst.instrumentid(), "Au(T+D)");
            EXPECT_NE(inst.instrumentid(), "Ag(T+D)");
        }
    }
}

TEST_F(DataCenterRequests, StoreKeepsOnlyGoodWellFormedAnswersOfKnownFeeds) {
    CDataCenter* dc = Center();
    Recorder a;
    int id = dc->ReqQuote(Req(tzproto::ServiceDyna, {"Au(T+D).SGE"}), a.Callback());
    ASSERT_TRUE(a.WaitFor(1));
    double good = a.Calls()[0].rsp.data(0).dynas().lastprice(0);
    auto bogus = [&](int64_t reqId, int service, int result, bool unequal) {
        tzproto::Response rsp;
        rsp.set_result(static_cast<tzproto::ServiceError>(result));
        rsp.set_service(static_cast<tzproto::ServiceType>(service));
        auto* d = rsp.add_data();
        d->set_obj("Au(T+D).SGE");
        d->mutable_dynas()->add_time(1);
        d->mutable_dynas()->add_lastprice(1.0);
        if (unequal) d->mutable_dynas()->add_lastprice(2.0);
        m_market->SendResponse(uint64_t(reqId), rsp);
    };
    bogus(id + 1000, tzproto::ServiceDyna, 0, false);  // unknown id
    bogus(id, tzproto::ServiceDyna, 2003, false);      // failed
    bogus(id, tzproto::ServiceMmp, 0, false);          // another service
    // A service number no service has: the answer is incomplete and its Service absent.
    tzproto::Response odd;
    odd.set_result(tzproto::ErrServiceOK);
    odd.set_service(tzproto::ServiceDyna);
    auto* d = odd.add_data();
    d->set_obj("Au(T+D).SGE");
    d->mutable_dynas()->add_time(1);
    d->mutable_dynas()->add_lastprice(3.0);
    std::string bytes = odd.SerializeAsString();
    bytes[3] = 99;  // field 2 (Service) = 99
    tzproto::BaseMsg env;
    env.mutable_head()->set_reqid(uint64_t(id));
    env.mutable_head()->set_msgid(tzproto::Msg_Response);
    env.mutable_body()->set_msgdata(bytes);
    m_market->SendEnvelope(env);
    ASSERT_TRUE(a.WaitFor(4));
    Recorder late;
    dc->ReqQuote(Req(tzproto::ServiceDyna, {"Au(T+D).SGE"}), late.Callback());
    ASSERT_EQ(late.Count(), 1u);
    EXPECT_EQ(late.Calls()[0].rsp.data(0).dynas().lastprice(0), good);
    // Unequal columns: a later subscriber gets the current values the live answer gave, each
    // column's newest entry, as one record.
    bogus(id, tzproto::ServiceDyna, 0, true);
    ASSERT_TRUE(a.WaitFor(5));
    double live = 0;
    ASSERT_TRUE(CQuoteBlock::LastValue(a.Calls()[4].rsp.data(0).dynas().lastprice(), &live));
    Recorder later;
    dc->ReqQuote(Req(tzproto::ServiceDyna, {"Au(T+D).SGE"}), later.Callback());
    ASSERT_EQ(later.Count(), 1u);
    EXPECT_EQ(later.Calls()[0].rsp.data(0).dynas().lastprice_size(), 1);
    EXPECT_EQ(later.Calls()[0].rsp.data(0).dynas().lastprice(0), live);
    EXPECT_EQ(live, 2.0);
    EXPECT_EQ(later.Calls()[0].rsp.data(0).dynas().time_size(), 1);
}

TEST_F(DataCenterRequests, CallbacksMayRequestAndCancelFromInside) {
    CDataCenter* dc = Center();
    Recorder warm, nested, self;
    dc->ReqQuote(Req(tzproto::ServiceDyna, {"Au(T+D).SGE"}), warm.Callback());
    ASSERT_TRUE(warm.WaitFor(1));
    std::atomic<int> selfId{0};
    std::atomic<int> nestedId{0};
    self.hook = [&](int reqId, const MarketAnswerPtr&) {
        if (nestedId == 0)
            nestedId = dc->ReqQuote(Req(tzproto::ServiceDyna, {"Au(T+D).SGE"}), nested.Callback());
        tzproto::IndiReq ir;
        ir.mutable_srcdata();
        dc->ReqIndicator(ir, [](int, const MarketAnswerPtr&) {});
        dc->ReqCancel(reqId, tzproto::ServiceTick);
    };
    selfId = dc->ReqQuote(Req(tzproto::ServiceTick, {"Au(T+D).SGE"}), self.Callback());
    ASSERT_TRUE(self.WaitFor(1));
    EXPECT_EQ(nested.Count(), 1u);  // the nested store answer ran inside
    for (int i = 0; i < 3; ++i) m_market->PushNow();
    ASSERT_TRUE(warm.WaitFor(4));
    EXPECT_EQ(self.Count(), 1u);
}

TEST_F(DataCenterRequests, CancelWaitsForARunningCallbackAndStopsTheQueuedOnes) {
    CDataCenter* dc = Center();
    Recorder rec;
    std::atomic<int> running{0};
    std::atomic<bool> release{false};
    rec.hook = [&](int, const MarketAnswerPtr&) {
        ++running;
        while (!release) std::this_thread::sleep_for(1ms);  // the first call holds the rest back
        --running;
    };
    int id = dc->ReqQuote(Req(tzproto::ServiceMmp, {"Au(T+D).SGE"}), rec.Callback());
    ASSERT_TRUE(WaitUntil([&] { return running.load() == 1; }));
    for (int i = 0; i < 5; ++i) m_market->PushNow();  // queued behind the running call
    std::atomic<bool> returned{false};
    int runningAtReturn = -1;
    std::thread canceller([&] {
        dc->ReqCancel(id, tzproto::ServiceMmp);
        runningAtReturn = running.load();
        returned = true;
    });
    // The feed's last listener left (its SubOff went out); the cancel now waits for the call.
    bool left = WaitUntil([&] { return Requests(tzproto::SubOff).size() == 1; });
    // A later frame: once the server has a subscription made after the SubOff, a cancel that did
    // not wait would long have returned.
    const size_t on = Requests(tzproto::SubOn).size();
    Recorder later;
    ASSERT_NE(dc->ReqQuote(Req(tzproto::ServiceMmp, {"Ag(T+D).SGE"}), later.Callback()), -1);
    ASSERT_TRUE(WaitUntil([&] { return Requests(tzproto::SubOn).size() == on + 1; }));
    EXPECT_FALSE(returned.load());
    release = true;
    canceller.join();
    ASSERT_TRUE(left);
    EXPECT_EQ(runningAtReturn, 0);
    size_t after = rec.Count();
    EXPECT_EQ(after, 1u);  // none of the queued answers ran
    ASSERT_TRUE(Settle());
    EXPECT_EQ(rec.Count(), after);
}

TEST_F(DataCenterRequests, SubscriptionMadeWhileDownGoesOutOnceAfterReconnection) {
    CDataCenter* dc = Center();
    m_market->Refuse(true);
    m_market->Drop();
    ASSERT_TRUE(WaitUntil([&] { return dc->GetConStatus() != 0; }));
    m_market->ClearReceived();
    Recorder rec;
    int id = dc->ReqQuote(Req(tzproto::ServiceKline, {"Au(T+D).SGE"}), rec.Callback());
    EXPECT_GE(id, 1);
    tzproto::Request once = Req(tzproto::ServiceKline, {"Au(T+D).SGE"}, tzproto::SubNone);
    EXPECT_EQ(dc->ReqQuote(once, rec.Callback()), -1);
    m_market->Refuse(false);
    ASSERT_TRUE(rec.WaitFor(1));
    EXPECT_EQ(rec.Calls()[0].reqId, id);
    auto on = Requests(tzproto::SubOn);
    ASSERT_EQ(on.size(), 1u);
    EXPECT_EQ(on[0].head().reqid(), uint64_t(id));
}

TEST_F(DataCenterRequests, ShutDownWhileStreamingWaitsForTheRunningCallback) {
    m_market->SetPushRate(1000);
    CDataCenter* dc = Center();
    Recorder fast, slow;
    std::atomic<bool> inside{false}, release{false}, destroyed{false}, lateCall{false};
    slow.hook = [&](int, const MarketAnswerPtr&) {
        if (destroyed) lateCall = true;
        if (inside) return;
        // The first call is held until the shut-down has gone past closing the connection.
        inside = true;
        ASSERT_TRUE(WaitUntil([&] { return release.load(); }));
        inside = false;
    };
    dc->ReqQuote(Req(tzproto::ServiceDyna, {"Au(T+D).SGE"}), fast.Callback());
    dc->ReqQuote(Req(tzproto::ServiceTick, {"Au(T+D).SGE"}), slow.Callback());
    ASSERT_TRUE(WaitUntil([&] { return inside.load(); }));
    std::atomic<bool> insideAtReturn{false};
    std::thread closer([&] {
        CDataCenter::DestroyDataCenter();
        insideAtReturn = inside.load();
        destroyed = true;
    });
    // The server sees the connection go: the shut-down is under way, and has not returned.
    ASSERT_TRUE(WaitUntil([&] { return m_market->ConnectionCount() == 0; }));
    EXPECT_FALSE(destroyed.load());
    release = true;
    closer.join();
    EXPECT_FALSE(insideAtReturn.load());
    // Later answers of the same stream, through a new centre: none went to the old callback.
    Recorder after;
    ASSERT_NE(Center()->ReqQuote(Req(tzproto::ServiceTick, {"Au(T+D).SGE"}), after.Callback()), -1);
    ASSERT_TRUE(after.WaitFor(3));
    EXPECT_FALSE(lateCall.load());
    m_market->SetPushRate(0);
}
}  // namespace

namespace {
class DataCenterStress : public MarketFixture {};

// Many threads request and cancel while the server pushes and drops the connection; every call
// that runs belongs to a registration that was live, and nothing deadlocks.
TEST_F(DataCenterStress, RequestsAndCancelsWhileTheConnectionComesAndGoes) {
    m_tuning.reconnectDelayMs = 50;
    m_market->SetPushRate(200);
    CDataCenter* dc = Center();
    std::atomic<bool> stop{false};
    std::atomic<long> lateCalls{0}, calls{0};
    const char* objs[] = {"Au(T+D).SGE", "Ag(T+D).SGE", "Au99.99.SGE"};
    tzproto::ServiceType services[] = {tzproto::ServiceDyna, tzproto::ServiceMmp,
                                       tzproto::ServiceTick, tzproto::ServiceKline};
    // One subscription stays for the whole run, so answers flow however slow the machine is
    // beside the short-lived ones.
    std::atomic<long> standingCalls{0};
    int standing =
        dc->ReqQuote(Req(tzproto::ServiceDyna, {"Au(T+D).SGE"}), [&](int, const MarketAnswerPtr&) {
            ++standingCalls;
            ++calls;
        });
    ASSERT_NE(standing, -1);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            unsigned seed = unsigned(t) * 7919u + 1;
            while (!stop) {
                seed = seed * 1103515245u + 12345u;
                auto cancelled = std::make_shared<std::atomic<bool>>(false);
                auto service = services[(seed >> 8) % 4];
                int id = dc->ReqQuote(Req(service, {objs[(seed >> 4) % 3]}),
                                      [&, cancelled](int, const MarketAnswerPtr&) {
                                          if (*cancelled) ++lateCalls;
                                          ++calls;
                                      });
                std::this_thread::sleep_for(std::chrono::microseconds((seed >> 12) % 3000));
                if (id == -1) continue;
                if (seed & 1) {
                    dc->ReqCancel(id, service);
                } else {
                    dc->CloseReq(id);
                }
                *cancelled = true;
            }
        });
    }
    // Each connection lasts until the standing subscription has had answers on it.
    auto answersFlow = [&] {
        long seen = standingCalls.load();
        return WaitUntil([&] { return standingCalls.load() >= seen + 20; });
    };
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(answersFlow());
        m_market->Drop();
    }
    stop = true;
    for (auto& t : threads) t.join();
    // Answers come in their order on one thread: once later ones reached the standing
    // subscription, any late answer to a cancelled request would have come before them.
    ASSERT_TRUE(answersFlow());
    dc->CloseReq(standing);
    m_market->SetPushRate(0);
    EXPECT_EQ(lateCalls.load(), 0);
}

// The peer closes while a burst of requests is being written: the process survives and reconnects.
TEST_F(DataCenterStress, ClosedPeerDuringABurstRaisesNoSignal) {
    CDataCenter* dc = Center();
    Recorder rec;
    m_market->CloseOnReceipt(true);
    for (int i = 0; i < 2000; ++i)
        dc->ReqQuote(Req(tzproto::ServiceKline, {"Au(T+D).SGE"}), rec.Callback());
    ASSERT_TRUE(WaitUntil([&] { return dc->GetConStatus() != 0; }));
    m_market->CloseOnReceipt(false);
    ASSERT_TRUE(WaitStatus(0));
}
}  // namespace
