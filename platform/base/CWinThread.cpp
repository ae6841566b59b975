/*
 * Runs a procedure on a detached std::thread behind a Win32-style thread object. m_hThread is
 * really an event, signalled once the procedure has returned, and m_resume is an event made for a
 * suspended start that holds the procedure back until ResumeThread.
 */
#include <tzbase/CWinThread.h>

#include <future>
#include <system_error>
#include <thread>

#include <tzbase/Sync.h>
#include <tzbase/Threads.h>

CWinThread::CWinThread(AFX_THREADPROC proc, LPVOID param) : m_proc(proc), m_param(param) {}

CWinThread::~CWinThread() {
    if (m_hThread) CloseHandle(m_hThread);
    if (m_resume) CloseHandle(m_resume);
}

BOOL CWinThread::CreateThread(DWORD createFlags) {
    if (!m_proc || m_hThread) return FALSE;
    m_hThread = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (createFlags & CREATE_SUSPENDED) m_resume = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::promise<void> started;
    std::future<void> recorded = started.get_future();
    try {
        std::thread([this, &started] {
            // The id is stored before the promise is fulfilled, so it is set by the time
            // CreateThread returns.
            m_nThreadID = GetCurrentThreadId();
            started.set_value();
            Run(this);
        }).detach();
    } catch (const std::system_error&) {
        CloseHandle(m_hThread);
        m_hThread = nullptr;
        return FALSE;
    }
    // After this the record may already be gone (auto-delete): touch no member.
    recorded.wait();
    return TRUE;
}

DWORD CWinThread::ResumeThread() {
    if (!m_resume) return 0;
    SetEvent(m_resume);
    return 1;
}

void CWinThread::Run(CWinThread* self) {
    if (self->m_resume) WaitForSingleObject(self->m_resume, INFINITE);
    UINT code = self->m_proc(self->m_param);
    self->m_nExitCode = code;
    // The flag is copied before the event is set, since reading the member afterwards could touch
    // a record already freed.
    bool autoDelete = self->m_bAutoDelete != FALSE;
    // Without auto-delete the owner may delete the record as soon as this is signalled.
    SetEvent(self->m_hThread);
    if (autoDelete) delete self;
}
