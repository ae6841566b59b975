#include "CMsgDispatchWnd.h"

#include "CMsgDipatch.h"

BEGIN_MESSAGE_MAP(CMsgDispatchWnd, CWnd)
ON_MESSAGE(CMsgDipatch::WM_TZ_DISPATCH_CALL, &CMsgDispatchWnd::OnDispatchCall)
END_MESSAGE_MAP()

void CMsgDispatchWnd::RunCall(const TzDispatchCall& call) {
    if (!call.state || !call.pfn) return;
    std::lock_guard<std::recursive_mutex> g(call.state->callLock);
    if (!call.state->alive.load()) return;
    call.pfn(call.state->target, call.id);
}

LRESULT CMsgDispatchWnd::OnDispatchCall(WPARAM, LPARAM lParam) {
    std::unique_ptr<TzDispatchCall> call = TakePayload<TzDispatchCall>(lParam);
    if (call) RunCall(*call);
    return 0;
}
