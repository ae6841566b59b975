#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "trade/CHeartBear.h"
#include "trade/tz_pb_msg.h"

// One TCP connection that carries one request frame and one reply frame on an I/O context it
// shares with the other connections of its client. The reply time-out runs from before the
// connect until Close. Exactly one outcome is reported per connection: the reply frame or the
// first failure text (UTF-8); nothing once Close has begun.
//
// Threads: Request on one thread (the client's send worker); the connect, the reads, the writes,
// the time-out and so every report run on the context's thread. Close from any thread, the
// context's own (a callback of this connection) included: there it closes at once, elsewhere it
// hands the closing to the context's thread and returns without waiting.
// Ownership: always made with std::make_shared. Each pending operation holds the connection, so
// it stays alive until its last handler has run or the context is destroyed (the worker's Stop);
// the context outlives it.
class CSynSocket : public std::enable_shared_from_this<CSynSocket> {
public:
    using ReplyCallback = std::function<void(uint64_t serial, std::shared_ptr<tz_pb_msg> frame)>;
    using ErrorCallback = std::function<void(uint64_t serial, const std::string& text)>;

    explicit CSynSocket(boost::asio::io_context& io);
    ~CSynSocket();
    CSynSocket(const CSynSocket&) = delete;
    CSynSocket& operator=(const CSynSocket&) = delete;

    // Resolves host and port (numeric only), arms the time-out and starts the connect. Every
    // outcome arrives through the callbacks, on the context's thread, except a failure to resolve
    // or to arm the time-out, which is reported at once on the caller's thread.
    void Request(int delay, uint64_t serial, std::shared_ptr<tz_pb_msg> frame,
                 const std::string& host, const std::string& port, ReplyCallback onReply,
                 ErrorCallback onError);
    // Ends the connection; may be called repeatedly.
    void Close();

    static constexpr const char* kAddressText = "服务器地址和端口号无效";
    static constexpr const char* kThreadText = "通信线程启动失败";
    static constexpr const char* kReadText = "读取通讯数据失败";
    static constexpr const char* kCallbackText = "通讯模块回调函数为空";
    static constexpr const char* kTimerText = "通信超时定时器启动失败";

private:
    // Stores the callbacks and the delay and resolves host and port; false (reported) when they
    // do not resolve.
    bool Open(int delay, const std::string& host, const std::string& port, ReplyCallback onReply,
              ErrorCallback onError);
    // Arms the time-out and starts the connect.
    void Start();
    void OnConnect(const boost::system::error_code& ec);
    void DoWrite();
    void OnWrite(const boost::system::error_code& ec);
    void ReadHeader();
    void OnReadHeader(const boost::system::error_code& ec);
    void ReadBody();
    void OnReadBody(const boost::system::error_code& ec);
    // Reports the first outcome only; later ones are dropped.
    void ReportError(const std::string& text);
    void ReportReply();
    // On the context's thread, or once no operation is pending.
    void CloseNow();

    boost::asio::io_context& m_io;
    std::mutex m_lock;  // the report state, the callbacks and the request
    bool m_reported = false;
    bool m_requested = false;
    uint64_t m_serial = 0;
    int m_delay = 0;
    std::shared_ptr<tz_pb_msg> m_request;
    std::shared_ptr<tz_pb_msg> m_reply;
    ReplyCallback m_onReply;
    ErrorCallback m_onError;
    boost::asio::ip::tcp::socket m_socket;
    boost::asio::ip::tcp::resolver::results_type m_endpoints;
    std::unique_ptr<CHeartBear> m_timeout;
};
