/*
 * Collects callbacks until they are run once, in the order added, on the thread that runs them.
 * One mutex guards the list and the ran flag; after the run, further hooks are refused.
 */
#include <tzwin/PreApplication.h>

#include <mutex>
#include <utility>
#include <vector>

namespace {

struct Hooks {
    std::mutex mutex;
    std::vector<std::function<void()>> pending;
    bool ran = false;
};

// Reached from static initialisers of other libraries: made on first use.
Hooks& TheHooks() {
    static auto* h = new Hooks;
    return *h;
}

}  // namespace

namespace tzwin {

bool AddPreApplicationHook(std::function<void()> hook) {
    Hooks& h = TheHooks();
    std::lock_guard<std::mutex> lock(h.mutex);
    if (h.ran || !hook) return false;
    h.pending.push_back(std::move(hook));
    return true;
}

void RunPreApplicationHooks() {
    std::vector<std::function<void()>> run;
    {
        Hooks& h = TheHooks();
        std::lock_guard<std::mutex> lock(h.mutex);
        if (h.ran) return;
        h.ran = true;
        run.swap(h.pending);
    }
    // Run outside the lock: a hook that calls AddPreApplicationHook would otherwise deadlock. Such
    // a call returns false, as ran is already set.
    for (auto& hook : run) hook();
}

bool PreApplicationHooksRan() {
    Hooks& h = TheHooks();
    std::lock_guard<std::mutex> lock(h.mutex);
    return h.ran;
}

}  // namespace tzwin
