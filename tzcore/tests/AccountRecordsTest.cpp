/*
 * Saves user, trade and proxy records through TzCfg and checks the JSON text in config.json, the
 * values handed back, and what a reload of the file gives. The setters write the file themselves,
 * so a test can read it straight after the call. Secret strings are searched for in the raw text,
 * while flags and numbers are expected there as plain JSON. Where a value must be shown to come
 * from the file, the test writes other text into config.json and calls LoadConfigFile again.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <rapidjson/document.h>

#include "AesBase.h"
#include "TempCfgDir.h"
#include "TzCfg.h"

namespace {

using AccountRecordsTest = TempCfgDir;

}  // namespace

TEST_F(AccountRecordsTest, UserInfoIsEncipheredInFileAndStore) {
    // A section that SetUserInfo does not own goes in first. It must survive the save, which shows
    // that the document is updated and not replaced by the userinfo section alone.
    WriteCfg("config.json", R"({"TCP": {"ip": "1.2.3.4"}})");
    TzCfg cfg;
    TUserInfo u;
    u.vrsusername = "张三";
    u.vrspasswad = "";
    u.token = "tok-123";
    u.remember = false;
    u.userIcon = "img/me.png";
    u.lastAcess = "2026-12-27 18:00:00";
    u.isBindingWx = true;
    ASSERT_TRUE(cfg.SetUserInfo(u));

    std::string text = ReadCfg("config.json");
    rapidjson::Document doc = ParseText(text);
    ASSERT_TRUE(doc.HasMember("TCP"));
    const auto& s = doc["userinfo"];
    // Names and order are both compared, so a renamed, added or moved member fails here even when
    // its value is right.
    EXPECT_EQ(MemberNames(s),
              (std::vector<std::string>{"vrsusername", "vrspasswad", "token", "remember",
                                        "nickName", "userIcon", "userIconUrl", "lastAcess",
                                        "isTourist", "id", "email", "tgt", "mobile", "cascookie",
                                        "isBindingQq", "isBindingWb", "isBindingWx"}));
    EXPECT_STREQ(s["vrspasswad"].GetString(), "") << "an empty field stays empty";
    // Together with the two searches below, this rules out both a dropped value and one written in
    // clear.
    EXPECT_STRNE(s["vrsusername"].GetString(), "");
    EXPECT_EQ(text.find("tok-123"), std::string::npos);
    EXPECT_EQ(text.find("张三"), std::string::npos);
    EXPECT_TRUE(s["remember"].IsFalse());
    EXPECT_TRUE(s["isBindingWx"].IsTrue());
    struct stat st;
    ASSERT_EQ(stat(CfgPath("config.json").c_str(), &st), 0);
    // 0077 masks the group and other bits: mode 0600 gives 0 and passes, while 0644 leaves 044 and
    // fails.
    EXPECT_EQ(st.st_mode & 0077, 0u) << "a file with secrets is for its owner only";

    TUserInfo back;
    ASSERT_TRUE(cfg.GetUserInfo(back));
    EXPECT_EQ(back.vrsusername, "张三");
    EXPECT_EQ(back.vrspasswad, "");
    EXPECT_EQ(back.token, "tok-123");
    EXPECT_EQ(back.userIcon, "img/me.png");
    EXPECT_EQ(back.lastAcess, "2026-12-27 18:00:00");
    EXPECT_FALSE(back.remember);
    EXPECT_TRUE(back.isBindingWx);

    // What was written reads back in a fresh load; the session's token was for this run only,
    // as the user is not remembered.
    WriteCfg("config.json", text);
    ASSERT_TRUE(cfg.LoadConfigFile("config.json"));
    // back still holds the first read's values, so an empty token below means the field was
    // overwritten, not skipped.
    cfg.GetUserInfo(back);
    EXPECT_EQ(back.vrsusername, "张三");
    EXPECT_EQ(back.token, "");
}

TEST_F(AccountRecordsTest, PlainValuesWrittenByHandReadAsEmpty) {
    WriteCfg("config.json", R"({"userinfo": {"vrsusername": "plain", "isTourist": false}})");
    TzCfg cfg;
    ASSERT_TRUE(cfg.LoadConfigFile("config.json"));
    TUserInfo u;
    // The name is not enciphered text, so it comes back empty instead of as "plain". The load
    // still succeeds.
    cfg.GetUserInfo(u);
    EXPECT_EQ(u.vrsusername, "");
    EXPECT_FALSE(u.isTourist);
}

TEST_F(AccountRecordsTest, TradeUserInfoWithHistoryNames) {
    TzCfg cfg;
    TradeUserInfo t;
    t.UserName = "trader";
    t.Account = "1001234";
    t.IsRemember = false;
    t.HistoryNameList = {"A", "B", "C"};
    ASSERT_TRUE(cfg.SetTradeUserInfo(t));
    std::string text = ReadCfg("config.json");
    rapidjson::Document doc = ParseText(text);
    const auto& s = doc["TradeUserInfo"];
    ASSERT_EQ(s.MemberCount(), 16u);
    const auto& names = s["HistoryNameList"];
    ASSERT_TRUE(names.IsArray());
    ASSERT_EQ(names.Size(), 3u);
    AesBase aes;
    // A history name is stored as an object whose "name" member is enciphered; index 1 of A, B, C
    // is B.
    EXPECT_EQ(aes.DecipherForUser(names[1]["name"].GetString()), "B");
    EXPECT_EQ(text.find("1001234"), std::string::npos);

    TradeUserInfo back;
    // A leftover entry must be replaced: appending would give old, A, B, C.
    back.HistoryNameList = {"old"};
    cfg.GetTradeUserInfo(back);
    EXPECT_EQ(back.UserName, "trader");
    EXPECT_EQ(back.Account, "1001234");
    EXPECT_FALSE(back.IsRemember);
    EXPECT_EQ(back.HistoryNameList, (std::vector<std::string>{"A", "B", "C"}));

    // Loading the file twice keeps one copy of the names.
    ASSERT_TRUE(cfg.LoadConfigFile("config.json"));
    ASSERT_TRUE(cfg.LoadConfigFile("config.json"));
    cfg.GetTradeUserInfo(back);
    EXPECT_EQ(back.HistoryNameList.size(), 3u);
}

TEST_F(AccountRecordsTest, ProxyIsReadBackAndItsPasswordIsNotInClear) {
    TzCfg cfg;
    TProxyInfo p;
    p.bproxy = true;
    p.protocol = 3;
    p.ip = "192.168.1.8";
    p.port = 1080;
    p.testuser = "bob";
    p.testpwd = "s3cret";
    ASSERT_TRUE(cfg.SetProxyInfo(p));
    std::string text = ReadCfg("config.json");
    EXPECT_EQ(text.find("s3cret"), std::string::npos);
    rapidjson::Document doc = ParseText(text);
    EXPECT_EQ(doc["proxy"].MemberCount(), 6u);
    EXPECT_EQ(doc["proxy"]["port"].GetInt(), 1080);

    // A later run reads the section back.
    WriteCfg("config.json", R"({"proxy": {"bproxy": false}})");
    // Puts bproxy = false in the store, so the true expected below has to come from the second
    // load.
    cfg.LoadConfigFile("config.json");
    WriteCfg("config.json", text);
    ASSERT_TRUE(cfg.LoadConfigFile("config.json"));
    TProxyInfo back;
    cfg.GetProxyInfo(back);
    EXPECT_TRUE(back.bproxy);
    EXPECT_EQ(back.protocol, 3);
    EXPECT_EQ(back.ip, "192.168.1.8");
    EXPECT_EQ(back.port, 1080);
    EXPECT_EQ(back.testuser, "bob");
    EXPECT_EQ(back.testpwd, "s3cret");

    // A password an older build wrote in plain still reads.
    WriteCfg("config.json", R"({"proxy": {"testpwd": "legacy"}})");
    cfg.LoadConfigFile("config.json");
    cfg.GetProxyInfo(back);
    // Unlike the user name above, a proxy password that is not enciphered is returned as it
    // stands.
    EXPECT_EQ(back.testpwd, "legacy");
}
