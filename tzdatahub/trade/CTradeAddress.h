#pragma once

#include <string>

// A server address as the load balancer stores it ("host:port"): the host before the first
// colon, the port from every other character after it. The host is taken as a dotted IPv4
// address or resolved by name to its first IPv4 address; a host that resolves to nothing becomes
// 255.255.255.255, so requests then fail at connect time.
class CTradeAddress {
public:
    explicit CTradeAddress(const std::string& text);

    const std::string& Host() const { return m_host; }
    const std::string& Port() const { return m_port; }

    static constexpr const char* kNoAddress = "255.255.255.255";

private:
    std::string m_host;
    std::string m_port;
};
