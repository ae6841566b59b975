// The indicator connection: one ZeroMQ DEALER connected to the indicator service, a worker thread
// that receives, and sends from the caller's thread that fail at once when no peer is connected.
//
// Threads: Start and Stop on the owner's thread; Send from any thread; the handler runs on the
// worker. The socket is used under its lock by one thread at a time, and never held while
// waiting: the worker waits in poll(2) on the socket's notification descriptor, the monitor's and
// a wake-up descriptor. A send may take in what the worker was to be told, so every send wakes the
// worker, which then reads the socket again.
// Ownership: the transport owns its context, its sockets, the wake-up descriptor and the worker.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CZmqTransport {
public:
    // Called on the worker thread for every single-part message.
    using MessageHandler = std::function<void(const std::string& payload)>;

    // The largest message taken, as large as the largest market frame. ZeroMQ drops the
    // connection of a peer that sends a longer one (ZMQ_MAXMSGSIZE) without reading it; the
    // transport then connects again, as after any lost connection.
    static constexpr int64_t kMaxMessageBytes = int64_t(64) << 20;

    explicit CZmqTransport(MessageHandler onMessage, int64_t maxMessageBytes = kMaxMessageBytes);
    ~CZmqTransport();
    CZmqTransport(const CZmqTransport&) = delete;
    CZmqTransport& operator=(const CZmqTransport&) = delete;

    // Connects to tcp://ip:port and starts the worker; a port of 0 leaves it without a peer.
    void Start(const std::string& ip, int port);
    void Stop();
    // False when no peer is connected or the message could not be queued.
    bool Send(const std::string& payload);

private:
    void Loop();
    // Every message the socket holds now, under its lock.
    void TakeMessages(std::vector<std::string>& out);
    // A lost connection is made again at once: ZeroMQ itself gives up on a peer that broke the
    // protocol (a message past the cap).
    void ConnectAgainIfDropped();
    // Under the socket's lock.
    void Wake();

    MessageHandler m_onMessage;
    int64_t m_maxMessageBytes;
    std::string m_endpoint;
    // The PAIR socket that hears the DEALER's connection events (worker thread only).
    void* m_monitor = nullptr;
    void* m_ctx = nullptr;
    void* m_sock = nullptr;
    std::mutex m_sockLock;  // the DEALER and the wake-up descriptor
    int m_sockFd = -1;      // the DEALER's notification descriptor
    int m_monitorFd = -1;   // the monitor's
    int m_wakeFd = -1;      // an eventfd: a send happened, or Stop
    std::atomic<bool> m_running{false};
    std::thread m_thread;
};
