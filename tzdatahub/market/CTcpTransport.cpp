#include "CTcpTransport.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "CFrameDump.h"
#include "CSockError.h"

namespace {
bool ValidPort(const std::string& p) {
    if (p.empty() || p.size() > 5) return false;
    for (char c : p)
        if (c < '0' || c > '9') return false;
    int v = std::stoi(p);
    return v >= 1 && v <= 65535;
}

void KeepAlive(int fd) {
    int one = 1, idle = 10, intvl = 3, cnt = 3;
    unsigned int userTimeout = 30000;
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &intvl, sizeof intvl);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &cnt, sizeof cnt);
    ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeout, sizeof userTimeout);
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// Reads exactly n bytes; 0 on success, else the status of the failure.
int ReadExact(int fd, char* p, size_t n) {
    while (n > 0) {
        ssize_t r = ::recv(fd, p, n, 0);
        if (r == 0) return CSockError::kStatusPeerClosed;
        if (r < 0) {
            if (errno == EINTR) continue;
            return CSockError::FromErrno(errno);
        }
        p += r;
        n -= size_t(r);
    }
    return 0;
}
}  // namespace

CTcpTransport::CTcpTransport(Options options, FrameHandler onFrame, FailureHandler onFailure)
    : m_options(std::move(options)),
      m_onFrame(std::move(onFrame)),
      m_onFailure(std::move(onFailure)) {}

CTcpTransport::~CTcpTransport() {
    Close();
}

void CTcpTransport::SplitHostPort(const std::string& hostPort, std::string& host,
                                  std::string& port) {
    auto colon = hostPort.rfind(':');
    if (colon == std::string::npos) {
        host = hostPort;
        port.clear();
        return;
    }
    host = hostPort.substr(0, colon);
    port = hostPort.substr(colon + 1);
}

int CTcpTransport::Connect(const std::string& hostPort) {
    Close();
    std::string host, port;
    SplitHostPort(hostPort, host, port);
    if (host.empty() || !ValidPort(port)) return CSockError::kHostNotFound;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    int rc = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &res);
    if (rc != 0 || !res) return CSockError::FromResolver(rc, errno);
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        ::freeaddrinfo(res);
        return CSockError::FromErrno(errno);
    }
    int status = 0;
    if (::connect(fd, res->ai_addr, res->ai_addrlen) != 0) {
        if (errno != EINPROGRESS) {
            status = CSockError::FromErrno(errno);
        } else {
            pollfd p{fd, POLLOUT, 0};
            int pr;
            do {
                pr = ::poll(&p, 1, m_options.connectTimeoutMs);
            } while (pr < 0 && errno == EINTR);
            if (pr == 0) {
                status = CSockError::kTimedOut;
            } else if (pr < 0) {
                status = CSockError::FromErrno(errno);
            } else {
                int err = 0;
                socklen_t len = sizeof err;
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
                if (err != 0) status = CSockError::FromErrno(err);
            }
        }
    }
    ::freeaddrinfo(res);
    if (status != 0) {
        ::close(fd);
        return status;
    }
    int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    KeepAlive(fd);
    m_fd = fd;
    m_failed = false;
    m_closing = false;
    m_connected = true;
    m_recvThread = std::thread([this] { ReceiveLoop(); });
    m_sendThread = std::thread([this] { SendLoop(); });
    return 0;
}

bool CTcpTransport::Send(std::string body) {
    if (!m_connected) return false;
    {
        std::lock_guard<std::mutex> g(m_queueLock);
        m_queue.push_back(std::move(body));
    }
    m_queueCv.notify_one();
    return true;
}

void CTcpTransport::FlushQueue() {
    std::lock_guard<std::mutex> g(m_queueLock);
    m_queue.clear();
}

void CTcpTransport::Close() {
    m_closing = true;
    m_connected = false;
    if (m_fd >= 0) ::shutdown(m_fd, SHUT_RDWR);
    WakeSender();
    if (m_recvThread.joinable()) m_recvThread.join();
    if (m_sendThread.joinable()) m_sendThread.join();
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    FlushQueue();
}

void CTcpTransport::WakeSender() {
    // Taken once after the flag was set: the send thread then either sees it or is waiting.
    { std::lock_guard<std::mutex> g(m_queueLock); }
    m_queueCv.notify_all();
}

void CTcpTransport::Fail(int status) {
    m_connected = false;
    if (m_failed.exchange(true)) return;
    ::shutdown(m_fd, SHUT_RDWR);
    WakeSender();
    if (!m_closing && m_onFailure) m_onFailure(status);
}

void CTcpTransport::ReceiveLoop() {
    std::string body, lastGood;
    int damagedInRow = 0;
    for (;;) {
        unsigned char prefix[4];
        int st = ReadExact(m_fd, reinterpret_cast<char*>(prefix), 4);
        if (st != 0) return Fail(st);
        uint32_t len = (uint32_t(prefix[0]) << 24) | (uint32_t(prefix[1]) << 16) |
                       (uint32_t(prefix[2]) << 8) | uint32_t(prefix[3]);
        if (len > m_options.maxFrame) {
            // Refused before anything is allocated for it: the stream is out of step.
            CFrameDump::Write(m_options.dumpFolder, lastGood,
                              std::string(reinterpret_cast<char*>(prefix), 4),
                              "length " + std::to_string(len) + " above the limit");
            return Fail(CSockError::kStatusBadFrame);
        }
        body.resize(len);
        if (len > 0) {
            st = ReadExact(m_fd, &body[0], len);
            if (st != 0) return Fail(st);
        }
        bool good = len > 0 && m_onFrame && m_onFrame(body);
        if (good) {
            damagedInRow = 0;
            lastGood.swap(body);
            continue;
        }
        CFrameDump::Write(m_options.dumpFolder, lastGood, body,
                          len == 0 ? "empty frame" : "not a message");
        if (++damagedInRow >= m_options.maxDamagedInRow) return Fail(CSockError::kStatusBadFrame);
    }
}

void CTcpTransport::SendLoop() {
    for (;;) {
        std::string body;
        {
            std::unique_lock<std::mutex> g(m_queueLock);
            m_queueCv.wait(g, [this] { return !m_queue.empty() || m_failed || m_closing; });
            if (m_failed || m_closing) return;
            body = std::move(m_queue.front());
            m_queue.pop_front();
        }
        uint32_t len = uint32_t(body.size());
        char prefix[4] = {char(len >> 24), char(len >> 16), char(len >> 8), char(len)};
        std::string frame(prefix, 4);
        frame += body;
        const char* p = frame.data();
        size_t n = frame.size();
        while (n > 0) {
            ssize_t w = ::send(m_fd, p, n, MSG_NOSIGNAL);
            if (w < 0) {
                if (errno == EINTR) continue;
                return Fail(CSockError::FromErrno(errno));
            }
            p += w;
            n -= size_t(w);
        }
    }
}
