/*
 * Mirrors the account's brackets from the configuration service and withdraws them by contract and
 * side. A reload parses the answer into a separate map on the delivery thread, then a posted step
 * swaps that map in on the UI thread. A withdrawal turns the stored entries into cancel records,
 * sends them, drops the key at once and reloads when the answer comes. Both kinds of request need
 * a logged-in session, and their callbacks reach the store only through a weak handle.
 */
#include "CStopOrders.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>

// m_alive holds this object's address and is the only lasting strong reference, so a weak handle
// fails to lock once the store is gone. Copying is deleted, which keeps the address valid.
CStopOrders::CStopOrders(IConfigSource& cfg, TradeUiPoster post)
    : m_cfg(cfg), m_post(std::move(post)), m_alive(std::make_shared<CStopOrders*>(this)) {}

CStopOrders::~CStopOrders() {
    // Answers already handed to the poster are past the reach of DelCallback; the weak handle
    // stops those.
    for (uint64_t serial : m_pending) m_cfg.DelCallback(serial);
}

void CStopOrders::Track(uint64_t serial) {
    // kNoRequest is left out, so the destructor does not pass it to DelCallback.
    if (serial != IConfigSource::kNoRequest) m_pending.push_back(serial);
}

void CStopOrders::ReqAllInstrumentStop() {
    if (!TradeSession::IsLoggedIn()) return;
    // The callback captures copies of the handle and the poster, not this, because it runs on
    // another thread and may outlive the store.
    std::weak_ptr<CStopOrders*> weak = m_alive;
    TradeUiPoster post = m_post;
    Track(m_cfg.TradeReqBracketsOrderGet(TradeSession::Account(), TradeSession::Token(),
                                         [weak, post](std::shared_ptr<tzproto::BaseMsg> answer) {
                                             // The shared pointer keeps the callbacks copyable, as
                                             // std::function requires, and carries the parsed map
                                             // to the UI thread without copying it.
                                             auto map = std::make_shared<StopOrderMap>();
                                             TradeReply reply = ReadAnswer(answer, *map);
                                             post([weak, map, reply] {
                                                 auto self = weak.lock();
                                                 if (!self) return;
                                                 CStopOrders* store = *self;
                                                 // The outcome is stored before the check, so
                                                 // LastReload also reports a failure, while m_map and
                                                 // onReloaded are left alone.
                                                 store->m_lastReload = reply;
                                                 if (!reply.ok()) return;
                                                 // The whole map is replaced, so brackets that are
                                                 // absent from the answer disappear from the store.
                                                 store->m_map = std::move(*map);
                                                 if (store->onReloaded) store->onReloaded();
                                             });
                                         }));
}

std::vector<BracketRecord> CStopOrders::CancelRecords(const std::string& key) const {
    std::vector<BracketRecord> records;
    auto it = m_map.find(key);
    if (it == m_map.end()) return records;
    // Each half gets its own record: two ids with a stop-loss and a take-profit each give four
    // records.
    for (const auto& [id, halves] : it->second) {
        for (const TStopOrderInfo& s : halves) {
            BracketRecord r;
            r.set_contractcode(s.ContractCode);
            r.set_orderid("-1");
            r.set_oneventprice(s.OnEventPrice);
            // The stored value is a plain integer, so it is mapped back to the enum; whatever is
            // not B becomes S. The flag below is treated the same way, with the stop-loss as the
            // fallback.
            r.set_bracketsetenum(s.BracketSetEnum == tzproto::B ? tzproto::B : tzproto::S);
            r.set_countnumber(s.CountNumber);
            r.set_bracketflagsetenum(s.bracketFlagSetEnum == tzproto::BRACKETFLAG_EARN
                                         ? tzproto::BRACKETFLAG_EARN
                                         : tzproto::BRACKETFLAG_DEFICIT);
            r.set_idnum(s.idNum);
            r.set_orderprice(s.OrderPrice);
            r.set_bracketactionsetenum(tzproto::BRACKETACTION_CANCEL);
            r.set_isactive(false);
            records.push_back(std::move(r));
        }
    }
    return records;
}

void CStopOrders::UpdateStopOrderList(const std::string& contract, const std::string& side) {
    // The side must be "b" or "s", the suffixes ReadAnswer puts on its keys; with another text
    // nothing is found and nothing is sent.
    const std::string key = contract + side;
    // The records are copied out before the key is erased below, as they are built from its
    // entries.
    std::vector<BracketRecord> records = CancelRecords(key);
    if (!records.empty() && TradeSession::IsLoggedIn()) {
        std::weak_ptr<CStopOrders*> weak = m_alive;
        TradeUiPoster post = m_post;
        Track(m_cfg.TradeReqBracketsOrderSet(TradeSession::Account(), TradeSession::Token(),
                                             records,
                                             [weak, post](std::shared_ptr<tzproto::BaseMsg>) {
                                                 // Whatever the outcome, the service's own state is
                                                 // read again.
                                                 post([weak] {
                                                     if (auto self = weak.lock())
                                                         (*self)->ReqAllInstrumentStop();
                                                 });
                                             }));
    }
    // The key goes without waiting for the answer, and also when logged out. Brackets the service
    // still holds come back with the next successful reload.
    m_map.erase(key);
}

// Adds to the map without clearing it, so the caller passes an empty one; a failed reply leaves it
// untouched.
TradeReply CStopOrders::ReadAnswer(const std::shared_ptr<tzproto::BaseMsg>& answer,
                                   StopOrderMap& out) {
    tzproto::TradeRspBracketsOrderGet rsp;
    TradeReply reply = ReadConfigReply(answer, tzproto::Config_RspTradeRspBracketsOrderGet, rsp);
    if (!reply.ok()) return reply;
    for (const auto& r : rsp.bracketsget()) {
        TStopOrderInfo s;
        s.ContractCode = r.contractcode();
        s.OrderId = r.has_orderid() ? r.orderid() : "-1";
        s.OnEventPrice = r.oneventprice();
        s.BracketSetEnum = r.bracketsetenum();
        s.CountNumber = (int32_t)r.countnumber();
        s.bracketFlagSetEnum = r.bracketflagsetenum();
        s.idNum = r.idnum();
        s.bracketActionSetEnum = r.bracketactionsetenum();
        s.LastUpdateTime = FormatUpdateTime(r.lastupdatetime());
        s.OrderPrice = r.orderprice();
        s.isActive = r.isactive();
        // An "Au(T+D)" bracket whose closing order buys goes under "Au(T+D)b"; a side other than B
        // goes under "s".
        const std::string key = s.ContractCode + (s.BracketSetEnum == tzproto::B ? "b" : "s");
        // std::move is only a cast here: s is emptied inside push_back, after s.idNum has served
        // as the lookup key.
        out[key][s.idNum].push_back(std::move(s));
    }
    return reply;
}

std::string CStopOrders::FormatUpdateTime(const std::string& millis) {
    // Text that is not a number reads as 0 and gives the local time of the epoch. The division
    // drops the milliseconds.
    const time_t seconds = (time_t)(std::atoll(millis.c_str()) / 1000);
    struct tm local;
    if (!localtime_r(&seconds, &local)) return "1900-01-01 12:59:59";
    char text[64];
    // The fields are not zero-padded: five past nine and three seconds prints as "9:5:3".
    std::snprintf(text, sizeof text, "%d-%d-%d  %d:%d:%d\r\n", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

std::string CStopOrders::newGUID(const std::string& account) {
    static std::atomic<unsigned> counter{0};
    using namespace std::chrono;
    const auto now = system_clock::now().time_since_epoch();
    const uint64_t micros = (uint64_t)duration_cast<microseconds>(now).count() % 86400000000ULL;
    // Each call seeds the generator with a new counter value, so calls within the same microsecond
    // still start from different seeds.
    std::minstd_rand gen(++counter);
    // On the first call the counter is 1 and the generator gives 48271, so the last part is 8271.
    // Account "12345678" at 3600000000 microseconds after midnight UTC makes
    // "1234567836000000008271", whose result is "7836000000008271".
    const std::string text =
        account + std::to_string((uint32_t)micros) + std::to_string(gen() % 10000);
    // The last 20 characters without their first 4; shorter texts are padded in front.
    std::string tail = text.size() >= 20 ? text.substr(text.size() - 20)
                                         : std::string(20 - text.size(), '0') + text;
    return tail.substr(4);
}
