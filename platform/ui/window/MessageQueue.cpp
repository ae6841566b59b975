// The UI thread's message queue: posted messages (with owned payloads), sends from other
// threads, and queued calls. All of it rides on Qt's posted events to one object of the UI
// thread, so messages posted from one thread arrive in the order they were posted.
#include "MessageQueue.h"

#include "ModalLoop.h"
#include "WndPrivate.h"
#include "WndRegistry.h"

#include <tzwin/UiThread.h>

#include <tzbase/Sync.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

namespace tzwin {

namespace {

// The types must differ from each other, as Dispatcher::event tells the events apart by type
// before it casts them.
const QEvent::Type kPostedType = static_cast<QEvent::Type>(QEvent::User + 0x570);
const QEvent::Type kWakeType = static_cast<QEvent::Type>(QEvent::User + 0x571);
const QEvent::Type kCallType = static_cast<QEvent::Type>(QEvent::User + 0x572);

// Owns its payload until ReleaseCurrentPayload takes it away. The destructor frees what is left,
// so delivered, dropped and never delivered events are all covered by one rule.
class PostedEvent : public QEvent {
public:
    PostedEvent(const MSG& m, void* payload, PayloadDeleter deleter)
        : QEvent(kPostedType), msg(m), payload(payload), deleter(deleter) {}
    ~PostedEvent() override {
        if (payload && deleter) deleter(payload);
    }
    MSG msg;
    void* payload;
    PayloadDeleter deleter;
};

class CallEvent : public QEvent {
public:
    explicit CallEvent(std::function<void()> f) : QEvent(kCallType), fn(std::move(f)) {}
    std::function<void()> fn;
};

// One blocking send, shared by the waiting sender and the UI thread. With fn set it is a call,
// otherwise a window message. The results are written and read under SendState's mutex.
struct SentRecord {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::function<void()> fn;
    LRESULT result = 0;
    // Tells a handler that returned 0 from a target that was gone or a queue that was shut down.
    bool ran = false;
    bool done = false;
};

struct SendState {
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<std::shared_ptr<SentRecord>> pending;
    bool shutDown = false;
};

// Allocated once and never deleted, so the mutex and condition variable stay valid for threads
// still running during static destruction.
SendState& Sends() {
    static SendState* s = new SendState;
    return *s;
}

// A stack, because a handler may run a nested event loop that delivers another posted message
// before the outer one returns.
std::vector<PostedEvent*>& PayloadStack() {
    static std::vector<PostedEvent*> s;
    return s;
}

std::vector<MSG>& MessageStack() {
    static std::vector<MSG> s;
    return s;
}

class Dispatcher : public QObject {
public:
    bool event(QEvent* e) override {
        AcquireHandoff();
        if (e->type() == kPostedType) {
            Deliver(static_cast<PostedEvent*>(e));
            return true;
        }
        if (e->type() == kWakeType) {
            ServicePendingSends();
            return true;
        }
        if (e->type() == kCallType) {
            // Moved out of the event first, so the function and its captures are destroyed here
            // right after the call.
            auto fn = std::move(static_cast<CallEvent*>(e)->fn);
            if (fn) fn();
            return true;
        }
        return QObject::event(e);
    }

private:
    static void Deliver(PostedEvent* pe) {
        // Works on a copy, because the pre-translate step may rewrite the message.
        MSG msg = pe->msg;
        // Handled before the window lookup, since a quit needs no target window.
        if (msg.message == WM_QUIT) {
            ModalLoop::PostQuit(static_cast<int>(msg.wParam));
            return;
        }
        CWnd* wnd = WndRegistry::Instance().Lookup(msg.hwnd);
        if (!wnd) return;  // dead target: dropped, the event's destructor frees the payload
        // Lets ReleaseCurrentPayload find this event during delivery. The pop restores the entry
        // of the outer delivery, if there is one.
        PayloadStack().push_back(pe);
        DeliverPostedMessage(wnd, &msg);
        PayloadStack().pop_back();
    }
};

// Events built on another thread reach the UI thread through Qt's queue; this counter makes the
// hand-over an explicit release/acquire pair as well (the UI side acquires before it reads an
// event), so that race detectors that do not see inside Qt see it.
std::atomic<unsigned> g_handoff{0};

// The increment must come before postEvent: once posted, the event may be read, and even deleted,
// by the UI thread.
void Post(QObject* receiver, QEvent* e, int priority = Qt::NormalEventPriority) {
    g_handoff.fetch_add(1, std::memory_order_release);
    QCoreApplication::postEvent(receiver, e, priority);
}

std::mutex g_dispatcherMutex;
Dispatcher* g_dispatcher = nullptr;

// Creates the dispatcher on first use, from whichever thread comes first, and returns null while
// there is no application object.
Dispatcher* GetDispatcher() {
    std::lock_guard<std::mutex> lock(g_dispatcherMutex);
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return nullptr;
    if (!g_dispatcher) {
        g_dispatcher = new Dispatcher;
        // A QObject and its parent must live in the same thread. Off the UI thread the object is
        // therefore moved first and its parent set by a queued call there. The lambda captures d
        // because g_dispatcher is read only under the mutex.
        if (g_dispatcher->thread() != app->thread()) {
            g_dispatcher->moveToThread(app->thread());
            Dispatcher* d = g_dispatcher;
            QMetaObject::invokeMethod(
                d, [d] { d->setParent(QCoreApplication::instance()); }, Qt::QueuedConnection);
        } else {
            g_dispatcher->setParent(app);
        }
        // The dispatcher dies with the application (a child of it); the posted events still
        // queued for it are deleted then, which frees their payloads. Waiting senders get 0.
        QObject::connect(app, &QObject::destroyed, [] {
            {
                // The inner scope releases this mutex before ShutDownMessageQueue takes the send
                // mutex, so the two are never held together here.
                std::lock_guard<std::mutex> l(g_dispatcherMutex);
                g_dispatcher = nullptr;
            }
            ShutDownMessageQueue();
        });
    }
    return g_dispatcher;
}

bool IsInputMessage(UINT m) {
    return (m >= WM_KEYFIRST && m <= WM_KEYLAST) || (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) ||
           m == WM_MOUSEHOVER || m == WM_MOUSELEAVE;
}

}  // namespace

void AcquireHandoff() {
    (void)g_handoff.load(std::memory_order_acquire);
}

// The time is milliseconds cut to 32 bits, so it wraps about every 49.7 days and only differences
// are meaningful. The point is the cursor position when the message is made, not when it is
// delivered.
MSG MakeMsg(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m{};
    m.hwnd = h;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = static_cast<DWORD>(QDateTime::currentMSecsSinceEpoch());
    QPoint p = LastCursorPos();
    m.pt.x = p.x();
    m.pt.y = p.y();
    return m;
}

void DeliverPostedMessage(CWnd* wnd, MSG* msg) {
    if (msg->message == WM_PAINT) {  // a posted paint is an invalidation, as a paint comes later
        wnd->Invalidate(FALSE);
        return;
    }
    // Only keyboard and mouse messages pass through pre-translation, and a true result ends
    // delivery there.
    if (IsInputMessage(msg->message) && PreTranslateChain(msg)) return;
    CWnd* target = WndRegistry::Instance().Lookup(msg->hwnd);  // the message may be rewritten
    if (!target) return;
    CurrentMessageScope scope(*msg);
    target->WindowProc(msg->message, msg->wParam, msg->lParam);
}

// Takes over the payload in every case: a queued event owns it, and a failed post frees it before
// returning FALSE. Callers must not free it themselves.
BOOL PostToQueue(HWND h, UINT message, WPARAM wParam, LPARAM lParam, void* payload,
                 PayloadDeleter deleter) {
    bool alive = message == WM_QUIT || WndRegistry::Instance().IsAlive(h);
    Dispatcher* d = alive ? GetDispatcher() : nullptr;
    if (!d) {
        if (payload && deleter) deleter(payload);  // a failed post frees its payload
        return FALSE;
    }
    Post(d, new PostedEvent(MakeMsg(h, message, wParam, lParam), payload, deleter));
    return TRUE;
}

// Queues a record, wakes the UI thread and sleeps until ServicePendingSends or
// ShutDownMessageQueue marks the record done. Calling it on the UI thread would make that thread
// wait for itself. The record is shared, so both sides can hold it independently.
LRESULT SendFromOtherThread(HWND h, UINT message, WPARAM wParam, LPARAM lParam,
                            std::function<void()> fn, bool* ran) {
    Dispatcher* d = GetDispatcher();
    auto rec = std::make_shared<SentRecord>();
    rec->hwnd = h;
    rec->message = message;
    rec->wParam = wParam;
    rec->lParam = lParam;
    rec->fn = std::move(fn);
    SendState& s = Sends();
    {
        // The check and the push share one lock, so a shutdown either finds this record in the
        // queue or is seen here; no sender is left waiting. The lock is dropped before posting
        // because the UI thread needs it.
        std::unique_lock<std::mutex> lock(s.mutex);
        if (s.shutDown || !d) {
            if (ran) *ran = false;
            return 0;
        }
        s.pending.push_back(rec);
    }
    // High priority lets a send overtake messages posted earlier at normal priority. One wake may
    // serve several records, and a later wake then finds the queue empty.
    Post(d, new QEvent(kWakeType), Qt::HighEventPriority);
    tzbase::WakeWaitService();  // in case the UI thread is blocked in a wait
    std::unique_lock<std::mutex> lock(s.mutex);
    // The condition variable serves all senders, so each checks its own record. The predicate also
    // covers a record finished before the wait began.
    s.cv.wait(lock, [&] { return rec->done; });
    if (ran) *ran = rec->ran;
    return rec->result;
}

// Null when nothing is being delivered. The pointer goes into a vector, so it must not be kept: a
// nested message may move the storage.
const MSG* CurrentMessage() {
    auto& st = MessageStack();
    return st.empty() ? nullptr : &st.back();
}

CurrentMessageScope::CurrentMessageScope(const MSG& m) {
    MessageStack().push_back(m);
}
CurrentMessageScope::~CurrentMessageScope() {
    MessageStack().pop_back();
}

// Only the innermost delivery is considered. True hands ownership to the caller, as the event's
// destructor then finds nothing to free. A second call for the same pointer returns false.
bool ReleaseCurrentPayload(void* raw) {
    auto& st = PayloadStack();
    if (st.empty() || !raw) return false;
    PostedEvent* pe = st.back();
    if (pe->payload != raw) return false;
    pe->payload = nullptr;
    return true;
}

BOOL PostMessageWithPayload(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, void* payload,
                            PayloadDeleter deleter, PayloadIn /*where*/) {
    return PostToQueue(hWnd, message, wParam, lParam, payload, deleter);
}

// Without an application object every thread counts as the UI thread, so calls run directly
// instead of waiting for a loop.
bool IsUiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// With an application, fn is queued even when called on the UI thread, so it runs after the
// current handler returns to an event loop.
void RunOnUiThread(std::function<void()> fn) {
    Dispatcher* d = GetDispatcher();
    if (!d) {
        if (IsUiThread()) fn();
        return;
    }
    Post(d, new CallEvent(std::move(fn)));
}

// Runs fn directly on the UI thread, where waiting would deadlock. Elsewhere the window and
// message arguments are unused, because a record with fn set never looks up a window. False means
// fn did not run.
bool RunOnUiThreadBlocking(const std::function<void()>& fn) {
    if (IsUiThread()) {
        fn();
        return true;
    }
    bool ran = false;
    SendFromOtherThread(nullptr, 0, 0, 0, fn, &ran);
    return ran;
}

// Drains the queue in order of arrival. Each record is removed first and run without the lock, so
// a handler may itself re-enter this function or let other threads queue more sends.
int ServicePendingSends() {
    if (!IsUiThread()) return 0;
    SendState& s = Sends();
    int count = 0;
    for (;;) {
        std::shared_ptr<SentRecord> rec;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            if (s.pending.empty()) break;
            rec = s.pending.front();
            s.pending.pop_front();
        }
        LRESULT result = 0;
        bool ran = false;
        if (rec->fn) {
            rec->fn();
            ran = true;
        } else if (CWnd* w = WndRegistry::Instance().Lookup(rec->hwnd)) {
            CurrentMessageScope scope(MakeMsg(rec->hwnd, rec->message, rec->wParam, rec->lParam));
            result = w->WindowProc(rec->message, rec->wParam, rec->lParam);
            ran = true;
        }
        {
            // Marked done even when the window was gone, with ran false and result 0; otherwise
            // its sender would sleep forever.
            std::lock_guard<std::mutex> lock(s.mutex);
            rec->result = result;
            rec->ran = ran;
            rec->done = true;
        }
        s.cv.notify_all();
        ++count;
    }
    return count;
}

// Call on the UI thread once the application exists; otherwise it does nothing. The wait service
// lets sends be served while the UI thread is blocked in a tzbase wait, when no Qt event would be
// dispatched.
void AttachUiThread() {
    if (!QCoreApplication::instance() || !IsUiThread()) return;
    GetDispatcher();
    tzbase::SetWaitService([] { ServicePendingSends(); });
}

// Releases waiting senders with result 0 and ran still false, and refuses new sends until
// ReopenMessageQueue. A record already being run has left the queue and finishes normally.
void ShutDownMessageQueue() {
    SendState& s = Sends();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.shutDown = true;
    for (auto& rec : s.pending) {
        rec->result = 0;
        rec->done = true;
    }
    s.pending.clear();
    s.cv.notify_all();
}

void ReopenMessageQueue() {
    SendState& s = Sends();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.shutDown = false;
}

}  // namespace tzwin
