// The process's last-chance fault handler, in the shape of the Windows unhandled-exception filter.
//
// SetUnhandledExceptionFilter installs, on the first call, handlers for the fatal signals
// (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) that run on an alternate stack of the installing
// thread, and a std::terminate handler that turns an uncaught exception into SIGABRT. When a
// fault arrives, the filter is called once, on the faulting thread, inside the signal handler:
// it may use async-signal-safe calls only (no allocation, no locks, no stdio). Whatever it
// returns, the process then ends with the original signal and its default action (a core dump
// where the system keeps them).
//
// LockUnhandledExceptionFilter keeps the handlers in place: from then on
// SetUnhandledExceptionFilter returns null and changes nothing, and a guard thread puts the signal
// and terminate handlers back whenever other code of the process replaced them (it looks twice a
// second, and at once on tzcrash::CheckCrashHandlers).
//
// Threads other than the installing one fault on their own stack (a stack overflow there cannot
// be reported).
#pragma once

#include <signal.h>

#include <tzbase/WinTypes.h>

#define EXCEPTION_CONTINUE_SEARCH 0
#define EXCEPTION_EXECUTE_HANDLER 1

// The exception codes the signals map to.
#define EXCEPTION_ACCESS_VIOLATION 0xC0000005u
#define EXCEPTION_IN_PAGE_ERROR 0xC0000006u
#define EXCEPTION_ILLEGAL_INSTRUCTION 0xC000001Du
#define EXCEPTION_INT_DIVIDE_BY_ZERO 0xC0000094u
#define EXCEPTION_INT_OVERFLOW 0xC0000095u
#define EXCEPTION_FLT_INVALID_OPERATION 0xC0000090u
#define EXCEPTION_STACK_BUFFER_OVERRUN 0xC0000409u
// An uncaught C++ exception (std::terminate).
#define EXCEPTION_CPP_UNCAUGHT 0xE06D7363u

#define EXCEPTION_MAXIMUM_PARAMETERS 15

struct EXCEPTION_RECORD {
    DWORD ExceptionCode;
    DWORD ExceptionFlags;
    EXCEPTION_RECORD* ExceptionRecord;
    // The instruction that faulted.
    PVOID ExceptionAddress;
    DWORD NumberParameters;
    // Access violations: [0] 0 read / 1 write (0 when unknown), [1] the address touched.
    ULONG_PTR ExceptionInformation[EXCEPTION_MAXIMUM_PARAMETERS];
};
typedef EXCEPTION_RECORD* PEXCEPTION_RECORD;

// The Linux context of a fault: the signal and what the kernel handed its handler.
struct CONTEXT {
    int Signal;
    const siginfo_t* SignalInfo;
    // The ucontext_t of the interrupted thread (registers).
    const void* UserContext;
    // For std::terminate: "std::terminate: uncaught <type>: <what>"; otherwise empty.
    const char* Reason;
};
typedef CONTEXT* PCONTEXT;

struct EXCEPTION_POINTERS {
    PEXCEPTION_RECORD ExceptionRecord;
    PCONTEXT ContextRecord;
};
typedef EXCEPTION_POINTERS* PEXCEPTION_POINTERS;
typedef EXCEPTION_POINTERS* LPEXCEPTION_POINTERS;

typedef LONG (*LPTOP_LEVEL_EXCEPTION_FILTER)(EXCEPTION_POINTERS* info);
typedef LPTOP_LEVEL_EXCEPTION_FILTER PTOP_LEVEL_EXCEPTION_FILTER;

// Returns the filter installed before (null the first time, and always null once locked).
LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter);
void LockUnhandledExceptionFilter();

namespace tzcrash {

// Puts back every handler that other code replaced; returns how many it put back. Does nothing
// before the first SetUnhandledExceptionFilter.
int CheckCrashHandlers();

}  // namespace tzcrash
