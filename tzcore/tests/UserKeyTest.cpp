/*
 * Checks that secrets are enciphered under a key file made for the current user, and that a
 * configuration still holding secrets under the built-in key is converted when used. Text under
 * the user's key starts with $1$, which tells the two kinds apart in these tests.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "AesBase.h"
#include "CUserKey.h"
#include "TempCfgDir.h"
#include "TzCfg.h"

namespace {

using UserKeyTest = TempCfgDir;

// Permission bits only. A path that cannot be examined gives 0, which matches none of the expected
// modes.
mode_t Mode(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

}  // namespace

TEST_F(UserKeyTest, MadeAtFirstUseForTheUserAlone) {
    std::string folder = Root() + "userkey/";
    // No key file exists until the first encryption creates it.
    EXPECT_FALSE(std::filesystem::exists(folder + "secret.key"));
    AesBase aes;
    std::string enc = aes.EncipherForUser("pass word");
    ASSERT_EQ(enc.rfind("$1$", 0), 0u) << enc;
    EXPECT_NE(aes.EncipherForUser("pass word"), enc) << "a fresh vector every time";
    EXPECT_EQ(Mode(folder), 0700u);
    EXPECT_EQ(Mode(folder + "secret.key"), 0600u);
    EXPECT_EQ(ReadFile(folder + "secret.key").size(), 33u);
    EXPECT_EQ(aes.DecipherForUser(enc), "pass word");
    EXPECT_EQ(aes.DecrptyAESAndBase64(enc), "") << "not under the built-in key";

    // The next run reads the same key, and narrows a file others could read.
    chmod((folder + "secret.key").c_str(), 0644);
    // Setting the folder again makes the key come from the file, as after a restart.
    CUserKey::SetFolder(folder);
    EXPECT_EQ(aes.DecipherForUser(enc), "pass word");
    EXPECT_EQ(Mode(folder + "secret.key"), 0600u);

    // Another user's key reads nothing; damaged texts read as empty.
    CUserKey::SetFolder(Root() + "other/");
    // The first text is intact and fails only because the new folder has a different key. The
    // others lack a body, are too short or have lost their last four characters.
    const std::string damaged[] = {enc, "$1$", "$1$AAAA", enc.substr(0, enc.size() - 4)};
    for (const std::string& text : damaged) EXPECT_EQ(aes.DecipherForUser(text), "") << text;
}

TEST_F(UserKeyTest, SecretsUnderTheBuiltInKeyAreWrittenAgainUnderTheUsersKey) {
    AesBase aes;
    const std::string oldPassword = aes.EncrptyAESAndBase64("pw-1");
    const std::string oldToken = aes.EncrptyAESAndBase64("tok");
    const std::string oldProxy = aes.EncrptyAESAndBase64("proxy-pw");
    const std::string oldAccount = aes.EncrptyAESAndBase64("1001234");
    // Base64 text needs no JSON escaping, so it can be pasted between the quotes.
    WriteCfg("config.json", R"({"userinfo": {"vrsusername": ")" + aes.EncrptyAESAndBase64("me") +
                                R"(", "vrspasswad": ")" + oldPassword + R"(", "token": ")" +
                                oldToken + R"("}, "proxy": {"bproxy": true, "testpwd": ")" +
                                oldProxy + R"("}, "TradeUserInfo": {"Account": ")" + oldAccount +
                                R"("}})");
    TzCfg cfg;
    ASSERT_TRUE(cfg.LoadConfigFile("config.json"));
    TUserInfo u;
    cfg.GetUserInfo(u);
    EXPECT_EQ(u.vrsusername, "me");
    EXPECT_EQ(u.vrspasswad, "pw-1");
    EXPECT_EQ(u.token, "tok");
    TProxyInfo p;
    cfg.GetProxyInfo(p);
    EXPECT_EQ(p.testpwd, "proxy-pw");
    TradeUserInfo t;
    cfg.GetTradeUserInfo(t);
    EXPECT_EQ(t.Account, "1001234");

    std::string text = ReadCfg("config.json");
    // None of the listed old texts may remain anywhere in the file.
    for (const std::string& old : {oldPassword, oldToken, oldProxy, oldAccount})
        EXPECT_EQ(text.find(old), std::string::npos) << old;
    rapidjson::Document doc = ParseText(text);
    EXPECT_EQ(std::string(doc["userinfo"]["vrspasswad"].GetString()).rfind("$1$", 0), 0u);
    EXPECT_EQ(std::string(doc["proxy"]["testpwd"].GetString()).rfind("$1$", 0), 0u);
    // Members that are not secret come through the rewriting unchanged.
    EXPECT_TRUE(doc["proxy"]["bproxy"].IsTrue());

    // What was written again reads back in the next run.
    ASSERT_TRUE(cfg.LoadConfigFile("config.json"));
    cfg.GetUserInfo(u);
    EXPECT_EQ(u.vrspasswad, "pw-1");
    // Each encryption uses a fresh vector, so a needless rewrite would have changed the text.
    EXPECT_EQ(ReadCfg("config.json"), text) << "nothing to write again";
}
