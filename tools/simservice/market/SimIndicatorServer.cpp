/*
 * Answers indicator requests on a local ZeroMQ ROUTER socket from one background thread. Start
 * binds the socket and launches Loop, which receives a message, records it, lets Compute turn the
 * bars it carries into indicator series, and sends the reply to the peer that asked. The fault
 * switches are atomics read by Loop on each message, so they can change while it runs. Unbind and
 * Bind don't touch the socket themselves: they post a command under m_lock and wait until Loop has
 * carried it out. Stop joins the thread before it closes the socket.
 */
#include "SimIndicatorServer.h"

#include <cmath>
#include <cstring>
#include <zmq.h>

#include "SimDamagedAnswer.h"
#include "SimIndicators.h"
#include "base.pb.h"
#include "msgid.pb.h"

namespace {
using Series = SimIndicators::Series;

// The first bar from which every series has a value.
size_t FirstValid(const std::vector<const Series*>& lines, size_t len) {
    // Looks for the last NaN of each line, not for its first number, so a gap in the middle also
    // moves the start. With NaN at bars 0 and 1 of one line and at bars 0 to 2 of another the
    // result is 3. A NaN in the last bar gives len, which leaves nothing to send.
    size_t first = 0;
    for (auto* s : lines)
        for (size_t i = 0; i < len; ++i)
            if (std::isnan((*s)[i])) first = std::max(first, i + 1);
    return std::min(first, len);
}

// Copies the bars from FirstValid on into one result, so that no NaN goes out and the time list
// stays as long as each value list. A 5-bar average over 20 bars gives 16 rows, from bar 4.
// lines[k] goes to outs[k], so both lists need the same order and length, and each line must hold
// a value for every time in src.
template <typename Rsp>
void Fill(Rsp* rsp, const tzproto::QuoteKline& src, const std::vector<const Series*>& lines,
          const std::vector<google::protobuf::RepeatedField<double>*>& outs) {
    size_t len = size_t(src.time_size());
    size_t first = lines.empty() ? 0 : FirstValid(lines, len);
    // Set also when no bar is left to send: a window longer than the bars gives an OK result with
    // empty lists.
    rsp->set_errcode(tzproto::ErrIndiOK);
    for (size_t i = first; i < len; ++i) {
        rsp->add_time(src.time(int(i)));
        for (size_t k = 0; k < lines.size(); ++k) outs[k]->Add((*lines[k])[i]);
    }
}
}  // namespace

SimIndicatorServer::SimIndicatorServer() = default;

// A std::thread destroyed while still joinable ends the program, so the loop has to be joined here
// at the latest.
SimIndicatorServer::~SimIndicatorServer() {
    Stop();
}

// On a running server it returns true at once and ignores port. A failed bind releases the socket
// and the context and leaves both pointers null, so Start can be tried again.
bool SimIndicatorServer::Start(uint16_t port) {
    if (m_running) return true;
    m_ctx = zmq_ctx_new();
    m_sock = zmq_socket(m_ctx, ZMQ_ROUTER);
    // Without linger, replies not yet delivered are dropped on close. Otherwise zmq_ctx_term in
    // Stop could wait for a client that has gone.
    int linger = 0;
    zmq_setsockopt(m_sock, ZMQ_LINGER, &linger, sizeof linger);
    std::string ep = port ? "tcp://127.0.0.1:" + std::to_string(port) : "tcp://127.0.0.1:*";
    if (zmq_bind(m_sock, ep.c_str()) != 0) {
        zmq_close(m_sock);
        zmq_ctx_term(m_ctx);
        m_sock = m_ctx = nullptr;
        return false;
    }
    char last[256];
    size_t size = sizeof last;
    zmq_getsockopt(m_sock, ZMQ_LAST_ENDPOINT, last, &size);
    m_endpoint = last;
    m_port = uint16_t(std::stoi(m_endpoint.substr(m_endpoint.rfind(':') + 1)));
    // Set before the thread starts, because Loop ends as soon as it finds the flag false.
    m_running = true;
    m_thread = std::thread([this] { Loop(); });
    return true;
}

// The exchange lets one caller through, so a second Stop or the destructor after it does nothing.
// The order matters: the thread must be joined before its socket is closed, and zmq_ctx_term
// blocks until the context's sockets are closed. The join takes up to one poll of 50 ms, plus a
// delay set by SetDelay or a bind that is still retrying.
void SimIndicatorServer::Stop() {
    if (!m_running.exchange(false)) return;
    if (m_thread.joinable()) m_thread.join();
    zmq_close(m_sock);
    zmq_ctx_term(m_ctx);
    m_sock = m_ctx = nullptr;
}

// A ZeroMQ socket may not be used from two threads at once, so the caller leaves the work to Loop
// and waits until m_command is 0 again. It needs a running loop: without one the call returns
// after 30 seconds with the command still pending.
void SimIndicatorServer::Unbind() {
    std::unique_lock<std::mutex> g(m_lock);
    m_command = 1;
    m_changed.wait_for(g, std::chrono::seconds(30), [this] { return m_command == 0; });
}

// Works as Unbind does. The retries in RunCommand sleep for 20 seconds at most in all, which fits
// into the 30 seconds waited here.
void SimIndicatorServer::Bind() {
    std::unique_lock<std::mutex> g(m_lock);
    m_command = 2;
    m_changed.wait_for(g, std::chrono::seconds(30), [this] { return m_command == 0; });
}

// Runs on the loop's thread without m_lock, so ReceivedMessages and WaitReceived aren't held up by
// a slow bind.
void SimIndicatorServer::RunCommand(int cmd) {
    if (cmd == 1) zmq_unbind(m_sock, m_endpoint.c_str());
    if (cmd == 2) {
        // The port may not be free again right after an unbind, so the bind is retried up to 1000
        // times, 20 ms apart.
        for (int i = 0; i < 1000 && zmq_bind(m_sock, m_endpoint.c_str()) != 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::vector<SimIndicatorServer::Received> SimIndicatorServer::ReceivedMessages() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_received;
}

// n counts all messages since the object was made, not those since this call. Returns false if the
// timeout passes first.
bool SimIndicatorServer::WaitReceived(size_t n, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> g(m_lock);
    return m_changed.wait_for(g, timeout, [&] { return m_received.size() >= n; });
}

// Each round first carries out a pending command, then waits up to 50 ms for a message. That
// timeout bounds how long an idle loop takes to notice Stop, Unbind or Bind.
void SimIndicatorServer::Loop() {
    while (m_running) {
        int cmd;
        {
            std::lock_guard<std::mutex> g(m_lock);
            cmd = m_command;
        }
        if (cmd) {
            RunCommand(cmd);
            // Cleared only after the command has run, since Unbind and Bind take 0 as the sign
            // that it is done.
            std::lock_guard<std::mutex> g(m_lock);
            m_command = 0;
            m_changed.notify_all();
        }
        zmq_pollitem_t item{m_sock, 0, ZMQ_POLLIN, 0};
        if (zmq_poll(&item, 1, 50) <= 0) continue;
        // A ROUTER puts the sender's identity in front, so parts.front() is the address for the
        // reply and parts.back() the request.
        std::vector<std::string> parts;
        int more = 0;
        do {
            zmq_msg_t m;
            zmq_msg_init(&m);
            if (zmq_msg_recv(&m, m_sock, ZMQ_DONTWAIT) < 0) {
                zmq_msg_close(&m);
                break;
            }
            parts.emplace_back(static_cast<char*>(zmq_msg_data(&m)), zmq_msg_size(&m));
            more = zmq_msg_more(&m);
            zmq_msg_close(&m);
        } while (more);
        // An identity without a payload can't be answered and isn't recorded.
        if (parts.size() < 2) continue;
        {
            std::lock_guard<std::mutex> g(m_lock);
            // The identity isn't counted: a plain request from a DEALER is recorded with parts 1.
            m_received.push_back({int(parts.size()) - 1, parts.back()});
        }
        // Comes before the silent check and the parsing, so WaitReceived also sees messages that
        // get no answer.
        m_changed.notify_all();
        if (m_silent) continue;
        tzproto::BaseMsg in;
        if (!in.ParseFromString(parts.back())) continue;
        tzproto::IndiReq req;
        // The partial parse accepts a request that lacks required fields, and its result isn't
        // checked: Compute works with whatever was read.
        req.ParsePartialFromString(in.body().msgdata());
        // Sleeps on the loop's own thread, so later requests queue up behind this one.
        if (int ms = m_delayMs.load()) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        tzproto::BaseMsg out;
        out.mutable_head()->set_reqid(m_wrongId ? in.head().reqid() + 1000000007ULL
                                                : in.head().reqid());
        out.mutable_head()->set_msgid(tzproto::Msg_IndiRsp);
        out.mutable_body()->set_msgdata(Compute(req).SerializeAsString());
        std::string payload = out.SerializeAsString();
        // -1 stands for no damage, any other value is a Kind. The id is taken from out, so a wrong
        // id and a damaged body can be combined.
        if (int kind = m_damaged.load(); kind >= 0) {
            payload =
                SimDamagedAnswer::Make(static_cast<SimDamagedAnswer::Kind>(kind),
                                       out.head().reqid(), tzproto::Msg_IndiRsp, Compute(req));
        }
        int times = m_twice ? 2 : 1;
        for (int t = 0; t < times; ++t) {
            // The identity must be the first part, as the ROUTER uses it to pick the peer and
            // strips it. With m_twoPart the client gets "x" and then the payload, which stays the
            // last part.
            zmq_send(m_sock, parts.front().data(), parts.front().size(), ZMQ_SNDMORE);
            if (m_twoPart) zmq_send(m_sock, "x", 1, ZMQ_SNDMORE);
            zmq_send(m_sock, payload.data(), payload.size(), 0);
        }
        ++m_replies;
    }
}

// Works from the request alone and touches no member, so it can be called without a server.
// Results follow the order of the requested types, with one result for each parameter set of a
// type. An unknown type is echoed in types without a result.
tzproto::IndiRsp SimIndicatorServer::Compute(const tzproto::IndiReq& req) {
    tzproto::IndiRsp rsp;
    const tzproto::QuoteKline& src = req.srcdata();
    SimIndicators::Bars b;
    // The shortest of the five lists sets the number of bars: 100 times with 98 closes give 98
    // bars. Volumes aren't part of this, and a missing one counts as 0.
    int n = std::min(
        {src.time_size(), src.open_size(), src.high_size(), src.low_size(), src.close_size()});
    for (int i = 0; i < n; ++i) {
        b.open.push_back(src.open(i));
        b.high.push_back(src.high(i));
        b.low.push_back(src.low(i));
        b.close.push_back(src.close(i));
        b.volume.push_back(i < src.volume_size() ? double(src.volume(i)) : 0.0);
    }
    tzproto::QuoteKline bars;  // the bars every series is aligned with
    // Fill takes its length from this list. Handing it the request's own bars could index the
    // series past their end when the request has more times than closes.
    for (int i = 0; i < n; ++i) bars.add_time(src.time(i));
    using S = Series;
    for (int t : req.types()) {
        rsp.add_types(static_cast<tzproto::IndiType>(t));
        switch (t) {
            case tzproto::MA:
                for (auto& p : req.ma()) {
                    S ma = SimIndicators::Ma(b.close, int(p.n()));
                    auto* r = rsp.add_ma();
                    Fill(r, bars, {&ma}, {r->mutable_ma()});
                }
                break;
            case tzproto::BOLL:
                for (auto& p : req.boll()) {
                    S m, u, l;
                    SimIndicators::Boll(b, int(p.n()), int(p.p()), m, u, l);
                    auto* r = rsp.add_boll();
                    Fill(r, bars, {&m, &u, &l},
                         {r->mutable_boll(), r->mutable_ub(), r->mutable_lb()});
                }
                break;
            case tzproto::MACD:
                for (auto& p : req.macd()) {
                    S d, e, m;
                    SimIndicators::Macd(b, int(p.short_()), int(p.long_()), int(p.middle()), d, e,
                                        m);
                    auto* r = rsp.add_macd();
                    Fill(r, bars, {&d, &e, &m},
                         {r->mutable_dif(), r->mutable_dea(), r->mutable_macd()});
                }
                break;
            case tzproto::KDJ:
                for (auto& p : req.kdj()) {
                    S k, d, j;
                    SimIndicators::Kdj(b, int(p.n()), int(p.m1()), int(p.m2()), k, d, j);
                    auto* r = rsp.add_kdj();
                    Fill(r, bars, {&k, &d, &j}, {r->mutable_k(), r->mutable_d(), r->mutable_j()});
                }
                break;
            case tzproto::RSI:
                for (auto& p : req.rsi()) {
                    S a = SimIndicators::Rsi(b, int(p.n1())),
                      c = SimIndicators::Rsi(b, int(p.n2())),
                      d = SimIndicators::Rsi(b, int(p.n3()));
                    auto* r = rsp.add_rsi();
                    Fill(r, bars, {&a, &c, &d},
                         {r->mutable_rsi1(), r->mutable_rsi2(), r->mutable_rsi3()});
                }
                break;
            case tzproto::CR:
                for (auto& p : req.cr()) {
                    S cr, a, c, d, e;
                    SimIndicators::Cr(b, int(p.n()), int(p.m1()), int(p.m2()), int(p.m3()),
                                      int(p.m4()), cr, a, c, d, e);
                    auto* r = rsp.add_cr();
                    // The averages lag the line; the line is given from its own start.
                    Fill(r, bars, {&cr, &a, &c, &d, &e},
                         {r->mutable_cr(), r->mutable_ma1(), r->mutable_ma2(), r->mutable_ma3(),
                          r->mutable_ma4()});
                }
                break;
            case tzproto::PSY:
                for (auto& p : req.psy()) {
                    S a, m;
                    SimIndicators::Psy(b, int(p.n()), int(p.m()), a, m);
                    auto* r = rsp.add_psy();
                    Fill(r, bars, {&a, &m}, {r->mutable_psy(), r->mutable_psyma()});
                }
                break;
            case tzproto::WR:
                for (auto& p : req.wr()) {
                    S a = SimIndicators::Wr(b, int(p.n1())), c = SimIndicators::Wr(b, int(p.n2()));
                    auto* r = rsp.add_wr();
                    Fill(r, bars, {&a, &c}, {r->mutable_wr1(), r->mutable_wr2()});
                }
                break;
            case tzproto::DMA:
                for (auto& p : req.dma()) {
                    S d, m;
                    SimIndicators::Dma(b, int(p.n1()), int(p.n2()), int(p.m()), d, m);
                    auto* r = rsp.add_dma();
                    Fill(r, bars, {&d, &m}, {r->mutable_dif(), r->mutable_difma()});
                }
                break;
            case tzproto::TRIX:
                for (auto& p : req.trix()) {
                    S a, m;
                    SimIndicators::Trix(b, int(p.n()), int(p.m()), a, m);
                    auto* r = rsp.add_trix();
                    Fill(r, bars, {&a, &m}, {r->mutable_trix(), r->mutable_matrix()});
                }
                break;
            case tzproto::BIAS:
                for (auto& p : req.bias()) {
                    S a = SimIndicators::Bias(b, int(p.n1())),
                      c = SimIndicators::Bias(b, int(p.n2())),
                      d = SimIndicators::Bias(b, int(p.n3()));
                    auto* r = rsp.add_bias();
                    Fill(r, bars, {&a, &c, &d},
                         {r->mutable_bias1(), r->mutable_bias2(), r->mutable_bias3()});
                }
                break;
            case tzproto::BRAR:
                for (auto& p : req.brar()) {
                    S br, ar;
                    SimIndicators::Brar(b, int(p.n()), br, ar);
                    auto* r = rsp.add_brar();
                    Fill(r, bars, {&br, &ar}, {r->mutable_br(), r->mutable_ar()});
                }
                break;
            case tzproto::CCI:
                for (auto& p : req.cci()) {
                    S c = SimIndicators::Cci(b, int(p.n()));
                    auto* r = rsp.add_cci();
                    Fill(r, bars, {&c}, {r->mutable_cci()});
                }
                break;
            case tzproto::DMI:
                for (auto& p : req.dmi()) {
                    S a, c, d, e;
                    SimIndicators::Dmi(b, int(p.m1()), int(p.m2()), a, c, d, e);
                    auto* r = rsp.add_dmi();
                    Fill(r, bars, {&a, &c, &d, &e},
                         {r->mutable_di1(), r->mutable_di2(), r->mutable_adx(), r->mutable_adxr()});
                }
                break;
            case tzproto::VOL:
                for (auto& p : req.vol()) {
                    S a, c, d;
                    SimIndicators::Vol(b, int(p.m1()), int(p.m2()), int(p.m3()), a, c, d);
                    auto* r = rsp.add_vol();
                    r->set_errcode(tzproto::ErrIndiOK);
                    // Volumes need no warm-up: every bar goes out, and an average whose window
                    // is not full yet is the mean of the bars so far.
                    double sum = 0;
                    // Reads sum by reference, so the loop must add the bar's volume before it
                    // calls this. With volumes 10, 20, 30 and a window of 5, bar 2 gets 60 / 3 =
                    // 20.
                    auto mean = [&](const S& ma, size_t i) {
                        return std::isnan(ma[i]) ? sum / double(i + 1) : ma[i];
                    };
                    for (size_t i = 0; i < size_t(n); ++i) {
                        sum += b.volume[i];
                        r->add_time(src.time(int(i)));
                        r->add_vol(int64_t(b.volume[i]));
                        r->add_ma1(mean(a, i));
                        r->add_ma2(mean(c, i));
                        r->add_ma3(mean(d, i));
                    }
                }
                break;
            default:
                break;
        }
    }
    return rsp;
}
