#pragma once

#include <functional>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

// The one-shot reply time-out of one connection; it sends nothing. Armed before the connection
// is attempted, so it covers connecting, writing and reading.
//
// Threads: made, armed and cancelled on one thread at a time (the connection's); the callback runs
// on the context's thread. Ownership: the connection owns it; the pending wait holds only a copy
// of the callback, so the time-out may go before its wait has ended.
class CHeartBear {
public:
    using Callback = std::function<void(const std::string&)>;

    CHeartBear(boost::asio::io_context& io, int delayMs, Callback callback);

    // Arms the timer; false (with the reason) when it could not be armed.
    bool Start(std::string* error);
    // Cancels a pending expiry; the callback is then not called. Runs on the I/O thread or after
    // it has ended.
    void Cancel();

    static constexpr const char* kTimeoutText = "通信超时";

private:
    boost::asio::steady_timer m_timer;
    Callback m_callback;
    int m_delay;
};
