#include "trade/CIoWorker.h"

#include "CLog.h"
#include "DataHubLog.h"

CIoWorker::CIoWorker() : m_io(std::make_unique<boost::asio::io_context>(1)) {}

CIoWorker::~CIoWorker() {
    Stop();
}

void CIoWorker::Start() {
    if (m_thread.joinable() || m_stopped) return;
    m_work.emplace(m_io->get_executor());
    m_thread = std::thread([this] {
        for (;;) {
            try {
                m_io->run();
                return;  // stopped
            } catch (const std::exception& e) {
                // A handler that throws loses its own request only; the others go on.
                tz_log::CLog::GetInstance().OutputA(tz_log::error, kDataHubLogCategory,
                                                    "trade I/O handler failed: %s", e.what());
            }
        }
    });
}

void CIoWorker::Stop() {
    if (m_stopped) return;
    m_stopped = true;
    m_work.reset();
    m_io->stop();
    if (m_thread.joinable()) m_thread.join();
    m_io.reset();  // destroys the handlers that never ran
}

bool CIoWorker::RunsHere() const {
    return m_io && m_io->get_executor().running_in_this_thread();
}
