// An account login and a guest login through the data centre against the local service, and
// the stored user record afterwards.
#include <gtest/gtest.h>

#include <future>
#include <memory>

#include "CDataCenter.h"
#include "MarketServiceFolder.h"
#include "TzCfg.h"
#include "UserLoginRecord.h"
#include "base.pb.h"
#include "msgid.pb.h"

namespace {

class UserLoginRoadTest : public MarketServiceFolder {
protected:
    // The reply of one login, as the data centre delivers it on its thread.
    bool Login(const std::string& account, const std::string& password,
               tzproto::UserLoginRsp& rsp) {
        auto reply = std::make_shared<std::promise<MarketAnswerPtr>>();
        std::future<MarketAnswerPtr> got = reply->get_future();
        auto once = std::make_shared<std::once_flag>();
        int id = CDataCenter::getInstance()->ReqUserLogin(
            MakeUserLoginReq(account, password), [reply, once](int, const MarketAnswerPtr& a) {
                std::call_once(*once, [&] { reply->set_value(a); });
            });
        if (id == -1 || got.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
            return false;
        MarketAnswerPtr answer = got.get();
        const tzproto::UserLoginRsp* whole = answer->Whole<tzproto::UserLoginRsp>();
        if (whole) rsp = *whole;
        return whole != nullptr;
    }
};

}  // namespace

TEST_F(UserLoginRoadTest, AccountThenGuestAndTheStoredRecord) {
    tzproto::UserLoginRsp rsp;
    ASSERT_TRUE(Login("13800000000", "secret pw", rsp));
    ASSERT_EQ(rsp.code(), 0) << rsp.msg();
    TzCfg cfg;
    TUserInfo user;
    cfg.GetUserInfo(user);
    ApplyAccountLogin(rsp, "13800000000", "secret pw", false, "2026-12-27 10:00:00", user);
    ASSERT_TRUE(cfg.SetUserInfo(user));
    // The session's token and ticket serve this run.
    TUserInfo now;
    cfg.GetUserInfo(now);
    EXPECT_EQ(now.token, rsp.result().token());
    EXPECT_FALSE(now.token.empty());
    EXPECT_EQ(now.tgt, rsp.result().tgt());

    // What the next start reads: not remembered, so neither password nor session is kept.
    ASSERT_TRUE(cfg.LoadConfigFile("config.json"));
    TUserInfo stored;
    cfg.GetUserInfo(stored);
    EXPECT_EQ(stored.vrsusername, "13800000000");
    EXPECT_EQ(stored.vrspasswad, "") << "not remembered: not kept";
    EXPECT_EQ(stored.token, "");
    EXPECT_EQ(stored.tgt, "");
    EXPECT_FALSE(stored.isTourist);
    EXPECT_NE(stored.lastAcess, "2026-12-27 10:00:00") << "the server's loginTime wins";
    std::string file = ReadFile(Root() + "cfg/config.json");
    EXPECT_EQ(file.find(rsp.result().token()), std::string::npos);
    EXPECT_EQ(file.find("secret pw"), std::string::npos);

    ApplyGuestLogin("2026-12-27 11:00:00", stored);
    ASSERT_TRUE(cfg.SetUserInfo(stored));
    ASSERT_TRUE(cfg.LoadConfigFile("config.json"));
    TUserInfo guest;
    cfg.GetUserInfo(guest);
    EXPECT_TRUE(guest.isTourist);
    EXPECT_EQ(guest.lastAcess, "2026-12-27 11:00:00");
    EXPECT_EQ(guest.vrsusername, "13800000000");
    EXPECT_TRUE(guest.token.empty() && guest.tgt.empty());

    // A refused login stores nothing: its code and text come back.
    m_market->SetLoginMode(SimMarketServer::LoginMode::Refuse);
    ASSERT_TRUE(Login("13800000000", "wrong", rsp));
    EXPECT_EQ(rsp.code(), 7);
    EXPECT_EQ(rsp.msg(), "用户名或密码错误");
}
