/*
 * Tests how a login becomes a stored user record, without a window, a network or a file. A built
 * reply and a record that already holds old values go through the account, guest or third-party
 * step, and the record is then compared field by field. The old values matter: they show which
 * fields a step overwrites, clears or leaves alone.
 */
#include <gtest/gtest.h>

#include "UserLoginRecord.h"

namespace {

// Builds a successful reply with fixed account fields and the given key and value pairs as extra
// data.
tzproto::UserLoginRsp Reply(std::initializer_list<std::pair<const char*, const char*>> data) {
    tzproto::UserLoginRsp rsp;
    rsp.set_code(0);
    auto* r = rsp.mutable_result();
    r->set_id("42");
    r->set_token("tok");
    r->set_tgt("TGT-9");
    r->set_nickname("张三");
    r->set_headimgurl("http://img/h.png");
    // With no pairs the data message is left unset, so the first two account cases also cover a
    // reply without it.
    if (data.size()) {
        auto* d = r->mutable_data();
        for (const auto& kv : data) {
            auto* e = d->add_elements();
            e->set_key(kv.first);
            e->set_value(kv.second);
        }
    }
    return rsp;
}

}  // namespace

TEST(UserLoginRecordTest, RequestCarriesTheFieldsAsTyped) {
    tzproto::UserLoginReq req = MakeUserLoginReq("13800000000", "  pw ");
    EXPECT_EQ(req.userid(), "13800000000");
    EXPECT_EQ(req.password(), "  pw ");
    EXPECT_EQ(req.application(), "vrs");
    EXPECT_EQ(req.apptype(), "1");
    EXPECT_EQ(req.channel(), "0");
    // The field is set although its value is empty, so presence is checked apart from the value.
    EXPECT_TRUE(req.has_service());
    EXPECT_EQ(req.service(), "");
}

TEST(UserLoginRecordTest, AccountLoginRecord) {
    struct Case {
        bool remember;
        std::initializer_list<std::pair<const char*, const char*>> data;
        const char* password;
        const char* lastAcess;
        const char* cascookie;
        bool bindingWx;
    } cases[] = {
        {true, {}, "pw", "2026-12-27 10:00:00", "old-cookie", true},
        {false, {}, "", "2026-12-27 10:00:00", "old-cookie", true},
        {true,
         {{"CASCOOKIE", "c1"}, {"loginTime", "2026-12-27 09:59:58"}, {"isBindingWx", "false"}},
         "pw",
         "2026-12-27 09:59:58",
         "c1",
         false},
        {true,
         {{"isBindingWx", "TRUE"}, {"other", "x"}},
         "pw",
         "2026-12-27 10:00:00",
         "old-cookie",
         true},
    };
    for (const Case& c : cases) {
        TUserInfo u;
        // Values from before the login: where the reply has no CASCOOKIE or isBindingWx, these
        // must survive. The time passed in is likewise only a fallback for a missing loginTime, as
        // 09:59:58 replaces 10:00:00 in the third case.
        u.cascookie = "old-cookie";
        u.isBindingWx = true;
        ApplyAccountLogin(Reply(c.data), "me", "pw", c.remember, "2026-12-27 10:00:00", u);
        EXPECT_EQ(u.vrsusername, "me");
        EXPECT_EQ(u.vrspasswad, c.password) << "a password is kept only when asked to";
        EXPECT_EQ(u.remember, c.remember);
        EXPECT_EQ(u.token, "tok");
        EXPECT_EQ(u.id, "42");
        EXPECT_EQ(u.tgt, "TGT-9");
        EXPECT_EQ(u.nickName, "张三");
        EXPECT_EQ(u.userIconUrl, "http://img/h.png");
        EXPECT_FALSE(u.isTourist);
        EXPECT_EQ(u.lastAcess, c.lastAcess);
        EXPECT_EQ(u.cascookie, c.cascookie);
        EXPECT_EQ(u.isBindingWx, c.bindingWx);
    }
}

TEST(UserLoginRecordTest, GuestKeepsNoSessionOfTheLastAccount) {
    for (bool remember : {true, false}) {
        TUserInfo u;
        u.vrsusername = "me";
        u.vrspasswad = "pw";
        u.remember = remember;
        u.token = "tok";
        u.tgt = "TGT";
        u.cascookie = "c";
        u.isTourist = false;
        ApplyGuestLogin("2026-12-27 11:00:00", u);
        EXPECT_TRUE(u.isTourist);
        EXPECT_EQ(u.lastAcess, "2026-12-27 11:00:00");
        EXPECT_EQ(u.vrsusername, "me");
        // The account name survives a guest login either way, but the password only if it was to
        // be remembered. The session fields are cleared in both cases.
        EXPECT_EQ(u.vrspasswad, remember ? "pw" : "");
        EXPECT_TRUE(u.token.empty() && u.tgt.empty() && u.cascookie.empty());
        EXPECT_EQ(ShouldPrefill(u), remember);
    }
    TUserInfo t;
    t.isTourist = true;
    ApplyThirdLogin(false, t);
    EXPECT_FALSE(t.isTourist);
    EXPECT_FALSE(t.remember);
}
