/*
 * Turns the log section of a JSON configuration into category records and the path of a property
 * file. The constructor sets a default path, which Parsing replaces only with a relative one that
 * passes the path check. Parsing makes the log folder first, then reads the path and the switch,
 * and fills the category map only while the switch is off, so the switch has to be read before the
 * categories.
 */
#include "Categories.h"

#include <cerrno>
#include <sys/stat.h>

#include "CJsonCpp.h"
#include "TzCfg.h"

namespace tz_log {

namespace {

// Creates every missing folder of path ('\' and '/' both separate).
void MakeFolders(const std::string& path) {
    std::string p = TzCfg::NormalizePath(path);
    // Starting at 1 skips a leading '/', and running one past the last character makes the last
    // folder even without a closing '/': "/a/b" makes "/a" at 2 and "/a/b" at 4.
    for (size_t pos = 1; pos <= p.size(); ++pos) {
        if (pos == p.size() || p[pos] == '/') {
            std::string part = p.substr(0, pos);
            // For a folder that exists mkdir fails, which is expected, so its result is not looked
            // at.
            if (!part.empty()) mkdir(part.c_str(), 0755);
        }
    }
}

std::string DropLeadingBackslash(const std::string& s) {
    return (!s.empty() && s[0] == '\\') ? s.substr(1) : s;
}

// Members of another type than text are taken as their JSON text when they
// are numbers (a size written as 10485760), else left out.
void ReadText(CJsonCpp& obj, const char* key, std::string& out) {
    rapidjson::Value* v = obj.GetValueByName(key);
    // A missing member leaves out as it was, so a default such as maxDaysToKeep "2" survives.
    if (!v) return;
    if (v->IsString())
        out = obj.GetString(key);
    else if (v->IsInt64())
        out = std::to_string(v->GetInt64());
    else if (v->IsUint64())
        out = std::to_string(v->GetUint64());
}

}  // namespace

Categories::Categories() {
    m_confPath = TzCfg().GetCfgDirectory() + "logcfg.conf";
}

bool Categories::Parsing(CJsonCpp& json) {
    if (!json.IsRead()) return false;
    TzCfg cfg;
    std::string logDir = cfg.GetCurDirectory() + "log/";
    MakeFolders(logDir);
    bool found = false;
    if (json.IsHas("log4cppcfg_path")) {
        std::string rel = DropLeadingBackslash(json.GetString("log4cppcfg_path"));
        // The property file stays inside the cfg folder.
        if (TzCfg::IsSafeRelativePath(rel)) {
            m_confPath = cfg.GetCfgDirectory() + TzCfg::NormalizePath(rel);
            found = true;
        }
    }
    if (json.IsHas("bUseLog4cppCfg")) {
        bUseLog4cppCfg = json.GetBool("bUseLog4cppCfg");
        found = true;
    }
    CJsonCpp* cats = json.CreateObj("categories");
    if (cats && !bUseLog4cppCfg) {
        rapidjson::Value* list = cats->GetValueByName("category");
        if (list && list->IsArray()) {
            for (auto& e : list->GetArray()) {
                if (!e.IsObject()) continue;
                CJsonCpp item(e, true);
                Category c;
                ReadText(item, "name", c.name);
                ReadText(item, "priority", c.priority);
                ReadText(item, "appender", c.appender);
                ReadText(item, "maxFileSize", c.maxFileSize);
                std::string file;
                ReadText(item, "fileName", file);
                ReadText(item, "layout", c.layout);
                ReadText(item, "ConversionPattern", c.ConversionPattern);
                ReadText(item, "maxDaysToKeep", c.maxDaysToKeep);
                ReadText(item, "maxBackupIndex", c.maxBackupIndex);
                c.isRoot = item.GetBool("isRoot");
                if (item.IsHas("fileName")) {
                    // "\a.log" becomes "a.log" here, so that the check below sees a relative path.
                    file = DropLeadingBackslash(file);
                    // A log file stays inside the log folder; a category
                    // naming another place is left out.
                    if (!file.empty() && !TzCfg::IsSafeRelativePath(file)) continue;
                    c.fileName = logDir + TzCfg::NormalizePath(file);
                }
                // A category without a name is filed under the empty name, so only the first such
                // one is kept.
                m_categories.emplace(c.name, c);
            }
        }
    }
    // The map is not cleared by Parsing, so categories from an earlier call count too. Without
    // any, the answer is true when a usable path or the switch, even set to false, was present.
    if (!m_categories.empty()) return true;
    return found;
}

}  // namespace tz_log
