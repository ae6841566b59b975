/*
 * Builds the HTTP proxy settings from the user's stored configuration, and tells whether an
 * address uses https or is plain http to this machine. The two functions are independent and keep
 * no state.
 */
#include "UserHttp.h"

#include <cctype>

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
    std::string lower;
    for (char c : url)
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (lower.rfind("https://", 0) == 0) return lower.size() > 8;
    if (lower.rfind("http://", 0) != 0) return false;
    std::string rest = lower.substr(7);
    std::string authority = rest.substr(0, rest.find_first_of("/?#"));
    // Cut after the last '@', so a "localhost" in the user part does not count as the host.
    authority =
        authority.substr(authority.rfind('@') == std::string::npos ? 0 : authority.rfind('@') + 1);
    std::string host;
    if (!authority.empty() && authority[0] == '[')
        host = authority.substr(0, authority.find(']') + 1);
    else
        host = authority.substr(0, authority.find(':'));
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}
