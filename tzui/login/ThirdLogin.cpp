/*
 * Reads the external login configuration, escapes texts for the login addresses and turns the
 * server's reply into a user record. LoadThirdLoginConfig finds the file through TzCfg and lets
 * the Parsing methods fill the structures, service by service. Missing members are tolerated
 * throughout, leaving the target field as it was.
 */
#include "ThirdLogin.h"

#include <rapidjson/document.h>

#include "CJsonCpp.h"
#include "CJsonStructParser.h"

namespace {

void Text(CJsonCpp& json, const char* key, std::string& field) {
    if (json.IsHas(key)) field = json.GetString(key);
}

void Service(CJsonCpp& json, const char* key, ThridObj& obj) {
    if (CJsonCpp* member = json.CreateObj(key)) obj.Parsing(*member);
}

}  // namespace

bool ThridObj::Parsing(CJsonCpp& json) {
    Text(json, "id", id);
    Text(json, "dataPrefix", dataPrefix);
    Text(json, "thridurl", thridurl);
    return true;
}

bool ThirdLogin::Parsing(CJsonCpp& json) {
    Text(json, "requrl", requrl);
    Text(json, "rspurl", rspurl);
    Service(json, "weixin", weixin);
    Service(json, "weibo", weibo);
    Service(json, "qq", qq);
    return true;
}

ThirdLogin LoadThirdLoginConfig() {
    ThirdLogin cfg;
    TzCfg tz;
    ThridLoginInfo info;
    tz.GetThridLoginCfgPath(info);
    // The path comes from configuration, so it is checked to be relative and acceptable before the
    // file is opened.
    if (info.cfgpath.empty() || !TzCfg::IsSafeRelativePath(info.cfgpath)) return cfg;
    rapidjson::Document doc;
    if (!TzCfg::ParseJson(tz.GetConfigFile(info.cfgpath), doc)) return cfg;
    // Parsing goes into a second object, so a failed conversion returns empty fields and not a
    // half-filled mixture.
    ThirdLogin read;
    if (CJsonStructParser(&read, "ThirdLogin").JsonToStruct(doc)) cfg = read;
    return cfg;
}

// Suits a whole address, since separators such as '&', '?' and '%' pass unchanged: "a b&c" becomes
// "a%20b&c".
std::string EscapeUrlBytes(const std::string& utf8) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The bytes must be unsigned: as signed characters, those from 0x80 up would be negative, miss
    // the test and give bad table indexes.
    for (unsigned char c : utf8) {
        if (c >= 0x80) {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        } else if (c == ' ') {
            out += "%20";
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

// Suits a single value and not a whole address, because separators are encoded too: "a b&c"
// becomes "a%20b%26c", and an existing '%' becomes "%25".
std::string EscapeQueryValue(const std::string& utf8) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : utf8) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

// The user record is filled before the code is examined, so fields may have changed even when -1
// is returned. Absent members keep their earlier values, which matters if a record is reused.
int ParseThirdLoginResult(const std::string& reply, TUserInfo& user, std::string& message) {
    user.isTourist = false;
    rapidjson::Document doc;
    doc.Parse(reply.c_str(), reply.size());
    if (doc.HasParseError() || !doc.IsObject()) return -1;
    auto str = [](const rapidjson::Value& o, const char* key, std::string& field) {
        auto it = o.FindMember(key);
        if (it != o.MemberEnd() && it->value.IsString())
            field.assign(it->value.GetString(), it->value.GetStringLength());
    };
    // A member that is present counts as true just for JSON true; 1, "true" or null store false,
    // while an absent one changes nothing.
    auto flag = [](const rapidjson::Value& o, const char* key, bool& field) {
        auto it = o.FindMember(key);
        if (it != o.MemberEnd()) field = it->value.IsTrue();
    };
    str(doc, "message", message);
    auto result = doc.FindMember("result");
    if (result != doc.MemberEnd() && result->value.IsObject()) {
        const rapidjson::Value& r = result->value;
        str(r, "headImgUrl", user.userIconUrl);
        // The id is taken only as a non-negative JSON integer and kept as decimal text: 42 becomes
        // "42", and a quoted id is ignored.
        auto id = r.FindMember("id");
        if (id != r.MemberEnd() && id->value.IsUint64())
            user.id = std::to_string(id->value.GetUint64());
        str(r, "token", user.token);
        str(r, "email", user.email);
        str(r, "nickName", user.nickName);
        str(r, "userName", user.vrsusername);
        str(r, "tgt", user.tgt);
        str(r, "mobile", user.mobile);
        flag(r, "isBindingWb", user.isBindingWb);
        flag(r, "isBindingQq", user.isBindingQq);
        flag(r, "isBindingWx", user.isBindingWx);
        str(r, "CASCOOKIE", user.cascookie);
    }
    auto code = doc.FindMember("code");
    // The code must be a JSON integer that fits an int; a quoted "0" gives -1.
    if (code == doc.MemberEnd() || !code->value.IsInt()) return -1;
    return code->value.GetInt();
}
