// The saves of the settings and of the user's key: real files in the test's folder, each save
// killed (kill -9 in a forked child) at every file call it makes; damaged keys; saves that cannot
// encipher; which secrets the file keeps; wiping secrets from memory.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <tzbase/Files.h>

#include "AesBase.h"
#include "CLogCfgParser.h"
#include "CUserKey.h"
#include "SecureWipe.h"
#include "TempCfgDir.h"
#include "TzCfg.h"
#include "TzGlobal.h"

namespace {

int g_calls = 0;
int g_killAt = -1;

void KillAtStep(const char*) {
    if (g_calls++ == g_killAt) raise(SIGKILL);
}

// Runs save in a child process that is killed at its file call killAt; true when it was killed,
// false when the save ended first (it must then have succeeded).
bool SaveKilledAt(int killAt, const std::function<bool()>& save) {
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        g_calls = 0;
        g_killAt = killAt;
        tzbase::SetSaveStepHook(KillAtStep);
        _exit(save() ? 0 : 3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) return true;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return false;
}

std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        names.insert(e.path().filename().string());
    return names;
}

// Names in folder that are copies a save left ("<file>.tmp...", "<file>.XXXXXX").
std::vector<std::string> Copies(const std::string& folder) {
    std::vector<std::string> copies;
    for (const std::string& n : Names(folder))
        if (n.find(".tmp") != std::string::npos || n.find(".json.") != std::string::npos)
            copies.push_back(n);
    return copies;
}

const char kLogCfg[] = R"({"logCfg": {"categories": {"category": [
    {"name": "root", "priority": "ERROR", "appender": "Win32DebugAppender", "isRoot": true},
    {"name": "tzui", "priority": "DEBUG", "appender": "FileAppender", "fileName": "tzui.log"}
]}}})";

class SecretSavesTest : public TempCfgDir {
protected:
    std::string KeyFolder() const { return Root() + "userkey/"; }
    std::string KeyPath() const { return KeyFolder() + "secret.key"; }
    // The key is read again, as at the next start.
    static void Restart(const std::string& keyFolder) { CUserKey::SetFolder(keyFolder); }
    static TUserInfo User(const std::string& name, bool remember) {
        TUserInfo u;
        u.vrsusername = name, u.vrspasswad = "pw-" + name, u.token = "tok-" + name;
        u.tgt = "tgt-" + name, u.cascookie = "cookie-" + name, u.remember = remember;
        u.isTourist = false;
        return u;
    }
};

}  // namespace

// Every save of the settings, killed at each of its file calls, leaves its file as it was or as
// saved, whole; the next start removes the copy the kill left.
TEST_F(SecretSavesTest, EverySaveKilledAtEachFileCallLosesNothing) {
    WriteCfg("logcfg.json", kLogCfg);
    TzCfg cfg;
    auto setGlobal = [](const char* value) {
        TzGlobal::GetInstance()->Set("k", value, true);
        return TzGlobal::GetInstance()->Save();
    };
    const std::string quieter =
        std::string(kLogCfg).replace(std::string(kLogCfg).find("DEBUG"), 5, "INFO");
    const struct {
        const char* file;
        std::function<bool()> saveOld, saveNew;
    } saves[] = {
        {"config.json", [&] { return cfg.SetUserInfo(User("old", true)); },
         [&] { return cfg.SetUserInfo(User("new", true)); }},
        {"global.json", [&] { return setGlobal("old"); }, [&] { return setGlobal("new"); }},
        {"tradematchstoporder.json",
         [&] {
             TTradeMatchStopOrder o{"u1", "Au(T+D)", "t1", "L1", "P1", "b"};
             return cfg.SetTradeMatchStopOrder(o);
         },
         [&] {
             TTradeMatchStopOrder o{"u2", "Ag(T+D)", "t2", "L2", "P2", "s"};
             return cfg.SetTradeMatchStopOrder(o);
         }},
        {"logcfg.conf",
         [&] {
             WriteCfg("logcfg.json", kLogCfg);
             return tz_log::CLogCfgParser().Parsing();
         },
         [&] {
             WriteCfg("logcfg.json", quieter);
             return tz_log::CLogCfgParser().Parsing();
         }},
    };
    // What a file holds: its bytes; for config.json, whose secrets get a fresh vector at every
    // save, the account it reads back with at the next start (empty when it does not parse).
    auto holds = [&](const std::string& file) {
        if (file != "config.json") return ReadCfg(file);
        TzCfg next;
        TUserInfo u;
        if (!next.LoadConfigFile("config.json")) return std::string();
        next.GetUserInfo(u);
        return u.vrsusername + "/" + u.vrspasswad;
    };
    for (const auto& s : saves) {
        SCOPED_TRACE(s.file);
        ASSERT_TRUE(s.saveOld());
        const std::string oldBytes = ReadCfg(s.file);
        const std::string old = holds(s.file);
        ASSERT_FALSE(old.empty());
        std::set<std::string> seen;
        int killed = 0;
        for (int at = 0;; ++at) {
            const bool wasKilled = SaveKilledAt(at, s.saveNew);
            seen.insert(holds(s.file));
            ASSERT_TRUE(cfg.LoadConfigFile("config.json"));  // the next start
            EXPECT_TRUE(Copies(Root() + "cfg").empty()) << at << " " << Copies(Root() + "cfg")[0];
            if (!wasKilled) break;
            ++killed;
            WriteCfg(s.file, oldBytes);
            if (std::string(s.file) == "logcfg.conf") WriteCfg("logcfg.json", kLogCfg);
        }
        const std::string fresh = holds(s.file);
        EXPECT_NE(fresh, old);
        seen.erase(old);
        seen.erase(fresh);
        EXPECT_TRUE(seen.empty()) << "a part: " << *seen.begin();
        EXPECT_GE(killed, 7);
        WriteCfg(s.file, oldBytes);
        ASSERT_TRUE(cfg.LoadConfigFile("config.json"));
    }
}

// The key is made whole: killed at each file call of its making it is there whole or not at all,
// and the next start finds or makes a whole key and leaves no copy of it.
TEST_F(SecretSavesTest, TheKeyKilledWhileMadeIsWholeOrAbsent) {
    int killed = 0;
    for (int at = 0;; ++at) {
        SCOPED_TRACE(at);
        std::filesystem::remove_all(KeyFolder());
        const std::string folder = KeyFolder();
        const bool wasKilled = SaveKilledAt(at, [folder] {
            Restart(folder);  // not the key this process read already
            bool ok = false;
            return !AesBase().EncipherForUser("pw", &ok).empty() && ok;
        });
        if (std::filesystem::exists(KeyPath())) {
            EXPECT_EQ(ReadFile(KeyPath()).size(), 33u);
        }
        Restart(KeyFolder());
        bool ok = false;
        const std::string enc = AesBase().EncipherForUser("pw", &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(AesBase().DecipherForUser(enc), "pw");
        EXPECT_EQ(Names(KeyFolder()), std::set<std::string>{"secret.key"});
        if (!wasKilled) break;
        ++killed;
    }
    EXPECT_GE(killed, 7);
}

// A damaged key is set aside and replaced (the secrets under it are lost, the saves go on); a key
// that is no plain file of the user's is neither used nor moved, and nothing secret is saved.
TEST_F(SecretSavesTest, ADamagedKeyIsSetAsideAndReplaced) {
    const struct {
        const char* what;
        std::string text;
    } damaged[] = {
        {"empty", ""},
        {"cut", "0123456789abcdef"},
        {"not hexadecimal", std::string(32, 'z') + "\n"},
        {"a key and more", std::string(32, 'a') + "\nrest"},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.what);
        std::filesystem::remove_all(KeyFolder());
        WriteFile(KeyPath(), d.text);
        chmod(KeyPath().c_str(), 0600);
        Restart(KeyFolder());
        bool ok = false;
        const std::string enc = AesBase().EncipherForUser("pw", &ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(AesBase().DecipherForUser(enc), "pw");
        const std::string key = ReadFile(KeyPath());
        EXPECT_EQ(key.size(), 33u);
        std::set<std::string> names = Names(KeyFolder());
        ASSERT_EQ(names.size(), 2u);
        const std::string aside = *names.begin() == "secret.key" ? *names.rbegin() : *names.begin();
        EXPECT_EQ(aside.rfind("secret.key.damaged-", 0), 0u) << aside;
        EXPECT_EQ(ReadFile(KeyFolder() + aside), d.text);
    }

    // A folder or a link where the key should be: nothing can be enciphered, so nothing is saved.
    TzCfg cfg;
    ASSERT_TRUE(cfg.SetUserInfo(User("kept", true)));
    const std::string saved = ReadCfg("config.json");
    for (int form = 0; form < 2; ++form) {
        SCOPED_TRACE(form);
        std::filesystem::remove_all(KeyFolder());
        std::filesystem::create_directories(KeyFolder());
        if (form == 0)
            std::filesystem::create_directory(KeyPath());
        else
            std::filesystem::create_symlink(Root() + "elsewhere", KeyPath());
        Restart(KeyFolder());
        bool ok = true;
        EXPECT_EQ(AesBase().EncipherForUser("pw", &ok), "");
        EXPECT_FALSE(ok);
        EXPECT_FALSE(cfg.SetUserInfo(User("lost", true)));
        EXPECT_EQ(ReadCfg("config.json"), saved);
        EXPECT_EQ(Names(KeyFolder()), std::set<std::string>{"secret.key"});
    }
}

// A save that cannot encipher fails and changes nothing, neither the file nor the records read
// back; it never writes empty secrets as a success.
TEST_F(SecretSavesTest, ASaveThatCannotEncipherFailsAndKeepsTheFile) {
    TzCfg cfg;
    TradeUserInfo trade;
    trade.Account = "1020000001";
    trade.HistoryNameList = {"1020000001"};
    TProxyInfo proxy;
    proxy.testuser = "me", proxy.testpwd = "proxy-pw";
    ASSERT_TRUE(cfg.SetUserInfo(User("kept", true)));
    ASSERT_TRUE(cfg.SetTradeUserInfo(trade));
    ASSERT_TRUE(cfg.SetProxyInfo(proxy));
    const std::string saved = ReadCfg("config.json");

    // The key's folder cannot be made: a file stands where it should be.
    WriteFile(Root() + "blocked", "x");
    Restart(Root() + "blocked/userkey/");
    TradeUserInfo otherTrade = trade;
    otherTrade.Account = "1020000002";
    TProxyInfo otherProxy = proxy;
    otherProxy.testpwd = "other";
    EXPECT_FALSE(cfg.SetUserInfo(User("lost", true)));
    EXPECT_FALSE(cfg.SetTradeUserInfo(otherTrade));
    EXPECT_FALSE(cfg.SetProxyInfo(otherProxy));
    EXPECT_EQ(ReadCfg("config.json"), saved);

    Restart(KeyFolder());
    TUserInfo u;
    cfg.GetUserInfo(u);
    EXPECT_EQ(u.vrsusername, "kept");
    EXPECT_EQ(u.vrspasswad, "pw-kept");
    TradeUserInfo t;
    cfg.GetTradeUserInfo(t);
    EXPECT_EQ(t.Account, "1020000001");
    TProxyInfo p;
    cfg.GetProxyInfo(p);
    EXPECT_EQ(p.testpwd, "proxy-pw");
}

// The session's secrets (password, token, ticket, cookie) are kept for the run; the file keeps
// them, enciphered, only while the user asked to be remembered.
TEST_F(SecretSavesTest, TheFileKeepsTheSessionsSecretsOnlyWhenRemembering) {
    for (bool remember : {false, true}) {
        SCOPED_TRACE(remember);
        TzCfg cfg;
        ASSERT_TRUE(cfg.SetUserInfo(User("me", remember)));
        TUserInfo now;
        cfg.GetUserInfo(now);
        EXPECT_EQ(now.token, "tok-me");
        EXPECT_EQ(now.cascookie, "cookie-me");

        const std::string text = ReadCfg("config.json");
        for (const char* secret : {"pw-me", "tok-me", "tgt-me", "cookie-me"})
            EXPECT_EQ(text.find(secret), std::string::npos) << secret;
        rapidjson::Document doc = ParseText(text);
        for (const char* key : {"vrspasswad", "token", "tgt", "cascookie"})
            EXPECT_EQ(std::string(doc["userinfo"][key].GetString()).empty(), !remember) << key;

        ASSERT_TRUE(cfg.LoadConfigFile("config.json"));  // the next start
        TUserInfo next;
        cfg.GetUserInfo(next);
        EXPECT_EQ(next.vrsusername, "me");
        EXPECT_EQ(next.token, remember ? "tok-me" : "");
        EXPECT_EQ(next.tgt, remember ? "tgt-me" : "");
        EXPECT_EQ(next.vrspasswad, remember ? "pw-me" : "");
    }
}

// Wiping overwrites the whole buffer the text owns, also past a shorter text's end.
TEST(SecureWipe, OverwritesTheWholeBufferAndEmpties) {
    std::string longText(200, 's');
    longText = "short";  // keeps the buffer of 200
    std::string shortText = "pw";
    for (std::string* s : {&longText, &shortText}) {
        const char* buffer = s->data();
        const size_t capacity = s->capacity();
        SecureWipe(*s);
        EXPECT_TRUE(s->empty());
        EXPECT_EQ(s->data(), buffer) << "the buffer stays with the text";
        for (size_t i = 0; i < capacity; ++i) ASSERT_EQ(buffer[i], '\0') << i;
    }
    CString wide(L"密码password");
    const wchar_t* buffer = wide.GetString();
    const size_t n = wide.str().capacity();
    SecureWipe(wide);
    EXPECT_TRUE(wide.IsEmpty());
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(buffer[i], L'\0') << i;
}
