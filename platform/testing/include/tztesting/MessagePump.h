// Running the UI thread's events from a test.
#pragma once

#include <tzwin/Messages.h>

#include <functional>

#include <tztesting/Wait.h>

namespace tztesting {

// Runs posted messages, queued calls, timers that are due, paints and deferred deletions until
// a few rounds in a row find nothing more to do.
void PumpUntilIdle();

// Runs events until cond() holds; gives up after timeoutMs (a safety net against hangs, not a
// measurement). Returns cond(). Eventually of tztesting/Wait.h with the UI thread's events run
// between the checks.
bool PumpUntil(const std::function<bool()>& cond, int timeoutMs = int(kPatience.count()));

// The window whose caption drag (WM_NCLBUTTONDOWN with HTCAPTION) the default processing
// started last, or null; a drag cannot run under the offscreen platform, so tests look here.
HWND LastCaptionDragTarget();
void ResetCaptionDragTarget();

// Runs WM_TIMER for the window's timer id at once. False when no such timer is set.
bool FireTimer(HWND hWnd, UINT_PTR id);

}  // namespace tztesting
