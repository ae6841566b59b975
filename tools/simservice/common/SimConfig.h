// What the local service takes from a cfg folder's config.json: the ports of its servers and the
// ids of the configured markets.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class SimConfig {
public:
    // False (and `error` set) when the file cannot be read or is not a JSON object.
    bool Load(const std::string& cfgFolder, std::string* error);
    // The port of a section ("BL", "TCP", "ZMQ", "Trade", "TradeCfg"), or `fallback` when absent.
    uint16_t Port(const std::string& section, uint16_t fallback) const;
    const std::vector<std::string>& Markets() const { return m_markets; }
    const std::string& Folder() const { return m_folder; }

private:
    std::string m_folder;
    std::map<std::string, int> m_ports;
    std::vector<std::string> m_markets;
};
