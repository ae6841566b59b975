// The indicator connection: one ZeroMQ DEALER connected to the indicator service, a worker thread
// that receives, and sends from the caller's thread that fail at once when no peer is connected.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class CZmqTransport {
public:
    // Called on the worker thread for every single-part message.
    using MessageHandler = std::function<void(const std::string& payload)>;

    explicit CZmqTransport(MessageHandler onMessage);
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

    MessageHandler m_onMessage;
    void* m_ctx = nullptr;
    void* m_sock = nullptr;
    std::mutex m_sockLock;
    std::atomic<bool> m_running{false};
    std::thread m_thread;
};
