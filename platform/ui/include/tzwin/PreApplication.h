// Work that must run before the application object exists: a web engine's own URL schemes and
// start-up switches, say. AfxWinMain and the test application run the hooks, once and in the order
// they were added, just before they make the application object.
//
// Threads: the main thread, before the UI exists (a library's static initialiser may add one).
#pragma once

#include <functional>

namespace tzwin {

// Adds a hook. False, and the hook is dropped, when the hooks have already run: it would come too
// late to do its work.
bool AddPreApplicationHook(std::function<void()> hook);
// Runs every hook not yet run; later calls run nothing. Called by the layer itself.
void RunPreApplicationHooks();
// True once RunPreApplicationHooks ran.
bool PreApplicationHooksRan();

}  // namespace tzwin
