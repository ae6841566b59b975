/*
 * Checks the rules behind the proxy settings without a window: which characters an address takes,
 * how the port text and the four boxes become numbers, and what storing does to config.json. The
 * store test reads the result both as raw JSON and through UserProxy.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include "LoginTestFolder.h"
#include "ProxySettingsForm.h"
#include "TzCfg.h"
#include "UserHttp.h"

TEST(ProxySettingsFormTest, EditsAndBoxes) {
    for (wchar_t c : std::wstring(L"0123456789.")) EXPECT_TRUE(IsProxyAddressChar(c));
    for (wchar_t c : std::wstring(L"a:/ -")) EXPECT_FALSE(IsProxyAddressChar(c));
    struct Port {
        const wchar_t* text;
        // -1 marks refused text, while an empty text counts as 0. The eleven nines do not fit a
        // 32-bit integer and must be refused, not wrapped into the valid range.
        int value;
    } ports[] = {
        {L"", 0}, {L"8080", 8080}, {L"65535", 65535}, {L"65536", -1}, {L"99999999999", -1}};
    for (const Port& p : ports) EXPECT_EQ(ProxyPortFromText(p.text), p.value);
    EXPECT_EQ(ProxyProtocolFromChecks(false, false, false, true), 3);
    // With several boxes checked the lowest number wins: 1 and 3 give 1.
    EXPECT_EQ(ProxyProtocolFromChecks(false, true, false, true), 1);
    EXPECT_EQ(ProxyProtocolFromChecks(false, false, false, false), 0);
}

namespace {
class ProxyStoreTest : public LoginTestFolder {
protected:
    void SetUp() override {
        LoginTestFolder::SetUp();
        UseAsCfgBase();
    }
    void TearDown() override {
        TzCfg().SetProxyInfo(TProxyInfo());
        LoginTestFolder::TearDown();
    }
};
}  // namespace

TEST_F(ProxyStoreTest, OkStoresTheSixKeysAndTheDownloadsUseThem) {
    ASSERT_TRUE(StoreProxySettings(true, 3, L"10.0.0.8", L"1080", L"bob", L"密码pw"));
    rapidjson::Document doc;
    std::string text = ReadFile(Root() + "cfg/config.json");
    doc.Parse(text.c_str());
    ASSERT_TRUE(doc.IsObject() && doc.HasMember("proxy"));
    const auto& p = doc["proxy"];
    for (const char* key : {"bproxy", "protocol", "ip", "port", "testuser", "testpwd"})
        EXPECT_TRUE(p.HasMember(key)) << key;
    EXPECT_EQ(text.find("密码pw"), std::string::npos) << "the password is not kept in clear";
    tznet::HttpProxy proxy = UserProxy();
    EXPECT_TRUE(proxy.enabled);
    EXPECT_EQ(proxy.protocol, 3);
    EXPECT_EQ(proxy.host, "10.0.0.8");
    EXPECT_EQ(proxy.port, 1080);
    EXPECT_EQ(proxy.user, "bob");
    EXPECT_EQ(proxy.password, "密码pw");

    // The port is checked even when the proxy is being switched off.
    EXPECT_FALSE(StoreProxySettings(false, 0, L"1.2.3.4", L"70000", L"", L""));
    EXPECT_EQ(ReadFile(Root() + "cfg/config.json"), text) << "a bad port stores nothing";
}
