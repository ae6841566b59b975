#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include <rapidjson/document.h>

struct TzCoreTestAccess;

// Process-wide store of named, typed values shared by the windows, threads
// and modules. Each entry carries a persist flag: Save writes the persistent
// entries to cfg/global.json. Every access is guarded by one module-wide
// reader/writer lock.
class TzGlobal {
public:
    static TzGlobal* GetInstance();

    // Fills the maps from global.json; entries already in the store stay.
    void LoadGlobalFile();

    std::string GetStr(const std::string& key);
    int32_t GetInt(const std::string& key);
    // True with the value when present; value untouched when absent.
    bool GetBool(const std::string& key, bool& value);
    double GetDouble(const std::string& key);

    bool Set(const std::string& key, const std::string& value, bool persist);
    bool Set(const std::string& key, const char* value, bool persist);
    bool Set(const std::string& key, const int32_t& value, bool persist);
    bool Set(const std::string& key, const bool& value, bool persist);
    bool Set(const std::string& key, const double& value, bool persist);

    // The JSON object of the persistent entries: texts, then booleans,
    // integers and doubles, each in ascending key order. The caller holds
    // the lock.
    bool CreateTree(rapidjson::Value& out, rapidjson::Document::AllocatorType& alloc);
    // Writes global.json; false when the file could not be written. The
    // entries are copied under the lock and the file is written outside it, so
    // no reader waits on the disk; saves follow each other in call order.
    bool Save();

private:
    friend struct TzCoreTestAccess;
    TzGlobal() = default;
    ~TzGlobal() = default;
    TzGlobal(const TzGlobal&) = delete;
    TzGlobal& operator=(const TzGlobal&) = delete;
    static void Destroy();
    // Empties every map, as before the first load.
    void Clear();

    template <typename T>
    using Map = std::map<std::string, std::pair<T, bool>>;

    Map<std::string> m_str;
    Map<int32_t> m_int;
    Map<bool> m_bool;
    Map<double> m_double;

    static TzGlobal* s_instance;
    // Writes the saved document; the tests put a writer of their own here.
    static bool (*s_writeJson)(const std::string& path, const rapidjson::Document& doc);
};
