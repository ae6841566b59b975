// What the market side reads from and writes to the core library: server endpoints, the global
// address keys, the black list of static codes, and its log.
#pragma once

#include <string>
#include <vector>

class CMarketEnv {
public:
    static std::string TcpAddress();  // the global key IpAddrTcp ("host:port")
    static void ZmqEndpoint(std::string& ip, int& port);
    static void BalanceEndpoint(std::string& ip, int& port);
    // The configured market-data, trade and configuration addresses, as "ip:port".
    static void ConfiguredAddresses(std::string& tcp, std::string& trade, std::string& config);
    // Stores the three addresses, persistent; an empty text leaves its key as it is.
    static void StoreAddress(int position, const std::string& hostPort);
    static std::vector<std::string> BlackStaticCodes();
    // Logs under the category of the market side.
    static void Info(const std::string& text);
    static void Warn(const std::string& text);
    static void Debug(const std::string& text);
};
