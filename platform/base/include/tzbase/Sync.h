// Kernel-style synchronisation objects: critical sections, events, mutexes and the waits on them.
//
// Events and mutexes are HANDLEs closed with CloseHandle. A wait on several objects with
// bWaitAll = TRUE is atomic: it returns only at a moment when every object is signalled and then
// takes all of them in one step (the mutex becomes owned, auto-reset events are reset); until then
// it takes none. An auto-reset event releases exactly one waiter per SetEvent. A mutex is owned by
// a thread and recursive; a mutex whose owner thread ended while owning it is handed to the next
// waiter with WAIT_ABANDONED(_0 + i). Names given to CreateEvent/CreateMutex are shared within the
// process only (GetLastError() == ERROR_ALREADY_EXISTS when the name was known); for one instance
// per user use tzbase::SingleInstance.
#pragma once

#include <mutex>

#include <tzbase/WinTypes.h>
#include <tzbase/CSyncObject.h>
#include <tzbase/CCriticalSection.h>
#include <tzbase/CSingleLock.h>

// Recursive on the owning thread. Initialize/Delete are kept for the code's sake; the lock is
// usable from construction.
struct CRITICAL_SECTION {
    std::recursive_mutex mutex;
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;

void InitializeCriticalSection(LPCRITICAL_SECTION cs);
// The spin count is ignored.
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION cs, DWORD spinCount);
void EnterCriticalSection(LPCRITICAL_SECTION cs);
void LeaveCriticalSection(LPCRITICAL_SECTION cs);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs);
void DeleteCriticalSection(LPCRITICAL_SECTION cs);

#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_ABANDONED_0 0x00000080u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu
#define MAXIMUM_WAIT_OBJECTS 64

// NULL on failure. Security attributes are ignored.
HANDLE CreateEventW(LPSECURITY_ATTRIBUTES sa, BOOL manualReset, BOOL initialState, LPCWSTR name);
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES sa, BOOL manualReset, BOOL initialState, LPCSTR name);
inline HANDLE CreateEvent(LPSECURITY_ATTRIBUTES sa, BOOL manualReset, BOOL initialState,
                          LPCWSTR name) {
    return CreateEventW(sa, manualReset, initialState, name);
}
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES sa, BOOL initialOwner, LPCWSTR name);
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES sa, BOOL initialOwner, LPCSTR name);
inline HANDLE CreateMutex(LPSECURITY_ATTRIBUTES sa, BOOL initialOwner, LPCWSTR name) {
    return CreateMutexW(sa, initialOwner, name);
}
// FALSE (ERROR_NOT_OWNER) when the calling thread does not own it.
BOOL ReleaseMutex(HANDLE mutex);

// Closes an event, mutex, thread or find handle. Waits in progress on the object finish normally.
BOOL CloseHandle(HANDLE handle);

// WAIT_OBJECT_0, WAIT_ABANDONED, WAIT_TIMEOUT, or WAIT_FAILED (invalid handle). A timeout of 0
// tests without waiting.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// bWaitAll TRUE: WAIT_OBJECT_0 (or WAIT_ABANDONED_0 + i of an abandoned mutex) once all are taken.
// FALSE: WAIT_OBJECT_0 + i of the lowest signalled object. WAIT_FAILED for count 0, more than
// MAXIMUM_WAIT_OBJECTS, an invalid handle, or (wait-all) the same object twice.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

// Atomic operations on LONG.
LONG InterlockedIncrement(volatile LONG* target);
LONG InterlockedDecrement(volatile LONG* target);
LONG InterlockedExchange(volatile LONG* target, LONG value);
LONG InterlockedCompareExchange(volatile LONG* target, LONG exchange, LONG comparand);
LONG InterlockedExchangeAdd(volatile LONG* target, LONG value);

namespace tzbase {
// The number of threads blocked right now in WaitForSingleObject/WaitForMultipleObjects (lets
// tests see that a thread has reached its wait without sleeping).
int BlockedWaitCount();

// Work one thread keeps doing while it blocks in the waits above and in Sleep: the UI thread
// answers the messages other threads send it (and wait for), so that a UI thread waiting for a
// worker that waits for the UI thread does not deadlock. The calling thread becomes the one that
// runs it. The service runs with no lock held, each time WakeWaitService was called since it last
// ran (also when that was before the wait began); a wait's timeout still holds. Null removes it.
void SetWaitService(void (*service)());
// Asks the service's thread to run its service: at once when it is blocked in a wait or Sleep,
// else at its next one. Callable from any thread.
void WakeWaitService();
}  // namespace tzbase
