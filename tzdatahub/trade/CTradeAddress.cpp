/*
 * Splits an address text at its first colon and turns the host into dotted IPv4 text, asking the
 * system resolver only when it is not in that form already.
 */
#include "trade/CTradeAddress.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

namespace {
std::string ResolveIpv4(const std::string& host) {
    in_addr addr{};
    if (!host.empty() && ::inet_pton(AF_INET, host.c_str(), &addr) == 1) return host;
    if (host.empty()) return CTradeAddress::kNoAddress;
    addrinfo hints{};
    // Limits the results to IPv4, which is why ai_addr may be read as a sockaddr_in below.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return CTradeAddress::kNoAddress;
    char text[INET_ADDRSTRLEN] = {};
    const auto* sin = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    // sin points into the list, so the list is freed only after this conversion.
    std::string out = ::inet_ntop(AF_INET, &sin->sin_addr, text, sizeof text)
                          ? std::string(text)
                          : std::string(CTradeAddress::kNoAddress);
    ::freeaddrinfo(found);
    return out;
}
}  // namespace

CTradeAddress::CTradeAddress(const std::string& text) {
    size_t colon = text.find(':');
    // Without a colon the whole text is the host and the port stays empty.
    std::string host = text.substr(0, colon);
    if (colon != std::string::npos) {
        for (size_t i = colon + 1; i < text.size(); ++i)
            if (text[i] != ':') m_port.push_back(text[i]);
    }
    m_host = ResolveIpv4(host);
}
