#pragma once

// Names of the global keys every module shares: a key is its group and its
// field joined with nothing between them. Including this header writes the
// table of keys to global.txt beside the running program when the module
// loads (once per process).

#include <string>

struct TGlobalKeyDoc {
    const char* group;
    const char* field;
    const char* description;  // UTF-8
};

// The documented keys in the order of global.txt.
const TGlobalKeyDoc* GlobalKeyDocTable(int& count);
// Path of global.txt: the folder of the running program + "global.txt".
std::string GetGlobalKeyDocPath();
// Writes the table (texts in code page 936); false when the file cannot be written.
bool WriteGlobalKeyDoc();
// WriteGlobalKeyDoc once per process.
void WriteGlobalKeyDocOnce();

inline std::string GlobalKeyTradeUserInfoUserName() {
    return "TradeUserInfoUserName";
}
inline std::string GlobalKeyTradeUserInfoUserId() {
    return "TradeUserInfoUserId";
}
inline std::string GlobalKeyTradeUserInfoAcctType() {
    return "TradeUserInfoAcctType";
}
inline std::string GlobalKeyTradeUserInfoMemberId() {
    return "TradeUserInfoMemberId";
}
inline std::string GlobalKeyTradeUserInfoMemberName() {
    return "TradeUserInfoMemberName";
}
inline std::string GlobalKeyTradeUserInfoBranchId() {
    return "TradeUserInfoBranchId";
}
inline std::string GlobalKeyTradeUserInfoBranchName() {
    return "TradeUserInfoBranchName";
}
inline std::string GlobalKeyTradeUserInfoMSysStat() {
    return "TradeUserInfoMSysStat";
}
inline std::string GlobalKeyTradeUserInfoBSysStat() {
    return "TradeUserInfoBSysStat";
}
inline std::string GlobalKeyTradeUserInfoExchDate() {
    return "TradeUserInfoExchDate";
}
inline std::string GlobalKeyTradeUserInfoSysDate() {
    return "TradeUserInfoSysDate";
}
inline std::string GlobalKeyTradeUserInfoExchTime() {
    return "TradeUserInfoExchTime";
}
inline std::string GlobalKeyTradeUserInfoLastExchDate() {
    return "TradeUserInfoLastExchDate";
}
inline std::string GlobalKeyTradeUserInfoAccount() {
    return "TradeUserInfoAccount";
}
inline std::string GlobalKeyUserInfoVrsusername() {
    return "UserInfovrsusername";
}
inline std::string GlobalKeyUserInfoVrspasswad() {
    return "UserInfovrspasswad";
}
inline std::string GlobalKeyUserInfoToken() {
    return "UserInfotoken";
}
inline std::string GlobalKeyUserInfoRemember() {
    return "UserInforemember";
}
inline std::string GlobalKeyUserInfoNickName() {
    return "UserInfonickName";
}
inline std::string GlobalKeyUserInfoUserIcon() {
    return "UserInfouserIcon";
}
inline std::string GlobalKeyUserInfoUserIconUrl() {
    return "UserInfouserIconUrl";
}
inline std::string GlobalKeyUserInfoLastAcess() {
    return "UserInfolastAcess";
}
inline std::string GlobalKeyUserInfoIsTourist() {
    return "UserInfoisTourist";
}
inline std::string GlobalKeyUserInfoId() {
    return "UserInfoid";
}
inline std::string GlobalKeyUserInfoEmail() {
    return "UserInfoemail";
}
inline std::string GlobalKeyUserInfoTag() {
    return "UserInfotag";
}
inline std::string GlobalKeyUserInfoMobile() {
    return "UserInfomobile";
}
inline std::string GlobalKeyUserInfoCascookie() {
    return "UserInfocascookie";
}
inline std::string GlobalKeyQuoteCurExchangeID() {
    return "QuoteCurExchangeID";
}
inline std::string GlobalKeyQuoteCurObj() {
    return "QuoteCurObj";
}
inline std::string GlobalKeyQuoteCurObjID() {
    return "QuoteCurObjID";
}
inline std::string GlobalKeyQuoteCurObjName() {
    return "QuoteCurObjName";
}
inline std::string GlobalKeyQuoteCurKlinePreiod() {
    return "QuoteCurKlinePreiod";
}
inline std::string GlobalKeyQuoteCurKlineExchangeID() {
    return "QuoteCurKlineExchangeID";
}
inline std::string GlobalKeyTradeIsLogin() {
    return "TradeisLogin";
}
inline std::string GlobalKeyIpAddrTcp() {
    return "IpAddrTcp";
}
inline std::string GlobalKeyIpAddrTrade() {
    return "IpAddrTrade";
}
inline std::string GlobalKeyIpAddrConfig() {
    return "IpAddrConfig";
}

namespace tz_globalkey_detail {
struct DocWriter {
    DocWriter() { WriteGlobalKeyDocOnce(); }
};
static DocWriter s_docWriter;
}  // namespace tz_globalkey_detail
