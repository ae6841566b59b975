// Addresses that own links hand to the terminal: only web addresses (http, https) are opened or
// loaded, and they stay UTF-8 with every byte outside printable ASCII percent-encoded.
#pragma once

#include <string>

namespace tzterm {

// The address as UTF-8 for a browser panel or the desktop's browser; empty when it is not an
// http or https address (file:, javascript:, custom schemes, empty).
std::string WebAddressForPanel(const std::wstring& url);

}  // namespace tzterm
