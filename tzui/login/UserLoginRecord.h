// The user login's records: the request the account login sends and the stored user record
// after an account, guest or external login. The login window sits on these.
#pragma once

#include <string>

#include "TzCfg.h"
#include "user.pb.h"

// UserId and Password as typed (UTF-8), Application "vrs", AppType "1", channel "0", service
// present and empty. The market-data server takes the password so; it travels no further than
// that connection.
tzproto::UserLoginReq MakeUserLoginReq(const std::string& account, const std::string& password);

// The record after a successful account login. The password is kept only when the user asked
// for it (remember); loginTime is the local time "%Y-%m-%d %H:%M:%S" of the reply, replaced by a
// "loginTime" element of the reply's data.
void ApplyAccountLogin(const tzproto::UserLoginRsp& rsp, const std::string& account,
                       const std::string& password, bool remember, const std::string& loginTime,
                       TUserInfo& user);
// The record of a guest: isTourist, the time, and none of the last account's session (token,
// ticket, cookie); its password stays only when it was to be remembered.
void ApplyGuestLogin(const std::string& loginTime, TUserInfo& user);
// The record an external login delivered, with the state of the remember box.
void ApplyThirdLogin(bool remember, TUserInfo& user);
// Whether the next start fills in account and password.
bool ShouldPrefill(const TUserInfo& user);
