/*
 * Reads the JSON settings of a folder and keeps a port per named section and the ids of the
 * markets. Load fills the members and Port looks them up afterwards, so loading comes first. Only
 * an unreadable file or a root that is not an object fails the load. Sections that are missing or
 * have the wrong type are skipped, and Port then answers with the caller's fallback.
 */
#include "SimConfig.h"

#include <fstream>
#include <sstream>

#include <rapidjson/document.h>

bool SimConfig::Load(const std::string& cfgFolder, std::string* error) {
    m_folder = cfgFolder;
    std::string path = cfgFolder + "/config.json";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(ss.str().c_str());
    if (doc.HasParseError() || !doc.IsObject()) {
        if (error) *error = path + " is not a JSON object";
        return false;
    }
    for (const char* section : {"ZMQ", "BL", "TCP", "Trade", "TradeCfg"}) {
        auto it = doc.FindMember(section);
        if (it == doc.MemberEnd() || !it->value.IsObject()) continue;
        // A port that is absent or not an integer, such as "17001" in quotes, leaves no entry, so
        // Port falls back.
        auto port = it->value.FindMember("port");
        if (port != it->value.MemberEnd() && port->value.IsInt())
            m_ports[section] = port->value.GetInt();
    }
    auto markets = doc.FindMember("markets");
    if (markets != doc.MemberEnd() && markets->value.IsObject()) {
        auto list = markets->value.FindMember("market");
        if (list != markets->value.MemberEnd() && list->value.IsArray()) {
            for (auto& m : list->value.GetArray()) {
                if (!m.IsObject()) continue;
                auto id = m.FindMember("id");
                // "ZXPZ" is the terminal's watch list, not an exchange.
                if (id != m.MemberEnd() && id->value.IsString() &&
                    std::string(id->value.GetString()) != "ZXPZ")
                    m_markets.push_back(id->value.GetString());
            }
        }
    }
    return true;
}

// The range is checked here and not in Load: a stored 70000 gives the fallback, where the bare
// cast would wrap it to 4464.
uint16_t SimConfig::Port(const std::string& section, uint16_t fallback) const {
    auto it = m_ports.find(section);
    if (it == m_ports.end() || it->second <= 0 || it->second > 65535) return fallback;
    return uint16_t(it->second);
}
