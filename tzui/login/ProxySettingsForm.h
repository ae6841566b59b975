// The logic of the proxy settings popup (CProxySettingWnd): what its edits accept, the protocol
// its four boxes select, and the record OK stores.
#pragma once

#include <string>

#include "TzCfg.h"

// The address edit takes digits and '.' only.
bool IsProxyAddressChar(wchar_t c);
// 0 HTTP, 1 SOCKS4, 2 SOCKS4A, 3 SOCKS5: the first box checked, else 0.
int ProxyProtocolFromChecks(bool http, bool socks4, bool socks4a, bool socks5);
// The port edit's value: empty gives 0; -1 for a value above 65535 (the popup then says so and
// keeps the settings as they were).
int ProxyPortFromText(const std::wstring& text);
// OK: the edits' texts into the record (UTF-8), stored with TzCfg::SetProxyInfo. False (nothing
// stored) when the port is out of range.
bool StoreProxySettings(bool useProxy, int protocol, const std::wstring& address,
                        const std::wstring& port, const std::wstring& user,
                        const std::wstring& password);
