/*
 * Arms a steady timer for one delay and gives its wait handler a copy of the callback, so an
 * expiry reports kTimeoutText without touching this object.
 */
#include "trade/CHeartBear.h"

#include <chrono>

CHeartBear::CHeartBear(boost::asio::io_context& io, int delayMs, Callback callback)
    : m_timer(io), m_callback(std::move(callback)), m_delay(delayMs) {}

bool CHeartBear::Start(std::string* error) {
    try {
        // A negative delay counts as 0: the wait then ends as soon as the context gets to it.
        m_timer.expires_after(std::chrono::milliseconds(m_delay < 0 ? 0 : m_delay));
        m_timer.async_wait([callback = m_callback](const boost::system::error_code& ec) {
            if (!ec && callback) callback(kTimeoutText);  // not when cancelled
        });
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

void CHeartBear::Cancel() {
    try {
        m_timer.cancel();
    } catch (const std::exception&) {
        // Nothing is pending then.
    }
}
