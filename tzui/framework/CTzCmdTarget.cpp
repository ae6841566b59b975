/*
 * Ties a target to the dispatcher through a shared TzTargetState that can outlive it. The
 * constructor fills the state before Attach, each derived level's TzMapBinder then replaces the
 * table, and TzDetach ends delivery.
 */
#include "CTzCmdTarget.h"

#include "CMsgDipatch.h"

TzMapBinder::TzMapBinder(CTzCmdTarget* target, const TZ_MSGMAP* map) {
    target->TzBindMap(map);
}

CTzCmdTarget::CTzCmdTarget() : m_state(std::make_shared<TzTargetState>()) {
    m_state->target = this;
    m_state->map = TzGetThisMessageMap();
    CMsgDipatch::GetInstance()->Attach(this);
}

CTzCmdTarget::~CTzCmdTarget() {
    TzDetach();
}

void CTzCmdTarget::TzDetach() {
    {
        std::lock_guard<std::mutex> g(m_state->mapLock);
        // Only the first call gets past here; the destructor's call after a derived class's own
        // returns at once.
        if (!m_state->alive.exchange(false)) return;
    }
    // A handler running on another thread ends before the object goes; from inside the
    // object's own handler the lock is ours already.
    { std::lock_guard<std::recursive_mutex> g(m_state->callLock); }
    CMsgDipatch::GetInstance()->DisAttach(this);
}

void CTzCmdTarget::TzBindMap(const TZ_MSGMAP* map) {
    std::lock_guard<std::mutex> g(m_state->mapLock);
    m_state->map = map;
}

const TZ_MSGMAP* CTzCmdTarget::TzGetMessageMap() const {
    return TzGetThisMessageMap();
}

const TZ_MSGMAP* CTzCmdTarget::TzGetThisMessageMap() {
    static const TZ_MSGMAP_ENTRY entries[] = {{0, 0, nullptr}};
    static const TZ_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const TZ_MSGMAP_ENTRY* CTzCmdTarget::FindEntry(const TZ_MSGMAP* map, int id) {
    // Derived tables are searched first, so an entry there hides a base entry for the same id.
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const TZ_MSGMAP_ENTRY* e = map->lpEntries; e && e->pfn; ++e) {
            if (e->nID == id) return e;
        }
    }
    return nullptr;
}
