#pragma once

#include <string>
#include <unordered_map>

#include "CJsonObj.h"

namespace tz_log {

// One log category as logcfg.json declares it.
struct Category {
    std::string name;
    std::string priority;
    std::string appender;  // log4cpp appender class, without its package
    std::string fileName;  // full path, inside the log folder
    std::string maxFileSize;
    std::string maxDaysToKeep = "2";
    std::string maxBackupIndex = "1";
    std::string layout;  // empty: BasicLayout
    std::string ConversionPattern;
    bool isRoot = false;
};

// The "logCfg" object of logcfg.json.
class Categories : public CJsonObj {
public:
    Categories();
    Categories(const Categories&) = default;
    Categories& operator=(const Categories&) = default;
    virtual ~Categories() = default;

    bool Parsing(CJsonCpp& json) override;

    std::unordered_map<std::string, Category> m_categories;  // first of a name wins
    std::string m_confPath;                                  // the log4cpp property file
    bool bUseLog4cppCfg = false;
};

}  // namespace tz_log
