#pragma once

#include <string>
#include <unordered_map>

#include <tzbase/FormatArgs.h>

namespace log4cpp {
class Category;
}

namespace tz_log {

enum priority { fatal = 0, alert, crit, error, warn, notice, info, debug };

// The log of every deliverable, over log4cpp. Init configures it from
// cfg/logcfg.json; OutputA/OutputW log under a category declared there.
class CLog {
public:
    static CLog& GetInstance();
    CLog(const CLog&) = default;
    CLog& operator=(const CLog&) = default;

    // True when at least one category can be logged afterwards.
    bool Init();
    bool UnInit();

    // printf-style; at most 999 characters of the text are logged, verbatim.
    // Texts may be passed as pointers or as string objects.
    template <typename... Args>
    void OutputA(int pri, const char* category, const char* format, const Args&... args) {
        OutputAImpl(pri, category, format, tzbase::detail::FormatArg(args)...);
    }
    // A wide format: %s takes wide text. The text is logged in GBK.
    template <typename... Args>
    void OutputW(int pri, const char* category, const wchar_t* format, const Args&... args) {
        OutputWImpl(pri, category, format, tzbase::detail::FormatArg(args)...);
    }

private:
    CLog() = default;
    void OutputAImpl(int pri, const char* category, const char* format, ...);
    void OutputWImpl(int pri, const char* category, const wchar_t* format, ...);
    void Log(int pri, log4cpp::Category* category, const std::string& text);

    std::unordered_map<std::string, log4cpp::Category*> m_categories;
};

}  // namespace tz_log
