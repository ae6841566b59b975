#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "CCmdAction.h"

// Process-wide history of the user's steps. Going back re-sends the commands of the step before
// the current one through the command centre. Recordings wait for running replays; replays run
// one at a time; no lock is held while a command runs.
class CBackCmdMenager {
public:
    // Steps kept, as in a browser's history: recording one more forgets the oldest.
    static constexpr size_t kMaxSteps = 50;

    static CBackCmdMenager* getInstance();
    explicit CBackCmdMenager(int initialCapacity);
    ~CBackCmdMenager() = default;
    CBackCmdMenager(const CBackCmdMenager&) = delete;
    CBackCmdMenager& operator=(const CBackCmdMenager&) = delete;

    bool AddCmdAction(CCmdAction& action);
    // Records the commands, in order, as one step; nothing (false) when there is none.
    bool AddCmdList(const std::vector<std::string>& cmds);
    void CmdBack();

private:
    std::vector<CCmdAction> m_history;
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_replaying = 0;
    int m_waitingRecords = 0;
    int m_initialCapacity;
    unsigned int m_position = 0;
    unsigned long long m_generation = 0;  // counts recordings, so a replay sees one made meanwhile
};
