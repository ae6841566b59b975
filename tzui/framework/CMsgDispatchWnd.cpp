#include "CMsgDispatchWnd.h"

#include "CMsgDipatch.h"

BEGIN_MESSAGE_MAP(CMsgDispatchWnd, CWnd)
ON_MESSAGE(CMsgDipatch::WM_TZ_DISPATCH_CALL, &CMsgDispatchWnd::OnDispatchCall)
END_MESSAGE_MAP()

void CMsgDispatchWnd::RunCall(const TzDispatchCall& call) {
    for (const TzDispatchCall::Target& t : call.targets) {
        if (!t.state || !t.pfn) continue;
        std::lock_guard<std::recursive_mutex> g(t.state->callLock);
        // A handler that ran before may have destroyed this target.
        if (!t.state->alive.load()) continue;
        t.pfn(t.state->target, call.id);
    }
}

LRESULT CMsgDispatchWnd::OnDispatchCall(WPARAM, LPARAM lParam) {
    std::unique_ptr<TzDispatchCall> call = TakePayload<TzDispatchCall>(lParam);
    if (!call) return 0;
    // Each handler is taken from its target's table as it stands now: a target the call was
    // posted to while it was being built (on this thread) may have had only a base class's table
    // then, and stands whole by now.
    for (TzDispatchCall::Target& t : call->targets) {
        if (!t.state) continue;
        std::lock_guard<std::mutex> g(t.state->mapLock);
        const TZ_MSGMAP_ENTRY* entry = CTzCmdTarget::FindEntry(t.state->map, call->id);
        t.pfn = entry && entry->nMode == 0 ? entry->pfn : nullptr;
    }
    RunCall(*call);
    return 0;
}
