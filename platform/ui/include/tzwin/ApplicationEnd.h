// Work that must run as a program ends, after its last window closed and while the application
// object still exists: a web engine's pages, say, which must go before the engine's profile goes
// with the application object. AfxWinMain runs the hooks once, when it made the application object
// itself: after ExitInstance and the end of the windows left, just before the application object
// goes, the hook added last first.
//
// Threads: hooks are added on any thread (a library's static initialiser may add one) and run on
// the UI thread.
#pragma once

#include <functional>

namespace tzwin {

// Adds a hook. False, and the hook is dropped, when the hooks have already run.
bool AddApplicationEndHook(std::function<void()> hook);
// Runs every hook not yet run, the one added last first; later calls run nothing. Called by the
// layer itself.
void RunApplicationEndHooks();

}  // namespace tzwin
