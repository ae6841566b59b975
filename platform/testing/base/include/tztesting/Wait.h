// Waiting in tests for what other threads do, without Qt. A test waits for an event or a state
// that a correct implementation reaches by itself; the limit only ends a test that would otherwise
// hang, so it is far above what a loaded machine or a sanitizer build needs and is never what a
// test measures. To show that something did not happen, a test makes something later happen (a
// valid frame after a faulty one) and waits for that instead.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace tztesting {

// How long a test waits for something that must happen before it gives up.
inline constexpr std::chrono::milliseconds kPatience{30000};

// Checks cond until it holds, running between() after each failed check (by default a pause of
// a millisecond); gives up once limit has passed. Returns cond().
inline bool Eventually(const std::function<bool()>& cond,
                       std::chrono::milliseconds limit = kPatience,
                       const std::function<void()>& between = {}) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!cond()) {
        if (std::chrono::steady_clock::now() > deadline) return cond();
        if (between)
            between();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace tztesting
