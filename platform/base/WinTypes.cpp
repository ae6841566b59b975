/*
 * Keeps each thread's last error code and the process-wide table that maps handles to shared
 * kernel objects. Registering gives an object a handle, lookup hands out a shared reference, and
 * unregistering drops the table's own.
 */
#include <tzbase/WinTypes.h>

#include <mutex>
#include <unordered_map>

#include "KernelObjects.h"

namespace {
thread_local DWORD t_lastError = 0;

struct HandleTable {
    std::mutex mutex;
    std::unordered_map<uintptr_t, std::shared_ptr<tzbase::detail::KernelObject>> objects;
    uintptr_t next = 1;
};

// Never destroyed: handles may be used by threads that outlive static destruction.
HandleTable& Table() {
    static HandleTable* table = new HandleTable;
    return *table;
}
}  // namespace

DWORD GetLastError() {
    return t_lastError;
}
void SetLastError(DWORD code) {
    t_lastError = code;
}

namespace tzbase {
namespace detail {

HANDLE RegisterHandle(std::shared_ptr<KernelObject> object) {
    HandleTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    // Multiples of 4 from 4 on: never NULL, never INVALID_HANDLE_VALUE.
    uintptr_t value = table.next++ << 2;
    table.objects.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle) {
    HandleTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = table.objects.find(reinterpret_cast<uintptr_t>(handle));
    // Returns a copy of the reference, so the object outlives a close by another thread while the
    // caller uses it.
    return it == table.objects.end() ? nullptr : it->second;
}

bool UnregisterHandle(HANDLE handle) {
    std::shared_ptr<KernelObject> dropped;  // destroyed outside the lock
    HandleTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = table.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (it == table.objects.end()) return false;
    dropped = std::move(it->second);
    table.objects.erase(it);
    return true;
}

}  // namespace detail
}  // namespace tzbase
