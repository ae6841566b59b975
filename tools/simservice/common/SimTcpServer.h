// A TCP server of the local service on 127.0.0.1: length-prefixed frames in, answers out, with the
// transport faults tests switch on and a record of every frame received.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SimConnection.h"

struct SimReceivedFrame {
    std::chrono::system_clock::time_point time;
    uint64_t connection = 0;
    std::string body;  // the bytes after the length prefix
};

class SimTcpServer {
public:
    explicit SimTcpServer(std::string name);
    virtual ~SimTcpServer();
    SimTcpServer(const SimTcpServer&) = delete;
    SimTcpServer& operator=(const SimTcpServer&) = delete;

    // Listens on 127.0.0.1:port (0 picks a free port). False when the port cannot be bound.
    bool Start(uint16_t port);
    void Stop();
    uint16_t Port() const { return m_port.load(); }
    const std::string& Name() const { return m_name; }

    // Transport faults.
    void Drop();                   // close every connection at once
    void Refuse(bool on);          // close the listener; off listens again on the same port
    void Stall(int ms);            // stop reading and writing for ms, sockets kept
    void Slow(int ms);             // delay every frame sent by ms
    void Fragment(bool on);        // write every frame byte by byte
    void Coalesce(int n);          // gather n frames into one write (0 or 1: off)
    void WrongId(bool on);         // answers carry a request id nobody asked with
    void CloseOnReceipt(bool on);  // close a connection as soon as a frame arrives
    void SendRaw(const std::string& bytes);  // to every connection, as they are
    void SendDamagedFrame();                 // a valid length whose body is not a message
    void SendEmptyFrame();                   // a zero length
    void SendOversizedFrame();               // the length FF FF FF FF and nothing after it

    // Inspection.
    std::vector<SimReceivedFrame> Received() const;
    void ClearReceived();
    size_t ConnectionCount() const;
    uint64_t AcceptedCount() const { return m_accepted.load(); }
    // Waits until pred holds over the frames received, or the timeout passes.
    bool WaitReceived(const std::function<bool(const std::vector<SimReceivedFrame>&)>& pred,
                      std::chrono::milliseconds timeout) const;
    bool WaitConnections(size_t n, std::chrono::milliseconds timeout) const;

protected:
    virtual void OnFrame(const std::shared_ptr<SimConnection>& conn, const std::string& body) = 0;
    virtual void OnClosed(const std::shared_ptr<SimConnection>&) {}
    // Sends one frame with the faults in force; false when the connection is gone.
    bool SendFrame(const std::shared_ptr<SimConnection>& conn, const std::string& body);
    std::vector<std::shared_ptr<SimConnection>> Connections() const;
    uint64_t ReplyId(uint64_t reqId) const { return m_wrongId ? reqId + 1000000007ULL : reqId; }
    void WaitWhileStalled() const;

private:
    bool Listen();
    void AcceptLoop();
    void ReadLoop(std::shared_ptr<SimConnection> conn);
    void Reap();

    std::string m_name;
    std::atomic<uint16_t> m_port{0};  // rewritten by the accept thread when it listens again
    std::atomic<int> m_listenFd{-1};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_refuse{false};
    std::thread m_acceptThread;
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    std::map<uint64_t, std::shared_ptr<SimConnection>> m_conns;
    std::vector<std::shared_ptr<SimConnection>> m_closed;
    std::vector<SimReceivedFrame> m_received;
    std::atomic<uint64_t> m_accepted{0};
    uint64_t m_nextConn = 1;
    std::atomic<int64_t> m_stallUntilMs{0};
    std::atomic<int> m_slowMs{0};
    std::atomic<bool> m_fragment{false};
    std::atomic<int> m_coalesce{0};
    std::atomic<bool> m_wrongId{false};
    std::atomic<bool> m_closeOnReceipt{false};
};
