/*
 * Runs one accept thread and one reader thread per connection. Each reader takes frames off its
 * socket, records them and passes them to the derived class through OnFrame, whose answers go back
 * through SendFrame. m_lock guards the connection lists and the record, and m_changed wakes the
 * waiting methods when either changes. The fault switches are atomics that the loops and SendFrame
 * consult as they go, so they act on a running server.
 */
#include "SimTcpServer.h"

#include "SimFrame.h"
#include "SimListen.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The steady clock keeps a stall's length independent of changes to the system time.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

SimTcpServer::SimTcpServer(std::string name) : m_name(std::move(name)) {}

SimTcpServer::~SimTcpServer() {
    Stop();
}

bool SimTcpServer::Listen() {
    uint16_t bound = 0;
    int fd = SimListenLoopback(m_port.load(), 64, &bound);
    if (fd < 0) return false;
    // Storing the bound port matters when 0 was asked for: after Refuse is switched off, the
    // accept loop calls Listen again and gets the same port.
    m_port = bound;
    m_listenFd = fd;
    return true;
}

bool SimTcpServer::Start(uint16_t port) {
    if (m_running) return true;
    m_port = port;
    if (!Listen()) return false;
    m_running = true;
    m_acceptThread = std::thread([this] { AcceptLoop(); });
    return true;
}

void SimTcpServer::Stop() {
    // Only the first call tears down, so a derived destructor and the base destructor can both
    // call Stop.
    if (!m_running.exchange(false)) return;
    // With the accept thread gone, no connection can be added while the map is emptied below.
    if (m_acceptThread.joinable()) m_acceptThread.join();
    int fd = m_listenFd.exchange(-1);
    if (fd >= 0) ::close(fd);
    std::vector<std::shared_ptr<SimConnection>> all;
    {
        std::lock_guard<std::mutex> g(m_lock);
        for (auto& kv : m_conns) all.push_back(kv.second);
        m_conns.clear();
    }
    // These joins run without m_lock because each reader takes it on its way out; holding it here
    // would deadlock.
    for (auto& c : all) c->Close();
    for (auto& c : all) {
        if (c->reader.joinable()) c->reader.join();
    }
    std::lock_guard<std::mutex> g(m_lock);
    // Readers listed here have already made their last use of m_lock, so joining them under it is
    // fine.
    for (auto& c : m_closed) {
        if (c->reader.joinable()) c->reader.join();
    }
    m_closed.clear();
}

void SimTcpServer::AcceptLoop() {
    while (m_running) {
        Reap();
        int lfd = m_listenFd.load();
        if (m_refuse) {
            if (lfd >= 0) {
                m_listenFd = -1;
                ::close(lfd);
                { std::lock_guard<std::mutex> g(m_lock); }  // a waiting Refuse sees it
                m_changed.notify_all();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        if (lfd < 0) {
            // Reached at first after a refusal ends; a port that cannot be bound yet is tried
            // again every 50 ms.
            if (!Listen()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        pollfd p{lfd, POLLIN, 0};
        // The 50 ms limit bounds how long a Stop or Refuse goes unnoticed while no client
        // connects.
        if (::poll(&p, 1, 50) <= 0) continue;
        int fd = ::accept4(lfd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::shared_ptr<SimConnection> conn;
        {
            std::lock_guard<std::mutex> g(m_lock);
            conn = std::make_shared<SimConnection>(fd, m_nextConn++);
            m_conns[conn->Id()] = conn;
            ++m_accepted;
        }
        conn->reader = std::thread([this, conn] { ReadLoop(conn); });
        m_changed.notify_all();
    }
}

// A reader cannot join itself, so it parks its connection in m_closed and the accept thread joins
// it here, after swapping the list out to keep the lock short.
void SimTcpServer::Reap() {
    std::vector<std::shared_ptr<SimConnection>> done;
    {
        std::lock_guard<std::mutex> g(m_lock);
        done.swap(m_closed);
    }
    for (auto& c : done) {
        if (c->reader.joinable()) c->reader.join();
    }
}

void SimTcpServer::ReadLoop(std::shared_ptr<SimConnection> conn) {
    std::string body;
    while (m_running && conn->IsOpen()) {
        WaitWhileStalled();
        unsigned char prefix[4];
        if (!SimFrame::ReadExact(conn->Fd(), prefix, 4)) break;
        uint32_t len = SimFrame::DecodePrefix(prefix);
        // Checked before the body is allocated: 64 MiB exactly passes, one byte more ends the
        // connection.
        if (len > (64u << 20)) break;
        body.assign(len, '\0');
        if (len > 0 && !SimFrame::ReadExact(conn->Fd(), &body[0], len)) break;
        {
            // Recorded before OnFrame, so a frame counts as received even when closing on receipt
            // leaves it unanswered.
            std::lock_guard<std::mutex> g(m_lock);
            m_received.push_back({std::chrono::system_clock::now(), conn->Id(), body});
        }
        m_changed.notify_all();
        if (m_closeOnReceipt) {
            conn->Close();
            break;
        }
        // Catches a stall that began while this thread was blocked in recv, past the first check.
        WaitWhileStalled();
        OnFrame(conn, body);
    }
    conn->Close();
    // Called without m_lock and before the connection leaves the map, so an override may call
    // Connections and still find it there.
    OnClosed(conn);
    {
        std::lock_guard<std::mutex> g(m_lock);
        auto it = m_conns.find(conn->Id());
        // Absent when Stop has already emptied the map; Stop then joins this reader from its own
        // list.
        if (it != m_conns.end()) {
            m_closed.push_back(it->second);
            m_conns.erase(it);
        }
    }
    m_changed.notify_all();
}

void SimTcpServer::WaitWhileStalled() const {
    while (m_running && NowMs() < m_stallUntilMs.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool SimTcpServer::SendFrame(const std::shared_ptr<SimConnection>& conn, const std::string& body) {
    if (int ms = m_slowMs.load()) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    WaitWhileStalled();
    std::string frame = SimFrame::Encode(body);
    int n = m_coalesce.load();
    // Coalescing wins over fragmenting: with both on, the gathered frames leave in a single write.
    if (n > 1) return conn->WriteCoalesced(frame, n);
    return conn->Write(frame, m_fragment.load());
}

std::vector<std::shared_ptr<SimConnection>> SimTcpServer::Connections() const {
    std::lock_guard<std::mutex> g(m_lock);
    std::vector<std::shared_ptr<SimConnection>> out;
    for (auto& kv : m_conns) out.push_back(kv.second);
    return out;
}

void SimTcpServer::Drop() {
    // This only shuts the sockets down; each reader removes its own entry, so ConnectionCount
    // falls a little later and WaitConnections(0, ...) is the way to wait for it.
    for (auto& c : Connections()) c->Close();
}

void SimTcpServer::Refuse(bool on) {
    m_refuse = on;
    if (on) {
        // Wait until the accept loop has closed the listener, so that a connect fails at once.
        // The bound only keeps a wedged server from hanging its caller.
        std::unique_lock<std::mutex> g(m_lock);
        m_changed.wait_for(g, std::chrono::seconds(30),
                           [this] { return m_listenFd.load() < 0 || !m_running; });
    }
}

void SimTcpServer::Stall(int ms) {
    // The deadline replaces any earlier one, so Stall(0) ends a running stall.
    m_stallUntilMs = NowMs() + ms;
}
void SimTcpServer::Slow(int ms) {
    m_slowMs = ms;
}
void SimTcpServer::Fragment(bool on) {
    m_fragment = on;
}
void SimTcpServer::WrongId(bool on) {
    m_wrongId = on;
}
void SimTcpServer::CloseOnReceipt(bool on) {
    m_closeOnReceipt = on;
}

void SimTcpServer::Coalesce(int n) {
    m_coalesce = n;
    // Switching off writes what is still buffered; otherwise two frames waiting for a third would
    // stay unsent.
    if (n <= 1) {
        for (auto& c : Connections()) c->FlushCoalesced();
    }
}

void SimTcpServer::SendRaw(const std::string& bytes) {
    // Bypasses SendFrame, so delays, stalls, fragmenting and coalescing do not touch these bytes.
    for (auto& c : Connections()) c->Write(bytes, false);
}

void SimTcpServer::SendDamagedFrame() {
    // A length that matches its body, and a body that is no message: field 1 with wire type 7.
    SendRaw(SimFrame::Encode(std::string("\x0f\xff\xff\xff\x07\x01\x02", 7)));
}

void SimTcpServer::SendEmptyFrame() {
    SendRaw(SimFrame::Prefix(0));
}

void SimTcpServer::SendOversizedFrame() {
    SendRaw(std::string("\xff\xff\xff\xff", 4));
}

std::vector<SimReceivedFrame> SimTcpServer::Received() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_received;
}

void SimTcpServer::ClearReceived() {
    std::lock_guard<std::mutex> g(m_lock);
    m_received.clear();
}

size_t SimTcpServer::ConnectionCount() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_conns.size();
}

bool SimTcpServer::WaitReceived(
    const std::function<bool(const std::vector<SimReceivedFrame>&)>& pred,
    std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> g(m_lock);
    // The predicate runs with m_lock held and must not call methods that take it, such as Received
    // or ConnectionCount.
    return m_changed.wait_for(g, timeout, [&] { return pred(m_received); });
}

bool SimTcpServer::WaitConnections(size_t n, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> g(m_lock);
    // Waits for exactly n, not for at least n.
    return m_changed.wait_for(g, timeout, [&] { return m_conns.size() == n; });
}
