/*
 * Takes a JSON log configuration through to the output it produces. The parser tests write
 * logcfg.json into the fixture's folder, run Parsing and inspect both the category map and the
 * generated property file logcfg.conf. The logger tests go through the process-wide CLog instance,
 * so Init and UnInit have to be paired or one test's appenders would still be set up in the next.
 * Failure cases check that a bad configuration is reported and leaves an existing property file
 * alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CLog.h"
#include "CLogCfgParser.h"
#include "TempCfgDir.h"

namespace {

using LogTest = TempCfgDir;

// The last element is a plain string, which must be skipped without failing the parse. "daily"
// names no layout and no number of days, so its defaults become visible. In this raw string the
// two backslashes are a JSON escape for one, and that leading separator must not end up in the
// path.
const char kLogCfg[] = R"({"logCfg": {"categories": {"category": [
    {"name": "root", "priority": "ERROR", "appender": "Win32DebugAppender", "isRoot": true},
    {"name": "tzui", "priority": "DEBUG", "appender": "RollingFileAppender",
     "fileName": "\\tzui.log", "layout": "PatternLayout", "ConversionPattern": "%p %m%n",
     "maxFileSize": "1048576"},
    {"name": "daily", "priority": "INFO", "appender": "DailyRollingFileAppender",
     "fileName": "daily.log"},
    "not an object"
]}}})";

}  // namespace

TEST_F(LogTest, WritesThePropertyFile) {
    WriteCfg("logcfg.json", kLogCfg);
    tz_log::CLogCfgParser parser;
    ASSERT_TRUE(parser.Parsing());
    EXPECT_TRUE(std::filesystem::is_directory(Root() + "log"));
    EXPECT_EQ(parser.GetLog4cppConfPath(), CfgPath("logcfg.conf"));
    const auto& map = parser.GetCategoryMap();
    ASSERT_EQ(map.size(), 3u);
    EXPECT_EQ(map.at("tzui").fileName, Root() + "log/tzui.log");
    EXPECT_EQ(map.at("daily").fileName, Root() + "log/daily.log");
    // kLogCfg sets neither of these values, so both are the parser's defaults.
    EXPECT_EQ(map.at("tzui").maxBackupIndex, "1");
    EXPECT_EQ(map.at("daily").maxDaysToKeep, "2");

    std::string conf = ReadCfg("logcfg.conf");
    // The match is on exact text, including the uneven spacing around the equals signs, so a
    // change to the writer's spacing fails here.
    for (const std::string& line : {
             std::string("rootCategory=ERROR,root\n"),
             std::string("category.tzui = DEBUG, tzui\n"),
             std::string("additivity.tzui = false\n"),
             std::string("appender.tzui = org.apache.log4cpp.RollingFileAppender\n"),
             std::string("appender.tzui.layout = org.apache.log4cpp.PatternLayout\n"),
             "appender.tzui.fileName =" + Root() + "log/tzui.log\n",
             std::string("appender.tzui.layout.ConversionPattern = %p %m%n\n"),
             std::string("appender.tzui.maxFileSize =1048576\n"),
             std::string("appender.tzui.maxBackupIndex =1\n"),
             std::string("appender.daily.layout = org.apache.log4cpp.BasicLayout\n"),
             std::string("appender.daily.maxDaysToKeep =2\n"),
             std::string("appender.daily.append = true\n"),
         })
        EXPECT_NE(conf.find(line), std::string::npos) << line;
    EXPECT_EQ(conf.find("appender.daily.maxBackupIndex"), std::string::npos);
    // The first and the last match coincide, so the root line, already found above, occurs exactly
    // once.
    EXPECT_EQ(conf.find("rootCategory="), conf.rfind("rootCategory="));
}

TEST_F(LogTest, RefusedCategoriesAndBadFiles) {
    // Refused are an unknown appender, a file appender without a file name, a pattern layout
    // without a pattern, a document without logCfg, and text that is no JSON. A logCfg without
    // categories is accepted. The missing priority is not what refuses an entry, as "b" below has
    // none either and is kept.
    struct Case {
        const char* json;
        bool result;
    } cases[] = {
        {R"({"logCfg": {"categories": {"category": [{"name": "a", "appender": "Nope"}]}}})", false},
        {R"({"logCfg": {"categories": {"category": [{"name": "a", "appender": "FileAppender"}]}}})",
         false},
        {R"({"logCfg": {"categories": {"category": [
            {"name": "a", "appender": "OstreamAppender", "layout": "PatternLayout"}]}}})",
         false},
        {R"({"other": {}})", false},
        {"not json", false},
        {R"({"logCfg": {"bUseLog4cppCfg": false}})", true},
    };
    for (const auto& c : cases) {
        WriteCfg("logcfg.json", c.json);
        tz_log::CLogCfgParser parser;
        EXPECT_EQ(parser.Parsing(), c.result) << c.json;
    }
    // A log file outside the log folder is left out.
    WriteCfg("logcfg.json", R"({"logCfg": {"categories": {"category": [
        {"name": "a", "appender": "FileAppender", "fileName": "..\\..\\x.log"},
        {"name": "b", "appender": "FileAppender", "fileName": "b.log"}]}}})");
    // Unlike the refusals in the table, a bad path drops only its own category: Parsing still
    // succeeds and "b" stays.
    tz_log::CLogCfgParser parser;
    EXPECT_TRUE(parser.Parsing());
    EXPECT_EQ(parser.GetCategoryMap().count("a"), 0u);
    EXPECT_EQ(parser.GetCategoryMap().count("b"), 1u);
}

TEST_F(LogTest, InitAndOutput) {
    WriteCfg("logcfg.json", kLogCfg);
    tz_log::CLog& log = tz_log::CLog::GetInstance();
    // A start after an earlier start and shut-down sets the appenders up again.
    ASSERT_TRUE(log.Init());
    log.UnInit();
    ASSERT_TRUE(log.Init());
    // Longer than one message may be: of the 2000 characters 999 reach the file, as checked below.
    std::string longText(2000, 'x');
    log.OutputA(tz_log::error, "tzui", "%s", longText.c_str());
    // The argument itself contains a format specifier. It must come out unchanged, which fails if
    // the finished text is used as a format a second time.
    log.OutputA(tz_log::info, "tzui", "%s and %d", "100%s", 7);
    // A level one past debug is beyond the category's DEBUG priority, and the next call names a
    // category that is not configured. Both share the word "never", so one search covers them.
    log.OutputA(tz_log::debug + 1, "tzui", "never");
    log.OutputA(tz_log::error, "unknown", "never");
    // The wide text is stored in the log as GBK bytes, D6 D0 CE C4 for the two Chinese characters.
    log.OutputW(tz_log::warn, "tzui", L"wide %s %d", L"中文", 3);
    log.OutputA(tz_log::info, "tzui", "string object %s", std::string("ok"));

    // The root category uses Win32DebugAppender, whose output appears on standard error here.
    testing::internal::CaptureStderr();
    log.OutputA(tz_log::error, "root", "to standard error");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("to standard error"), std::string::npos);
    log.UnInit();

    std::string text = ReadFile(Root() + "log/tzui.log");
    EXPECT_NE(text.find("ERROR " + std::string(999, 'x') + "\n"), std::string::npos);
    EXPECT_EQ(text.find(std::string(1000, 'x')), std::string::npos);
    EXPECT_NE(text.find("INFO 100%s and 7\n"), std::string::npos);
    EXPECT_EQ(text.find("never"), std::string::npos);
    EXPECT_NE(text.find("WARN wide \xD6\xD0\xCE\xC4 3\n"), std::string::npos);
    EXPECT_NE(text.find("string object ok"), std::string::npos);
}

TEST_F(LogTest, InitFailsWithoutConfiguration) {
    EXPECT_FALSE(tz_log::CLog::GetInstance().Init());
    EXPECT_FALSE(std::filesystem::exists(CfgPath("logcfg.conf"))) << "nothing to write";
}

TEST_F(LogTest, MissingOrBrokenConfigurationKeepsThePropertyFile) {
    const std::string earlier = "rootCategory=ERROR,root\n";
    // The null entry stands for a missing logcfg.json: the file is removed and not written again.
    // The property file is rewritten in each round, so the comparison concerns that round alone.
    for (const char* json : {static_cast<const char*>(nullptr), "not json"}) {
        std::filesystem::remove(CfgPath("logcfg.json"));
        if (json) WriteCfg("logcfg.json", json);
        WriteCfg("logcfg.conf", earlier);
        tz_log::CLogCfgParser parser;
        EXPECT_FALSE(parser.Parsing()) << (json ? json : "missing");
        EXPECT_EQ(ReadCfg("logcfg.conf"), earlier) << (json ? json : "missing");
    }
}
