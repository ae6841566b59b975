// tradeprobe: checks a trade server by hand, the way the terminal talks to it. It finds the
// servers through the load balancer, logs the user in at the market-data server for a login
// token, fetches the trade key for that token from the key service, logs in to the trading
// account and runs what the command line asks, printing every reply as one JSON line. A step that
// fails ends the program with its error on standard error and a non-zero status.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <google/protobuf/util/json_util.h>
#include <google/protobuf/util/type_resolver_util.h>
#include <rapidjson/document.h>

#include <tznet/CHttpClient.h>

#include "CBalanceLoad.h"
#include "CDataCenter.h"
#include "CDataStartup.h"
#include "TzCfg.h"
#include "base.pb.h"
#include "config.pb.h"
#include "loadbalance.pb.h"
#include "msgid.pb.h"
#include "proto/ConfigMsgTable.h"
#include "proto/TradeMsgTable.h"
#include "trade.pb.h"
#include "trade/CTradeApi.h"
#include "trade/CReplyWait.h"
#include "trade/CTradeCfgApi.h"
#include "user.pb.h"

namespace {
std::string g_userId;  // the market-data user's id, from the user login

struct OrderArgs {
    std::string contract, side, offset;
    double price = 0;
    int lots = 0;
};
struct Options {
    std::string cfg = "cfg";
    std::string account, password;
    std::string user = "guest", userPassword;
    std::vector<OrderArgs> orders;
    std::vector<std::pair<std::string, std::string>> cancels;  // contract, order number
    std::vector<std::string> queries;
    bool warnings = false;
    int waitMs = 15000;
};

void Usage() {
    std::fprintf(stderr,
                 "usage: tradeprobe --cfg <folder> --account <trading account> --password <text>\n"
                 "                  [--user <name> --user-password <text>]\n"
                 "                  [--order <contract> <b|s> <open|close> <price> <lots>]...\n"
                 "                  [--cancel <contract> <order number>]...\n"
                 "                  [--query positions|orders|deals|funds]... [--warnings]\n");
}

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "tradeprobe: %s\n", why.c_str());
    CTradeApi::DeleteTradeApi();
    CTradeCfgApi::DestoryInstance();
    CBalanceLoad::DestroyBalanceLoad();
    CDataCenter::DestroyDataCenter();
    std::exit(1);
}

// "Au(T+D).SGE" -> "Au(T+D)": the trade side names its contracts by their code.
std::string TradeCode(const std::string& contract) {
    auto dot = contract.rfind('.');
    return dot == std::string::npos ? contract : contract.substr(0, dot);
}

// The reply as JSON. The library's printer serialises the message whole first, which aborts on
// a reply that lacks a required field (every refusal of an order, which is its head alone): the
// reply's bytes are printed through the type resolver instead.
std::string ToJson(const google::protobuf::Message& reply) {
    const google::protobuf::DescriptorPool* pool = reply.GetDescriptor()->file()->pool();
    static std::unique_ptr<google::protobuf::util::TypeResolver> resolver(
        google::protobuf::util::NewTypeResolverForDescriptorPool("type.googleapis.com", pool));
    google::protobuf::util::JsonPrintOptions opts;
    opts.preserve_proto_field_names = true;
    std::string json;
    const auto status = google::protobuf::util::BinaryToJsonString(
        resolver.get(), "type.googleapis.com/" + reply.GetDescriptor()->full_name(),
        reply.SerializePartialAsString(), &json, opts);
    return status.ok() ? json : std::string("null");
}

// Prints the reply as {"step":..,"msgId":..,"reply":{..}}; returns the parsed reply, or fails
// with the envelope's error, a reply under another id than the one expected (a cancel's reply is
// no answer to an order), or the reply's refusal.
std::unique_ptr<google::protobuf::Message> Report(const std::string& step,
                                                  const std::shared_ptr<tzproto::BaseMsg>& msg,
                                                  bool config, int expectedId) {
    if (!msg) Fail(step + ": no answer");
    const auto& head = msg->head();
    if (head.has_error() && head.error().code() != 0)
        Fail(step + ": error " + std::to_string(head.error().code()) + " " +
             head.error().message() + " (" + head.error().source() + ")");
    int id = head.msgid();
    if (id != expectedId)
        Fail(step + ": reply under message " + std::to_string(id) + ", expected " +
             std::to_string(expectedId) + "; outcome unknown");
    auto reply =
        config ? tzproto::ConfigMsgTable::NewMessage(id) : tzproto::TradeMsgTable::NewMessage(id);
    if (!reply || !reply->ParsePartialFromString(msg->body().msgdata()))
        Fail(step + ": unreadable reply (message " + std::to_string(id) + "); outcome unknown");
    std::printf("{\"step\":\"%s\",\"msgId\":%d,\"reply\":%s}\n", step.c_str(), id,
                ToJson(*reply).c_str());
    std::fflush(stdout);
    // The head is field 1 of every reply: an RspHead (trade) or an RspConfigHead (configuration).
    const auto* d = reply->GetDescriptor();
    const auto* headField = d->FindFieldByNumber(1);
    if (!headField || !headField->message_type() ||
        !reply->GetReflection()->HasField(*reply, headField))
        Fail(step + ": reply without its head; outcome unknown");
    {
        const auto& h = reply->GetReflection()->GetMessage(*reply, headField);
        if (config) {
            const auto& ch = static_cast<const tzproto::RspConfigHead&>(h);
            if (ch.hrspcode() != tzproto::SUCCESS) Fail(step + ": refused: " + ch.hrspmsg());
        } else {
            const auto& th = static_cast<const tzproto::RspHead&>(h);
            if (!th.has_hrspcode()) Fail(step + ": reply without its answer code; outcome unknown");
            if (th.hrspcode() != 0)
                Fail(step + ": refused (" + std::to_string(th.hrspcode()) + "): " + th.hrspmsg());
        }
    }
    // An accepted order names itself; without its number the outcome is not known.
    if (!config && id == tzproto::Msg_RspOrder) {
        const auto& order = static_cast<const tzproto::TradeRspOrder&>(*reply);
        const std::string& no = order.order().localorderno();
        if (no.empty() || no == "0")
            Fail(step + ": accepted without an order number; outcome unknown");
    }
    return reply;
}

std::string LoginToken(const Options& o) {
    CDataStartup::Login login = CDataStartup::LoginUser(o.user, o.userPassword, o.waitMs);
    if (!login.ok) Fail("user login: " + login.error);
    if (login.token.empty()) Fail("the user login gave no token");
    g_userId = login.userId;
    return login.token;
}

void FetchKey(const std::string& token) {
    std::string url = TzCfg().GetKeyUrl();
    if (url.empty()) Fail("no KeyUrl in config.json");
    tznet::CHttpClient http;
    auto rsp = http.PostRaw(url + "?token=" + tznet::CHttpClient::UrlEscape(token), "",
                            "application/x-www-form-urlencoded", http.DefaultOptions());
    if (!rsp.completed || rsp.status != 200)
        Fail("key service " + url + ": " +
             (rsp.completed ? "status " + std::to_string(rsp.status) : rsp.error));
    rapidjson::Document doc;
    doc.Parse(rsp.body.c_str());
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("code") || !doc["code"].IsInt())
        Fail("key service: unreadable answer");
    if (doc["code"].GetInt() != 0)
        Fail("key service refused: " +
             std::string(doc.HasMember("message") && doc["message"].IsString()
                             ? doc["message"].GetString()
                             : ""));
    const auto& result = doc["result"];
    if (!result.IsObject() || !result.HasMember("key") || !result["key"].IsString() ||
        !result.HasMember("ivParameter") || !result["ivParameter"].IsString())
        Fail("key service: no key in the answer");
    AfxGetTradeApi()->SetKeyAndIvparameter(result["key"].GetString(),
                                           result["ivParameter"].GetString());
}

bool ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto has = [&](int n) { return i + n < argc; };
        if (a == "--cfg" && has(1)) {
            o.cfg = argv[++i];
        } else if (a == "--account" && has(1)) {
            o.account = argv[++i];
        } else if (a == "--password" && has(1)) {
            o.password = argv[++i];
        } else if (a == "--user" && has(1)) {
            o.user = argv[++i];
        } else if (a == "--user-password" && has(1)) {
            o.userPassword = argv[++i];
        } else if (a == "--order" && has(5)) {
            OrderArgs ord;
            ord.contract = argv[++i];
            ord.side = argv[++i];
            std::string oc = argv[++i];
            ord.offset = oc == "open" ? "0" : oc == "close" ? "1" : oc;
            char* end = nullptr;
            ord.price = std::strtod(argv[++i], &end);
            if (*end) return false;
            ord.lots = static_cast<int>(std::strtol(argv[++i], &end, 10));
            if (*end || (ord.side != "b" && ord.side != "s") ||
                (ord.offset != "0" && ord.offset != "1"))
                return false;
            o.orders.push_back(ord);
        } else if (a == "--cancel" && has(2)) {
            std::string contract = argv[++i];
            o.cancels.emplace_back(contract, argv[++i]);
        } else if (a == "--query" && has(1)) {
            std::string q = argv[++i];
            if (q != "positions" && q != "orders" && q != "deals" && q != "funds") return false;
            o.queries.push_back(q);
        } else if (a == "--warnings") {
            o.warnings = true;
        } else {
            return false;
        }
    }
    return !o.account.empty();
}
}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseArgs(argc, argv, o)) {
        Usage();
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::string error;
    if (!CDataStartup::LoadConfigFolder(o.cfg, &error)) Fail(error);
    // The server addresses, from the load balancer as at start-up of the terminal; without its
    // answer the configured ones stay.
    CDataStartup::RequestServerAddresses(3000);

    std::string token = LoginToken(o);
    FetchKey(token);
    CTradeApi* api = AfxGetTradeApi();
    auto ask = [&](const std::string& step, bool config, int requestId,
                   const std::function<uint64_t(MsgCallback)>& send) {
        CReplyWait a;
        uint64_t serial = send(a.Callback());
        if (serial == CTradeApi::kNoRequest) Fail(step + ": not sent");
        const int expected = config ? tzproto::ConfigMsgTable::ReplyIdOf(requestId)
                                    : tzproto::TradeMsgTable::ReplyIdOf(requestId);
        return Report(step, a.Wait(o.waitMs), config, expected);
    };
    ask("login", false, tzproto::Msg_LoginReq,
        [&](MsgCallback cb) { return api->Login(o.account, o.password, cb); });
    for (const auto& ord : o.orders) {
        ask("order", false, tzproto::Msg_ReqOrder, [&](MsgCallback cb) {
            return api->Order(TradeCode(ord.contract), ord.side, ord.offset, ord.price, ord.lots,
                              cb);
        });
    }
    for (const auto& [contract, number] : o.cancels)
        ask("cancel", false, tzproto::Msg_ReqCancelOrder,
            [&](MsgCallback cb) { return api->CancelOrder(TradeCode(contract), number, cb); });
    for (const auto& q : o.queries) {
        if (q == "positions")
            ask(q, false, tzproto::TradeMsgTable::kPositionQuerySendId,
                [&](MsgCallback cb) { return api->PositionQuery(cb); });
        else if (q == "orders")
            ask(q, false, tzproto::Msg_ReqOrderQuery,
                [&](MsgCallback cb) { return api->OrderQuery(0, 1, cb); });
        else if (q == "deals")
            ask(q, false, tzproto::Msg_ReqMatchQuery,
                [&](MsgCallback cb) { return api->MatchQuery(0, 1, cb); });
        else
            ask(q, false, tzproto::Msg_ReqFundQuery,
                [&](MsgCallback cb) { return api->FundQuery(cb); });
    }
    if (o.warnings) {
        CTradeCfgApi* cfgApi = CTradeCfgApi::GetInstance();
        // The configuration server keys its records by the market-data user's id.
        cfgApi->SetQuoteUserId(g_userId);
        ask("warnings", true, tzproto::Config_ReqTradeReqGoldPriceWarningGet,
            [&](MsgCallback cb) { return cfgApi->TradeReqGoldPriceWarningGet(cb); });
        ask("warning results", true, tzproto::Config_ReqTradeReqWarningResultGet,
            [&](MsgCallback cb) { return cfgApi->TradeReqWarningResultGet(cb); });
    }
    CTradeApi::DeleteTradeApi();
    CTradeCfgApi::DestoryInstance();
    CBalanceLoad::DestroyBalanceLoad();
    CDataCenter::DestroyDataCenter();
    return 0;
}
