/*
 * Tests the login through an outside service: the address built for each of three services, the
 * reading of a reply, and the polling in between. Start hands an address with a fresh sid to an
 * opener, and a worker then asks the reply address until the login or a failure is known and
 * reported to the callback. Here the opener only records the address, and simulated services on
 * loopback answer the polls. The callback can come from another thread, so its data is guarded and
 * the tests wait for it with a time limit.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>

#include <tzbase/CodePage.h>

#include <tztesting/Lifetime.h>
#include <tztesting/Wait.h>

#include "CThirdLoginManager.h"
#include "LoopbackHttpServer.h"
#include "ThirdLogin.h"
#include "trade/SimKeyService.h"
#include "trade/SimThirdLogin.h"

namespace {

// The weibo id contains & and = so that the encoding shows: it must appear as wb%26scope%3Dall, or
// it would add a scope parameter of its own to the address.
ThirdLogin Config(const std::string& requrl, const std::string& rspurl) {
    ThirdLogin c;
    c.requrl = requrl;
    c.rspurl = rspurl;
    c.weixin.thridurl = "https://open.example.com/connect/qrconnect?appid=";
    c.weixin.id = "wxid";
    c.weibo.thridurl = "https://api.example.com/oauth2/authorize?client_id=";
    c.weibo.id = "wb&scope=all";
    c.qq.thridurl = "https://graph.example.com/oauth2.0/authorize?client_id=";
    c.qq.id = "qqid";
    return c;
}

// What the callbacks of one manager received.
struct Received {
    std::mutex lock;
    std::condition_variable cv;
    int calls = 0;
    bool ok = false;
    TUserInfo user;
    std::wstring message;

    // The returned function keeps a plain pointer to this record, so the record must live until
    // the last call is over.
    CThirdLoginManager::Callback Callback() {
        return [this](TUserInfo u, bool good, CString text) {
            std::lock_guard<std::mutex> g(lock);
            // The count changes under the same lock as the other fields, so whoever sees it above
            // 0 also finds the result complete.
            ++calls;
            ok = good;
            user = u;
            message = text.GetString();
            cv.notify_all();
        };
    }
    // False after 20 seconds without a call. The predicate also covers a call that came before the
    // wait began.
    bool WaitForCall() {
        std::unique_lock<std::mutex> g(lock);
        return cv.wait_for(g, std::chrono::seconds(20), [this] { return calls > 0; });
    }
};

}  // namespace

TEST(ThirdLoginUrlTest, AddressesCarryEncodedValuesAndAFreshSid) {
    CThirdLoginManager m(Config("https://login.例.cn", "https://login.例.cn/rsp"));
    std::string wx = m.BuildWxUrl();
    // Sid gives the value used in the latest address, so it is read before the next address is
    // built.
    std::string sid = m.Sid();
    ASSERT_EQ(sid.size(), 32u);
    // The host's non-ASCII character is encoded as its three UTF-8 bytes, %E4%BE%8B, and the reply
    // address is encoded whole, its own ? and = included.
    EXPECT_EQ(wx,
              "https://open.example.com/connect/qrconnect?appid=wxid&response_type=code&scope="
              "snsapi_login&state=" +
                  sid +
                  "&redirect_uri=https%3A%2F%2Flogin.%E4%BE%8B.cn%2Fcas%2Fweixin.jsp%3Fdata%3D0_" +
                  sid + "#wechat_redirect");
    std::string wb = m.BuildWbUrl();
    EXPECT_NE(m.Sid(), sid) << "every address makes a new sid";
    EXPECT_EQ(wb,
              "https://api.example.com/oauth2/authorize?client_id=wb%26scope%3Dall&response_type="
              "code&redirect_uri=https%3A%2F%2Flogin.%E4%BE%8B.cn%2Fcas%2Fweibo.jsp&state=0_" +
                  m.Sid());
    std::string qq = m.BuildQqUrl();
    EXPECT_EQ(qq,
              "https://graph.example.com/oauth2.0/authorize?client_id=qqid&response_type="
              "token&scope=all&state=" +
                  m.Sid() +
                  "&redirect_uri=https%3A%2F%2Flogin.%E4%BE%8B.cn%2Fcas%2Fqq.jsp%3Fdata%3D0_" +
                  m.Sid());

    std::set<std::string> sids;
    for (int i = 0; i < 100; ++i) sids.insert(CThirdLoginManager::MakeSid());
    EXPECT_EQ(sids.size(), 100u);
    // The space and the bytes above ASCII are escaped, but & and # stay. That suits a complete
    // address, not a single value, where & has to become %26.
    EXPECT_EQ(EscapeUrlBytes("a b\xe4\xb8\xad&#"), "a%20b%E4%B8%AD&#");
}

TEST(ThirdLoginResultTest, RepliesReadIntoTheUserRecord) {
    struct Case {
        const char* reply;
        // -1 stands for a reply without a usable code: no JSON, no code member, or a code that is
        // a string and not a number.
        int code;
        const char* id;
        const char* token;
        // Only a real JSON true sets it. The text "true" is ignored, just as the id given as the
        // text "77" leaves the old id in place, while the number 12345 is taken over as text.
        bool bindingWx;
        const char* message;
    } cases[] = {
        {R"({"code":0,"message":"ok","result":{"id":12345,"token":"t","isBindingWx":true}})", 0,
         "12345", "t", true, "ok"},
        {R"({"code":0})", 0, "old-id", "old-token", false, ""},
        {R"({"code":0,"result":{"isBindingWx":"true","id":"77"}})", 0, "old-id", "old-token", false,
         ""},
        {R"({"code":1,"message":"wait"})", 1, "old-id", "old-token", false, "wait"},
        {R"({"code":"0"})", -1, "old-id", "old-token", false, ""},
        {R"({"message":"m"})", -1, "old-id", "old-token", false, "m"},
        {"not json", -1, "old-id", "old-token", false, ""},
    };
    for (const Case& c : cases) {
        TUserInfo u;
        // The record starts with old values, so each case shows which fields the reply replaced.
        // isTourist starts as true because it must be cleared even by an unreadable reply.
        u.id = "old-id";
        u.token = "old-token";
        u.isTourist = true;
        std::string message;
        EXPECT_EQ(ParseThirdLoginResult(c.reply, u, message), c.code) << c.reply;
        EXPECT_EQ(u.id, c.id) << c.reply;
        EXPECT_EQ(u.token, c.token) << c.reply;
        EXPECT_EQ(u.isBindingWx, c.bindingWx) << c.reply;
        EXPECT_EQ(message, c.message) << c.reply;
        EXPECT_FALSE(u.isTourist) << c.reply;
    }
}

class ThirdLoginPollTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The service answers "not yet" twice before it reports the login.
        m_login = std::make_shared<SimThirdLogin>(2);
        m_service = std::make_unique<SimKeyService>(std::make_shared<SimKeyStore>());
        m_service->SetThirdLogin(m_login);
        ASSERT_TRUE(m_service->Start(0));
    }
    std::unique_ptr<CThirdLoginManager> Manager(const std::string& rspurl) {
        auto m = std::make_unique<CThirdLoginManager>(
            Config("https://login.example.com", rspurl), [this](const std::string& url) {
                // The opener may be called from another thread than the test's.
                std::lock_guard<std::mutex> g(m_openedLock);
                m_opened.push_back(url);
                return true;
            });
        // A short interval, so that the repeated polls do not slow the test down.
        m->SetPollInterval(10);
        return m;
    }

    std::shared_ptr<SimThirdLogin> m_login;
    std::unique_ptr<SimKeyService> m_service;
    std::mutex m_openedLock;
    std::vector<std::string> m_opened;
};

TEST_F(ThirdLoginPollTest, PollsUntilTheServiceReportsTheLogin) {
    auto m = Manager(m_service->ThirdLoginUrl());
    Received r;
    // The kind is written Wx here and wx in a later test; both are accepted.
    m->Start(L"Wx", r.Callback());
    EXPECT_FALSE(m->IsStopped());
    ASSERT_TRUE(r.WaitForCall());
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.user.id, "12345");
    // The token contains the sid, which ties the login to the address that was opened.
    EXPECT_EQ(r.user.token, "tk-" + m->Sid());
    EXPECT_EQ(r.user.nickName, "测试用户");
    EXPECT_TRUE(r.user.isBindingWx);
    EXPECT_FALSE(r.user.isTourist);
    EXPECT_EQ(r.message, L"登录成功");
    EXPECT_EQ(m_login->Polls(m->Sid()), 3) << "two answers 'not yet', then the login";
    EXPECT_TRUE(m->IsStopped());
    EXPECT_FALSE(m->Stop()) << "nothing runs any more";
    ASSERT_EQ(m_opened.size(), 1u);
    // rfind with position 0 compares only at the start of the string, so the result 0 means the
    // address begins with this text.
    EXPECT_EQ(m_opened[0].rfind("https://open.example.com/connect/qrconnect?appid=wxid", 0), 0u);
    EXPECT_NE(m_opened[0].find("state=" + m->Sid()), std::string::npos);

    // An unknown kind opens nothing and starts nothing.
    m->Start(L"fb", r.Callback());
    EXPECT_EQ(m_opened.size(), 1u);
    EXPECT_TRUE(m->IsStopped());
}

TEST_F(ThirdLoginPollTest, FailuresReportTheFailureText) {
    // Started and stopped again just to obtain a port on which nothing listens any more.
    SimKeyService closed(std::make_shared<SimKeyStore>());
    ASSERT_TRUE(closed.Start(0));
    std::string down = "http://127.0.0.1:" + std::to_string(closed.Port()) + "/thirdlogin/rsp";
    closed.Stop();
    const std::string cases[] = {down, "http://login.example.com/rsp", ""};
    // Each address fails in its own way, yet all must end in a callback with the same text, not in
    // silence.
    for (const std::string& rspurl : cases) {
        auto m = Manager(rspurl);
        Received r;
        m->Start(L"wb", r.Callback());
        ASSERT_TRUE(r.WaitForCall()) << rspurl;
        EXPECT_FALSE(r.ok) << rspurl;
        EXPECT_EQ(r.message, CThirdLoginManager::FailureText()) << rspurl;
    }
}

TEST_F(ThirdLoginPollTest, NoCallbackAfterStop) {
    // So many polls keep the worker busy, so Stop meets a running one.
    m_login->SetPollsBeforeLogin(1000000);
    auto m = Manager(m_service->ThirdLoginUrl());
    tztesting::Lifetime callback;
    std::atomic<int> calls{0};
    // The callback carries a token of the Lifetime object. Once the test releases its own hold,
    // Gone can become true only when the manager has dropped the callback too.
    m->Start(L"qq", [token = callback.Token(), &calls](TUserInfo, bool, CString) { ++calls; });
    callback.Release();
    // True because a worker was running; the earlier test gets false after the login had ended it.
    EXPECT_TRUE(m->Stop());
    EXPECT_TRUE(m->IsStopped());
    EXPECT_TRUE(callback.Gone()) << "the worker outlived Stop";
    EXPECT_EQ(calls.load(), 0);
}

// The login window closes while a poll waits for its answer: the manager's end cancels the
// request and ends its worker before it returns, and no callback comes.
TEST_F(ThirdLoginPollTest, DestroyingTheManagerDuringAPollEndsItsWorker) {
    // Counts the requests that reach the server, which then keeps them waiting for an answer.
    std::atomic<int> polls{0};
    nettest::LoopbackHttpServer holding(nettest::LoopbackHttpServer::Holding(polls));
    auto m = Manager(holding.Url("/thirdlogin/rsp"));
    tztesting::Lifetime callback;
    std::atomic<int> calls{0};
    m->Start(L"wx", [token = callback.Token(), &calls](TUserInfo, bool, CString) { ++calls; });
    callback.Release();
    // Without this wait the manager could be destroyed before its first request, and the case of a
    // pending answer would go untested.
    ASSERT_TRUE(tztesting::Eventually([&] { return polls.load() > 0; }));
    m.reset();
    // Checked at once, without waiting, because the worker has to be finished when reset returns.
    EXPECT_TRUE(callback.Gone()) << "the worker outlived its manager";
    EXPECT_EQ(calls.load(), 0);
}
