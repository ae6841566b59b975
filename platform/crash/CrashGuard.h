// Internal: the signal side of the fault handler.
//
// Threads: Install, Lock and Check may be called from any thread (they serialise on one mutex);
// the fatal-signal handler runs on the faulting thread and touches only atomics and memory
// prepared by Install; the guard thread started by Lock runs Check until the process ends.
#pragma once

#include <signal.h>

#include <cstddef>

#include <tzcrash/ExceptionFilter.h>

namespace tzcrash {

class CrashGuard {
public:
    // The fatal signals handled.
    static constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
    static constexpr size_t kMaxFrames = 64;

    // Sets the filter; the first call installs the handlers. Returns the previous filter, or
    // null without any change once locked.
    static LPTOP_LEVEL_EXCEPTION_FILTER Install(LPTOP_LEVEL_EXCEPTION_FILTER filter);
    static void Lock();
    // Re-installs replaced handlers; the number put back.
    static int Check();

    // Signal context only: the frames of another thread of this process, collected by that
    // thread itself in answer to a signal. 0 when it did not answer within about 100 ms.
    static size_t ThreadFrames(pid_t tid, void** frames, size_t maxFrames);
};

}  // namespace tzcrash
