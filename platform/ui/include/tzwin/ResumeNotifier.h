// Resume from sleep, heard from the system: logind's PrepareForSleep(false) over the system bus
// when there is one, else a watch of the clocks (the boot-time clock counts the time the machine
// slept, the monotonic clock does not: a gap between them that grows by more than a few seconds
// is a resume). Either way the handler runs once per resume.
//
// Threads: construct, use and destroy it on the UI thread; the handler runs there.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace tzwin {

class CResumeNotifier {
public:
    enum class Source { Automatic, Logind, Clock };
    // Automatic: logind when the system bus offers it, else the clocks.
    explicit CResumeNotifier(std::function<void()> onResume, Source source = Source::Automatic);
    ~CResumeNotifier();
    CResumeNotifier(const CResumeNotifier&) = delete;
    CResumeNotifier& operator=(const CResumeNotifier&) = delete;

    // The source in use (Logind or Clock).
    Source ActiveSource() const;

    // How far the clocks must drift apart between two looks to count as a resume.
    static constexpr int64_t kResumeGapMs = 5000;
    // How often the clock watch looks (ms).
    static constexpr int kClockPollMs = 2000;

    // Test hooks: the clocks the watch reads (milliseconds; the first counts sleep), a look now,
    // and a PrepareForSleep signal as logind sends it.
    void SetClocks(std::function<int64_t()> sleepCounting, std::function<int64_t()> monotonic);
    void CheckClocks();
    void OnPrepareForSleep(bool sleeping);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The handler the terminal gives CResumeNotifier: posts WM_POWERBROADCAST with
// PBT_APMRESUMEAUTOMATIC to the application's main window, when there is one.
void PostResumeToMainWindow();

}  // namespace tzwin
