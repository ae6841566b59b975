#pragma once

#include <string>

#include <rapidjson/document.h>

class CJsonObj;

// Parses JSON and hands the member object a record wants (or the root, for
// an empty member name) to the record's Parsing.
class CJsonStructParser {
public:
    CJsonStructParser(CJsonObj* target, const std::string& member);
    CJsonStructParser(const CJsonStructParser&) = default;
    CJsonStructParser& operator=(const CJsonStructParser&) = default;
    ~CJsonStructParser() = default;

    bool JsonToStruct(const std::string& text);
    bool JsonToStruct(rapidjson::Document& doc);
    // Records are never written back through this class.
    std::string StructToJson() { return std::string(); }

private:
    CJsonObj* m_target;
    std::string m_member;
};
