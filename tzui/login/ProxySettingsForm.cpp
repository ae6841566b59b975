/*
 * Turns the proxy popup's raw inputs into values and stores them as one record, with the port
 * checked before anything is written.
 */
#include "ProxySettingsForm.h"

#include <tzbase/CodePage.h>

bool IsProxyAddressChar(wchar_t c) {
    return (c >= L'0' && c <= L'9') || c == L'.';
}

int ProxyProtocolFromChecks(bool http, bool socks4, bool socks4a, bool socks5) {
    if (http) return 0;
    if (socks4) return 1;
    if (socks4a) return 2;
    if (socks5) return 3;
    return 0;
}

int ProxyPortFromText(const std::wstring& text) {
    long value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return -1;
        value = value * 10 + (c - L'0');
        // Testing after each digit stops long input early: value is at most 65535 before a step,
        // so it cannot pass 655359 and overflow.
        if (value > 65535) return -1;
    }
    return static_cast<int>(value);
}

bool StoreProxySettings(bool useProxy, int protocol, const std::wstring& address,
                        const std::wstring& port, const std::wstring& user,
                        const std::wstring& password) {
    int portValue = ProxyPortFromText(port);
    // An empty port passes as 0. The protocol and the address are stored as given, without a check
    // here.
    if (portValue < 0) return false;
    TProxyInfo info;
    info.bproxy = useProxy;
    info.protocol = protocol;
    info.ip = tzbase::WideToUtf8(address);
    info.port = portValue;
    info.testuser = tzbase::WideToUtf8(user);
    info.testpwd = tzbase::WideToUtf8(password);
    return TzCfg().SetProxyInfo(info);
}
