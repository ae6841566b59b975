/*
 * Builds the account login request and brings the stored user record up to date after each kind of
 * login. The functions change only the record passed in; saving it is left to the caller.
 * ShouldPrefill later reads the remember flag, name and password that these functions leave
 * behind.
 */
#include "UserLoginRecord.h"

tzproto::UserLoginReq MakeUserLoginReq(const std::string& account, const std::string& password) {
    tzproto::UserLoginReq req;
    req.set_userid(account);
    req.set_password(password);
    req.set_application("vrs");
    req.set_apptype("1");
    req.set_channel("0");
    req.set_service("");
    return req;
}

void ApplyAccountLogin(const tzproto::UserLoginRsp& rsp, const std::string& account,
                       const std::string& password, bool remember, const std::string& loginTime,
                       TUserInfo& user) {
    const tzproto::UserLoginRsp_Result& r = rsp.result();
    user.vrsusername = account;
    // Not remembering also erases a password stored by an earlier login.
    user.vrspasswad = remember ? password : std::string();
    user.token = r.token();
    user.remember = remember;
    user.email = r.email();
    user.id = r.id();
    user.isTourist = false;
    // Set before the reply's data is read, so the local time stands unless a "loginTime" element
    // replaces it.
    user.lastAcess = loginTime;
    user.mobile = r.mobile();
    user.nickName = r.nickname();
    user.tgt = r.tgt();
    user.userIconUrl = r.headimgurl();
    if (!r.has_data()) return;
    // Elements are applied in order, so the last of several with the same key wins. Unknown keys
    // are ignored, and a binding flag changes only on exactly "true" or "false".
    for (const auto& e : r.data().elements()) {
        const std::string& key = e.key();
        const std::string& value = e.value();
        bool* flag = key == "isBindingQq"   ? &user.isBindingQq
                     : key == "isBindingWx" ? &user.isBindingWx
                     : key == "isBindingWb" ? &user.isBindingWb
                                            : nullptr;
        if (key == "CASCOOKIE")
            user.cascookie = value;
        else if (key == "loginTime")
            user.lastAcess = value;
        else if (flag && value == "true")
            *flag = true;
        else if (flag && value == "false")
            *flag = false;
    }
}

void ApplyGuestLogin(const std::string& loginTime, TUserInfo& user) {
    user.isTourist = true;
    user.lastAcess = loginTime;
    user.token.clear();
    user.tgt.clear();
    user.cascookie.clear();
    // The remember flag itself is not touched, so after a guest session a remembered account can
    // still be prefilled.
    if (!user.remember) user.vrspasswad.clear();
}

void ApplyThirdLogin(bool remember, TUserInfo& user) {
    user.isTourist = false;
    user.remember = remember;
}

bool ShouldPrefill(const TUserInfo& user) {
    return user.remember && !user.vrsusername.empty() && !user.vrspasswad.empty();
}
