/*
 * Routes fatal signals and uncaught C++ exceptions to one replaceable filter, then ends the
 * process by the same signal. Install publishes the filter and, on its first call, sets up the
 * handlers. OnTerminate leaves its text in g_reason and aborts, so an uncaught exception reaches
 * OnFatalSignal as SIGABRT. Check puts back replaced handlers, and Lock freezes the filter and
 * starts a thread that repeats Check. ThreadFrames and OnFrameSignal form a separate request and
 * answer through the g_frame variables.
 */
#include "CrashGuard.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>

#include "SignalSafeText.h"

namespace tzcrash {
namespace {

std::mutex g_mutex;  // Install, Lock, Check
std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> g_filter{nullptr};
std::atomic<bool> g_installed{false};
std::atomic<bool> g_locked{false};
// The thread inside the fatal handler (0: none).
std::atomic<pid_t> g_owner{0};

// Set by the terminate handler before it aborts.
std::atomic<bool> g_terminated{false};
char g_reason[1024];

// The request for another thread's frames.
int g_frameSignal = 0;
std::atomic<pid_t> g_frameTid{0};
// The asking thread sets 1 and the answering thread sets 2; each release store publishes the
// g_frame data written before it to the other side's acquire load.
std::atomic<int> g_frameState{0};  // 0 idle, 1 asked, 2 answered
std::atomic<size_t> g_frameCount{0};
void* g_frames[CrashGuard::kMaxFrames];

pid_t Tid() {
    return static_cast<pid_t>(::syscall(SYS_gettid));
}

void* InstructionPointer(const void* context) {
    if (!context) return nullptr;
    const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    return reinterpret_cast<void*>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return reinterpret_cast<void*>(uc->uc_mcontext.pc);
#else
    (void)uc;
    return nullptr;
#endif
}

// SIGFPE is split by its si_code, so FPE_INTDIV becomes EXCEPTION_INT_DIVIDE_BY_ZERO. SIGABRT
// falls to the default, where g_terminated tells an abort made by OnTerminate from a plain one.
DWORD ExceptionCode(int sig, int code) {
    switch (sig) {
        case SIGSEGV:
            return EXCEPTION_ACCESS_VIOLATION;
        case SIGBUS:
            return EXCEPTION_IN_PAGE_ERROR;
        case SIGILL:
            return EXCEPTION_ILLEGAL_INSTRUCTION;
        case SIGFPE:
            return code == FPE_INTDIV   ? EXCEPTION_INT_DIVIDE_BY_ZERO
                   : code == FPE_INTOVF ? EXCEPTION_INT_OVERFLOW
                                        : EXCEPTION_FLT_INVALID_OPERATION;
        default:
            return g_terminated.load() ? EXCEPTION_CPP_UNCAUGHT : EXCEPTION_STACK_BUFFER_OVERRUN;
    }
}

// Ends the process with sig and its default action.
[[noreturn]] void Die(int sig) {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    // The signal is blocked while its own handler runs; without the unblock it would stay pending
    // and the process would end through _exit, with a status such as 134 for SIGABRT (128 + 6).
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::syscall(SYS_tgkill, ::getpid(), Tid(), sig);
    ::_exit(128 + sig);
}

void OnFatalSignal(int sig, siginfo_t* info, void* context) {
    pid_t self = Tid();
    pid_t none = 0;
    // The first faulting thread swaps its id into g_owner. On failure the exchange loads the
    // owner's id into none, which lets the next test tell a nested fault from another thread's.
    if (!g_owner.compare_exchange_strong(none, self)) {
        // A fault inside the filter ends the process at once; a fault of another thread waits
        // while the first one writes its dump and ends the process.
        if (none == self) Die(sig);
        // 300 pauses of 100 ms give the owner about 30 seconds.
        for (int i = 0; i < 300; ++i) {
            timespec pause{0, 100 * 1000 * 1000};
            ::nanosleep(&pause, nullptr);
        }
        Die(sig);
    }
    EXCEPTION_RECORD record{};
    record.ExceptionCode = ExceptionCode(sig, info ? info->si_code : 0);
    record.ExceptionAddress = InstructionPointer(context);
    if ((sig == SIGSEGV || sig == SIGBUS) && info) {
        record.NumberParameters = 2;
        record.ExceptionInformation[1] = reinterpret_cast<ULONG_PTR>(info->si_addr);
    }
    CONTEXT ctx{sig, info, context, g_terminated.load() && sig == SIGABRT ? g_reason : ""};
    EXCEPTION_POINTERS pointers{&record, &ctx};
    if (LPTOP_LEVEL_EXCEPTION_FILTER filter = g_filter.load()) filter(&pointers);
    Die(sig);
}

// Runs on the thread whose frames are wanted. A signal that arrives with no open request, or on
// another thread, changes nothing. errno is restored because the interrupted code may be about to
// read it.
void OnFrameSignal(int, siginfo_t*, void*) {
    int saved = errno;
    if (g_frameState.load(std::memory_order_acquire) == 1 && g_frameTid.load() == Tid()) {
        int n = ::backtrace(g_frames, static_cast<int>(CrashGuard::kMaxFrames));
        g_frameCount.store(n > 0 ? static_cast<size_t>(n) : 0);
        g_frameState.store(2, std::memory_order_release);
    }
    errno = saved;
}

[[noreturn]] void OnTerminate() {
    SignalSafeText text(g_reason, sizeof g_reason);
    text.Add("std::terminate");
    if (std::type_info* type = abi::__cxa_current_exception_type()) {
        int status = 0;
        char* name = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
        text.Add(": uncaught ");
        text.Add(status == 0 && name ? name : type->name());
        std::free(name);
        if (std::current_exception()) {
            try {
                throw;
            } catch (const std::exception& e) {
                text.Add(": ");
                text.Add(e.what());
            } catch (...) {
            }
        }
    }
    text.Terminate();
    // Set after the text is complete, since OnFatalSignal passes g_reason on once it sees this
    // flag with SIGABRT.
    g_terminated.store(true);
    std::abort();
}

void InstallSignal(int sig, void (*handler)(int, siginfo_t*, void*), int flags) {
    struct sigaction action {};
    action.sa_sigaction = handler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | flags;
    sigemptyset(&action.sa_mask);
    for (int fatal : CrashGuard::kSignals) sigaddset(&action.sa_mask, fatal);
    ::sigaction(sig, &action, nullptr);
}

bool Installed(int sig, void (*handler)(int, siginfo_t*, void*)) {
    struct sigaction current {};
    // A failed query counts as installed, so Check neither reinstalls nor counts that signal.
    if (::sigaction(sig, nullptr, &current) != 0) return true;
    return (current.sa_flags & SA_SIGINFO) && current.sa_sigaction == handler;
}

void InstallAll() {
    for (int sig : CrashGuard::kSignals) InstallSignal(sig, OnFatalSignal, 0);
    InstallSignal(g_frameSignal, OnFrameSignal, SA_RESTART);
    std::set_terminate(OnTerminate);
}

void PrepareOnce() {
    // The alternate stack of the installing thread (normally the main thread), so that a stack
    // overflow there can still be reported. Never freed.
    const size_t size = 256 * 1024;
    void* stack = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (stack != MAP_FAILED) {
        stack_t ss{};
        ss.ss_sp = stack;
        ss.ss_size = size;
        ::sigaltstack(&ss, nullptr);
    }
    // The first backtrace loads the unwinder; do it now, not in the handler.
    void* frame[2];
    ::backtrace(frame, 2);
    g_frameSignal = SIGRTMIN + 6 <= SIGRTMAX ? SIGRTMIN + 6 : SIGRTMAX;
    InstallAll();
}

// Looks for replaced handlers twice a second until the process ends.
class GuardThread {
public:
    GuardThread() : m_thread([this] { Run(); }) {}
    ~GuardThread() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Gives false on each 500 ms timeout, which leads to a Check, and true once m_stop is set.
        // The mutex is released during Check so that the destructor can set m_stop meanwhile.
        while (!m_wake.wait_for(lock, std::chrono::milliseconds(500), [this] { return m_stop; })) {
            lock.unlock();
            CrashGuard::Check();
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;  // guarded by m_mutex
    // Declared last, so the mutex, condition variable and flag exist before the thread starts
    // using them.
    std::thread m_thread;
};

}  // namespace

LPTOP_LEVEL_EXCEPTION_FILTER CrashGuard::Install(LPTOP_LEVEL_EXCEPTION_FILTER filter) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_locked) return nullptr;
    // Stored before the handlers go in, so the first signal they catch already finds the filter.
    LPTOP_LEVEL_EXCEPTION_FILTER previous = g_filter.exchange(filter);
    if (!g_installed) {
        PrepareOnce();
        g_installed = true;
    }
    return previous;
}

void CrashGuard::Lock() {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_locked) return;
        g_locked = true;
    }
    static GuardThread guard;
}

// Before the first Install there is nothing to restore and the result is 0. Later each replaced
// handler counts once: a changed SIGSEGV handler and a changed terminate handler give 2.
int CrashGuard::Check() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_installed) return 0;
    int repaired = 0;
    for (int sig : kSignals) {
        if (Installed(sig, OnFatalSignal)) continue;
        InstallSignal(sig, OnFatalSignal, 0);
        ++repaired;
    }
    if (!Installed(g_frameSignal, OnFrameSignal)) {
        InstallSignal(g_frameSignal, OnFrameSignal, SA_RESTART);
        ++repaired;
    }
    if (std::get_terminate() != OnTerminate) {
        std::set_terminate(OnTerminate);
        ++repaired;
    }
    return repaired;
}

// The g_frame variables hold one request, so calls must not overlap. The thread id is stored
// before the state becomes 1, and the wait is up to 100 pauses of 1 ms. Resetting the state to 0
// makes a signal handled later find no request.
size_t CrashGuard::ThreadFrames(pid_t tid, void** frames, size_t maxFrames) {
    if (!g_frameSignal) return 0;
    g_frameTid.store(tid);
    g_frameState.store(1, std::memory_order_release);
    size_t n = 0;
    if (::syscall(SYS_tgkill, ::getpid(), tid, g_frameSignal) == 0) {
        for (int i = 0; i < 100 && g_frameState.load(std::memory_order_acquire) != 2; ++i) {
            timespec pause{0, 1000 * 1000};
            ::nanosleep(&pause, nullptr);
        }
        if (g_frameState.load(std::memory_order_acquire) == 2) {
            n = g_frameCount.load();
            if (n > maxFrames) n = maxFrames;
            for (size_t i = 0; i < n; ++i) frames[i] = g_frames[i];
        }
    }
    g_frameState.store(0);
    g_frameTid.store(0);
    return n;
}

}  // namespace tzcrash
