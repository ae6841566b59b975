/*
 * Runs a login without a window and leaves its outcome in the stored user record. DoModal takes
 * the account from CTzTermSteps and passes it to Login, which waits for the market-data
 * connection, sends the request and waits for the reply that another thread puts into a shared
 * Answer. A failure at any of these stages sets m_error and makes DoModal store a guest record
 * instead.
 */
#include "CLoginPlaceholder.h"

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <memory>
#include <mutex>
#include <thread>

#include "CDataCenter.h"
#include "CLog.h"
#include "CSockError.h"
#include "CTzTermSteps.h"
#include "TzCfg.h"
#include "UserLoginRecord.h"
#include "base.pb.h"
#include "msgid.pb.h"

namespace {

std::string Now() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// The login answer, handed from the data centre's thread; shared, so a late answer finds it.
struct Answer {
    std::mutex lock;
    std::condition_variable cv;
    bool done = false;
    tzproto::BaseMsg msg;
};

}  // namespace

// Making the data centre here starts its connection, so the attempt is already under way when
// DoModal is called.
CLoginPlaceholder::CLoginPlaceholder(int waitMs) : m_waitMs(waitMs) {
    CDataCenter::getInstance();
}

INT_PTR CLoginPlaceholder::DoModal() {
    std::string account, password;
    CTzTermSteps::LoginAccount(account, password);
    m_loggedIn = Login(account, password);
    if (!m_loggedIn) {
        tz_log::CLog::GetInstance().OutputA(tz_log::warn, "tzui", "login of %s failed (%s): guest",
                                            account, m_error);
        TzCfg cfg;
        TUserInfo user;
        cfg.GetUserInfo(user);
        ApplyGuestLogin(Now(), user);
        cfg.SetUserInfo(user);
    }
    return IDOK;
}

bool CLoginPlaceholder::Login(const std::string& account, const std::string& password) {
    CDataCenter* dc = CDataCenter::getInstance();
    // One deadline covers both waits: with m_waitMs at 3000 and 1200 ms spent connecting, about
    // 1800 ms remain for the answer.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_waitMs);
    // The centre connects as it is made; the first attempt's end decides.
    while (dc->GetConStatus() == CSockError::kNotConnected &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // A non-zero status covers both a failed attempt and a wait that ran out.
    if (dc->GetConStatus() != 0) {
        m_error = "no connection to the market-data server";
        return false;
    }
    auto answer = std::make_shared<Answer>();
    int id = dc->ReqUserLogin(MakeUserLoginReq(account, password),
                              [answer](int, google::protobuf::Message* m) {
                                  std::lock_guard<std::mutex> g(answer->lock);
                                  // The first answer wins; a later one must not change msg once
                                  // done is set.
                                  if (answer->done) return;
                                  answer->msg = *static_cast<tzproto::BaseMsg*>(m);
                                  answer->done = true;
                                  answer->cv.notify_all();
                              });
    if (id == -1) {
        m_error = "the login could not be sent";
        return false;
    }
    tzproto::BaseMsg msg;
    {
        std::unique_lock<std::mutex> g(answer->lock);
        // The predicate also catches an answer that arrived before this wait began.
        if (!answer->cv.wait_until(g, end, [&] { return answer->done; })) {
            // Unlocked before CloseReq, so that a callback arriving meanwhile can take the lock
            // and finish.
            g.unlock();
            dc->CloseReq(id);
            m_error = "no login answer";
            return false;
        }
        msg = answer->msg;
    }
    tzproto::UserLoginRsp rsp;
    // The body is parsed only if the message id matches; for another id rsp stays empty and adds
    // no text to m_error.
    if (msg.head().msgid() != tzproto::Msg_UserLoginRsp ||
        !rsp.ParseFromString(msg.body().msgdata()) || rsp.code() != 0) {
        m_error = "login refused: " + rsp.msg();
        return false;
    }
    TzCfg cfg;
    TUserInfo user;
    cfg.GetUserInfo(user);
    ApplyAccountLogin(rsp, account, password, user.remember, Now(), user);
    // An accepted login whose record cannot be stored counts as failed, so DoModal goes on to the
    // guest record.
    if (!cfg.SetUserInfo(user)) {
        m_error = "the user record could not be stored";
        return false;
    }
    return true;
}
