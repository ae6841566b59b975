/*
 * Gives the market side static access to settings, global address keys and the log, so that its
 * other classes need not know those interfaces. Configured endpoints are read through a new TzCfg
 * on each call, while the market-data address in use comes from TzGlobal, where StoreAddress also
 * writes.
 */
#include "CMarketEnv.h"

#include "CLog.h"
#include "DataHubLog.h"
#include "TzCfg.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"

std::string CMarketEnv::TcpAddress() {
    return TzGlobal::GetInstance()->GetStr(GlobalKeyIpAddrTcp());
}

void CMarketEnv::ZmqEndpoint(std::string& ip, int& port) {
    TzCfg cfg;
    ip = cfg.GetZmqIP();
    port = cfg.GetZmqPort();
}

void CMarketEnv::BalanceEndpoint(std::string& ip, int& port) {
    TzCfg cfg;
    ip = cfg.GetBLIP();
    port = cfg.GetBLPort();
}

void CMarketEnv::ConfiguredAddresses(std::string& tcp, std::string& trade, std::string& config) {
    TzCfg cfg;
    tcp = cfg.GetTcpIP() + ":" + std::to_string(cfg.GetTcpPort());
    trade = cfg.GetTradeIP() + ":" + std::to_string(cfg.GetTradePort());
    config = cfg.GetTradeCfgIP() + ":" + std::to_string(cfg.GetTradeCfgPort());
}

// Positions follow the order of ConfiguredAddresses: 0 is market data, 1 is trade, and any other
// number falls through to the configuration key, so callers must keep to 0, 1 and 2.
void CMarketEnv::StoreAddress(int position, const std::string& hostPort) {
    if (hostPort.empty()) return;
    std::string key = position == 0   ? GlobalKeyIpAddrTcp()
                      : position == 1 ? GlobalKeyIpAddrTrade()
                                      : GlobalKeyIpAddrConfig();
    TzGlobal::GetInstance()->Set(key, hostPort, true);
}

std::vector<std::string> CMarketEnv::BlackStaticCodes() {
    return TzCfg().GetBlackStaticCodes();
}

void CMarketEnv::Info(const std::string& text) {
    // The text goes in as an argument and not as the format, so a percent sign in it is not taken
    // for a placeholder.
    tz_log::CLog::GetInstance().OutputA(tz_log::info, kDataHubLogCategory, "%s", text);
}

void CMarketEnv::Warn(const std::string& text) {
    tz_log::CLog::GetInstance().OutputA(tz_log::warn, kDataHubLogCategory, "%s", text);
}

void CMarketEnv::Debug(const std::string& text) {
    tz_log::CLog::GetInstance().OutputA(tz_log::debug, kDataHubLogCategory, "%s", text);
}
