// _beginthreadex of the C run-time: a worker thread whose handle is signalled once its procedure
// has returned (wait on it with WaitForSingleObject, close it with CloseHandle). The thread runs
// detached over std::thread; closing the handle does not end it.
#pragma once

#include <cstdint>

#include <tzbase/WinTypes.h>

// The handle (as an integer), or 0 when the thread could not start. initFlag must be 0 (threads
// cannot start suspended here). threadId, when given, receives the thread's id. security and
// stackSize are ignored.
uintptr_t _beginthreadex(void* security, unsigned stackSize, unsigned (*start)(void*), void* arg,
                         unsigned initFlag, unsigned* threadId);
