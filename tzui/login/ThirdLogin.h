// The external-account login configuration (the file named by "ThridLogin"/"cfgpath" of
// config.json, member "ThirdLogin") and the texts of the login exchange.
#pragma once

#include <string>

#include "CJsonObj.h"
#include "TzCfg.h"

// One external service.
struct ThridObj : CJsonObj {
    std::string id;          // the service's identifier of the application
    std::string dataPrefix;  // kept; the addresses do not use it
    std::string thridurl;    // start of the authorisation page address, up to the id
    bool Parsing(CJsonCpp& json) override;
};

struct ThirdLogin : CJsonObj {
    std::string requrl;  // the login server the services redirect to
    std::string rspurl;  // the address polled for the result
    ThridObj weixin;
    ThridObj weibo;
    ThridObj qq;
    bool Parsing(CJsonCpp& json) override;
};

// Reads the configured file from the configuration folder; every field stays empty when the
// name is empty, the file is missing or is no JSON.
ThirdLogin LoadThirdLoginConfig();

// Bytes of 0x80 and above become "%XX" (upper case), a space "%20"; the rest is copied.
std::string EscapeUrlBytes(const std::string& utf8);
// Percent-encoding of a query value: everything but A-Z a-z 0-9 - . _ ~ becomes "%XX".
std::string EscapeQueryValue(const std::string& utf8);

// Reads a poll reply into the user record (isTourist becomes false) and the message. Returns
// the reply's "code", or -1 when it has no integer "code" (or is no JSON).
int ParseThirdLoginResult(const std::string& reply, TUserInfo& user, std::string& message);
