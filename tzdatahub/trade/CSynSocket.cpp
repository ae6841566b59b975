#include "trade/CSynSocket.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

namespace asio = boost::asio;
using asio::ip::tcp;

CSynSocket::~CSynSocket() {
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_onReply = nullptr;
        m_onError = nullptr;
        m_reported = true;
    }
    Close();
}

void CSynSocket::Request(int delay, uint64_t serial, std::shared_ptr<tz_pb_msg> frame,
                         const std::string& host, const std::string& port, ReplyCallback onReply,
                         ErrorCallback onError) {
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (m_io) return;  // one request per connection
        m_serial = serial;
        m_request = std::move(frame);
    }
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
        m_io = std::make_unique<asio::io_context>(1);
        m_socket = std::make_unique<tcp::socket>(*m_io);
    }
    bool portOk = !port.empty() && port.size() <= 5 &&
                  port.find_first_not_of("0123456789") == std::string::npos &&
                  std::stoul(port) <= 65535;
    if (!portOk) {
        ReportError(kAddressText);
        return false;
    }
    boost::system::error_code ec;
    tcp::resolver resolver(*m_io);
    m_endpoints = resolver.resolve(
        host, port, tcp::resolver::numeric_host | tcp::resolver::numeric_service, ec);
    if (ec || m_endpoints.empty()) {
        ReportError(kAddressText);
        return false;
    }
    return true;
}

void CSynSocket::Start() {
    std::string timerError;
    m_timeout = std::make_unique<CHeartBear>(*m_io, m_delay,
                                             [this](const std::string& t) { ReportError(t); });
    if (!m_timeout->Start(&timerError)) {
        ReportError(std::string(kTimerText) + ": " + timerError);
        return;
    }
    m_work.emplace(m_io->get_executor());
    asio::async_connect(
        *m_socket, m_endpoints,
        [this](const boost::system::error_code& e, const tcp::endpoint&) { OnConnect(e); });
    std::lock_guard<std::mutex> g(m_lock);
    m_running = true;
    m_thread = std::thread([this] { Run(); });
}

void CSynSocket::Run() {
    try {
        m_io->run();
    } catch (const std::exception&) {
        ReportError(kThreadText);
    }
}

void CSynSocket::OnConnect(const boost::system::error_code& ec) {
    if (ec) {
        ReportError(kThreadText);
        return;
    }
    PostWrite();
}

void CSynSocket::PostWrite() {
    asio::post(*m_io, [this] { DoWrite(); });
}

void CSynSocket::DoWrite() {
    asio::async_write(*m_socket, asio::buffer(m_request->data(), m_request->length()),
                      [this](const boost::system::error_code& e, size_t) { OnWrite(e); });
}

void CSynSocket::OnWrite(const boost::system::error_code& ec) {
    if (ec) {
        ReportError(kThreadText);
        return;
    }
    ReadHeader();
}

void CSynSocket::ReadHeader() {
    asio::async_read(*m_socket, asio::buffer(m_reply->data(), tz_pb_msg::kHeaderLength),
                     [this](const boost::system::error_code& e, size_t) { OnReadHeader(e); });
}

void CSynSocket::OnReadHeader(const boost::system::error_code& ec) {
    if (ec || !m_reply->decode_header()) {
        ReportError(kReadText);
        return;
    }
    ReadBody();
}

void CSynSocket::ReadBody() {
    asio::async_read(*m_socket, asio::buffer(m_reply->body(), m_reply->body_length()),
                     [this](const boost::system::error_code& e, size_t) { OnReadBody(e); });
}

void CSynSocket::OnReadBody(const boost::system::error_code& ec) {
    if (ec) {
        ReportError(kReadText);
        return;
    }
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
    std::thread worker;
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (m_running) {
            m_running = false;
            if (m_work) m_work.reset();
            if (m_io) m_io->stop();
            worker = std::move(m_thread);
        }
    }
    if (worker.joinable()) {
        if (worker.get_id() == std::this_thread::get_id())
            worker.detach();
        else
            worker.join();
    }
    CloseSocket();
}

void CSynSocket::CloseSocket() {
    std::lock_guard<std::mutex> g(m_lock);
    if (!m_socket || !m_socket->is_open()) return;
    boost::system::error_code ignored;
    m_socket->shutdown(tcp::socket::shutdown_both, ignored);
    m_socket->close(ignored);
}
