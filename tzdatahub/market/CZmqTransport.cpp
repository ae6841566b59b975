/*
 * Exchanges messages with one ZeroMQ peer. The worker drains the socket under the lock, calls the
 * handler without it, and sleeps in poll until the socket, the monitor or the eventfd has
 * something to tell. Send uses the same socket on the caller's thread under the same lock, then
 * writes the eventfd. Start builds everything before the worker exists, and Stop takes it apart
 * once the worker has been joined.
 */
#include "CZmqTransport.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <zmq.h>

#include <cstring>

namespace {
int NotificationFd(void* socket) {
    int fd = -1;
    size_t size = sizeof fd;
    return zmq_getsockopt(socket, ZMQ_FD, &fd, &size) == 0 ? fd : -1;
}
}  // namespace

CZmqTransport::CZmqTransport(MessageHandler onMessage, int64_t maxMessageBytes)
    : m_onMessage(std::move(onMessage)), m_maxMessageBytes(maxMessageBytes) {}

CZmqTransport::~CZmqTransport() {
    Stop();
}

void CZmqTransport::Start(const std::string& ip, int port) {
    if (m_running) return;
    m_ctx = zmq_ctx_new();
    m_sock = zmq_socket(m_ctx, ZMQ_DEALER);
    // Set before the connect, which they govern: linger 0 keeps unsent messages from holding up
    // zmq_ctx_term in Stop, and immediate 1 queues only to completed connections, so a send
    // without a peer fails instead of waiting in a queue.
    int linger = 0, immediate = 1, reconnectMax = 5000;
    zmq_setsockopt(m_sock, ZMQ_LINGER, &linger, sizeof linger);
    zmq_setsockopt(m_sock, ZMQ_IMMEDIATE, &immediate, sizeof immediate);
    zmq_setsockopt(m_sock, ZMQ_RECONNECT_IVL_MAX, &reconnectMax, sizeof reconnectMax);
    zmq_setsockopt(m_sock, ZMQ_MAXMSGSIZE, &m_maxMessageBytes, sizeof m_maxMessageBytes);
    m_endpoint.clear();
    if (port > 0 && port <= 65535 && !ip.empty()) {
        m_endpoint = "tcp://" + ip + ":" + std::to_string(port);
        std::string events =
            "inproc://tz-indicator-events-" + std::to_string(reinterpret_cast<uintptr_t>(this));
        // The monitor listens before the connect, so no early disconnection is missed; if it
        // cannot be set up, the transport runs without it.
        if (zmq_socket_monitor(m_sock, events.c_str(), ZMQ_EVENT_DISCONNECTED) == 0) {
            m_monitor = zmq_socket(m_ctx, ZMQ_PAIR);
            zmq_setsockopt(m_monitor, ZMQ_LINGER, &linger, sizeof linger);
            if (zmq_connect(m_monitor, events.c_str()) != 0) {
                zmq_close(m_monitor);
                m_monitor = nullptr;
            }
        }
        zmq_connect(m_sock, m_endpoint.c_str());
    }
    m_sockFd = NotificationFd(m_sock);
    m_monitorFd = m_monitor ? NotificationFd(m_monitor) : -1;
    m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // Set before the thread starts, or Loop could read false and end at once.
    m_running = true;
    m_thread = std::thread([this] { Loop(); });
}

void CZmqTransport::Stop() {
    if (!m_running.exchange(false)) return;
    {
        std::lock_guard<std::mutex> g(m_sockLock);
        Wake();
    }
    // Joined without the lock, which the worker may still take in TakeMessages; holding it here
    // would deadlock.
    if (m_thread.joinable()) m_thread.join();
    {
        std::lock_guard<std::mutex> g(m_sockLock);
        if (m_monitor) {
            zmq_socket_monitor(m_sock, nullptr, 0);
            zmq_close(m_monitor);
            m_monitor = nullptr;
        }
        zmq_close(m_sock);
        m_sock = nullptr;
        if (m_wakeFd >= 0) ::close(m_wakeFd);
        m_wakeFd = m_sockFd = m_monitorFd = -1;
    }
    // Waits until every socket of the context is closed, so it has to come after both closes.
    zmq_ctx_term(m_ctx);
    m_ctx = nullptr;
}

bool CZmqTransport::Send(const std::string& payload) {
    std::lock_guard<std::mutex> g(m_sockLock);
    if (!m_sock) return false;
    bool sent =
        zmq_send(m_sock, payload.data(), payload.size(), ZMQ_DONTWAIT) == int(payload.size());
    Wake();
    return sent;
}

void CZmqTransport::Wake() {
    if (m_wakeFd < 0) return;
    const uint64_t one = 1;
    ssize_t ignored = ::write(m_wakeFd, &one, sizeof one);
    (void)ignored;  // a full counter still wakes
}

void CZmqTransport::ConnectAgainIfDropped() {
    bool dropped = false;
    for (;;) {
        zmq_msg_t m;
        zmq_msg_init(&m);
        if (zmq_msg_recv(&m, m_monitor, ZMQ_DONTWAIT) < 0) {
            zmq_msg_close(&m);
            break;
        }
        // An event is two parts: the event number and value, then the address.
        uint16_t event = 0;
        // Only the first part has more to follow, so an address is not mistaken for an event
        // number.
        if (zmq_msg_more(&m) && zmq_msg_size(&m) >= sizeof event)
            std::memcpy(&event, zmq_msg_data(&m), sizeof event);
        dropped = dropped || event == ZMQ_EVENT_DISCONNECTED;
        zmq_msg_close(&m);
    }
    if (!dropped) return;
    std::lock_guard<std::mutex> g(m_sockLock);
    // Ends ZeroMQ's own handling of the endpoint first, so that the new connect starts afresh.
    zmq_disconnect(m_sock, m_endpoint.c_str());
    zmq_connect(m_sock, m_endpoint.c_str());
}

void CZmqTransport::TakeMessages(std::vector<std::string>& out) {
    std::lock_guard<std::mutex> g(m_sockLock);
    // Reading until nothing is left also renews the notification descriptor's readiness.
    for (;;) {
        std::vector<std::string> parts;
        int more = 0;
        bool got = false;
        do {
            zmq_msg_t m;
            zmq_msg_init(&m);
            if (zmq_msg_recv(&m, m_sock, ZMQ_DONTWAIT) < 0) {
                zmq_msg_close(&m);
                break;
            }
            got = true;
            parts.emplace_back(static_cast<char*>(zmq_msg_data(&m)), zmq_msg_size(&m));
            more = zmq_msg_more(&m);
            zmq_msg_close(&m);
        } while (more);
        if (!got) break;
        // One message part is one envelope; anything else is not ours.
        if (parts.size() == 1) out.push_back(std::move(parts.front()));
    }
}

void CZmqTransport::Loop() {
    std::vector<std::string> messages;
    while (m_running) {
        if (m_monitor) ConnectAgainIfDropped();
        messages.clear();
        TakeMessages(messages);
        // The lock is free here, so the handler may call Send, which takes it.
        for (auto& m : messages) m_onMessage(m);
        if (!messages.empty()) continue;  // the handler may have taken long: look again first
        pollfd fds[3] = {{m_wakeFd, POLLIN, 0}, {m_sockFd, POLLIN, 0}, {m_monitorFd, POLLIN, 0}};
        ::poll(fds, m_monitorFd >= 0 ? 3 : 2, -1);
        // Reading sets the counter back to 0, whether one or many wakes were added; left unread,
        // it would make each later poll return at once.
        if (fds[0].revents & POLLIN) {
            uint64_t count;
            ssize_t ignored = ::read(m_wakeFd, &count, sizeof count);
            (void)ignored;
        }
    }
}
