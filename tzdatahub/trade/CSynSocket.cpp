/*
 * Runs one request and its reply as a chain of asynchronous steps, each started by the handler of
 * the one before: connect, write, read the header, read the body. Request checks the address and
 * begins the chain; a step that fails goes to ReportError and starts no further step, while a
 * complete body goes to ReportReply. The time-out runs beside the chain, and both compete for
 * m_reported under m_lock, so the later of them finds it set and stays silent.
 */
#include "trade/CSynSocket.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

namespace asio = boost::asio;
using asio::ip::tcp;

CSynSocket::CSynSocket(asio::io_context& io) : m_io(io), m_socket(io) {}

CSynSocket::~CSynSocket() {
    // The last holder is gone, so no operation of this connection is pending any more: the
    // socket and the timer may be closed on whichever thread that holder ran.
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_onReply = nullptr;
        m_onError = nullptr;
        m_reported = true;
    }
    // Calls CloseNow and not Close, because shared_from_this throws once the last shared pointer
    // is gone.
    CloseNow();
}

void CSynSocket::Request(int delay, uint64_t serial, std::shared_ptr<tz_pb_msg> frame,
                         const std::string& host, const std::string& port, ReplyCallback onReply,
                         ErrorCallback onError) {
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (m_requested) return;  // one request per connection
        m_requested = true;
        m_serial = serial;
        m_request = std::move(frame);
    }
    // The lock is released by now: Open and ReportError take the same mutex, which is not
    // recursive.
    if (Open(delay, host, port, std::move(onReply), std::move(onError))) Start();
}

bool CSynSocket::Open(int delay, const std::string& host, const std::string& port,
                      ReplyCallback onReply, ErrorCallback onError) {
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_delay = delay;
        m_reply = std::make_shared<tz_pb_msg>();
        m_onReply = std::move(onReply);
        m_onError = std::move(onError);
    }
    // The tests run left to right, so std::stoul sees one to five digits and can neither throw nor
    // overflow: "65535" passes, while "65536", "+80" and "" are refused.
    bool portOk = !port.empty() && port.size() <= 5 &&
                  port.find_first_not_of("0123456789") == std::string::npos &&
                  std::stoul(port) <= 65535;
    if (!portOk) {
        ReportError(kAddressText);
        return false;
    }
    boost::system::error_code ec;
    tcp::resolver resolver(m_io);
    // With both numeric flags the resolver only parses the text, so this synchronous call does not
    // wait for a name server.
    m_endpoints = resolver.resolve(
        host, port, tcp::resolver::numeric_host | tcp::resolver::numeric_service, ec);
    if (ec || m_endpoints.empty()) {
        ReportError(kAddressText);
        return false;
    }
    return true;
}

void CSynSocket::Start() {
    // The connection owns the timer and the timer keeps this callback; a shared pointer here would
    // close that circle and the connection would never be freed.
    std::weak_ptr<CSynSocket> weak = weak_from_this();
    m_timeout = std::make_unique<CHeartBear>(m_io, m_delay, [weak](const std::string& t) {
        if (auto self = weak.lock()) self->ReportError(t);
    });
    std::string timerError;
    if (!m_timeout->Start(&timerError)) {
        ReportError(std::string(kTimerText) + ": " + timerError);
        return;
    }
    // The last step on this thread: from here on the connection is the context thread's.
    asio::async_connect(m_socket, m_endpoints,
                        [self = shared_from_this()](const boost::system::error_code& e,
                                                    const tcp::endpoint&) { self->OnConnect(e); });
}

void CSynSocket::OnConnect(const boost::system::error_code& ec) {
    if (ec) {
        ReportError(kThreadText);
        return;
    }
    DoWrite();
}

void CSynSocket::DoWrite() {
    // The handler holds the connection and so m_request, which keeps the buffer alive until
    // async_write has sent the whole frame or failed.
    asio::async_write(m_socket, asio::buffer(m_request->data(), m_request->length()),
                      [self = shared_from_this()](const boost::system::error_code& e, size_t) {
                          self->OnWrite(e);
                      });
}

void CSynSocket::OnWrite(const boost::system::error_code& ec) {
    if (ec) {
        ReportError(kThreadText);
        return;
    }
    ReadHeader();
}

void CSynSocket::ReadHeader() {
    // async_read completes only with the full header or an error, so decode_header never sees half
    // a header.
    asio::async_read(m_socket, asio::buffer(m_reply->data(), tz_pb_msg::kHeaderLength),
                     [self = shared_from_this()](const boost::system::error_code& e, size_t) {
                         self->OnReadHeader(e);
                     });
}

void CSynSocket::OnReadHeader(const boost::system::error_code& ec) {
    // The order matters: the header is decoded only after a good read, and body_length is used
    // only after decoding has succeeded.
    if (ec || !m_reply->decode_header()) {
        ReportError(kReadText);
        return;
    }
    ReadBody();
}

void CSynSocket::ReadBody() {
    asio::async_read(m_socket, asio::buffer(m_reply->body(), m_reply->body_length()),
                     [self = shared_from_this()](const boost::system::error_code& e, size_t) {
                         self->OnReadBody(e);
                     });
}

void CSynSocket::OnReadBody(const boost::system::error_code& ec) {
    if (ec) {
        ReportError(kReadText);
        return;
    }
    // An expiry that is already queued can no longer be cancelled; it ends in ReportError, where
    // the m_reported test drops it if the reply was reported first.
    m_timeout->Cancel();
    ReportReply();
}

void CSynSocket::ReportError(const std::string& text) {
    ErrorCallback cb;
    uint64_t serial = 0;
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (m_reported) return;
        m_reported = true;
        // The callback is copied under the lock and called after it is released, so it may call
        // Close, which locks the same mutex.
        cb = m_onError;
        serial = m_serial;
    }
    if (cb) cb(serial, text);
}

void CSynSocket::ReportReply() {
    ReplyCallback cb;
    ErrorCallback err;
    uint64_t serial = 0;
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (m_reported) return;
        // Claims the outcome before looking at the callbacks: without a reply callback the error
        // callback gets kCallbackText, and with neither the reply is dropped.
        m_reported = true;
        cb = m_onReply;
        err = m_onError;
        serial = m_serial;
    }
    if (cb)
        cb(serial, m_reply);
    else if (err)
        err(serial, kCallbackText);
}

void CSynSocket::Close() {
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_reported = true;  // a closed connection tells nothing more
    }
    if (m_io.get_executor().running_in_this_thread()) {
        CloseNow();
        return;
    }
    // The posted handler holds the connection, so the caller may let go of its own pointer right
    // after Close.
    asio::post(m_io, [self = shared_from_this()] { self->CloseNow(); });
}

void CSynSocket::CloseNow() {
    // There is no timer yet when Open has failed or Request was never called.
    if (m_timeout) m_timeout->Cancel();
    // A repeated close ends here. Closing an open socket makes its pending operations finish with
    // an error; after Close, m_reported keeps those errors from being reported.
    if (!m_socket.is_open()) return;
    boost::system::error_code ignored;
    m_socket.shutdown(tcp::socket::shutdown_both, ignored);
    m_socket.close(ignored);
}
