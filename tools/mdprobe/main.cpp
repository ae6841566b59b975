// mdprobe: checks a market-data server by hand, the way the terminal talks to it. It asks the load
// balancer, connects, logs in, subscribes the instruments given for the services given and prints
// every answer as one JSON line: the service, the result and the fields of the first object's
// block (a column block as its number of records, the first and the newest).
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

#include "CBalanceLoad.h"
#include "CDataCenter.h"
#include "CDataStartup.h"
#include "base.pb.h"
#include "msgid.pb.h"
#include "proto/CBaseMsgHelper.h"
#include "quote.pb.h"
#include "service.pb.h"

namespace {
// What the command line sets, with the values that hold when an option is left out. quotes has no
// default and main refuses to run without one; an empty services list becomes ServiceDyna once
// parsing is done. The period stays text until main parses it, which happens for every run, so an
// unknown name ends the program even when no K-line service was asked for.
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

// Goes to standard error, as the program's other complaints do, so that standard output carries
// nothing but the JSON lines.
void Usage() {
    std::fprintf(stderr,
                 "usage: mdprobe --cfg <folder> --quote <Au(T+D).SGE>[,...] [--service "
                 "<ServiceDyna>[,...]]\n"
                 "               [--user <name> --password <text>] [--period <Min1|Day|...>]\n"
                 "               [--count <answers>] [--seconds <seconds>]\n");
}

// Appends to out rather than replacing it, so an option given twice adds up. Empty items are
// dropped: "a,,b" gives "a" and "b", and "" gives nothing.
void SplitInto(const std::string& text, std::vector<std::string>& out) {
    std::stringstream ss(text);
    std::string item;
    while (std::getline(ss, item, ','))
        if (!item.empty()) out.push_back(item);
}

// Makes a JSON string literal, quotes included. Bytes from 0x80 up are copied unchanged, so UTF-8
// text stays as it is.
std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            // The cast matters where char is signed: a UTF-8 byte such as 0xE4 would be negative
            // there, count as below 0x20 and be escaped as a control character.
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

// One value of a field (entry index of a repeated one, -1 for a singular one) as JSON.
std::string Value(const google::protobuf::Message& m, const google::protobuf::FieldDescriptor* f,
                  int index);

// The fields a message carries, by name; nested messages the same way, repeated fields as lists.
// It reads through reflection, so a message that lacks a required field prints what it has.
std::string SetFields(const google::protobuf::Message& m) {
    const auto* d = m.GetDescriptor();
    const auto* r = m.GetReflection();
    std::string out = "{";
    bool first = true;
    for (int i = 0; i < d->field_count(); ++i) {
        const auto* f = d->field(i);
        std::string v;
        // Reflection has separate calls for the two sorts of field: FieldSize for a repeated one,
        // HasField for a singular one. Asking with the wrong one is a fatal error in protobuf, so
        // this test must come first. Empty lists and unset fields are left out altogether instead
        // of being printed as empty or null.
        if (f->is_repeated()) {
            const int n = r->FieldSize(m, f);
            if (n == 0) continue;
            v = "[";
            for (int k = 0; k < n; ++k) v += (k ? "," : "") + Value(m, f, k);
            v += "]";
        } else {
            if (!r->HasField(m, f)) continue;
            v = Value(m, f, -1);
        }
        out += (first ? "" : ",") + Quote(f->name()) + ":" + v;
        first = false;
    }
    return out + "}";
}

// Picks the getter by the field's C++ type and by index: 0 or more reads that entry of a repeated
// field, -1 reads a singular one. Nested messages go back through SetFields, so the two functions
// recurse into each other to the depth of the message.
std::string Value(const google::protobuf::Message& m, const google::protobuf::FieldDescriptor* f,
                  int index) {
    using FD = google::protobuf::FieldDescriptor;
    const auto* r = m.GetReflection();
    const bool rep = index >= 0;
    char buf[32];
    switch (f->cpp_type()) {
        case FD::CPPTYPE_INT32:
            return std::to_string(rep ? r->GetRepeatedInt32(m, f, index) : r->GetInt32(m, f));
        case FD::CPPTYPE_INT64:
            return std::to_string(rep ? r->GetRepeatedInt64(m, f, index) : r->GetInt64(m, f));
        case FD::CPPTYPE_UINT32:
            return std::to_string(rep ? r->GetRepeatedUInt32(m, f, index) : r->GetUInt32(m, f));
        case FD::CPPTYPE_UINT64:
            return std::to_string(rep ? r->GetRepeatedUInt64(m, f, index) : r->GetUInt64(m, f));
        case FD::CPPTYPE_DOUBLE:
            // Ten significant digits hide the noise of binary fractions: a sum stored as
            // 0.30000000000000004 prints as 0.3. The longest such text, with sign and exponent,
            // fits well within buf.
            std::snprintf(buf, sizeof buf, "%.10g",
                          rep ? r->GetRepeatedDouble(m, f, index) : r->GetDouble(m, f));
            return buf;
        case FD::CPPTYPE_FLOAT:
            std::snprintf(buf, sizeof buf, "%.7g",
                          rep ? r->GetRepeatedFloat(m, f, index) : r->GetFloat(m, f));
            return buf;
        case FD::CPPTYPE_BOOL:
            return (rep ? r->GetRepeatedBool(m, f, index) : r->GetBool(m, f)) ? "true" : "false";
        case FD::CPPTYPE_ENUM: {
            const auto* e = rep ? r->GetRepeatedEnum(m, f, index) : r->GetEnum(m, f);
            return Quote(e->name());
        }
        case FD::CPPTYPE_STRING:
            return Quote(rep ? r->GetRepeatedString(m, f, index) : r->GetString(m, f));
        case FD::CPPTYPE_MESSAGE:
            return SetFields(rep ? r->GetRepeatedMessage(m, f, index) : r->GetMessage(m, f));
    }
    // Each C++ type of protobuf returns from its own case above; this line only gives the function
    // a value on the path after the switch.
    return "null";
}

// A column block (one column a field, one record an entry): how many records, the first and the
// newest; each record gives entry k of every column that has one.
std::string Records(const google::protobuf::Message& block) {
    const auto* d = block.GetDescriptor();
    const auto* r = block.GetReflection();
    // The longest column sets the number of records, since columns may differ in length. With
    // columns of 3 and 2 entries n is 3, and the last record (k = 2) shows only the first column.
    int n = 0;
    for (int i = 0; i < d->field_count(); ++i)
        if (d->field(i)->is_repeated()) n = std::max(n, r->FieldSize(block, d->field(i)));
    auto record = [&](int k) {
        std::string out = "{";
        bool first = true;
        for (int i = 0; i < d->field_count(); ++i) {
            const auto* f = d->field(i);
            if (!f->is_repeated() || r->FieldSize(block, f) <= k) continue;
            out += (first ? "" : ",") + Quote(f->name()) + ":" + Value(block, f, k);
            first = false;
        }
        return out + "}";
    };
    std::string out = "{\"records\":" + std::to_string(n);
    // A single record is printed as "last" alone, not twice; an empty block gives just
    // {"records":0}.
    if (n > 1) out += ",\"first\":" + record(0);
    if (n > 0) out += ",\"last\":" + record(n - 1);
    return out + "}";
}

// The block an answer carries, as a user of the probe reads it.
std::string Fields(const tzproto::QuoteData& d) {
    // The first block found in this order is the one printed; an answer with none of them gives an
    // empty object.
    if (d.has_dynas()) return Records(d.dynas());
    if (d.has_mmps()) return Records(d.mmps());
    if (d.has_ticks()) return Records(d.ticks());
    if (d.has_klines()) return Records(d.klines());
    if (d.has_mins()) return Records(d.mins());
    if (d.has_klineexs()) return Records(d.klineexs());
    if (d.has_staticcodes()) {
        // The instrument list is cut down to its size and its first entry, which is read only when
        // the list is not empty.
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
    if (d.has_infos()) return SetFields(d.infos());
    if (d.has_inststatus()) return SetFields(d.inststatus());
    return "{}";
}

// Keeps output lines whole and is also the mutex main waits with on g_cv. The counters beside it
// are atomic because Print and the signal handler touch them without holding it.
std::mutex g_lock;
std::condition_variable g_cv;
std::atomic<long> g_answers{0};
std::atomic<bool> g_stop{false};
long g_limit = 0;  // answers to print, 0: no limit

// Sets the flag and nothing more: locking a mutex or notifying a condition variable is not allowed
// inside a signal handler. The wait in main tests the flag in its predicate.
void OnSignal(int) {
    g_stop = true;
}

// The callback given to ReqQuote for every request. Failures and messages of other kinds print a
// line and count towards the limit just as quotes do; once the limit is reached, later answers are
// dropped unprinted.
void Print(int reqId, const MarketAnswerPtr& answer) {
    if (g_limit > 0 && g_answers >= g_limit) return;
    std::string line =
        "{\"reqId\":" + std::to_string(reqId) + ",\"msgId\":" + std::to_string(answer->MsgId());
    if (answer->IsFailure()) {
        // A failed request, told by the server or by the data centre itself: an error line, and
        // nothing of the body.
        line += ",\"error\":" + std::to_string(answer->Error().code());
        if (answer->Error().has_message())
            line += ",\"message\":" + Quote(answer->Error().message());
    } else if (answer->MsgId() == tzproto::Msg_Response) {
        const tzproto::Response* whole = answer->Whole<tzproto::Response>();
        if (!whole) {
            line += ",\"error\":\"the answer does not parse\"";
        } else {
            const tzproto::Response& rsp = *whole;
            line += ",\"service\":" + Quote(tzproto::ServiceType_Name(rsp.service())) +
                    ",\"result\":" + std::to_string(rsp.result());
            // An answer without data still prints its service and result. Only the first object is
            // shown, which fits main's requests of one object each.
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
        // Output into a pipe or file is buffered in blocks, so without the flush a reader would
        // not see each answer as it comes.
        std::fflush(stdout);
    }
    // Counted only after the line is out, so that main, woken by the count, does not end the
    // program before the last wanted line is printed.
    ++g_answers;
    g_cv.notify_all();
}
}  // namespace

// Checks the whole command line before touching the network. Exit status 2 means bad arguments, 1
// a failed configuration or login, and 0 that the requests were made, even if no answer arrived.
int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        // Every option takes a value, so a lone last word, "--help" included, leads to the usage
        // text.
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
            // Text that is not a number reads as 0, which means no limit; so does a negative
            // count, as the limit is tested with > 0.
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
    // Writing to a connection the other side has closed would otherwise kill the process; ignored,
    // the write fails with an error instead.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGINT, OnSignal);
    // Must be set before the first request, because Print reads it without a lock.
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
        // Does not return here, so that the clean-up calls at the end run after a failed login
        // too.
        rc = 1;
    }
    if (rc == 0) {
        std::vector<std::pair<int, tzproto::ServiceType>> ids;
        for (auto s : services) {
            std::vector<std::string> objs;
            for (auto& q : o.quotes) {
                std::string obj = q;
                // These two services are asked by exchange, not by instrument: "Au(T+D).SGE"
                // becomes "SGE", the part after the last dot. A name without a dot is used whole.
                if (s == tzproto::ServiceStaticCode || s == tzproto::ServiceInformation) {
                    auto dot = q.rfind('.');
                    obj = dot == std::string::npos ? q : q.substr(dot + 1);
                }
                // Two instruments of one exchange shrink to the same object, which is then
                // requested once.
                if (std::find(objs.begin(), objs.end(), obj) == objs.end()) objs.push_back(obj);
            }
            for (auto& obj : objs) {
                tzproto::Request req;
                req.set_service(s);
                req.set_sub(tzproto::SubOn);
                req.add_objs(obj);
                if (s == tzproto::ServiceKline || s == tzproto::ServiceHistKline)
                    req.set_period(period);
                // MdProbeTest reads its model with the same -1 and 30 to know the expected ticks,
                // so the values must change in both places together.
                if (s == tzproto::ServiceTick) {
                    req.set_start(-1);
                    req.set_count(30);
                }
                // The service is kept beside the id because ReqCancel needs both.
                ids.push_back({dc->ReqQuote(req, Print), s});
            }
        }
        // The time runs from after the requests are sent, on a clock that changes of the system
        // time do not move; fractions count, 0.5 being 500 ms.
        auto end =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(long(o.seconds * 1000));
        std::unique_lock<std::mutex> g(g_lock);
        // Ends at the stop flag, the wanted count or the deadline, whichever the wait sees first.
        // The mutex is released while waiting, which lets Print write its lines.
        g_cv.wait_until(g, end, [&] { return g_stop || (o.count > 0 && g_answers >= o.count); });
        // Released before cancelling, so that an answer being printed meanwhile can finish instead
        // of blocking on the lock.
        g.unlock();
        for (auto& p : ids) dc->ReqCancel(p.first, p.second);
    }
    CBalanceLoad::DestroyBalanceLoad();
    CDataCenter::DestroyDataCenter();
    return rc;
}
