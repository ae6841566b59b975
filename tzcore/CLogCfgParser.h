/*
 * Turns the JSON logging setup into a log4cpp property file. Parsing fills the categories that the
 * getters hand out, so it has to run first; unless bUseLog4cppCfg is set, it passes them to Write
 * until one is refused.
 */
#pragma once

#include <cstdio>
#include <string>
#include <unordered_map>

#include "Categories.h"

namespace tz_log {

// Reads logcfg.json and writes the log4cpp property file from it.
class CLogCfgParser {
public:
    CLogCfgParser() = default;
    CLogCfgParser(const CLogCfgParser&) = default;
    CLogCfgParser& operator=(const CLogCfgParser&) = default;

    bool Parsing();
    std::string GetLog4cppConfPath() const { return m_categories.m_confPath; }
    // The reference points into this parser and must not outlive it.
    const std::unordered_map<std::string, Category>& GetCategoryMap() const {
        return m_categories.m_categories;
    }
    bool UsesLog4cppCfg() const { return m_categories.bUseLog4cppCfg; }

private:
    bool Write(FILE* file, Category category);
    std::string GetLogDirectory();
    std::string GetCurDirectory();

    Categories m_categories;
    bool m_refuseRoot = false;
};

}  // namespace tz_log
