/*
 * Runs the start-up steps as blocking calls over asynchronous services. Each waiting step makes a
 * shared Handoff, gives it to a callback that fills it on a library thread, and waits on it with a
 * time limit. The configuration folder has to be loaded first, since the later steps use addresses
 * that come from it. LoginUser first polls the connection status, then sends the login and turns
 * whatever answer comes into a Login with either a token or an error text.
 */
#include "CDataStartup.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "CBalanceLoad.h"
#include "CDataCenter.h"
#include "CSockError.h"
#include "TzCfg.h"
#include "base.pb.h"
#include "loadbalance.pb.h"
#include "msgid.pb.h"

namespace {
// One answer handed from a library thread to the waiting start-up thread; shared, so that an
// answer after the wait gave up finds it still alive.
template <typename T>
struct Handoff {
    std::mutex lock;
    std::condition_variable cv;
    bool done = false;
    T value{};

    // The first value wins: a second answer, such as one repeated by the service, must not change
    // what the waiting thread may already have read.
    void Give(T v) {
        std::lock_guard<std::mutex> g(lock);
        if (done) return;
        value = std::move(v);
        done = true;
        cv.notify_all();
    }
    bool Wait(int ms, T& out) {
        std::unique_lock<std::mutex> g(lock);
        // The predicate covers both an answer given before the wait began and a spurious wake-up.
        // On time-out out is left untouched, which callers rely on.
        if (!cv.wait_for(g, std::chrono::milliseconds(ms), [this] { return done; })) return false;
        out = value;
        return true;
    }
};
}  // namespace

bool CDataStartup::LoadConfigFolder(const std::string& cfgFolder, std::string* error) {
    std::string cfg = cfgFolder;
    while (cfg.size() > 1 && cfg.back() == '/') cfg.pop_back();
    // The base directory is the parent, with its slash: "/opt/app/cfg/" is trimmed to
    // "/opt/app/cfg" and gives "/opt/app/", while a bare "cfg" has no slash and gives ".".
    auto slash = cfg.rfind('/');
    TzCfg::SetBaseDirectory(slash == std::string::npos ? "." : cfg.substr(0, slash + 1));
    if (TzCfg().LoadConfigFile("config.json")) return true;
    if (error) *error = "cannot read " + cfg + "/config.json";
    return false;
}

bool CDataStartup::RequestServerAddresses(int waitMs) {
    auto answer = std::make_shared<Handoff<int>>();
    tzproto::LbReq lb;
    for (int type : {0, 1, 2}) lb.add_type(type);
    // A connection failure is told first and the request stays pending: wait for the answer.
    CBalanceLoad::getInstance()->ReqBalanceServerAddr(lb, [answer](int status) {
        // Other statuses are dropped rather than handed over, because Give keeps just the first
        // value and a failure would end the wait too early.
        if (status == 0) answer->Give(0);
    });
    // Only receives the value; the result tells whether a 0 arrived in time.
    int status = -1;
    return answer->Wait(waitMs, status);
}

tzproto::UserLoginReq CDataStartup::LoginRequest(const std::string& user,
                                                 const std::string& password) {
    tzproto::UserLoginReq login;
    login.set_userid(user);
    login.set_password(password);
    login.set_application("vrs");
    login.set_apptype("1");
    login.set_channel("0");
    login.set_service("");
    return login;
}

CDataStartup::Login CDataStartup::LoginUser(const std::string& user, const std::string& password,
                                            int waitMs) {
    Login result;
    CDataCenter* dc = CDataCenter::getInstance();
    // This limit covers the connection alone. The answer gets a fresh waitMs below, so the whole
    // call can take about twice waitMs.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    // Until the first attempt ends the status is "not connected"; a failed attempt is final here.
    while (dc->GetConStatus() == CSockError::kNotConnected &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Also catches the loop running out of time, as kNotConnected is itself a non-zero status.
    if (int status = dc->GetConStatus(); status != 0) {
        result.error =
            "cannot connect to the market-data server (status " + std::to_string(status) + ")";
        return result;
    }
    auto answer = std::make_shared<Handoff<Login>>();
    int id =
        dc->ReqUserLogin(LoginRequest(user, password), [answer](int, const MarketAnswerPtr& a) {
            Login got;
            const tzproto::UserLoginRsp* rsp = a->Body<tzproto::UserLoginRsp>();
            // Failure is tested before the message id: a local failure answer carries Msg_Response
            // and would otherwise be told as an unexpected answer, losing its code and text.
            if (a->IsFailure()) {
                // A lost connection or a damaged answer, told by a local answer with its text.
                const auto& e = a->Error();
                got.error = "error " + std::to_string(e.code());
                if (!e.message().empty()) got.error += ": " + e.message();
            } else if (a->MsgId() != tzproto::Msg_UserLoginRsp) {
                got.error = "unexpected answer " + std::to_string(a->MsgId());
            } else if (!rsp || rsp->code() != 0) {
                // The body may be missing here; the default instance then supplies the code and
                // text instead of a null pointer being read.
                const tzproto::UserLoginRsp& shown =
                    rsp ? *rsp : tzproto::UserLoginRsp::default_instance();
                got.error = "login refused (" + std::to_string(shown.code()) + "): " + shown.msg();
            } else {
                got.ok = true;
                got.token = rsp->result().token();
                got.userId = rsp->result().id();
            }
            answer->Give(std::move(got));
        });
    if (id == -1) {
        result.error = "the login could not be sent";
    } else if (!answer->Wait(waitMs, result)) {
        // Drops the registration of the request given up. Wait left result as it was, so ok is
        // still false.
        dc->CloseReq(id);
        result.error = "no login answer within " + std::to_string(waitMs / 1000) + " s";
    }
    return result;
}
