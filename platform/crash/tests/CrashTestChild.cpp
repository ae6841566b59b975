// The program the crash tests start: installs the dump filter as the terminal does and then
// faults in the way its first argument names.
//
//     tzcrash_testchild <null|abort|throw|replaced> <temp folder/> <program folder/> <cwd> <IsLog>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include <tzcrash/CrashDump.h>

namespace {

LONG ForeignFilter(EXCEPTION_POINTERS*) {
    ::_exit(41);
}
void ForeignHandler(int) {
    ::_exit(42);
}
void ForeignTerminate() {
    ::_exit(43);
}

__attribute__((no_sanitize("address", "undefined"))) void WriteThroughNull() {
    volatile int* volatile p = nullptr;
    *p = 1;
}

bool SegvHandlerIsForeign() {
    struct sigaction current {};
    sigaction(SIGSEGV, nullptr, &current);
    return current.sa_handler == ForeignHandler;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s mode temp program cwd islog\n", argv[0]);
        return 2;
    }
    std::string mode = argv[1];
    if (::chdir(argv[4]) != 0) return 2;
    tzcrash::SetCrashDumpSettings({argv[2], argv[3]});
    SetUnhandledExceptionFilter(CrashDumpFilter);
    LockUnhandledExceptionFilter();
    tzcrash::SetCrashLogSwitch(argv[5]);
    // Nothing replaced the handlers yet: the guard must find nothing to put back.
    if (tzcrash::CheckCrashHandlers() != 0) return 6;

    // A second thread, so that the dump has more than one to show.
    std::mutex mutex;
    std::condition_variable never;
    std::promise<void> started;
    std::thread helper([&] {
        pthread_setname_np(pthread_self(), "helper");
        std::unique_lock<std::mutex> lock(mutex);
        started.set_value();
        never.wait(lock, [] { return false; });
    });
    helper.detach();
    started.get_future().wait();

    if (mode == "null") {
        WriteThroughNull();
    } else if (mode == "abort") {
        std::abort();
    } else if (mode == "throw") {
        throw std::runtime_error("boom");
    } else if (mode == "replaced") {
        // Later code tries to take the fault over; the guard puts the handlers back.
        if (SetUnhandledExceptionFilter(ForeignFilter) != nullptr) return 3;
        struct sigaction foreign {};
        foreign.sa_handler = ForeignHandler;
        sigaction(SIGSEGV, &foreign, nullptr);
        std::set_terminate(ForeignTerminate);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (SegvHandlerIsForeign() || std::get_terminate() == ForeignTerminate) {
            if (std::chrono::steady_clock::now() > deadline) return 4;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        WriteThroughNull();
    }
    return 5;
}
