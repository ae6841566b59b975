// One accepted client connection of a local-service server.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

class SimConnection {
public:
    SimConnection(int fd, uint64_t id);
    ~SimConnection();
    SimConnection(const SimConnection&) = delete;
    SimConnection& operator=(const SimConnection&) = delete;

    uint64_t Id() const { return m_id; }
    int Fd() const { return m_fd; }
    bool IsOpen() const { return m_open.load(); }
    // Writes bytes whole under the connection's write lock; false once the connection is gone.
    bool Write(const std::string& bytes, bool byteByByte);
    // Appends a frame to the coalescing buffer; writes the buffer once it holds `count` frames.
    bool WriteCoalesced(const std::string& frame, int count);
    bool FlushCoalesced();
    // Shuts the socket down; the reader thread then ends.
    void Close();

    std::thread reader;

private:
    int m_fd;
    uint64_t m_id;
    std::atomic<bool> m_open{true};
    std::mutex m_writeLock;
    std::string m_pending;
    int m_pendingFrames = 0;
};
