/*
 * Holds the table of documented global keys and writes it as a padded text table in code page 936
 * to global.txt beside the program. WriteGlobalKeyDocOnce lets the first caller write the file,
 * WriteGlobalKeyDoc formats one row per entry of kKeys, and GlobalKeyDocTable hands the same
 * entries to other code. The only shared state is the constant table and the once flag.
 */
#include "TzGlobalKey.h"

#include <cstdio>
#include <mutex>

#include "TzCfg.h"

namespace {

// Constant data, so it is ready before the static writers in the including files run their
// constructors. The key functions in the header are written by hand and must spell group and field
// exactly as here.
const TGlobalKeyDoc kKeys[] = {
    {"TradeUserInfo", "UserName", "用户名称"},
    {"TradeUserInfo", "UserId", "用户ID"},
    {"TradeUserInfo", "AcctType", "账号类型"},
    {"TradeUserInfo", "MemberId", "交易所ID"},
    {"TradeUserInfo", "MemberName", "交易所名称"},
    {"TradeUserInfo", "BranchId", "公司id"},
    {"TradeUserInfo", "BranchName", "公司名称"},
    {"TradeUserInfo", "MSysStat", ""},
    {"TradeUserInfo", "BSysStat", ""},
    {"TradeUserInfo", "ExchDate", ""},
    {"TradeUserInfo", "SysDate", ""},
    {"TradeUserInfo", "ExchTime", ""},
    {"TradeUserInfo", "LastExchDate", ""},
    {"TradeUserInfo", "Account", ""},
    {"UserInfo", "vrsusername", "登录账户"},
    {"UserInfo", "vrspasswad", "登录密码"},
    {"UserInfo", "token", "登录成功返回的标记值"},
    {"UserInfo", "remember", "是否记录账号和密码"},
    {"UserInfo", "nickName", "呢称"},
    {"UserInfo", "userIcon", "头像路径"},
    {"UserInfo", "userIconUrl", "头像的网络地址"},
    {"UserInfo", "lastAcess", "最后访问时间"},
    {"UserInfo", "isTourist", "是否是游客"},
    {"UserInfo", "id", "用户ID"},
    {"UserInfo", "email", "用户邮箱"},
    {"UserInfo", "tag", "tag"},
    {"UserInfo", "mobile", "用户电话"},
    {"UserInfo", "cascookie", ""},
    {"Quote", "CurExchangeID", "当前交易所ID"},
    {"Quote", "CurObj", "当前合约ID"},
    {"Quote", "CurObjID", "当前合约ID.当前交易所ID"},
    {"Quote", "CurObjName", "当前合约名"},
    {"Quote", "CurKlinePreiod", "当前K线周期"},
    {"Quote", "CurKlineExchangeID", "当前K线交易所ID"},
    {"Trade", "isLogin", "登录标记"},
    {"IpAddr", "Tcp", "行情地址"},
    {"IpAddr", "Trade", "交易地址"},
    {"IpAddr", "Config", "配置地址"},
};

std::string Gbk(const char* utf8) {
    return TzCfg::UNICODEtoGBK(TzCfg::UTF8toUNICODE(utf8));
}

// A column padded with spaces to 30 bytes (one space when it is longer).
std::string Column(const std::string& text) {
    // Counts bytes: a 13-byte group gets 17 spaces, a 30-byte text none, and a longer one a single
    // space that keeps the columns apart.
    return text +
           std::string(text.size() < 30 ? 30 - text.size() : (text.size() == 30 ? 0 : 1), ' ');
}

}  // namespace

const TGlobalKeyDoc* GlobalKeyDocTable(int& count) {
    count = static_cast<int>(sizeof kKeys / sizeof kKeys[0]);
    return kKeys;
}

std::string GetGlobalKeyDocPath() {
    return TzCfg().GetCurDirectory() + "global.txt";
}

bool WriteGlobalKeyDoc() {
    FILE* f = std::fopen(GetGlobalKeyDocPath().c_str(), "w");
    if (!f) return false;
    std::string spaces(28, ' ');
    std::string text =
        Gbk("类型") + spaces + Gbk("字段") + spaces + Gbk("描述") + spaces + Gbk("key值") + "\n";
    for (const TGlobalKeyDoc& k : kKeys) {
        std::string desc = std::string("\"") + Gbk(k.description) + "\"";
        text += Column(k.group) + Column(k.field) + Column(desc) +
                Column(std::string(k.group) + k.field) + "\n";
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Buffered output may reach the disk only on closing, so a failure here also counts as a
    // failed write.
    if (std::fclose(f) != 0) ok = false;
    return ok;
}

void WriteGlobalKeyDocOnce() {
    static std::once_flag once;
    // The result is dropped, so a failed write is not tried again.
    std::call_once(once, [] { WriteGlobalKeyDoc(); });
}
