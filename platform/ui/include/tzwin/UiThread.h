// The UI thread: Qt's main thread. Helpers for work that must run there.
#pragma once

#include <functional>

namespace tzwin {

// True on the UI thread (or when no application exists yet: then the caller's thread is it).
bool IsUiThread();

// Queues fn to the UI thread and returns at once. On the UI thread it is still queued.
void RunOnUiThread(std::function<void()> fn);

// Runs fn on the UI thread and waits for it. On the UI thread it runs at once. While waiting,
// nothing else of the caller runs; the UI thread runs fn at its next event-loop pass, nested
// modal loops included. Returns false when the UI thread is gone (fn did not run).
bool RunOnUiThreadBlocking(const std::function<void()>& fn);

// Runs the messages that other threads have sent (SendMessage, RunOnUiThreadBlocking) and that
// wait for the UI thread. Call it on the UI thread from any wait that might otherwise block a
// sender forever (waits on events, thread joins, sleeps). Posted messages are not run here.
// Returns the number of records run.
int ServicePendingSends();

// Makes the calling thread (the application's main thread) the UI thread's queue owner and lets
// the base layer's waits on it run ServicePendingSends. Done by the application start, the test
// fixture and the first window; calling it again is harmless.
void AttachUiThread();

// Pending cross-thread sends are answered 0 and new ones fail at once (application shut-down).
void ShutDownMessageQueue();

}  // namespace tzwin
