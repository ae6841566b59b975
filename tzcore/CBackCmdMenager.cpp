#include "CBackCmdMenager.h"

#include "CCmdCenter.h"

namespace {
// Depth of replays running on this thread. A recording or a replay started from a command that a
// replay sends on the same thread cannot wait for that replay to end.
thread_local int t_replayDepth = 0;
}  // namespace

CBackCmdMenager* CBackCmdMenager::getInstance() {
    static CBackCmdMenager instance(20);
    return &instance;
}

CBackCmdMenager::CBackCmdMenager(int initialCapacity) : m_initialCapacity(initialCapacity) {
    if (initialCapacity > 0) m_history.reserve(static_cast<size_t>(initialCapacity));
}

bool CBackCmdMenager::AddCmdAction(CCmdAction& action) {
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_history.size() < m_position) return false;
    if (t_replayDepth == 0) {
        ++m_waitingRecords;
        m_changed.wait(lock, [this] { return m_replaying == 0; });
        --m_waitingRecords;
    }
    if (m_history.size() > m_position) m_history.resize(m_position);
    m_history.push_back(action);
    ++m_position;
    if (m_history.size() > kMaxSteps) {
        m_history.erase(m_history.begin());
        --m_position;
    }
    ++m_generation;
    m_changed.notify_all();
    return true;
}

bool CBackCmdMenager::AddCmdList(const std::vector<std::string>& cmds) {
    if (cmds.empty()) return false;
    CCmdAction action(std::list<std::string>(cmds.begin(), cmds.end()));
    return AddCmdAction(action);
}

void CBackCmdMenager::CmdBack() {
    std::list<std::string> cmds;
    unsigned int startPosition = 0;
    unsigned long long startGeneration = 0;
    bool replay = false;
    {
        std::unique_lock<std::mutex> lock(m_lock);
        if (t_replayDepth == 0)
            m_changed.wait(lock, [this] { return m_waitingRecords == 0 && m_replaying == 0; });
        ++m_replaying;
        if (m_position > 1 && m_position <= m_history.size()) {
            cmds = m_history[m_position - 2].GetCmds();
            startPosition = m_position;
            startGeneration = m_generation;
            replay = true;
            // The previous step is current while its commands run, so that a step recorded by
            // one of them follows it.
            --m_position;
        }
    }

    struct Finish {
        CBackCmdMenager* self;
        bool failed = true;
        bool replay;
        unsigned int startPosition;
        unsigned long long startGeneration;
        ~Finish() {
            --t_replayDepth;
            std::lock_guard<std::mutex> lock(self->m_lock);
            // A command that threw leaves the position where it was, unless a step was recorded.
            if (replay && failed && self->m_generation == startGeneration)
                self->m_position = startPosition;
            --self->m_replaying;
            self->m_changed.notify_all();
        }
    };
    ++t_replayDepth;
    Finish finish{this, true, replay, startPosition, startGeneration};
    CCmdCenter* centre = CCmdCenter::getInstance();
    for (std::string cmd : cmds) centre->SendCmdToWnd(cmd);
    finish.failed = false;
}
