// The indicator connection: one ZeroMQ DEALER connected to the indicator service, a worker thread
// that receives, and sends from the caller's thread that fail at once when no peer is connected.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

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

    // A lost connection is made again at once: ZeroMQ itself gives up on a peer that broke the
    // protocol (a message past the cap).
    void ConnectAgainIfDropped();

    MessageHandler m_onMessage;
    int64_t m_maxMessageBytes;
    std::string m_endpoint;
    // The PAIR socket that hears the DEALER's connection events (worker thread only).
    void* m_monitor = nullptr;
    void* m_ctx = nullptr;
    void* m_sock = nullptr;
    std::mutex m_sockLock;
    std::atomic<bool> m_running{false};
    std::thread m_thread;
};
