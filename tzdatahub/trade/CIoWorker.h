// One Boost.Asio I/O context and the one thread that runs it: the I/O of every connection of a
// trade or configuration client, one thread however many requests are in flight.
//
// Threads: Start and Stop on the owner's thread, never on the worker's; Context and RunsHere from
// any thread. Every handler of the context runs on the worker's thread, one at a time. Stop lets
// go of the context's work, stops it, joins the thread and destroys the context with the handlers
// that never ran (and what they hold): nothing of the context runs after Stop.
// Ownership: the client owns its worker and makes it in Init. Every object made on the context
// (sockets, timers) is released before Stop or held only by the context's own handlers, which
// Stop destroys.
#pragma once

#include <memory>
#include <optional>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

class CIoWorker {
public:
    CIoWorker();
    ~CIoWorker();
    CIoWorker(const CIoWorker&) = delete;
    CIoWorker& operator=(const CIoWorker&) = delete;

    // Starts the thread, which runs the context until Stop; nothing once started or stopped.
    void Start();
    void Stop();

    // Valid from construction until Stop.
    boost::asio::io_context& Context() { return *m_io; }
    // True on the worker's thread while it runs a handler.
    bool RunsHere() const;

private:
    std::unique_ptr<boost::asio::io_context> m_io;
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> m_work;
    std::thread m_thread;
    bool m_stopped = false;
};
