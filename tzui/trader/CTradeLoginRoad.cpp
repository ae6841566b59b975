/*
 * Carries one trade login from the typed account and password to a started session. DoLogin has
 * FetchTradeKey hand the key and vector to the trade client before it checks the input and sends
 * the request. The answer returns as a posted window message through OnLoginAnswer to
 * HandleAnswer, which saves the trade-user record and starts the trader. m_loginSerial and
 * m_password carry the pending login between these two halves, and the view's inputs stay disabled
 * until a refusal or the answer enables them.
 */
#include "CTradeLoginRoad.h"

#include <memory>

#include <rapidjson/document.h>

#include "CTrader.h"
#include "TraderMessages.h"
#include "TraderSeams.h"
#include "SecureWipe.h"
#include "TraderTexts.h"
#include "TzCfg.h"
#include "UserHttp.h"
#include "trade.pb.h"

using tztrader::CStringToAnsi;
using tztrader::CStringToUtf8;
using tztrader::Utf8ToCString;

const wchar_t* const CTradeLoginRoad::kFetchingKey = L"获取密钥....";
const wchar_t* const CTradeLoginRoad::kLoggingIn = L"登录中....";

namespace {

constexpr UINT WM_LOGIN_ANSWER = WM_USER + 0x310;

// Plain HTTP only to this machine: elsewhere the key and vector must not travel in the clear.
bool IsAcceptableKeyUrl(const std::string& url) {
    return IsSecureOrLoopbackUrl(url);
}

}  // namespace

BEGIN_MESSAGE_MAP(CTradeLoginRoad, CWnd)
ON_MESSAGE(WM_LOGIN_ANSWER, &CTradeLoginRoad::OnLoginAnswer)
END_MESSAGE_MAP()

CTradeLoginRoad::CTradeLoginRoad(ITradeLoginView* view) : m_view(view) {
    CreateMessageWindow(L"trade login road");
}

// The callback is withdrawn before the window goes, so a pending login has no reason to post any
// more. The window is destroyed here, while the object is still a complete CTradeLoginRoad.
CTradeLoginRoad::~CTradeLoginRoad() {
    GetTraderSeams().api->DelCallback(m_loginSerial);
    SecureWipe(m_password);
    if (GetSafeHwnd()) DestroyWindow();
}

CString CTradeLoginRoad::KeyServiceAddress(const std::string& keyUrl,
                                           const std::string& utf8Token) {
    static const char hex[] = "0123456789ABCDEF";
    std::string url = keyUrl + "?token=";
    // The bytes are read as unsigned so that UTF-8 bytes above 0x7F give table indexes from 0 to
    // 15 and not negative ones. For example "a+b" becomes "a%2Bb": '+' is 0x2B, so c >> 4 picks
    // '2' and c & 15 picks 'B'.
    for (unsigned char c : utf8Token) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '_' || c == '.' || c == '~') {
            url += (char)c;
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return tztrader::AnsiToCString(url);
}

bool CTradeLoginRoad::FetchTradeKey() {
    TzCfg cfg;
    TUserInfo user;
    cfg.GetUserInfo(user);
    std::string keyUrl = cfg.GetKeyUrl();
    if (user.token.empty()) {
        m_view->SetStatusText(L"行情用户信息中token为空!");
        return false;
    }
    // Tested before the post, because the address itself already carries the user's token.
    if (!IsAcceptableKeyUrl(keyUrl)) {
        m_view->SetStatusText(L"密钥服务地址不安全，请使用https!");
        return false;
    }
    CString reply;
    GetTraderSeams().http->HttpPost(KeyServiceAddress(keyUrl, user.token), reply);

    rapidjson::Document doc;
    std::string text = CStringToUtf8(reply);
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        m_view->SetStatusText(L"密钥协议返回错误!");
        return false;
    }
    // GetInt64 requires a value that holds an integer, so a code sent as the string "0" is refused
    // here. A reply without the field counts as code 0 and goes on to the key checks.
    if (doc.HasMember("code") && !doc["code"].IsInt64()) {
        m_view->SetStatusText(L"密钥协议返回错误!");
        return false;
    }
    int64_t code = doc.HasMember("code") ? doc["code"].GetInt64() : 0;
    if (code != 0) {
        std::string message;
        if (doc.HasMember("message") && doc["message"].IsString())
            message = doc["message"].GetString();
        m_view->SetStatusText(Utf8ToCString(message));
        return false;
    }
    std::string key, iv;
    if (doc.HasMember("result") && doc["result"].IsObject()) {
        const rapidjson::Value& r = doc["result"];
        if (r.HasMember("key") && r["key"].IsString()) key = r["key"].GetString();
        if (r.HasMember("ivParameter") && r["ivParameter"].IsString())
            iv = r["ivParameter"].GetString();
    }
    if (key.empty()) {
        m_view->SetStatusText(L"密钥获取失败!");
        return false;
    }
    if (iv.empty()) {
        m_view->SetStatusText(L"向量获取失败!");
        return false;
    }
    GetTraderSeams().api->SetKeyAndIvparameter(key, iv);
    SecureWipe(key);
    SecureWipe(iv);
    return true;
}

bool CTradeLoginRoad::DoLogin(const CString& account, CString& password) {
    m_view->EnableInputs(false);
    m_view->SetStatusText(kFetchingKey);
    // Shared exit for refusals after the inputs were disabled: it enables them again and wipes the
    // caller's password. A null text leaves the status line alone, which keeps the reason
    // FetchTradeKey has already written there.
    auto refuse = [&](const wchar_t* text) {
        if (text) m_view->SetStatusText(text);
        m_view->EnableInputs(true);
        SecureWipe(password);
        return false;
    };
    if (!FetchTradeKey()) return refuse(nullptr);
    if (account.IsEmpty()) return refuse(L"请输入用户名！");
    // A trading account is exactly ten digits; a shorter one is not told it is too long.
    if (account.GetLength() > 10) return refuse(L"登录名超过10位数字，请确认！");
    if (account.GetLength() < 10) return refuse(L"登录名不足10位数字，请确认！");
    if (password.IsEmpty()) return refuse(L"请输入密码！");

    m_account = CStringToUtf8(account);
    std::string pwd = CStringToUtf8(password);
    // Wiped before the assignment, since assigning a longer string may free the old buffer with an
    // earlier password still in it.
    SecureWipe(m_password);
    m_password = pwd;
    SecureWipe(password);
    AfxGetTrader()->SetSessionAccount(m_account);
    m_view->EnableInputs(false);
    m_view->SetStatusText(kLoggingIn);

    ITradeSource* api = GetTraderSeams().api;
    // Withdraws a login that is still unanswered, so that only the newest request reports to this
    // window.
    api->DelCallback(m_loginSerial);
    // The callback captures the window handle and not this, so it reads no member from the
    // delivery thread. The shared pointer travels in its own heap object, whose type must match
    // the one OnLoginAnswer takes out.
    HWND self = GetSafeHwnd();
    m_loginSerial = api->Login(m_account, pwd, [self](std::shared_ptr<tzproto::BaseMsg> msg) {
        if (!msg) return;
        PostMessageOwned(self, WM_LOGIN_ANSWER, 0,
                         std::make_unique<std::shared_ptr<tzproto::BaseMsg>>(std::move(msg)));
    });
    SecureWipe(pwd);
    return true;
}

LRESULT CTradeLoginRoad::OnLoginAnswer(WPARAM, LPARAM lParam) {
    auto msg = TakePayload<std::shared_ptr<tzproto::BaseMsg>>(lParam);
    if (msg && *msg) HandleAnswer(**msg);
    return 0;
}

void CTradeLoginRoad::HandleAnswer(const tzproto::BaseMsg& msg) {
    // No login is pending from here on, so a later DelCallback does not name an answered request.
    m_loginSerial = ~0ULL;
    m_view->SetStatusText(CString());
    m_view->EnableInputs(true);
    std::string password;
    // Moves the password out of the member, so each return below leaves m_password empty and the
    // guard wipes the local copy.
    password.swap(m_password);
    struct WipeOnLeave {
        std::string& s;
        ~WipeOnLeave() { SecureWipe(s); }
    } wipe{password};
    const tzproto::BaseError& error = msg.head().error();
    if (error.code() != 0) {
        m_view->SetStatusText(Utf8ToCString(error.message()));
        return;
    }
    if (msg.head().msgid() != tzproto::Msg_LoginRsp) return;
    tzproto::TradeRspLogin rsp;
    rsp.ParsePartialFromString(msg.body().msgdata());
    if (rsp.head().hrspcode() != 0) {
        m_view->SetStatusText(Utf8ToCString(rsp.head().hrspmsg()));
        return;
    }
    TzCfg cfg;
    TradeUserInfo info;
    // The stored record is loaded first so that fields not assigned below, such as the name list
    // when remembering is off, keep their values.
    cfg.GetTradeUserInfo(info);
    const auto& l = rsp.login();
    info.UserName = l.username();
    info.AcctType = l.accttype();
    info.MemberId = l.memberid();
    info.MemberName = l.membername();
    info.BranchId = l.branchid();
    info.BranchName = l.branchname();
    info.MSysStat = l.msysstat();
    info.BSysStat = l.bsysstat();
    info.ExchDate = l.exchdate();
    info.SysDate = l.sysdate();
    info.ExchTime = l.exchtime();
    info.LastExchDate = l.lastexchdate();
    info.Account = l.account();
    info.IsRemember = m_view->RememberChecked();
    if (info.IsRemember) tztrader::UpdateHistoryNameList(info.HistoryNameList, m_account);
    info.UserId = m_account;
    cfg.SetTradeUserInfo(info);
    // The password is stored before the session starts, and the view is told last because that
    // call ends the dialog.
    AfxGetTrader()->SetSessionPassword(password);
    AfxGetTrader()->Init();
    m_view->OnLoginSucceeded();
}
