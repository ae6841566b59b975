/*
 * Forwards trade operations to one tz_trade_api, which is built with the configured address and
 * delay when the instance is first asked for. Most operations pass through Keyed, which keeps the
 * last serial per operation name and, for queries, withdraws the callback of the earlier one.
 * Login, Order and FundHistoryQuery go straight to the implementation and leave no entry for
 * LastRequest. Two locks are used: one for the instance pointer, one for the table of serials.
 */
#include "trade/CTradeApi.h"

#include "TzCfg.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"
#include "trade/CTradeAddress.h"
#include "trade/tz_trade_api.h"

namespace {
std::mutex g_instanceLock;
CTradeApi* g_instance = nullptr;
}  // namespace

CTradeApi* AfxGetTradeApi() {
    return CTradeApi::GetTradeApi();
}

CTradeApi* CTradeApi::GetTradeApi() {
    std::lock_guard<std::mutex> g(g_instanceLock);
    // Construction happens under the lock, so two first callers cannot make two instances. After
    // DeleteTradeApi the next call makes a new one.
    if (!g_instance) g_instance = new CTradeApi(MsgCallback());
    return g_instance;
}

void CTradeApi::DeleteTradeApi() {
    CTradeApi* gone = nullptr;
    {
        // Only the pointer is taken under the lock; the destructor runs outside it, so it does not
        // hold up GetTradeApi. Pointers handed out earlier are invalid once it has run.
        std::lock_guard<std::mutex> g(g_instanceLock);
        gone = g_instance;
        g_instance = nullptr;
    }
    delete gone;
}

CTradeApi::CTradeApi(MsgCallback defaultCallback) {
    // The address and the delay are read once, here: a changed setting reaches only an instance
    // made after DeleteTradeApi.
    CTradeAddress address(TzGlobal::GetInstance()->GetStr(GlobalKeyIpAddrTrade()));
    m_impl = std::make_unique<tz_trade_api>(address.Host(), address.Port(),
                                            std::move(defaultCallback), TzCfg().GetTradeDelay());
}

// Defined here because the header only declares tz_trade_api, and unique_ptr needs the complete
// type to delete it.
CTradeApi::~CTradeApi() = default;

// Drops the entry of the kind, sends, then stores the new serial. If OrderQuery returned 101 and
// is called again, the callback of 101 is withdrawn, and LastRequest gives the new serial, say
// 102. The lock is not held during send, so a callback that ran inside it could call LastRequest
// without a deadlock.
template <class Send>
uint64_t CTradeApi::Keyed(const char* kind, bool withdrawEarlier, Send send) {
    if (!m_impl) return kNoRequest;
    {
        std::lock_guard<std::mutex> g(m_lastLock);
        auto it = m_lastRequests.find(kind);
        if (it != m_lastRequests.end()) {
            if (withdrawEarlier) m_impl->DelCallback(it->second);
            m_lastRequests.erase(it);
        }
    }
    uint64_t serial = send();
    // A request that was not sent leaves the kind without an entry, so LastRequest returns
    // kNoRequest and not the serial before it.
    if (serial != kNoRequest) {
        std::lock_guard<std::mutex> g(m_lastLock);
        m_lastRequests[kind] = serial;
    }
    return serial;
}

uint64_t CTradeApi::LastRequest(const std::string& kind) const {
    std::lock_guard<std::mutex> g(m_lastLock);
    // Uses find because the [] operator would add an entry for an unknown kind.
    auto it = m_lastRequests.find(kind);
    return it == m_lastRequests.end() ? kNoRequest : it->second;
}

void CTradeApi::SetKeyAndIvparameter(std::string key, std::string iv) {
    if (m_impl) m_impl->SetKeyAndIv(key, iv);
}

bool CTradeApi::DelCallback(uint64_t serial) {
    // Leaves m_lastRequests alone, so LastRequest still returns a serial withdrawn here.
    return m_impl && m_impl->DelCallback(serial);
}

uint64_t CTradeApi::Login(const std::string& account, const std::string& password, MsgCallback cb) {
    return m_impl ? m_impl->Login(account, password, std::move(cb)) : kNoRequest;
}

uint64_t CTradeApi::Order(const std::string& prodCode, const std::string& bs,
                          const std::string& offsetFlag, double price, int quantity,
                          MsgCallback cb) {
    // Does not pass through Keyed, so a second order neither withdraws the callback of the first
    // nor shows up in LastRequest.
    return m_impl ? m_impl->Order(prodCode, bs, offsetFlag, price, quantity, std::move(cb))
                  : kNoRequest;
}

uint64_t CTradeApi::FundHistoryQuery(const std::string& startDate, const std::string& endDate,
                                     int pageSize, int page, MsgCallback cb) {
    return m_impl ? m_impl->FundHistoryQuery(startDate, endDate, pageSize, page, std::move(cb))
                  : kNoRequest;
}

// State-changing requests: every one reports its own outcome.
uint64_t CTradeApi::UpExchPwd(const std::string& oldPwd, const std::string& newPwd,
                              MsgCallback cb) {
    // With false, an earlier request loses its table entry but keeps its callback. Capturing by
    // reference is enough, since Keyed runs the lambda before it returns.
    return Keyed("UpExchPwd", false, [&] { return m_impl->UpExchPwd(oldPwd, newPwd, cb); });
}

uint64_t CTradeApi::UpFundPwd(const std::string& oldPwd, const std::string& newPwd,
                              MsgCallback cb) {
    return Keyed("UpFundPwd", false, [&] { return m_impl->UpFundPwd(oldPwd, newPwd, cb); });
}

uint64_t CTradeApi::CancelOrder(const std::string& prodCode, const std::string& orderNo,
                                MsgCallback cb) {
    // The key is the operation, not the order: after cancelling two orders both callbacks stay,
    // and LastRequest knows the second serial only.
    return Keyed("CancelOrder", false, [&] { return m_impl->CancelOrder(prodCode, orderNo, cb); });
}

uint64_t CTradeApi::FundTransfer(const std::string& accessWay, double amount,
                                 const std::string& exchPwd, const std::string& fundPwd,
                                 MsgCallback cb) {
    return Keyed("FundTransfer", false,
                 [&] { return m_impl->FundTransfer(accessWay, amount, exchPwd, fundPwd, cb); });
}

uint64_t CTradeApi::ReqAccountInfoQuery(const std::string& acctNo, const std::string& certType,
                                        const std::string& certNum, MsgCallback cb) {
    return Keyed("ReqAccountInfoQuery", false,
                 [&] { return m_impl->ReqAccountInfoQuery(acctNo, certType, certNum, cb); });
}

// Queries: only the newest of a kind reports back.
uint64_t CTradeApi::OrderQuery(int pageSize, int page, MsgCallback cb) {
    // The page is not part of the key: asking for page 2 while page 1 is still awaited withdraws
    // the callback of page 1.
    return Keyed("OrderQuery", true,
                 [&] { return m_impl->OrderQuery(pageSize, page, cb, "", "", ""); });
}

uint64_t CTradeApi::OrderHisQuery(const std::string& startDate, const std::string& endDate,
                                  int pageSize, int page, MsgCallback cb, std::string prodCode,
                                  std::string exchType, std::string offsetFlag) {
    // Has a key of its own, so a history query and an OrderQuery can be awaited side by side.
    return Keyed("OrderHisQuery", true, [&] {
        return m_impl->OrderHisQuery(startDate, endDate, pageSize, page, cb, prodCode, exchType,
                                     offsetFlag);
    });
}

uint64_t CTradeApi::MatchQuery(int pageSize, int page, MsgCallback cb) {
    return Keyed("MatchQuery", true,
                 [&] { return m_impl->MatchQuery(pageSize, page, cb, "", "", ""); });
}

uint64_t CTradeApi::MatchHisQuery(const std::string& startDate, const std::string& endDate,
                                  int pageSize, int page, MsgCallback cb, std::string prodCode,
                                  std::string exchType, std::string offsetFlag) {
    return Keyed("MatchHisQuery", true, [&] {
        return m_impl->MatchHisQuery(startDate, endDate, pageSize, page, cb, prodCode, exchType,
                                     offsetFlag);
    });
}

uint64_t CTradeApi::FundQuery(MsgCallback cb) {
    // Callers share one entry per kind: when two of them ask at about the same time, the later
    // request takes the place of the earlier.
    return Keyed("FundQuery", true, [&] { return m_impl->FundQuery(cb); });
}

uint64_t CTradeApi::StorageQuery(MsgCallback cb) {
    return Keyed("StorageQuery", true, [&] { return m_impl->StorageQuery(cb); });
}

uint64_t CTradeApi::PositionQuery(MsgCallback cb) {
    return Keyed("PositionQuery", true, [&] { return m_impl->PositionQuery(cb); });
}

uint64_t CTradeApi::FundDetailQuery(int pageSize, int page, std::string accessWay, MsgCallback cb) {
    // The access way is not in the key either, so queries for two access ways replace each other.
    return Keyed("FundDetailQuery", true,
                 [&] { return m_impl->FundDetailQuery(pageSize, page, accessWay, cb); });
}

uint64_t CTradeApi::FundDetailHisQuery(const std::string& startDate, const std::string& endDate,
                                       int pageSize, int page, std::string accessWay,
                                       MsgCallback cb) {
    return Keyed("FundDetailHisQuery", true, [&] {
        return m_impl->FundDetailHisQuery(startDate, endDate, pageSize, page, accessWay, cb);
    });
}

uint64_t CTradeApi::NoticeQuery(const std::string& startDate, const std::string& endDate,
                                const std::string& bulletinId, const std::string& title,
                                MsgCallback cb) {
    // Lookups of different bulletins or titles count as the same kind, and a new one withdraws the
    // one before it.
    return Keyed("NoticeQuery", true,
                 [&] { return m_impl->NoticeQuery(startDate, endDate, bulletinId, title, cb); });
}

uint64_t CTradeApi::RiskQuery(MsgCallback cb) {
    return Keyed("RiskQuery", true, [&] { return m_impl->RiskQuery(cb); });
}
