/*
 * Parses text into a document, finds the object the record wants and lets the record fill itself
 * from a view of it. The view ends with the call, so Parsing has to copy what it keeps.
 */
#include "CJsonStructParser.h"

#include <cstring>

#include "CJsonCpp.h"
#include "CJsonObj.h"

CJsonStructParser::CJsonStructParser(CJsonObj* target, const std::string& member)
    : m_target(target), m_member(member) {}

bool CJsonStructParser::JsonToStruct(const std::string& text) {
    if (!m_target) return false;
    rapidjson::Document doc;
    // Text after an embedded NUL is not parsed.
    doc.Parse(text.c_str(), strnlen(text.c_str(), text.size()));
    if (doc.HasParseError()) return false;
    return JsonToStruct(doc);
}

bool CJsonStructParser::JsonToStruct(rapidjson::Document& doc) {
    if (!m_target) return false;
    // The root's type is not checked here: a root that is no object gives a view without members.
    if (m_member.empty()) {
        CJsonCpp view(doc, true);
        return m_target->Parsing(view);
    }
    if (!doc.IsObject()) return false;
    auto it = doc.FindMember(m_member.c_str());
    if (it == doc.MemberEnd() || !it->value.IsObject()) return false;
    CJsonCpp view(it->value, true);
    return m_target->Parsing(view);
}
