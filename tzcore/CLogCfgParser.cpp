#include "CLogCfgParser.h"

#include <cstdio>
#include <cstdlib>

#include <rapidjson/document.h>
#include <tzbase/Files.h>

#include "CJsonStructParser.h"
#include "TzCfg.h"

namespace tz_log {

namespace {

bool IsFileAppender(const std::string& a) {
    return a == "RollingFileAppender" || a == "DailyRollingFileAppender" || a == "FileAppender";
}

std::string Gbk(const char* utf8) {
    return TzCfg::UNICODEtoGBK(TzCfg::UTF8toUNICODE(utf8));
}

}  // namespace

std::string CLogCfgParser::GetCurDirectory() {
    return TzCfg().GetCurDirectory();
}

std::string CLogCfgParser::GetLogDirectory() {
    return GetCurDirectory() + "log/";
}

bool CLogCfgParser::Parsing() {
    bool result = false;
    rapidjson::Document doc;
    // Without a readable logcfg.json the property file of the last start is kept as it is:
    // emptying it would lose the logging set up there.
    if (!TzCfg::ParseJson(TzCfg().GetConfigFile("logcfg.json"), doc)) return false;
    CJsonStructParser parser(&m_categories, "logCfg");
    result = parser.JsonToStruct(doc);
    if (m_categories.bUseLog4cppCfg) return result;
    // The lines are made in memory and the file replaced whole, as every other save does: a
    // start killed on the way leaves the last file as it was.
    char* text = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&text, &size);
    if (!f) return result;
    int written = 0;
    bool refused = false;
    for (const auto& e : m_categories.m_categories) {
        if (!Write(f, e.second)) {
            refused = true;
            break;
        }
        ++written;
    }
    const bool made = std::fclose(f) == 0;
    const bool saved = made && tzbase::WriteFileAtomic(m_categories.m_confPath,
                                                       std::string(text ? text : "", size));
    std::free(text);
    if (refused) return false;
    if (!saved) return result;
    return written > 0 ? true : result;
}

bool CLogCfgParser::Write(FILE* f, Category c) {
    const std::string& a = c.appender;
    bool fileAppender = IsFileAppender(a);
    if (fileAppender) {
        if (c.fileName.empty()) return false;
    } else if (a != "StringQueueAppender" && a != "Win32DebugAppender" && a != "OstreamAppender") {
        return false;
    }
    if (c.layout.empty()) c.layout = "BasicLayout";
    if (c.layout == "PatternLayout") {
        if (c.ConversionPattern.empty()) return false;
    } else if (c.layout != "BasicLayout" && c.layout != "SimpleLayout") {
        return false;
    }
    if (c.isRoot && m_refuseRoot) return false;

    const char* n = c.name.c_str();
    if (c.isRoot) {
        std::fprintf(f, "%s", Gbk("# 声明根 rootCategory必须存在 但可以不使用\n").c_str());
        std::fprintf(f, "rootCategory=%s,%s\n", c.priority.c_str(), n);
    } else {
        std::fprintf(f, "%s%s\n", Gbk("# 声明").c_str(), n);
        std::fprintf(f, "category.%s = %s, %s\n", n, c.priority.c_str(), n);
        std::fprintf(f, "additivity.%s = false\n", n);
    }
    std::fprintf(f, "%s%s%s\n", Gbk("# 定义").c_str(), n, Gbk("类型属性").c_str());
    // log4cpp builds only its console appender from a property file here;
    // the logger swaps in the standard-error and string-queue appenders
    // after configuring (see CLog::Init).
    std::string type = fileAppender ? a : std::string("ConsoleAppender");
    std::fprintf(f, "appender.%s = org.apache.log4cpp.%s\n", n, type.c_str());
    std::fprintf(f, "appender.%s.layout = org.apache.log4cpp.%s\n", n, c.layout.c_str());
    if (fileAppender) {
        std::fprintf(f, "appender.%s.fileName =%s\n", n, c.fileName.c_str());
        std::fprintf(f, "appender.%s.layout.ConversionPattern = %s\n", n,
                     c.ConversionPattern.c_str());
    } else if (c.layout == "PatternLayout") {
        std::fprintf(f, "appender.%s.layout.ConversionPattern = %s\n", n,
                     c.ConversionPattern.c_str());
    }
    if (a == "RollingFileAppender") {
        if (!c.maxFileSize.empty())
            std::fprintf(f, "appender.%s.maxFileSize =%s\n", n, c.maxFileSize.c_str());
        std::fprintf(f, "appender.%s.maxBackupIndex =%s\n", n, c.maxBackupIndex.c_str());
    }
    if (a == "DailyRollingFileAppender") {
        std::fprintf(f, "appender.%s.maxDaysToKeep =%s\n", n, c.maxDaysToKeep.c_str());
        std::fprintf(f, "appender.%s.append = true\n", n);
    }
    return true;
}

}  // namespace tz_log
