/*
 * Calls a callback when the machine wakes from sleep. The constructor picks one of two sources for
 * the object's lifetime: logind's PrepareForSleep signal on the system bus, or a timer that
 * compares two clocks. Each source ends in its own check method, which ignores calls while the
 * other source is active. PostResumeToMainWindow is a separate step that turns a wake-up into a
 * WM_POWERBROADCAST message for the main window.
 */
#include <tzwin/ResumeNotifier.h>

#include <time.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QObject>
#include <QTimer>

#include <tzwin/CWinApp.h>
#include <tzwin/Messages.h>

namespace tzwin {

namespace {

int64_t ClockMs(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return (int64_t)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

const char kLogindService[] = "org.freedesktop.login1";
const char kLogindPath[] = "/org/freedesktop/login1";
const char kLogindManager[] = "org.freedesktop.login1.Manager";

// Receives logind's signal (a slot is what the bus connects to).
class SleepSignalReceiver : public QObject {
    Q_OBJECT
public:
    explicit SleepSignalReceiver(std::function<void(bool)> onSignal)
        : m_onSignal(std::move(onSignal)) {}
public slots:
    void prepareForSleep(bool sleeping) { m_onSignal(sleeping); }

private:
    std::function<void(bool)> m_onSignal;
};

}  // namespace

struct CResumeNotifier::Impl {
    std::function<void()> onResume;
    Source source = Source::Clock;
    std::function<int64_t()> sleepCounting = [] { return ClockMs(CLOCK_BOOTTIME); };
    std::function<int64_t()> monotonic = [] { return ClockMs(CLOCK_MONOTONIC); };
    int64_t lastGap = 0;
    std::unique_ptr<QTimer> timer;
    std::unique_ptr<SleepSignalReceiver> receiver;

    // On Linux CLOCK_BOOTTIME counts the time asleep and CLOCK_MONOTONIC does not, so the
    // difference grows by the length of each sleep: after one minute asleep it is about 60000 ms
    // larger.
    int64_t Gap() const { return sleepCounting() - monotonic(); }
};

CResumeNotifier::CResumeNotifier(std::function<void()> onResume, Source source)
    : m_impl(std::make_unique<Impl>()) {
    m_impl->onResume = std::move(onResume);
    if (source != Source::Clock) {
        QDBusConnection bus = QDBusConnection::systemBus();
        bool offered = bus.isConnected() && bus.interface() &&
                       bus.interface()->isServiceRegistered(kLogindService).value();
        // An explicit request for Logind is kept even when the service or the bus is absent; other
        // requests then fall through to the clocks.
        if (offered || source == Source::Logind) {
            m_impl->receiver = std::make_unique<SleepSignalReceiver>(
                [this](bool sleeping) { OnPrepareForSleep(sleeping); });
            if (bus.isConnected())
                bus.connect(kLogindService, kLogindPath, kLogindManager, "PrepareForSleep",
                            m_impl->receiver.get(), SLOT(prepareForSleep(bool)));
            m_impl->source = Source::Logind;
            return;
        }
    }
    m_impl->source = Source::Clock;
    // The starting gap holds all sleep since boot; taking it as the baseline keeps earlier sleeps
    // from being reported.
    m_impl->lastGap = m_impl->Gap();
    m_impl->timer = std::make_unique<QTimer>();
    QObject::connect(m_impl->timer.get(), &QTimer::timeout, [this] { CheckClocks(); });
    m_impl->timer->start(kClockPollMs);
}

CResumeNotifier::~CResumeNotifier() {
    if (m_impl->receiver && QDBusConnection::systemBus().isConnected())
        QDBusConnection::systemBus().disconnect(kLogindService, kLogindPath, kLogindManager,
                                                "PrepareForSleep", m_impl->receiver.get(),
                                                SLOT(prepareForSleep(bool)));
}

CResumeNotifier::Source CResumeNotifier::ActiveSource() const {
    return m_impl->source;
}

void CResumeNotifier::SetClocks(std::function<int64_t()> sleepCounting,
                                std::function<int64_t()> monotonic) {
    m_impl->sleepCounting = std::move(sleepCounting);
    m_impl->monotonic = std::move(monotonic);
    // A new pair of clocks has its own gap. Without a new baseline, the change of clocks could
    // look like a resume.
    m_impl->lastGap = m_impl->Gap();
}

void CResumeNotifier::CheckClocks() {
    if (m_impl->source != Source::Clock) return;
    int64_t gap = m_impl->Gap();
    bool resumed = gap - m_impl->lastGap > kResumeGapMs;
    // Stored before the callback runs, so one sleep is reported once even if the callback leads
    // back here. Small gaps move the baseline too and do not add up to a resume.
    m_impl->lastGap = gap;
    if (resumed && m_impl->onResume) m_impl->onResume();
}

void CResumeNotifier::OnPrepareForSleep(bool sleeping) {
    // logind sends true before the sleep and false after it; the second is the resume.
    if (m_impl->source != Source::Logind || sleeping) return;
    if (m_impl->onResume) m_impl->onResume();
}

void PostResumeToMainWindow() {
    CWinApp* app = AfxGetApp();
    CWnd* main = app ? app->GetMainWnd() : nullptr;
    // Posted rather than sent, so the caller does not wait for the window's handler. Without an
    // application or main window nothing happens.
    if (main && main->GetSafeHwnd())
        ::PostMessage(main->GetSafeHwnd(), WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
}

}  // namespace tzwin

#include "ResumeNotifier.moc"
