// One TCP connection of the market side: length-prefixed frames (4-byte big-endian length of the
// body, then the body), a receive thread and a send thread, keep-alive, no SIGPIPE. The receive
// thread reads the stream in large blocks and hands every frame of a block over in turn; the send
// thread writes every queued frame in one call.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include <tzbase/CBlockingQueue.h>

class CTcpTransport {
public:
    // Called on the receive thread for every frame; false marks the frame damaged.
    using FrameHandler = std::function<bool(std::string& body)>;
    // Called once per connection, from the receive or the send thread, when it fails.
    using FailureHandler = std::function<void(int status)>;
    // Called on the receive thread once the frames read so far were all handed over, before it
    // waits for more and before it ends: the end of a batch.
    using BatchEndHandler = std::function<void()>;

    struct Options {
        uint32_t maxFrame = 64u << 20;
        int connectTimeoutMs = 3000;
        int maxDamagedInRow = 3;
        std::string dumpFolder;  // empty: the private temporary product folder
    };

    CTcpTransport(Options options, FrameHandler onFrame, FailureHandler onFailure,
                  BatchEndHandler onBatchEnd = {});
    ~CTcpTransport();
    CTcpTransport(const CTcpTransport&) = delete;
    CTcpTransport& operator=(const CTcpTransport&) = delete;

    // Connects to "host:port" and starts the threads. 0 on success, else a Windows Sockets error.
    // Not to be called from the transport's own threads.
    int Connect(const std::string& hostPort);
    // Queues a frame body; false when not connected.
    bool Send(std::string body);
    // Ends the connection and joins its threads; the failure handler is not called for it.
    void Close();
    bool IsConnected() const { return m_connected.load(); }
    // Drops every frame still waiting to be sent.
    void FlushQueue();

    static void SplitHostPort(const std::string& hostPort, std::string& host, std::string& port);

private:
    void ReceiveLoop();
    void SendLoop();
    void Fail(int status);

    Options m_options;
    FrameHandler m_onFrame;
    FailureHandler m_onFailure;
    BatchEndHandler m_onBatchEnd;
    int m_fd = -1;
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_failed{false};
    std::atomic<bool> m_closing{false};
    std::thread m_recvThread;
    std::thread m_sendThread;
    // Frame bodies waiting for the send thread, which writes all it finds in one go.
    tzbase::CBlockingQueue<std::string> m_sendQueue;
};
