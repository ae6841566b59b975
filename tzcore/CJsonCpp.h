#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <rapidjson/document.h>

// Read view of one RapidJSON value that indexes the members of an object by
// name (the first member of a name wins). The document must outlive the view.
class CJsonCpp {
public:
    CJsonCpp(rapidjson::Value& value, bool read);
    CJsonCpp(const CJsonCpp& other) = default;
    CJsonCpp& operator=(const CJsonCpp& other) = default;
    ~CJsonCpp() = default;

    void SetValue(rapidjson::Value& value, bool read);
    rapidjson::Value* GetValue() { return m_value; }
    rapidjson::Value* GetValueByName(const std::string& name);
    bool IsRead() const { return m_read; }

    // View of a member object (valid as long as this view), null when the
    // view is not for reading or the member is no object.
    CJsonCpp* CreateObj(const std::string& name);
    bool IsObj(const std::string& name);
    bool IsHas(const std::string& name);

    int32_t GetInt(const std::string& name);         // -1 when absent or no 32-bit integer
    bool GetBool(const std::string& name);           // true only for the literal true
    uint32_t GetUint(const std::string& name);       // 0 when absent or no unsigned 32-bit integer
    int64_t GetInt64(const std::string& name);       // 0 when absent or no 64-bit integer
    uint64_t GetUint64(const std::string& name);     // 0 when absent or no unsigned 64-bit integer
    double GetDouble(const std::string& name);       // any number; 0.0 otherwise
    std::string GetString(const std::string& name);  // "" when absent or no string

private:
    CJsonCpp() = default;
    CJsonCpp* Member(const std::string& name);

    std::unordered_map<std::string, CJsonCpp*> m_members;
    rapidjson::Value* m_value = nullptr;
    bool m_read = false;
    // The member views this view (and its copies) made.
    std::shared_ptr<std::vector<std::unique_ptr<CJsonCpp>>> m_owned;
};
