/*
 * Runs the Qt event queue on behalf of a test and passes caption drag and timer requests on to
 * tzwin.
 */
#include <tztesting/MessagePump.h>
#include <tztesting/Wait.h>

#include <tzwin/private/WndAccess.h>

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>

namespace tztesting {

void PumpUntilIdle() {
    // Several rounds, because handled events may post new ones; the fixed number ends the loop
    // even if a window keeps posting.
    for (int round = 0; round < 8; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, 0);
        // Deferred deletions are requested by type, since ordinary event processing outside an
        // event loop can leave them pending.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

bool PumpUntil(const std::function<bool()>& cond, int timeoutMs) {
    return Eventually(cond, std::chrono::milliseconds(timeoutMs), [] {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
}

HWND LastCaptionDragTarget() {
    return tzwin::LastDragTarget();
}
void ResetCaptionDragTarget() {
    tzwin::ResetLastDragTarget();
}

bool FireTimer(HWND hWnd, UINT_PTR id) {
    return tzwin::FireTimerNow(hWnd, id);
}

}  // namespace tztesting
