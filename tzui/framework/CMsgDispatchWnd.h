// The dispatcher's hidden message-only window: runs the handler calls that the dispatcher
// thread posts with message 0x5770, on the UI thread, while their target is alive.
#pragma once

#include <memory>
#include <vector>

#include <tzwin/Afx.h>

#include "CTzCmdTarget.h"

// The handler calls of one id, posted as one message; the queue frees it when the window is
// gone.
struct TzDispatchCall {
    struct Target {
        std::shared_ptr<TzTargetState> state;
        TZ_PMSG pfn = nullptr;
    };
    int id = 0;
    std::vector<Target> targets;
    std::shared_ptr<void> over;  // the poster's, freed with the call once it is over
};

class CMsgDispatchWnd : public CWnd {
public:
    // Runs the calls now, in order: each only while its target is alive, never beside another
    // call of the same target.
    static void RunCall(const TzDispatchCall& call);

protected:
    LRESULT OnDispatchCall(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
