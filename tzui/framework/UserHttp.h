// What every HTTP exchange of the windows shares (CHttpClient, the login, the update and the trade
// login): the user's proxy settings and the rule on plain HTTP.
#pragma once

#include <string>

#include <tznet/HttpTypes.h>

// The proxy the user set in the proxy settings (TzCfg "proxy"); disabled when none is set.
tznet::HttpProxy UserProxy();

// True for https:// addresses, and for http:// ones whose host is this machine (127.0.0.1, ::1,
// localhost). Tokens, manifests and packages do not travel in the clear over a network; the
// exchanges also set tznet::HttpOptions::secureOrLoopbackOnly, so that no redirect leads there.
bool IsSecureOrLoopbackUrl(const std::string& url);
