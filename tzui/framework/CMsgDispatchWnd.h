// The dispatcher's hidden message-only window: runs the handler calls that the dispatcher
// thread posts with message 0x5770, on the UI thread, while their target is alive.
#pragma once

#include <memory>

#include <tzwin/Afx.h>

#include "CTzCmdTarget.h"

// One posted handler call; the queue frees it when the window is gone.
struct TzDispatchCall {
    std::shared_ptr<TzTargetState> state;
    TZ_PMSG pfn = nullptr;
    int id = 0;
};

class CMsgDispatchWnd : public CWnd {
public:
    // Runs one call now: only while the target is alive, never beside another of its calls.
    static void RunCall(const TzDispatchCall& call);

protected:
    LRESULT OnDispatchCall(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
