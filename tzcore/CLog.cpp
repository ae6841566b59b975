#include "CLog.h"

#include <cstdarg>
#include <cstdio>
#include <iostream>

#include <log4cpp/BasicLayout.hh>
#include <log4cpp/Category.hh>
#include <log4cpp/OstreamAppender.hh>
#include <log4cpp/PatternLayout.hh>
#include <log4cpp/Priority.hh>
#include <log4cpp/PropertyConfigurator.hh>
#include <log4cpp/SimpleLayout.hh>
#include <log4cpp/StringQueueAppender.hh>

#include <tzbase/CString.h>

#include "CLogCfgParser.h"
#include "UtfToAnsi.h"

namespace tz_log {

namespace {

log4cpp::Layout* MakeLayout(const Category& c) {
    if (c.layout == "SimpleLayout") return new log4cpp::SimpleLayout();
    if (c.layout == "PatternLayout") {
        auto* p = new log4cpp::PatternLayout();
        try {
            p->setConversionPattern(c.ConversionPattern);
        } catch (const log4cpp::ConfigureFailure&) {
        }
        return p;
    }
    return new log4cpp::BasicLayout();
}

// The property file can only describe a console appender; the debugger
// output goes to standard error and the string queue is its own class.
void ReplaceAppender(log4cpp::Category& cat, const Category& c) {
    bool toStderr = c.appender == "Win32DebugAppender";
    if (!toStderr && c.appender != "StringQueueAppender") return;
    // The configurator's console appender is not owned by the category: it
    // is freed here once the category lets it go, before its name is reused.
    log4cpp::Appender* old = cat.getAppender(c.name);
    bool owned = old && cat.ownsAppender(old);
    cat.removeAllAppenders();
    if (old && !owned) delete old;
    log4cpp::Appender* a = nullptr;
    if (toStderr)
        a = new log4cpp::OstreamAppender(c.name, &std::cerr);
    else
        a = new log4cpp::StringQueueAppender(c.name);
    a->setLayout(MakeLayout(c));
    cat.addAppender(a);
}

}  // namespace

CLog& CLog::GetInstance() {
    static CLog log;
    return log;
}

bool CLog::Init() {
    CLogCfgParser parser;
    if (!parser.Parsing()) return false;
    try {
        log4cpp::PropertyConfigurator::configure(parser.GetLog4cppConfPath());
    } catch (const log4cpp::ConfigureFailure&) {
        return false;
    } catch (const std::exception&) {
        return false;
    }
    if (parser.UsesLog4cppCfg()) return !m_categories.empty();
    for (const auto& e : parser.GetCategoryMap()) {
        const Category& c = e.second;
        log4cpp::Category& cat =
            c.isRoot ? log4cpp::Category::getRoot() : log4cpp::Category::getInstance(c.name);
        // The configurator has just made the appenders anew, so they are replaced at every
        // start, also for a category that the table knows from an earlier one.
        ReplaceAppender(cat, c);
        m_categories.emplace(c.name, &cat);  // a name already there keeps its entry
    }
    return !m_categories.empty();
}

bool CLog::UnInit() {
    // Takes the appenders off the categories and frees them too: the configurator keeps its
    // appenders by name only, so a later start would otherwise lose the earlier ones.
    log4cpp::Category::shutdownForced();
    return true;
}

void CLog::Log(int pri, log4cpp::Category* cat, const std::string& text) {
    static const log4cpp::Priority::Value kLevels[] = {
        log4cpp::Priority::FATAL, log4cpp::Priority::ALERT, log4cpp::Priority::CRIT,
        log4cpp::Priority::ERROR, log4cpp::Priority::WARN,  log4cpp::Priority::NOTICE,
        log4cpp::Priority::INFO,  log4cpp::Priority::DEBUG};
    if (pri < 0 || pri > 7) return;
    cat->log(kLevels[pri], text);
}

void CLog::OutputAImpl(int pri, const char* category, const char* format, ...) {
    if (!category || !format) return;
    auto it = m_categories.find(category);
    if (it == m_categories.end()) return;
    char buf[1000] = {0};
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    Log(pri, it->second, buf);
}

void CLog::OutputWImpl(int pri, const char* category, const wchar_t* format, ...) {
    if (!category || !format) return;
    auto it = m_categories.find(category);
    if (it == m_categories.end()) return;
    CString text;
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
    std::wstring w(static_cast<LPCWSTR>(text));
    if (w.size() > 999) w.resize(999);
    Log(pri, it->second, std::string(static_cast<const char*>(UtfToAnsi(w))));
}

}  // namespace tz_log
