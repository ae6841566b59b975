// The hooks before the application object (PreApplication.h) and at its end (ApplicationEnd.h).
#include <tzwin/ApplicationEnd.h>
#include <tzwin/PreApplication.h>

#include <mutex>
#include <utility>
#include <vector>

namespace tzwin {
namespace {

// Hooks that run once. Threads: any; the hooks taken run outside the lock.
class HookList {
public:
    // False, and the hook is dropped, when the hooks were already taken (or hook is empty).
    bool Add(std::function<void()> hook) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_taken || !hook) return false;
        m_hooks.push_back(std::move(hook));
        return true;
    }
    // The hooks in the order they were added, the first time; nothing after.
    std::vector<std::function<void()>> Take() {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::function<void()>> hooks;
        if (m_taken) return hooks;
        m_taken = true;
        hooks.swap(m_hooks);
        return hooks;
    }
    bool Taken() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_taken;
    }

private:
    std::mutex m_mutex;
    std::vector<std::function<void()>> m_hooks;
    bool m_taken = false;
};

// Reached from static initialisers of other libraries: made on first use.
HookList& StartHooks() {
    static auto* h = new HookList;
    return *h;
}
HookList& EndHooks() {
    static auto* h = new HookList;
    return *h;
}

}  // namespace

bool AddPreApplicationHook(std::function<void()> hook) {
    return StartHooks().Add(std::move(hook));
}

void RunPreApplicationHooks() {
    for (auto& hook : StartHooks().Take()) hook();
}

bool PreApplicationHooksRan() {
    return StartHooks().Taken();
}

bool AddApplicationEndHook(std::function<void()> hook) {
    return EndHooks().Add(std::move(hook));
}

void RunApplicationEndHooks() {
    std::vector<std::function<void()>> hooks = EndHooks().Take();
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) (*it)();
}

}  // namespace tzwin
