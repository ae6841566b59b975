// Internal: the handle table shared by events, mutexes, thread records and find handles.
#pragma once

#include <memory>

#include <tzbase/WinTypes.h>

namespace tzbase {
namespace detail {

class KernelObject {
public:
    virtual ~KernelObject() = default;
};

// A new handle for the object (several handles may share one object).
HANDLE RegisterHandle(std::shared_ptr<KernelObject> object);
// The object, or null for an unknown handle.
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);
// Drops the handle; false when it was unknown.
bool UnregisterHandle(HANDLE handle);

// Sleep on the thread of the wait service: sleeps like a wait on nothing, running the service
// when it is woken. False (and no sleep) on any other thread.
bool SleepWithService(DWORD milliseconds);

template <typename T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle) {
    return std::dynamic_pointer_cast<T>(LookupHandle(handle));
}

}  // namespace detail
}  // namespace tzbase
