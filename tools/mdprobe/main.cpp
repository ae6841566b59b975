// mdprobe: checks a market-data server by hand, the way the terminal talks to it. It asks the load
// balancer, connects, logs in, subscribes the instruments given for the services given and prints
// every answer as one JSON line.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/util/json_util.h>

#include "CBalanceLoad.h"
#include "CDataCenter.h"
#include "CDataStartup.h"
#include "base.pb.h"
#include "msgid.pb.h"
#include "proto/CBaseMsgHelper.h"
#include "quote.pb.h"
#include "service.pb.h"

namespace {
struct Options {
    std::string cfg = "cfg";
    std::vector<std::string> quotes;
    std::vector<std::string> services;
    std::string user = "guest";
    std::string password;
    std::string period = "Min1";
    long count = 0;  // 0: no limit
    double seconds = 10;
};

void Usage() {
    std::fprintf(stderr,
                 "usage: mdprobe --cfg <folder> --quote <Au(T+D).SGE>[,...] [--service "
                 "<ServiceDyna>[,...]]\n"
                 "               [--user <name> --password <text>] [--period <Min1|Day|...>]\n"
                 "               [--count <answers>] [--seconds <seconds>]\n");
}

void SplitInto(const std::string& text, std::vector<std::string>& out) {
    std::stringstream ss(text);
    std::string item;
    while (std::getline(ss, item, ','))
        if (!item.empty()) out.push_back(item);
}

std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// The first record of a column block: entry 0 of every column that has one.
std::string FirstRecord(const google::protobuf::Message& block) {
    const auto* d = block.GetDescriptor();
    const auto* r = block.GetReflection();
    std::string out = "{";
    bool first = true;
    for (int i = 0; i < d->field_count(); ++i) {
        const auto* f = d->field(i);
        if (!f->is_repeated() || r->FieldSize(block, f) == 0) continue;
        std::string v;
        switch (f->cpp_type()) {
            case google::protobuf::FieldDescriptor::CPPTYPE_INT64:
                v = std::to_string(r->GetRepeatedInt64(block, f, 0));
                break;
            case google::protobuf::FieldDescriptor::CPPTYPE_UINT64:
                v = std::to_string(r->GetRepeatedUInt64(block, f, 0));
                break;
            case google::protobuf::FieldDescriptor::CPPTYPE_DOUBLE: {
                char buf[32];
                std::snprintf(buf, sizeof buf, "%.6g", r->GetRepeatedDouble(block, f, 0));
                v = buf;
                break;
            }
            case google::protobuf::FieldDescriptor::CPPTYPE_STRING:
                v = Quote(r->GetRepeatedString(block, f, 0));
                break;
            default:
                continue;
        }
        out += (first ? "" : ",") + Quote(f->name()) + ":" + v;
        first = false;
    }
    return out + "}";
}

std::string Fields(const tzproto::QuoteData& d) {
    if (d.has_dynas()) return FirstRecord(d.dynas());
    if (d.has_mmps()) return FirstRecord(d.mmps());
    if (d.has_ticks()) return FirstRecord(d.ticks());
    if (d.has_klines()) return FirstRecord(d.klines());
    if (d.has_mins()) return FirstRecord(d.mins());
    if (d.has_staticcodes()) {
        const auto& sc = d.staticcodes();
        std::string out = "{\"ExchangeID\":" + Quote(sc.exchangeid()) +
                          ",\"TradingDay\":" + Quote(sc.tradingday()) +
                          ",\"Instruments\":" + std::to_string(sc.instruments_size());
        if (sc.instruments_size() > 0) {
            out += ",\"InstrumentID\":" + Quote(sc.instruments(0).instrumentid()) +
                   ",\"InstrumentName\":" + Quote(sc.instruments(0).instrumentname());
        }
        return out + "}";
    }
    std::string json;
    google::protobuf::util::MessageToJsonString(d, &json);
    return json.empty() ? "{}" : json;
}

std::mutex g_lock;
std::condition_variable g_cv;
std::atomic<long> g_answers{0};
std::atomic<bool> g_stop{false};
long g_limit = 0;  // answers to print, 0: no limit

void OnSignal(int) {
    g_stop = true;
}

void Print(int reqId, google::protobuf::Message* m) {
    if (g_limit > 0 && g_answers >= g_limit) return;
    auto* msg = static_cast<tzproto::BaseMsg*>(m);
    std::string line =
        "{\"reqId\":" + std::to_string(reqId) + ",\"msgId\":" + std::to_string(msg->head().msgid());
    if (CBaseMsgHelper::IsFailure(*msg)) {
        // A failed request, told by the server or by the data centre itself: an error line, and
        // nothing of the body.
        line += ",\"error\":" + std::to_string(CBaseMsgHelper::ErrorCode(*msg));
        if (msg->head().error().has_message())
            line += ",\"message\":" + Quote(msg->head().error().message());
    } else if (msg->head().msgid() == tzproto::Msg_Response) {
        tzproto::Response rsp;
        if (!CBaseMsgHelper::Parse(msg->body().msgdata(), &rsp)) {
            line += ",\"error\":\"the answer does not parse\"";
        } else {
            line += ",\"service\":" + Quote(tzproto::ServiceType_Name(rsp.service())) +
                    ",\"result\":" + std::to_string(rsp.result());
            if (rsp.data_size() > 0) {
                line += ",\"object\":" + Quote(rsp.data(0).obj()) +
                        ",\"fields\":" + Fields(rsp.data(0));
            }
        }
    }
    line += "}";
    {
        std::lock_guard<std::mutex> g(g_lock);
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
    ++g_answers;
    g_cv.notify_all();
}
}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!v) {
            Usage();
            return 2;
        }
        ++i;
        if (a == "--cfg") {
            o.cfg = v;
        } else if (a == "--quote") {
            SplitInto(v, o.quotes);
        } else if (a == "--service") {
            SplitInto(v, o.services);
        } else if (a == "--user") {
            o.user = v;
        } else if (a == "--password") {
            o.password = v;
        } else if (a == "--period") {
            o.period = v;
        } else if (a == "--count") {
            o.count = std::atol(v);
        } else if (a == "--seconds") {
            o.seconds = std::atof(v);
        } else {
            Usage();
            return 2;
        }
    }
    if (o.quotes.empty()) {
        Usage();
        return 2;
    }
    if (o.services.empty()) o.services.push_back("ServiceDyna");
    std::vector<tzproto::ServiceType> services;
    for (auto& name : o.services) {
        tzproto::ServiceType s;
        if (!tzproto::ServiceType_Parse(name, &s)) {
            std::fprintf(stderr, "mdprobe: unknown service %s\n", name.c_str());
            return 2;
        }
        services.push_back(s);
    }
    tzproto::PeriodType period;
    if (!tzproto::PeriodType_Parse(o.period, &period)) {
        std::fprintf(stderr, "mdprobe: unknown period %s\n", o.period.c_str());
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGINT, OnSignal);
    g_limit = o.count;

    std::string error;
    if (!CDataStartup::LoadConfigFolder(o.cfg, &error)) {
        std::fprintf(stderr, "mdprobe: %s\n", error.c_str());
        return 1;
    }
    if (!CDataStartup::RequestServerAddresses(3000))
        std::fprintf(stderr, "mdprobe: no load-balancer answer, using the configured address\n");

    int rc = 0;
    CDataCenter* dc = CDataCenter::getInstance();
    CDataStartup::Login login = CDataStartup::LoginUser(o.user, o.password, 15000);
    if (!login.ok) {
        std::fprintf(stderr, "mdprobe: %s\n", login.error.c_str());
        rc = 1;
    }
    if (rc == 0) {
        std::vector<std::pair<int, tzproto::ServiceType>> ids;
        for (auto s : services) {
            std::vector<std::string> objs;
            for (auto& q : o.quotes) {
                std::string obj = q;
                if (s == tzproto::ServiceStaticCode || s == tzproto::ServiceInformation) {
                    auto dot = q.rfind('.');
                    obj = dot == std::string::npos ? q : q.substr(dot + 1);
                }
                if (std::find(objs.begin(), objs.end(), obj) == objs.end()) objs.push_back(obj);
            }
            for (auto& obj : objs) {
                tzproto::Request req;
                req.set_service(s);
                req.set_sub(tzproto::SubOn);
                req.add_objs(obj);
                if (s == tzproto::ServiceKline || s == tzproto::ServiceHistKline)
                    req.set_period(period);
                if (s == tzproto::ServiceTick) {
                    req.set_start(-1);
                    req.set_count(30);
                }
                ids.push_back({dc->ReqQuote(req, Print), s});
            }
        }
        auto end =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(long(o.seconds * 1000));
        std::unique_lock<std::mutex> g(g_lock);
        g_cv.wait_until(g, end, [&] { return g_stop || (o.count > 0 && g_answers >= o.count); });
        g.unlock();
        for (auto& p : ids) dc->ReqCancel(p.first, p.second);
    }
    CBalanceLoad::DestroyBalanceLoad();
    CDataCenter::DestroyDataCenter();
    return rc;
}
