/*
 * Provides Win32-style events, mutexes, critical sections, waits and interlocked operations on top
 * of the C++ library and atomic builtins. Creating an event or mutex goes through CreateNamed,
 * which yields a handle; later calls turn the handle back into a shared object and change it under
 * the state lock. Both wait functions end in WaitOn, which tests the objects, takes them when they
 * are ready and otherwise sleeps until some state changes. One thread may also register a service,
 * which its own waits and sleeps run whenever another thread asks for it.
 */
#include <tzbase/Sync.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <tzbase/CodePage.h>
#include "KernelObjects.h"

namespace {

using tzbase::detail::KernelObject;

// Every waitable object's state is guarded by one process-wide lock, and every change wakes all
// waiters, who re-test their own condition. That makes a wait on several objects a plain
// predicate over all of them, tested and taken under the one lock: atomic by construction.
struct SyncState {
    std::mutex mutex;
    std::condition_variable changed;
    // Weak references, so a name alone does not keep its object alive. An entry whose object has
    // died stays in the map until the next creation under that name replaces it.
    std::map<std::wstring, std::weak_ptr<KernelObject>> named;
    // Threads now asleep in WaitOn for at least one object; plain sleeps are left out.
    int blocked = 0;
    // The wait service, the thread it belongs to, and whether work for it has come since it
    // last ran (set by WakeWaitService, so that a wake before or during a wait is never lost).
    void (*service)() = nullptr;
    std::thread::id serviceThread;
    bool serviceWanted = false;
};

SyncState& State() {
    static SyncState* state = new SyncState;  // never destroyed (see WinTypes.cpp)
    return *state;
}

// Declared ahead because ThreadRecord holds mutexes while MutexObject's methods use ThreadRecord.
class MutexObject;

// Per-thread record; its end abandons the mutexes the thread still owns.
struct ThreadRecord {
    // One entry for each mutex held, however often it was taken. The shared pointer keeps a held
    // mutex alive even after its last handle is closed.
    std::vector<std::shared_ptr<MutexObject>> owned;
    ~ThreadRecord();
};

ThreadRecord& CurrentThread() {
    thread_local ThreadRecord record;
    return record;
}

// Ready only tests and Take changes the state. WaitOn calls Take only after Ready answered true,
// without giving up the lock in between, so no other thread can take the object first.
class Waitable : public KernelObject {
public:
    // Both called with the state lock held.
    virtual bool Ready(const ThreadRecord* me) const = 0;
    // Takes the object; true when it was an abandoned mutex.
    virtual bool Take(ThreadRecord* me) = 0;
};

class EventObject : public Waitable {
public:
    EventObject(bool manual, bool signalled) : m_manual(manual), m_signalled(signalled) {}
    bool Ready(const ThreadRecord*) const override { return m_signalled; }
    bool Take(ThreadRecord*) override {
        // An auto-reset event is used up by the wait that takes it, so of several woken waiters
        // one gets through and the others find it unsignalled. A manual-reset event stays
        // signalled until it is reset.
        if (!m_manual) m_signalled = false;
        return false;
    }
    void Set(bool signalled) { m_signalled = signalled; }

private:
    const bool m_manual;
    bool m_signalled;
};

// A recursive mutex owned by a thread record. It derives from enable_shared_from_this because Take
// has to put a shared pointer to the object itself into the owner's list.
class MutexObject : public Waitable, public std::enable_shared_from_this<MutexObject> {
public:
    bool Ready(const ThreadRecord* me) const override { return !m_owner || m_owner == me; }
    bool Take(ThreadRecord* me) override {
        // Only the step from 0 to 1 records the owner. Two takes by one thread leave the count at
        // 2 with a single list entry, and two releases are then needed to free the mutex.
        if (m_count++ == 0) {
            m_owner = me;
            me->owned.push_back(shared_from_this());
        }
        bool abandoned = m_abandoned;
        // Abandonment is reported once, to the next taker; later takes see an ordinary mutex.
        m_abandoned = false;
        return abandoned;
    }
    bool Release(ThreadRecord* me) {
        // Refuses a thread that does not hold the mutex, which also keeps the count from dropping
        // below zero.
        if (m_owner != me || m_count == 0) return false;
        if (--m_count == 0) {
            m_owner = nullptr;
            auto& owned = me->owned;
            // Drops the list's reference to this object, so the caller must hold one of its own,
            // as ReleaseMutex does.
            owned.erase(std::find(owned.begin(), owned.end(), shared_from_this()));
        }
        return true;
    }
    // Frees the mutex whatever its count. It does not touch the owner's list, because the ending
    // thread has already emptied that.
    void Abandon() {
        m_owner = nullptr;
        m_count = 0;
        m_abandoned = true;
    }

private:
    ThreadRecord* m_owner = nullptr;
    unsigned m_count = 0;
    bool m_abandoned = false;
};

ThreadRecord::~ThreadRecord() {
    // A thread that holds nothing ends without touching the shared lock.
    if (owned.empty()) return;
    SyncState& state = State();
    std::vector<std::shared_ptr<MutexObject>> released;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        // The list moves into a local declared outside the locked block, so the references,
        // perhaps the last ones, are dropped after the lock is released.
        released.swap(owned);
        for (auto& m : released) m->Abandon();
    }
    state.changed.notify_all();
}

// Narrow names become wide ones before the lookup, so the A and W functions share one set of
// names.
std::wstring NarrowName(LPCSTR name) {
    return tzbase::GbkToWide(name);
}

// Creates an object, or opens the one of the same name within the process.
template <typename T, typename Make>
HANDLE CreateNamed(LPCWSTR name, Make make) {
    // Clears the old error first, so a caller that finds ERROR_ALREADY_EXISTS afterwards knows it
    // comes from this call.
    SetLastError(ERROR_SUCCESS);
    if (!name || !*name) return tzbase::detail::RegisterHandle(make());
    SyncState& state = State();
    std::shared_ptr<KernelObject> object;
    bool existed = false;
    {
        // Lookup and insertion happen under one hold of the lock, so two threads creating the same
        // name at once end up with the same object.
        std::lock_guard<std::mutex> lock(state.mutex);
        auto it = state.named.find(name);
        if (it != state.named.end()) object = it->second.lock();
        if (object) {
            existed = true;
            // Events and mutexes share the name map. Asking for a mutex under the name of a live
            // event fails here with a null handle.
            if (!std::dynamic_pointer_cast<T>(object)) {
                SetLastError(ERROR_INVALID_HANDLE);
                return nullptr;
            }
        } else {
            // Only a new object is built with the caller's settings; opening an existing one
            // leaves its state as it was.
            object = make();
            state.named[name] = object;
        }
    }
    HANDLE handle = tzbase::detail::RegisterHandle(object);
    if (existed) SetLastError(ERROR_ALREADY_EXISTS);
    return handle;
}

// The service of the calling thread, or null. Called with the state lock held.
void (*ServiceHere(const SyncState& state))() {
    return state.serviceThread == std::this_thread::get_id() ? state.service : nullptr;
}

// Waits for the objects (none: only for the time, as Sleep does). On the service's thread the
// wait also ends whenever the service is woken; the service then runs with the lock released
// and the wait goes on, its deadline unchanged.
DWORD WaitOn(const std::vector<std::shared_ptr<Waitable>>& objects, bool all, DWORD ms) {
    SyncState& state = State();
    ThreadRecord* me = &CurrentThread();
    // Fixed once, before the loop, so wake-ups and service runs do not lengthen the wait. It goes
    // unused when ms is INFINITE.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::unique_lock<std::mutex> lock(state.mutex);
    void (*service)() = ServiceHere(state);
    const bool counted = !objects.empty();
    for (;;) {
        if (all) {
            bool ready =
                std::all_of(objects.begin(), objects.end(),
                            [me](const std::shared_ptr<Waitable>& o) { return o->Ready(me); });
            if (ready) {
                // Take stands first in the condition so that it runs for every object, while the
                // result keeps the first abandoned index. With an event at 0 and abandoned mutexes
                // at 1 and 2, all three are taken and the result is WAIT_ABANDONED_0 + 1.
                DWORD result = WAIT_OBJECT_0;
                for (size_t i = 0; i < objects.size(); ++i)
                    if (objects[i]->Take(me) && result == WAIT_OBJECT_0)
                        result = WAIT_ABANDONED_0 + (DWORD)i;
                return result;
            }
        } else {
            // The lowest ready index wins and only that object is taken. With no objects the loop
            // does nothing, so the wait runs on to its deadline.
            for (size_t i = 0; i < objects.size(); ++i) {
                if (objects[i]->Ready(me))
                    return (objects[i]->Take(me) ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + (DWORD)i;
            }
        }
        // A zero timeout is a single test: it returns before the service check and never sleeps.
        if (ms == 0) return WAIT_TIMEOUT;
        if (ms != INFINITE && std::chrono::steady_clock::now() >= deadline) return WAIT_TIMEOUT;
        if (service && state.serviceWanted) {
            // Cleared before the service runs, so a wake that arrives meanwhile sets it again and
            // leads to another run. The lock is released because the service may itself call
            // functions that need it.
            state.serviceWanted = false;
            lock.unlock();
            service();
            lock.lock();
            continue;
        }
        if (counted) ++state.blocked;
        if (ms == INFINITE)
            state.changed.wait(lock);
        else
            state.changed.wait_until(lock, deadline);
        if (counted) --state.blocked;
    }
}

}  // namespace

// The lock is the structure's own mutex member, used directly by the Enter and Leave functions, so
// there is nothing to do here or on deletion.
void InitializeCriticalSection(LPCRITICAL_SECTION) {}
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION, DWORD) {
    return TRUE;
}
void EnterCriticalSection(LPCRITICAL_SECTION cs) {
    cs->mutex.lock();
}
void LeaveCriticalSection(LPCRITICAL_SECTION cs) {
    cs->mutex.unlock();
}
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs) {
    return cs->mutex.try_lock();
}
void DeleteCriticalSection(LPCRITICAL_SECTION) {}

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name) {
    return CreateNamed<EventObject>(name, [&] {
        return std::make_shared<EventObject>(manualReset != FALSE, initialState != FALSE);
    });
}

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES sa, BOOL manualReset, BOOL initialState, LPCSTR name) {
    // The converted name is a temporary that lives until the call returns. A null name stays null
    // and gives an unnamed event.
    return CreateEventW(sa, manualReset, initialState, name ? NarrowName(name).c_str() : nullptr);
}

static BOOL SetEventState(HANDLE handle, bool signalled) {
    auto event = tzbase::detail::LookupHandleAs<EventObject>(handle);
    if (!event) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    SyncState& state = State();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        event->Set(signalled);
    }
    // Only signalling can satisfy a waiter, so a reset wakes nobody.
    if (signalled) state.changed.notify_all();
    return TRUE;
}

BOOL SetEvent(HANDLE event) {
    return SetEventState(event, true);
}
BOOL ResetEvent(HANDLE event) {
    return SetEventState(event, false);
}

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCWSTR name) {
    HANDLE handle = CreateNamed<MutexObject>(name, [] { return std::make_shared<MutexObject>(); });
    // The caller becomes the owner only of a mutex it has just created. When the name already
    // existed, initialOwner is ignored and the caller has to wait for the mutex.
    if (handle && initialOwner && GetLastError() != ERROR_ALREADY_EXISTS) {
        auto mutex = tzbase::detail::LookupHandleAs<MutexObject>(handle);
        std::lock_guard<std::mutex> lock(State().mutex);
        mutex->Take(&CurrentThread());
    }
    return handle;
}

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES sa, BOOL initialOwner, LPCSTR name) {
    return CreateMutexW(sa, initialOwner, name ? NarrowName(name).c_str() : nullptr);
}

BOOL ReleaseMutex(HANDLE handle) {
    auto mutex = tzbase::detail::LookupHandleAs<MutexObject>(handle);
    if (!mutex) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    SyncState& state = State();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (!mutex->Release(&CurrentThread())) {
            SetLastError(ERROR_NOT_OWNER);
            return FALSE;
        }
    }
    state.changed.notify_all();
    return TRUE;
}

BOOL CloseHandle(HANDLE handle) {
    if (!tzbase::detail::UnregisterHandle(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    // With one object, waiting for all and waiting for any give the same result.
    return WaitForMultipleObjects(1, &handle, TRUE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::vector<std::shared_ptr<Waitable>> objects;
    for (DWORD i = 0; i < count; ++i) {
        auto object = tzbase::detail::LookupHandleAs<Waitable>(handles[i]);
        if (!object) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        // Waiting for all would take a repeated object twice, so duplicates are refused, even when
        // they come through different handles to one object. Waiting for any accepts them, since
        // it takes one index only.
        if (waitAll && std::find(objects.begin(), objects.end(), object) != objects.end()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return WAIT_FAILED;
        }
        objects.push_back(std::move(object));
    }
    return WaitOn(objects, waitAll != FALSE, milliseconds);
}

LONG InterlockedIncrement(volatile LONG* target) {
    // Returns the new value, whereas InterlockedExchangeAdd returns the old one. From 5, an
    // increment returns 6, while adding 3 returns 5 and leaves 8.
    return __atomic_add_fetch(target, 1, __ATOMIC_SEQ_CST);
}
LONG InterlockedDecrement(volatile LONG* target) {
    return __atomic_sub_fetch(target, 1, __ATOMIC_SEQ_CST);
}
LONG InterlockedExchange(volatile LONG* target, LONG value) {
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
LONG InterlockedCompareExchange(volatile LONG* target, LONG exchange, LONG comparand) {
    // On a mismatch the builtin writes the current value into comparand; on a match the two are
    // equal already. Either way comparand ends up as the old value: with 7 stored and 3 expected,
    // 7 stays and is returned.
    __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST,
                                __ATOMIC_SEQ_CST);
    return comparand;
}
LONG InterlockedExchangeAdd(volatile LONG* target, LONG value) {
    return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}

namespace tzbase {
int BlockedWaitCount() {
    SyncState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.blocked;
}
}  // namespace tzbase

namespace tzbase {
// Must be called on the thread that is to run the service, since the calling thread's id is
// recorded. Null removes the service.
void SetWaitService(void (*service)()) {
    SyncState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.serviceThread = std::this_thread::get_id();
    state.service = service;
    state.serviceWanted = service != nullptr;  // whatever came before runs at the first wait
}

void WakeWaitService() {
    SyncState& state = State();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (!state.service) return;
        // A flag and not a count: several wakes before the service runs lead to one run.
        state.serviceWanted = true;
    }
    state.changed.notify_all();
}

namespace detail {
// Returns false at once, without sleeping, when the caller is not the service's thread. The check
// has its own scope because WaitOn locks the same non-recursive mutex.
bool SleepWithService(DWORD milliseconds) {
    {
        SyncState& state = State();
        std::lock_guard<std::mutex> lock(state.mutex);
        if (!ServiceHere(state)) return false;
    }
    // Must ask for any, not all: an empty list counts as all ready and would end the sleep
    // immediately.
    WaitOn({}, false, milliseconds);
    return true;
}
}  // namespace detail
}  // namespace tzbase
