// The web view that CNativeView makes under the kind kWebViewKind: a page of the web engine (Qt
// WebEngine) inside a window, for the browser library, which sees only CNativeView.
//
// Operations (CNativeView::Invoke, operation and text argument; the answer in the result):
//   "load" address          loads the address into the main frame
//   "reload", "stop", "back" as named; "canGoBack" answers "1" or "0"
//   "url", "title"          the page's address and title
//   "userAgentSuffix" text  every view's user agent becomes the engine's own followed by the text
//   "skin" colours          the terminal's colours around its pages, "#rrggbb" one per line: the
//                           view's background until a page has loaded (then the engine's white,
//                           which pages without a background of their own expect), and the
//                           scroll bars of the pages: track, thumb, thumb under the pointer
//   "setCookie" fields      site address, name, value, domain, path, secure, HTTP-only: one per
//                           line ("1" or "0" for the flags); a session cookie for the whole engine
//   "deleteCookie" fields   site address and name, one per line: every cookie of that name the
//                           engine would send to the site goes
// Events (WM_NOTIFY NVN_EVENT to the parent, event name and text):
//   "navigate"  "1" or "0" (the main frame or not), the page's current address and the requested
//               address, one per line; the parent's answer 1 refuses the navigation
//   "title"     the page's new title
//   "loadFinished" "1" when the page loaded, "0" when it failed
//   "keyDown"   the virtual-key code (decimal) of a key the page left unused, after its scripts
//               saw it; the keys typed into the page make no WM_KEYDOWN of their own
// The view shows no context menu and takes no drops.
//
// Threads: the UI thread, like every window.
#pragma once

#include <string>
#include <vector>

namespace tzwebview {

inline constexpr wchar_t kWebViewKind[] = L"WebView";

// Readies the engine: the program's own URL schemes ("gw", "gm") become schemes of their own, so
// that their links are navigations offered like any other (and fail to load when let through);
// the engine's sandbox stays on unless the process runs as root. Must run before the application
// object exists: it adds itself as a pre-application hook. Registers the view's factory, and
// ReleaseViews as a hook at the application's end, so that every program that makes pages ends
// them the same way. False when called too late (the hooks already ran).
bool Prepare(const std::vector<std::string>& ownSchemes);

// Deletes the page of every view now (each page before its view), while the application object
// still exists: a window closed last leaves its view to a deletion that the event loop no longer
// runs, and the engine's profile goes with the application object. A view released so answers
// no more operations. The platform's entry point runs it as the program ends, after the last
// window (see tzwin/ApplicationEnd.h); a program need not call it.
void ReleaseViews();

}  // namespace tzwebview
