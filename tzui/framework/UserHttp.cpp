/*
 * Copies the stored proxy settings field by field into the HTTP library's type, through a new
 * TzCfg per call, and delegates the URL rule.
 */
#include "UserHttp.h"

#include <tznet/CHttpClient.h>

#include "TzCfg.h"

tznet::HttpProxy UserProxy() {
    TProxyInfo info;
    TzCfg().GetProxyInfo(info);
    tznet::HttpProxy proxy;
    proxy.enabled = info.bproxy;
    proxy.protocol = info.protocol;
    proxy.host = info.ip;
    proxy.port = info.port;
    proxy.user = info.testuser;
    proxy.password = info.testpwd;
    return proxy;
}

bool IsSecureOrLoopbackUrl(const std::string& url) {
    return tznet::CHttpClient::IsSecureOrLoopbackUrl(url);
}
