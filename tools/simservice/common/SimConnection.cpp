/*
 * Serialises the writes to one client socket and ties the socket's life to its reader thread.
 * Frames go out directly or gather in a buffer until enough are there, and one lock covers both
 * ways so that frames never interleave.
 */
#include "SimConnection.h"

#include "SimFrame.h"

#include <sys/socket.h>
#include <unistd.h>

SimConnection::SimConnection(int fd, uint64_t id) : m_fd(fd), m_id(id) {}

// The order matters: the shutdown wakes a reader blocked in recv, the join waits for it, and only
// then is the descriptor released for reuse.
SimConnection::~SimConnection() {
    Close();
    if (reader.joinable()) reader.join();
    ::close(m_fd);
}

bool SimConnection::Write(const std::string& bytes, bool byteByByte) {
    std::lock_guard<std::mutex> g(m_writeLock);
    if (!m_open) return false;
    if (!byteByByte) return SimFrame::WriteAll(m_fd, bytes.data(), bytes.size());
    for (char c : bytes) {
        if (!SimFrame::WriteAll(m_fd, &c, 1)) return false;
    }
    return true;
}

bool SimConnection::WriteCoalesced(const std::string& frame, int count) {
    std::lock_guard<std::mutex> g(m_writeLock);
    if (!m_open) return false;
    m_pending += frame;
    // With count 3, two calls only buffer and report true; the third writes all three frames at
    // once.
    if (++m_pendingFrames < count) return true;
    bool ok = SimFrame::WriteAll(m_fd, m_pending.data(), m_pending.size());
    m_pending.clear();
    m_pendingFrames = 0;
    return ok;
}

bool SimConnection::FlushCoalesced() {
    std::lock_guard<std::mutex> g(m_writeLock);
    if (!m_open || m_pending.empty()) return true;
    bool ok = SimFrame::WriteAll(m_fd, m_pending.data(), m_pending.size());
    m_pending.clear();
    m_pendingFrames = 0;
    return ok;
}

void SimConnection::Close() {
    // The exchange lets one caller do the shutdown, however many threads close.
    if (m_open.exchange(false)) ::shutdown(m_fd, SHUT_RDWR);
}
