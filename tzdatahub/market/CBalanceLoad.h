// The load-balancer client: asks the load balancer once at start-up for the addresses of the
// market-data, trade and configuration servers and stores them in the global address keys.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "CSockError.h"
#include "loadbalance.pb.h"

class CReconnectingLink;
class CTcpTransport;

using StatusCallback = std::function<void(int)>;

class CBalanceLoad {
public:
    struct Tuning {
        int reconnectDelayMs = 3000;
        int connectTimeoutMs = 3000;
    };
    static void SetTuning(const Tuning& tuning);

    static CBalanceLoad* getInstance();
    static void DestroyBalanceLoad();

    // Sends the request (or keeps it until connected) and returns its id. The callback gets 0 once
    // the answer is stored; a connection failure, or an answer that arrives damaged (status 139),
    // is reported once with its non-zero status, and the request stays pending and goes out again
    // after reconnection.
    int ReqBalanceServerAddr(tzproto::LbReq req, StatusCallback cb);

    // True for "host:port" with a port from 1 to 65535.
    static bool ValidAddress(const std::string& hostPort);

private:
    struct Pending {
        StatusCallback cb;
        std::string frame;
        bool told = false;
    };

    CBalanceLoad();
    ~CBalanceLoad();
    CBalanceLoad(const CBalanceLoad&) = delete;
    CBalanceLoad& operator=(const CBalanceLoad&) = delete;

    bool OnFrame(std::string& body);
    void OnConnected();
    void TellFailure(int status);

    static Tuning s_tuning;
    Tuning m_tuning;
    std::unique_ptr<CTcpTransport> m_tcp;
    std::unique_ptr<CReconnectingLink> m_link;  // its thread connects and reconnects
    bool m_stopping = false;                    // under m_lock: no callback runs any more

    std::mutex m_lock;  // the id counter, the pending requests, the connected flag
    int m_counter = 0;
    std::map<int, Pending> m_pending;
    bool m_connected = false;
};
