// A small HTTP/1.1 server on 127.0.0.1 (a free port) for the client tests. Each connection is
// answered on a thread of its own by the handler, then closed; a reply may hang until the server
// stops, to provoke time-outs.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace nettest {

class LoopbackHttpServer {
public:
    struct Request {
        std::string method;
        std::string target;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        std::string Header(const std::string& name) const;
        int HeaderCount(const std::string& name) const;
    };
    struct Reply {
        int status = 200;
        std::string body;
        std::vector<std::string> headers;
        // Hold the answer back until the server stops.
        bool hang = false;
    };
    using Handler = std::function<Reply(const Request&)>;

    // host: the loopback address to listen on (another one of 127.0.0.0/8 stands for a server
    // elsewhere).
    explicit LoopbackHttpServer(Handler handler, const std::string& host = "127.0.0.1");
    ~LoopbackHttpServer();

    int Port() const { return m_port; }
    std::string Url(const std::string& path) const;
    std::vector<Request> Requests() const;

    // A port on which nothing listens.
    static int ClosedPort();
    // A handler that counts the requests in asked and holds every answer until the server stops.
    static Handler Holding(std::atomic<int>& asked);

private:
    void AcceptLoop();
    void Serve(int fd);

    Handler m_handler;
    int m_listen = -1;
    int m_port = 0;
    std::string m_host;
    std::atomic<bool> m_stop{false};
    std::thread m_acceptor;
    mutable std::mutex m_mutex;
    std::condition_variable m_stopped;
    std::vector<std::thread> m_workers;
    std::vector<Request> m_requests;
};

}  // namespace nettest
