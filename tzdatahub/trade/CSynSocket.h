#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "trade/CHeartBear.h"
#include "trade/tz_pb_msg.h"

// One TCP connection that carries one request frame and one reply frame, with its own I/O
// service and thread. The reply time-out runs from before the connect until Close. Exactly one
// outcome is reported per connection: the reply frame or the first failure text (UTF-8).
class CSynSocket {
public:
    using ReplyCallback = std::function<void(uint64_t serial, std::shared_ptr<tz_pb_msg> frame)>;
    using ErrorCallback = std::function<void(uint64_t serial, const std::string& text)>;

    CSynSocket() = default;
    ~CSynSocket();
    CSynSocket(const CSynSocket&) = delete;
    CSynSocket& operator=(const CSynSocket&) = delete;

    // Resolves host and port (numeric only), arms the time-out, starts the connect and the I/O
    // thread. Every outcome arrives through the callbacks, on the I/O thread, except a failure
    // to resolve or to arm the time-out, which is reported at once on the caller's thread.
    void Request(int delay, uint64_t serial, std::shared_ptr<tz_pb_msg> frame,
                 const std::string& host, const std::string& port, ReplyCallback onReply,
                 ErrorCallback onError);
    // Ends the connection and waits for its thread; may be called repeatedly. Not from the I/O
    // thread.
    void Close();

    static constexpr const char* kAddressText = "服务器地址和端口号无效";
    static constexpr const char* kThreadText = "通信线程启动失败";
    static constexpr const char* kReadText = "读取通讯数据失败";
    static constexpr const char* kCallbackText = "通讯模块回调函数为空";
    static constexpr const char* kTimerText = "通信超时定时器启动失败";

private:
    // Stores the callbacks and the delay, makes the I/O service and resolves host and port;
    // false (reported) when they do not resolve.
    bool Open(int delay, const std::string& host, const std::string& port, ReplyCallback onReply,
              ErrorCallback onError);
    // Arms the time-out, starts the connect and the I/O thread.
    void Start();
    void Run();
    void OnConnect(const boost::system::error_code& ec);
    void PostWrite();
    void DoWrite();
    void OnWrite(const boost::system::error_code& ec);
    void ReadHeader();
    void OnReadHeader(const boost::system::error_code& ec);
    void ReadBody();
    void OnReadBody(const boost::system::error_code& ec);
    // Reports the first outcome only; later ones are dropped.
    void ReportError(const std::string& text);
    void ReportReply();
    void CloseSocket();

    std::mutex m_lock;
    bool m_reported = false;
    bool m_running = false;
    uint64_t m_serial = 0;
    int m_delay = 0;
    std::shared_ptr<tz_pb_msg> m_request;
    std::shared_ptr<tz_pb_msg> m_reply;
    ReplyCallback m_onReply;
    ErrorCallback m_onError;
    std::unique_ptr<boost::asio::io_context> m_io;
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> m_work;
    std::unique_ptr<boost::asio::ip::tcp::socket> m_socket;
    boost::asio::ip::tcp::resolver::results_type m_endpoints;
    std::unique_ptr<CHeartBear> m_timeout;
    std::thread m_thread;
};
