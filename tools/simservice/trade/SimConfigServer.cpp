/*
 * Answers a client's configuration requests (settings, price warnings, brackets, watch list) from
 * a store kept per user, and turns price warnings into recorded results and pushed tips. A frame
 * passes from OnFrame to Handle, which changes the user's record, saves it and fills the reply.
 * Warnings are checked both by the watch thread and when a client asks for its results; both ways
 * run CheckWarnings under m_lock and call Push only after that lock is released. m_lock covers the
 * store, the price sources, m_tips and m_firedOn, while m_pushLock covers the pusher.
 */
#include "SimConfigServer.h"

#include <cstdio>
#include <ctime>
#include <thread>

#include "SimMarketModel.h"
#include "config.pb.h"
#include "msgid.pb.h"

using namespace tzproto;

namespace {
int64_t UtcMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}
// The exchange's day and time are China time, whatever the host's zone.
std::string Today() {
    return SimSession::ChinaDate(std::time(nullptr));
}
// Date and clock come from one reading of the time, so a call at midnight cannot join the old day
// to the new day's clock.
std::string NowText() {
    const std::time_t t = std::time(nullptr);
    return SimSession::ChinaDate(t) + SimSession::ChinaClock(t);
}
// Thresholds and prices with two decimals, as the service writes them in its pushed tips too:
// one fired warning reads the same in the results and in its reminder.
std::string Number(double v) {
    // snprintf never writes past the buffer: 520 gives "520.00", and a value too long for 63
    // characters is cut short.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// One row of the fixed contract list sent to clients; name goes out as the remark and minPrice as
// the minimum price.
struct ActiveContract {
    const char* code;
    const char* name;
    int orderBy;
    double minPrice;
};
const ActiveContract kActive[] = {
    {"Au(T+D)", "黄金延期", 1, 0.01},
    {"mAu(T+D)", "迷你黄金延期", 2, 0.01},
    {"Ag(T+D)", "白银延期", 3, 1.0},
};

// Parses the request carried inside the message body. The partial parse accepts a message that
// lacks required fields, so *ok turns false only for bytes that cannot be decoded. The returned
// message may then be half filled, which is why callers test the flag before they use it.
template <class M>
M ParseInner(const BaseMsg& req, bool* ok) {
    M m;
    *ok = m.ParsePartialFromString(req.body().msgdata());
    return m;
}
}  // namespace

// The model may be null: the seeding and the warning checks both test for it. No watch thread runs
// until WatchPrices is called with a positive period.
SimConfigServer::SimConfigServer(std::shared_ptr<SimMarketModel> model)
    : SimTcpServer("configuration"), m_model(std::move(model)) {}

// The watch thread is joined first, while the store, the locks and the pusher it uses still exist.
// A std::thread that is still joinable when destroyed would end the process.
SimConfigServer::~SimConfigServer() {
    WatchPrices(0);
    m_faults.Release(SimFaults::Mode::NoAnswer);
    Stop();
}

// Waits for a Push in progress, because Push holds the same lock while it calls out. Once this
// returns, the old pusher is not called again.
void SimConfigServer::SetTipPusher(TipPusher pusher) {
    std::lock_guard<std::mutex> g(m_pushLock);
    m_pusher = std::move(pusher);
}

// Starts, restarts or stops the periodic check: a running thread is always stopped and joined
// first, so at most one exists, and a period of 0 or less leaves none. It must not be called from
// the pusher, which can run on the watch thread and would then be joining itself.
void SimConfigServer::WatchPrices(int periodMs) {
    if (m_watch.joinable()) {
        {
            // The flag is set under the lock the waiting thread uses, so the change cannot fall
            // between its test of the flag and its going to sleep, where the wake-up would be
            // lost.
            std::lock_guard<std::mutex> g(m_watchLock);
            m_watchStop = true;
        }
        m_watchWake.notify_all();
        m_watch.join();
    }
    if (periodMs <= 0) return;
    // No watch thread exists at this point, so the flag can be reset without the lock. Left at
    // true, it would make the new thread return at once.
    m_watchStop = false;
    m_watch = std::thread([this, periodMs] { WatchLoop(periodMs); });
}

void SimConfigServer::WatchLoop(int periodMs) {
    for (;;) {
        {
            std::unique_lock<std::mutex> g(m_watchLock);
            // Returns true when a stop was asked for and false when the period ran out, so the
            // first check comes one full period after the start. The lock is dropped before the
            // checks; a stop requested during a round takes effect after that round.
            if (m_watchWake.wait_for(g, std::chrono::milliseconds(periodMs),
                                     [this] { return m_watchStop; }))
                return;
        }
        Tips tips;
        {
            std::lock_guard<std::mutex> g(m_lock);
            for (auto& [id, user] : m_store.Users()) CheckWarnings(id, user, &tips);
            std::string error;
            // Saves once for all users, and only if something fired. A failed save is logged and
            // the tips are still pushed.
            if (!tips.empty() && !m_store.Save(&error))
                std::fprintf(stderr, "simservice: warning result not kept: %s\n", error.c_str());
        }
        Push(tips);
    }
}

// Must be called without m_lock: a pusher that calls back into RecordPushedWarning takes that
// lock, and std::mutex cannot be locked twice by one thread. For the same reason the pusher must
// not call SetTipPusher. Without a pusher the tips are dropped, though their results stay
// recorded.
void SimConfigServer::Push(const Tips& tips) {
    if (tips.empty()) return;
    std::lock_guard<std::mutex> g(m_pushLock);
    if (!m_pusher) return;
    for (const auto& [user, tip] : tips) m_pusher(user, tip);
}

bool SimConfigServer::Open(const std::string& dataFolder, std::string* error) {
    std::lock_guard<std::mutex> g(m_lock);
    return m_store.Open(dataFolder, error);
}

// Gives a user a first watch list from ids of the form code.exchange. The modify time marks the
// list as settled, so later calls change nothing and return true.
bool SimConfigServer::SeedWatchList(const std::string& userId, const std::vector<std::string>& objs,
                                    std::string* error) {
    std::lock_guard<std::mutex> g(m_lock);
    SimUserConfig& u = m_store.User(userId);
    if (u.watchList.has_modifytime()) return true;  // seeded before, or changed by the user
    // An earlier call that stopped at a bad id left its entries here without a modify time.
    // Clearing them lets the next attempt start over without duplicates.
    u.watchList.clear_common();
    for (const std::string& obj : objs) {
        // The last dot separates the exchange, since a code may hold a dot itself: "Ag99.99.SGE"
        // gives "Ag99.99" and "SGE". Ids with nothing before or after that dot, such as ".SGE" or
        // "Au.", are refused.
        const size_t dot = obj.rfind('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == obj.size()) {
            if (error) *error = "not a contract id (code.exchange): " + obj;
            return false;
        }
        CommonOptionalShare* s = u.watchList.add_common();
        s->set_marketcode(obj.substr(dot + 1));
        s->set_contractcode(obj.substr(0, dot));
        // The new entry is already counted, so the order runs from 0.
        s->set_orderby(u.watchList.common_size() - 1);
        StaticCode codes;
        // The name is only a extra from the model's contract data; with no model or no matching
        // contract the entry is kept without one.
        if (m_model && m_model->FillStatic(s->marketcode(), &codes, m_model->Now()))
            for (const auto& info : codes.instruments())
                if (info.instrumentid() == s->contractcode())
                    s->set_contractname(info.instrumentname());
    }
    u.watchList.set_modifytime(UtcMillis());
    return m_store.Save(error);
}

// Records a warning pushed from elsewhere, so that it shows up among the user's results. It does
// not add to the tips, so nothing is pushed a second time. The price is not stored, and an empty
// user id counts as success with nothing recorded.
bool SimConfigServer::RecordPushedWarning(const std::string& userId, const std::string& obj,
                                          double price, const std::string& reason,
                                          std::string* error) {
    (void)price;
    if (userId.empty()) return true;
    std::lock_guard<std::mutex> g(m_lock);
    auto* r = m_store.User(userId).results.add_warningresultget();
    r->set_contractcode(obj);
    r->set_warningtime(NowText());
    r->set_warningreason(reason);
    r->set_updatetime(std::to_string(UtcMillis()));
    return m_store.Save(error);
}

// Replaces the model as the source of prices for warnings; an empty function brings the model back
// for that value. CheckWarnings calls these functions with m_lock held, so they must not call
// methods of this server that take it.
void SimConfigServer::SetPrices(std::function<double(const std::string&)> prices,
                                std::function<double(const std::string&)> preClose) {
    std::lock_guard<std::mutex> g(m_lock);
    m_prices = std::move(prices);
    m_preClose = std::move(preClose);
}

void SimConfigServer::OnFrame(const std::shared_ptr<SimConnection>& conn, const std::string& body) {
    SimFaults::Mode mode;
    // A false result ends the handling here, before the body is even parsed; otherwise mode tells
    // whether to refuse or to answer normally.
    if (!m_faults.BeforeAnswer(mode, [&](const std::string& raw) { SendFrame(conn, raw); })) return;
    BaseMsg req, reply;
    if (!req.ParseFromString(body)) {
        conn->Close();
        return;
    }
    // A refused request never reaches Handle, so the store stays as it was and the reply has an
    // error in its head and no body.
    if (mode == SimFaults::Mode::Refuse) {
        auto* e = reply.mutable_head()->mutable_error();
        e->set_code(kRefused);
        e->set_message("请求被拒绝");
        e->set_source("configserver");
    } else {
        // Tips raised while handling are swapped out of m_tips under the lock, which also empties
        // it for the next request, and are pushed after the lock is released. The push comes
        // before the reply is sent.
        Tips tips;
        {
            std::lock_guard<std::mutex> g(m_lock);
            Handle(req, &reply);
            tips.swap(m_tips);
        }
        Push(tips);
    }
    reply.mutable_head()->set_reqid(ReplyId(req.head().reqid()));
    // A normal reply's message id is the request's id plus one. A reply with an error leaves the
    // id unset, so the client has to match it by the request id.
    if (!reply.head().has_error())
        reply.mutable_head()->set_msgid(static_cast<EnumMsgID>(req.head().msgid() + 1));
    SendFrame(conn, reply.SerializeAsString());
}

// Tests each active warning of one user against current prices, adding a result and a tip for each
// one that fires. The caller holds m_lock and must save afterwards, because results are added and
// ONLY_ONE warnings are switched off in the user's record.
void SimConfigServer::CheckWarnings(const std::string& userId, SimUserConfig& user, Tips* tips) {
    const std::string today = Today();
    for (auto& w : *user.warnings.mutable_goldpricewarningget()) {
        if (!w.subisactive() || !w.isshow()) continue;  // off, or a condition not chosen
        std::string obj = w.contractcode();
        if (obj.find('.') == std::string::npos)
            obj += "." + (w.marketcode().empty() ? std::string("SGE") : w.marketcode());
        // A source set through SetPrices goes before the model. With neither there is no price,
        // and a last price of 0 skips the warning instead of firing every "at or below" condition.
        double last = m_prices ? m_prices(obj) : (m_model ? m_model->LastPrice(obj) : 0);
        double pre = m_preClose ? m_preClose(obj) : (m_model ? m_model->PreClose(obj) : 0);
        if (last <= 0) continue;
        // Percent change from the previous close: 500 to 510 is 2. Without a previous close it is
        // 0, which avoids the division and keeps directions 5 and 6 from firing.
        double change = pre > 0 ? (last - pre) / pre * 100.0 : 0;
        const std::string& d = w.direction();
        // Directions 1 and 2 compare the price itself with the threshold, 3 and 4 the percentage
        // of rise or fall. Falls are negated, so thresholds are positive: from 500 to 490 the
        // change is -2, and direction 4 with a threshold of 1.5 fires. Directions 5 and 6 ignore
        // the threshold and use a fixed 9.99 percent.
        bool fired = (d == "1" && last >= w.scores()) || (d == "2" && last <= w.scores()) ||
                     (d == "3" && change >= w.scores()) || (d == "4" && -change >= w.scores()) ||
                     (d == "5" && change >= 9.99) || (d == "6" && -change >= 9.99);
        if (!fired) continue;
        // Once a day at most (once at all for ONLY_ONE, which switches itself off below); each
        // condition of a warning has its own record under the warning's id.
        std::string& firedOn = m_firedOn[userId + "/" + w.idnum() + "/" + d];
        // firedOn refers to the entry inside the map, so the assignment below is what marks the
        // condition as done for today. The day is China's, so a condition can fire again after
        // midnight there.
        if (firedOn == today) continue;
        firedOn = today;
        if (w.warnmethod() == ONLY_ONE) w.set_subisactive(false);
        auto* r = user.results.add_warningresultget();
        r->set_contractcode(obj);
        r->set_warningtime(NowText());
        // The reason is the tip pushed to the user: the warning's own id and threshold.
        const std::string tip = "{\"contractCode\":\"" + w.contractcode() +
                                "\",\"directionFlag\":\"" + d + "\",\"idNum\":\"" + w.idnum() +
                                "\",\"score\":\"" + Number(w.scores()) + "\",\"userI\":\"" +
                                userId + "\",\"price\":\"" + Number(last) + "\"}";
        r->set_warningreason(tip);
        r->set_updatetime(std::to_string(UtcMillis()));
        tips->emplace_back(userId, tip);
    }
}

// Carries out one request and puts the serialized answer in the reply's body. The caller holds
// m_lock, since the user's record is read and changed in place. Each case does its work, then
// calls finish; saving follows once, after the switch.
void SimConfigServer::Handle(const BaseMsg& req, BaseMsg* reply) {
    const int id = req.head().msgid();
    const std::string user = req.head().sender();
    bool ok = true;
    bool changed = false;
    std::string text = "成功";
    std::string out;
    RspConfigHead head;
    head.set_huserid(user);
    // Captures by reference, so it reports ok and text as they stand when it is called: a case
    // must settle both first. The head is filled before serializing because h points into m.
    auto finish = [&](google::protobuf::Message& m, RspConfigHead* h) {
        *h = head;
        h->set_hrspcode(ok ? SUCCESS : FAILURE);
        h->set_hrspmsg(text);
        out = m.SerializePartialAsString();
    };
    if (user.empty()) {
        ok = false;
        text = "缺少用户标识";
    }
    // A request without a sender works on this throwaway record, so no user with an empty name is
    // looked up in the store. Read requests still get a well-formed answer, marked as failed.
    SimUserConfig empty;
    SimUserConfig& u = ok ? m_store.User(user) : empty;
    bool parsed = true;
    switch (id) {
        case Config_ReqTradeBaseConfigSet: {
            auto r = ParseInner<TradeReqBaseConfigSet>(req, &parsed);
            // A request can parse and still lack the settings. It is then answered as a failure,
            // rather than storing every switch at its default value.
            if (ok && parsed && r.has_baseconfigset()) {
                const auto& s = r.baseconfigset();
                u.base.set_isshowfundscolumn(s.isshowfundscolumn());
                u.base.set_isordersconfirm(s.isordersconfirm());
                u.base.set_isfastpcfsconfirm(s.isfastpcfsconfirm());
                u.base.set_isorderremoveconfirm(s.isorderremoveconfirm());
                u.base.set_isorderallremoveconfirm(s.isorderallremoveconfirm());
                u.base.set_isautobrackets(s.isautobrackets());
                u.hasBase = true;
                changed = true;
            } else if (ok) {
                ok = false;
                text = "缺少设置内容";
            }
            TradeRspBaseConfigSet rsp;
            finish(rsp, rsp.mutable_head());
            break;
        }
        case Config_ReqTradeBaseConfigGet: {
            TradeRspBaseConfigGet rsp;
            auto* b = rsp.mutable_baseconfigget();
            // A user who never stored settings gets every confirmation and display switch on.
            // These defaults are not written to the store.
            if (u.hasBase) {
                *b = u.base;
            } else {
                b->set_isshowfundscolumn(true);
                b->set_isordersconfirm(true);
                b->set_isfastpcfsconfirm(true);
                b->set_isorderremoveconfirm(true);
                b->set_isorderallremoveconfirm(true);
                b->set_isautobrackets(true);
            }
            finish(rsp, rsp.mutable_head());
            break;
        }
        case Config_ReqTradeReqGoldPriceWarningSet: {
            auto r = ParseInner<TradeReqGoldPriceWarningSet>(req, &parsed);
            if (ok && parsed) {
                for (const auto& w : r.goldpricewarningset()) {
                    TradeRspGoldPriceWarningGet_ReqGoldPriceWarningGet* slot = nullptr;
                    // A warning is six records under one id, one for each direction.
                    for (auto& e : *u.warnings.mutable_goldpricewarningget())
                        if (e.idnum() == w.idnum() && e.direction() == w.direction()) slot = &e;
                    // A record with the same id and direction is overwritten field by field;
                    // otherwise one is added. Sending the same warning twice therefore leaves no
                    // duplicates.
                    if (!slot) slot = u.warnings.add_goldpricewarningget();
                    slot->set_contractcode(w.contractcode());
                    slot->set_scores(w.scores());
                    slot->set_warnmethod(w.warnmethod());
                    slot->set_actiontime(w.actiontime());
                    slot->set_actionenum(w.actionenum());
                    slot->set_isshow(w.isshow());
                    slot->set_currentprice(w.currentprice());
                    slot->set_direction(w.direction());
                    slot->set_warningflag(w.warningflag());
                    slot->set_openprice(w.openprice());
                    slot->set_idnum(w.idnum());
                    slot->set_updatetime(std::to_string(UtcMillis()));
                    slot->set_subisactive(w.subisactive());
                    slot->set_marketcode(w.marketcode());
                    m_firedOn.erase(w.idnum());
                }
                changed = true;
            }
            TradeRspGoldPriceWarningSet rsp;
            finish(rsp, rsp.mutable_head());
            break;
        }
        case Config_ReqTradeReqGoldPriceWarningGet: {
            // The answer is a copy, so the head that finish writes does not end up in the stored
            // record. The other read requests do the same.
            TradeRspGoldPriceWarningGet rsp = u.warnings;
            finish(rsp, rsp.mutable_head());
            break;
        }
        case Config_ReqTradeReqGoldPriceWarningDelete: {
            auto r = ParseInner<TradeReqGoldPriceWarningDelete>(req, &parsed);
            if (ok && parsed) {
                auto* list = u.warnings.mutable_goldpricewarningget();
                for (const auto& d : r.goldpricewarningdelete()) {
                    // Runs backwards because a deletion moves the later records down by one: going
                    // forward, deleting index 2 would put the old index 3 there and skip it. One
                    // id can remove all its directions, and an empty contract code in the request
                    // matches any contract.
                    for (int i = list->size() - 1; i >= 0; --i) {
                        const auto& e = list->Get(i);
                        if (e.idnum() == d.idnum() &&
                            (d.contractcode().empty() || e.contractcode() == d.contractcode()))
                            list->DeleteSubrange(i, 1);
                    }
                }
                changed = true;
            }
            TradeRspGoldPriceWarningDelete rsp;
            finish(rsp, rsp.mutable_head());
            break;
        }
        case Config_ReqTradeReqWarningResultGet: {
            if (ok) {
                // Checks the warnings now, so the answer includes those that fired since the last
                // round. CheckWarnings adds a result for each change it makes to the record, so a
                // grown count is enough to tell that a save is needed.
                size_t before = static_cast<size_t>(u.results.warningresultget_size());
                CheckWarnings(user, u, &m_tips);
                changed = static_cast<size_t>(u.results.warningresultget_size()) != before;
            }
            TradeRsqWarningResultGet rsp = u.results;
            finish(rsp, rsp.mutable_head());
            break;
        }
        case Config_ReqTradeReqWarningResultClearAll: {
            if (ok) {
                // Only the results go; the warnings and m_firedOn stay. A condition that already
                // fired today does not come back after the list is cleared.
                u.results.clear_warningresultget();
                changed = true;
            }
            TradeRsqWarningResultClearAll rsp;
            finish(rsp, rsp.mutable_head());
            break;
        }
        case Config_ReqTradeReqBracketsOrderSet: {
            auto r = ParseInner<TradeReqBracketsOrderSet>(req, &parsed);
            if (ok && parsed) {
                auto* list = u.bracketOrders.mutable_bracketsget();
                for (const auto& b : r.bracketsset()) {
                    // The take-profit and the stop-loss half of a bracket share its id.
                    int found = -1;
                    for (int i = 0; i < list->size(); ++i)
                        if (list->Get(i).idnum() == b.idnum() &&
                            list->Get(i).bracketflagsetenum() == b.bracketflagsetenum())
                            found = i;
                    // A cancel removes only the half whose flag it names and leaves the other in
                    // place. If no such half is stored, it is passed over without an error.
                    if (b.bracketactionsetenum() == BRACKETACTION_CANCEL) {
                        if (found >= 0) list->DeleteSubrange(found, 1);
                        continue;
                    }
                    auto* e = found >= 0 ? list->Mutable(found) : list->Add();
                    e->set_contractcode(b.contractcode());
                    e->set_orderid(b.orderid());
                    e->set_oneventprice(b.oneventprice());
                    e->set_bracketsetenum(b.bracketsetenum());
                    e->set_countnumber(b.countnumber());
                    e->set_bracketflagsetenum(b.bracketflagsetenum());
                    e->set_idnum(b.idnum());
                    e->set_bracketactionsetenum(b.bracketactionsetenum());
                    e->set_lastupdatetime(std::to_string(UtcMillis()));
                    e->set_orderprice(b.orderprice());
                    e->set_isactive(b.isactive());
                }
                changed = true;
            }
            TradeRspBracketsOrderSet rsp;
            finish(rsp, rsp.mutable_head());
            break;
        }
        case Config_ReqTradeReqBracketsOrderGet: {
            TradeRspBracketsOrderGet rsp = u.bracketOrders;
            finish(rsp, rsp.mutable_head());
            break;
        }
        case Config_ReqTradeReqBracketsGet: {
            TradeRspBracketsGet rsp = u.brackets;
            finish(rsp, rsp.mutable_head());
            break;
        }
        case Config_ReqTradeReqBracketsSet: {
            auto r = ParseInner<TradeReqBracketsSet>(req, &parsed);
            if (ok && parsed) {
                auto* list = u.brackets.mutable_bracketsget();
                for (const auto& b : r.bracketsset()) {
                    TradeRspBracketsGet_RspBracketsGet* e = nullptr;
                    // Bracket defaults are kept once per contract code, so a later setting for the
                    // same code replaces the earlier one.
                    for (auto& x : *list)
                        if (x.contractcode() == b.contractcode()) e = &x;
                    if (!e) e = list->Add();
                    e->set_contractcode(b.contractcode());
                    e->set_earnminprice(b.earnminprice());
                    e->set_deficitminprice(b.deficitminprice());
                    // The client's own time is kept if it sent one; otherwise the server's China
                    // time is used.
                    e->set_lastupdatetime(b.has_lastupdatetime() ? b.lastupdatetime() : NowText());
                    e->set_isshow(b.isshow());
                    e->set_contractmechanismcode(b.contractmechanismcode());
                }
                changed = true;
            }
            TradeRspBracketsSet rsp;
            finish(rsp, rsp.mutable_head());
            break;
        }
        case Config_ReqActiveContractCodeGet: {
            TradeRspActiveContractCodeGet rsp;
            // The same fixed list for every user, whatever the store or the model holds.
            for (const auto& c : kActive) {
                auto* e = rsp.add_activecontractcodeget();
                e->set_contractcode(c.code);
                e->set_contractmechanismname("上海黄金交易所");
                e->set_contractmechanismcode("SGE");
                e->set_isactive(true);
                e->set_orderby(c.orderBy);
                e->set_remark(c.name);
                e->set_countlimit(200);
                e->set_goodsinstockordelay("1");
                e->set_minprice(c.minPrice);
                e->set_securitydepositproportion(0.1);
                e->set_transactionfare(0.0005);
            }
            finish(rsp, rsp.mutable_head());
            break;
        }
        case Config_ReqOptionalShareSet: {
            auto r = ParseInner<ReqOptionalShareSet>(req, &parsed);
            if (ok && parsed) {
                auto* list = u.watchList.mutable_common();
                // Merges by market and contract: a known entry is replaced whole, a new one is
                // appended, and entries the request does not mention stay. Taking entries out is
                // left to the delete request.
                for (const auto& s : r.common()) {
                    CommonOptionalShare* e = nullptr;
                    for (auto& x : *list)
                        if (x.marketcode() == s.marketcode() &&
                            x.contractcode() == s.contractcode())
                            e = &x;
                    if (!e) e = list->Add();
                    *e = s;
                }
                // Setting the time also keeps SeedWatchList from replacing the user's list later.
                u.watchList.set_modifytime(r.has_modifytime() ? r.modifytime() : UtcMillis());
                changed = true;
            }
            RspOptionalShareSet rsp;
            rsp.set_dealtype(1);
            finish(rsp, rsp.mutable_head());
            break;
        }
        case Config_ReqOptionalShareGet: {
            RspOptionalShareGet rsp = u.watchList;
            finish(rsp, rsp.mutable_head());
            break;
        }
        case Config_ReqOptionalShareDelete: {
            auto r = ParseInner<ReqOptionalShareDelete>(req, &parsed);
            if (ok && parsed) {
                auto* list = u.watchList.mutable_common();
                for (const auto& s : r.common())
                    for (int i = list->size() - 1; i >= 0; --i)
                        if (list->Get(i).marketcode() == s.marketcode() &&
                            list->Get(i).contractcode() == s.contractcode())
                            list->DeleteSubrange(i, 1);
                // Stamped even when the list is now empty, so a user who removed everything does
                // not get the seeded contracts back.
                u.watchList.set_modifytime(UtcMillis());
                changed = true;
            }
            RspOptionalShareDelete rsp;
            finish(rsp, rsp.mutable_head());
            break;
        }
        // An unknown request leaves before the save and without a body; the error in the head
        // makes OnFrame leave the message id unset.
        default: {
            auto* e = reply->mutable_head()->mutable_error();
            e->set_code(9002);
            e->set_message("不支持的请求");
            e->set_source("configserver");
            return;
        }
    }
    if (!parsed) {
        // Nothing was changed; the reply says why.
        changed = false;
    }
    if (changed) {
        std::string error;
        if (!m_store.Save(&error)) std::fprintf(stderr, "simservice: %s\n", error.c_str());
    }
    // Replaces what the case wrote, because finish may have reported success there: an undecodable
    // body does not turn ok to false in every case. Only the head with the user id, the failure
    // code and the text is sent.
    if (!parsed) {
        RspConfigHead* h = nullptr;
        TradeRspBaseConfigSet fallback;
        h = fallback.mutable_head();
        *h = head;
        h->set_hrspcode(FAILURE);
        h->set_hrspmsg("请求无法解析");
        out = fallback.SerializePartialAsString();
    }
    reply->mutable_body()->set_msgdata(out);
}
