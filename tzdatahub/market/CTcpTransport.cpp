/*
 * Carries length-prefixed frames over one TCP socket with two blocking threads. Connect starts
 * them once the socket is up: one cuts the incoming stream into frames for the frame handler, the
 * other joins queued bodies into one buffer and writes it. Either thread reports trouble through
 * Fail, which shuts the socket down but leaves the descriptor open. Close, also the first step of
 * Connect, joins the threads before it closes the descriptor, so both can use m_fd without a lock.
 */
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

#include <vector>

#include "CFrameDump.h"
#include "CSockError.h"

namespace {
// At most five digits, so stoi cannot overflow: 99999 converts and the range check refuses it, as
// it does 0.
bool ValidPort(const std::string& p) {
    if (p.empty() || p.size() > 5) return false;
    for (char c : p)
        if (c < '0' || c > '9') return false;
    int v = std::stoi(p);
    return v >= 1 && v <= 65535;
}

void KeepAlive(int fd) {
    int one = 1, idle = 10, intvl = 3, cnt = 3;
    // This timeout is in milliseconds, 30 s for sent data left unacknowledged; the keep-alive
    // values are in seconds, a first probe after 10 idle seconds and the next ones 3 seconds
    // apart.
    unsigned int userTimeout = 30000;
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &intvl, sizeof intvl);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &cnt, sizeof cnt);
    ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeout, sizeof userTimeout);
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// Reads at least n bytes into p (room for up to max); the count read, or minus the status of the
// failure.
long ReadAtLeast(int fd, char* p, size_t n, size_t max) {
    size_t got = 0;
    while (got < n) {
        ssize_t r = ::recv(fd, p + got, max - got, 0);
        if (r == 0) return -long(CSockError::kStatusPeerClosed);
        if (r < 0) {
            if (errno == EINTR) continue;
            return -long(CSockError::FromErrno(errno));
        }
        got += size_t(r);
    }
    return long(got);
}

// One read serves many frames: the stream is read in blocks of this size.
constexpr size_t kReadBlock = 256 * 1024;

// The bytes read from the stream and not yet taken.
class ReadBuffer {
public:
    explicit ReadBuffer(int fd) : m_fd(fd), m_data(kReadBlock) {}
    size_t Available() const { return m_end - m_begin; }
    const char* Data() const { return m_data.data() + m_begin; }
    void Take(size_t n) { m_begin += n; }
    // Makes at least n bytes available; 0, or the status of the failure.
    int Fill(size_t n) {
        if (Available() >= n) return 0;
        // The unread bytes move to the front, so m_end becomes their count: with 10 unread and n =
        // 100, the read below must bring at least 90.
        if (m_begin > 0) {
            std::memmove(m_data.data(), m_data.data() + m_begin, Available());
            m_end -= m_begin;
            m_begin = 0;
        }
        if (m_data.size() < n) m_data.resize(n);
        long r = ReadAtLeast(m_fd, m_data.data() + m_end, n - m_end, m_data.size() - m_end);
        if (r < 0) return int(-r);
        m_end += size_t(r);
        return 0;
    }
    // Gives the buffer back its block size after a frame larger than it.
    void Shrink() {
        if (m_data.size() > kReadBlock && Available() <= kReadBlock) {
            std::vector<char> smaller(kReadBlock);
            std::memcpy(smaller.data(), Data(), Available());
            // m_end goes first, because Available still needs the old m_begin.
            m_end = Available();
            m_begin = 0;
            m_data.swap(smaller);
        }
    }

private:
    int m_fd;
    std::vector<char> m_data;
    size_t m_begin = 0, m_end = 0;
};
}  // namespace

CTcpTransport::CTcpTransport(Options options, FrameHandler onFrame, FailureHandler onFailure,
                             BatchEndHandler onBatchEnd)
    : m_options(std::move(options)),
      m_onFrame(std::move(onFrame)),
      m_onFailure(std::move(onFailure)),
      m_onBatchEnd(std::move(onBatchEnd)) {}

CTcpTransport::~CTcpTransport() {
    Close();
}

void CTcpTransport::SplitHostPort(const std::string& hostPort, std::string& host,
                                  std::string& port) {
    // The last colon divides, so "a:b:80" gives host a:b and port 80; without a colon the port
    // stays empty and Connect refuses the address.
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
    // Non-blocking for the connect alone, so that poll can limit the wait to connectTimeoutMs.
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
                // A failed connect makes the socket ready too; SO_ERROR tells the two outcomes
                // apart.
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
    // Both loops count on blocking calls: left non-blocking, an idle recv would return EAGAIN and
    // end the connection as failed.
    int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    KeepAlive(fd);
    // The state is set before the threads start, as they use m_fd at once and Fail acts only while
    // m_failed is false. The queue reopens before m_connected lets Send through to it.
    m_fd = fd;
    m_failed = false;
    m_closing = false;
    m_sendQueue.Reopen();
    m_connected = true;
    m_recvThread = std::thread([this] { ReceiveLoop(); });
    m_sendThread = std::thread([this] { SendLoop(); });
    return 0;
}

bool CTcpTransport::Send(std::string body) {
    if (!m_connected) return false;
    return m_sendQueue.Push(std::move(body));
}

void CTcpTransport::FlushQueue() {
    m_sendQueue.Clear();
}

void CTcpTransport::Close() {
    // Set before the shutdown, so that the failures it causes in the two threads are not told to
    // the handler.
    m_closing = true;
    m_connected = false;
    if (m_fd >= 0) ::shutdown(m_fd, SHUT_RDWR);
    m_sendQueue.Close();
    // The joins come before the close: a descriptor number freed earlier could be reused while a
    // thread still works on it.
    if (m_recvThread.joinable()) m_recvThread.join();
    if (m_sendThread.joinable()) m_sendThread.join();
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    FlushQueue();
}

void CTcpTransport::Fail(int status) {
    m_connected = false;
    // One broken connection can fail both threads; the first one's status is told and the other's
    // dropped.
    if (m_failed.exchange(true)) return;
    ::shutdown(m_fd, SHUT_RDWR);
    m_sendQueue.Close();
    if (!m_closing && m_onFailure) m_onFailure(status);
}

void CTcpTransport::ReceiveLoop() {
    std::string body, lastGood;
    int damagedInRow = 0;
    ReadBuffer in(m_fd);
    // Ends the batch before the thread waits for the stream or stops.
    auto fill = [&](size_t n) {
        if (in.Available() < n && m_onBatchEnd) m_onBatchEnd();
        return in.Fill(n);
    };
    for (;;) {
        int st = fill(4);
        if (st != 0) return Fail(st);
        const unsigned char* prefix = reinterpret_cast<const unsigned char*>(in.Data());
        // The bytes are unsigned, since a signed char from 0x80 up would spread its sign over the
        // higher bits; 00 00 01 02 gives 258.
        uint32_t len = (uint32_t(prefix[0]) << 24) | (uint32_t(prefix[1]) << 16) |
                       (uint32_t(prefix[2]) << 8) | uint32_t(prefix[3]);
        if (len > m_options.maxFrame) {
            // Refused before anything is allocated for it: the stream is out of step.
            CFrameDump::Write(m_options.dumpFolder, lastGood, std::string(in.Data(), 4),
                              "length " + std::to_string(len) + " above the limit");
            if (m_onBatchEnd) m_onBatchEnd();
            return Fail(CSockError::kStatusBadFrame);
        }
        // The prefix is taken together with the body, hence the 4 added here. Fill may move or
        // reallocate the buffer, so the prefix pointer must not be used after this, and Data is
        // asked again.
        st = fill(4 + size_t(len));
        if (st != 0) return Fail(st);
        body.assign(in.Data() + 4, len);  // reuses the capacity of an earlier frame
        in.Take(4 + size_t(len));
        in.Shrink();
        bool good = len > 0 && m_onFrame && m_onFrame(body);
        if (good) {
            // A good frame clears the count: with a limit of 3, two damaged frames, a good one and
            // two more damaged ones leave the connection up.
            damagedInRow = 0;
            lastGood.swap(body);
            continue;
        }
        CFrameDump::Write(m_options.dumpFolder, lastGood, body,
                          len == 0 ? "empty frame" : "not a message");
        if (++damagedInRow >= m_options.maxDamagedInRow) {
            if (m_onBatchEnd) m_onBatchEnd();
            return Fail(CSockError::kStatusBadFrame);
        }
    }
}

void CTcpTransport::SendLoop() {
    std::vector<std::string> bodies;
    std::string frames;
    while (m_sendQueue.PopAll(bodies)) {
        frames.clear();
        for (const auto& body : bodies) {
            uint32_t len = uint32_t(body.size());
            char prefix[4] = {char(len >> 24), char(len >> 16), char(len >> 8), char(len)};
            frames.append(prefix, 4);
            frames += body;
        }
        bodies.clear();
        const char* p = frames.data();
        size_t n = frames.size();
        while (n > 0) {
            // The kernel may take only part of the buffer, so the rest is offered again;
            // MSG_NOSIGNAL turns a write to a broken connection into an error instead of SIGPIPE.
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
