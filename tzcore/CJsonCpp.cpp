/*
 * Builds a whole tree of views over a RapidJSON value up front, one view for each distinct member
 * name of an object, and answers typed lookups from it. An array gets a view, but its elements do
 * not. The getters check the stored type before reading, since RapidJSON asserts on a wrong one.
 * The views hold pointers into the document, so after its members are added or removed SetValue
 * has to run again.
 */
#include "CJsonCpp.h"

#include <cstring>

CJsonCpp::CJsonCpp(rapidjson::Value& value, bool read) {
    SetValue(value, read);
}

void CJsonCpp::SetValue(rapidjson::Value& value, bool read) {
    m_value = &value;
    m_read = read;
    m_members.clear();
    // A fresh list instead of clearing the old one: copies of this view share the old list, and
    // their member pointers still point into it.
    m_owned = std::make_shared<std::vector<std::unique_ptr<CJsonCpp>>>();
    if (!value.IsObject()) return;
    for (auto& m : value.GetObject()) {
        std::string name(m.name.GetString(), strnlen(m.name.GetString(), m.name.GetStringLength()));
        if (m_members.count(name)) continue;
        // The default constructor is private, which rules out make_unique here.
        std::unique_ptr<CJsonCpp> view(new CJsonCpp());
        view->SetValue(m.value, read);
        m_members.emplace(name, view.get());
        m_owned->push_back(std::move(view));
    }
}

CJsonCpp* CJsonCpp::Member(const std::string& name) {
    auto it = m_members.find(name);
    return it == m_members.end() ? nullptr : it->second;
}

rapidjson::Value* CJsonCpp::GetValueByName(const std::string& name) {
    CJsonCpp* m = Member(name);
    return m ? m->m_value : nullptr;
}

CJsonCpp* CJsonCpp::CreateObj(const std::string& name) {
    if (!m_read) return nullptr;
    CJsonCpp* m = Member(name);
    return (m && m->m_value->IsObject()) ? m : nullptr;
}

bool CJsonCpp::IsObj(const std::string& name) {
    rapidjson::Value* v = GetValueByName(name);
    return v && v->IsObject();
}

bool CJsonCpp::IsHas(const std::string& name) {
    return Member(name) != nullptr;
}

// A stored -1 looks the same as a missing member; IsHas tells whether the member exists.
int32_t CJsonCpp::GetInt(const std::string& name) {
    rapidjson::Value* v = GetValueByName(name);
    return (v && v->IsInt()) ? v->GetInt() : -1;
}

bool CJsonCpp::GetBool(const std::string& name) {
    rapidjson::Value* v = GetValueByName(name);
    return v && v->IsTrue();
}

uint32_t CJsonCpp::GetUint(const std::string& name) {
    rapidjson::Value* v = GetValueByName(name);
    return (v && v->IsUint()) ? v->GetUint() : 0;
}

int64_t CJsonCpp::GetInt64(const std::string& name) {
    rapidjson::Value* v = GetValueByName(name);
    return (v && v->IsInt64()) ? v->GetInt64() : 0;
}

uint64_t CJsonCpp::GetUint64(const std::string& name) {
    rapidjson::Value* v = GetValueByName(name);
    return (v && v->IsUint64()) ? v->GetUint64() : 0;
}

double CJsonCpp::GetDouble(const std::string& name) {
    // Integers count as numbers too: 3 gives 3.0.
    rapidjson::Value* v = GetValueByName(name);
    return (v && v->IsNumber()) ? v->GetDouble() : 0.0;
}

std::string CJsonCpp::GetString(const std::string& name) {
    rapidjson::Value* v = GetValueByName(name);
    if (!v || !v->IsString()) return std::string();
    return std::string(v->GetString(), strnlen(v->GetString(), v->GetStringLength()));
}
