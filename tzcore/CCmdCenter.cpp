#include "CCmdCenter.h"

#include <algorithm>
#include <vector>

namespace {
// Targets whose handlers are running on this thread (innermost last). An UnRegister of one of
// them cannot wait for those calls to end, since it runs inside one of them.
thread_local std::vector<const CmdTargetEntry*> t_runningHere;

bool IsRunningHere(const CmdTargetEntry* entry) {
    return std::find(t_runningHere.begin(), t_runningHere.end(), entry) != t_runningHere.end();
}
}  // namespace

CCmdCenter* CCmdCenter::getInstance() {
    static CCmdCenter instance;
    return &instance;
}

CCmdCenter::~CCmdCenter() {
    std::lock_guard<std::mutex> lock(m_cs);
    for (auto& item : m_targets) item.second->removed = true;
    m_targets.clear();
    m_released.notify_all();
}

bool CCmdCenter::SplitUrl(const std::string& cmd, std::string& target, std::string& params) {
    std::string::size_type pos = cmd.find('?');
    if (pos == std::string::npos) return false;
    target = cmd.substr(0, pos);
    params = cmd.substr(pos + 1);
    return true;
}

bool CCmdCenter::Register(std::string name, CmdHandler handler) {
    auto entry = std::make_shared<CmdTargetEntry>();
    entry->name = name;
    entry->handler = std::move(handler);
    std::lock_guard<std::mutex> lock(m_cs);
    // One lookup and insert under the lock: two threads registering one name cannot both win.
    return m_targets.emplace(std::move(name), std::move(entry)).second;
}

bool CCmdCenter::SendCmdToWnd(std::string& cmd) {
    std::string target, params;
    if (!SplitUrl(cmd, target, params) || target.empty()) return false;

    std::shared_ptr<CmdTargetEntry> entry;
    {
        std::lock_guard<std::mutex> lock(m_cs);
        auto it = m_targets.find(target);
        // A target being unregistered takes no new commands from outside, so that the wait ends;
        // a command that its own running handler sends (also through other targets) still runs,
        // since that call ends before the one that sent it.
        if (it == m_targets.end() || it->second->closing ||
            (it->second->releasing && !IsRunningHere(it->second.get())))
            return false;
        entry = it->second;
        ++entry->running;
    }

    struct Finish {
        CCmdCenter* centre;
        const std::shared_ptr<CmdTargetEntry>& entry;
        ~Finish() {
            t_runningHere.pop_back();
            std::lock_guard<std::mutex> lock(centre->m_cs);
            if (--entry->running <= 0 && (entry->releasing || entry->closing) && !entry->removed) {
                auto it = centre->m_targets.find(entry->name);
                if (it != centre->m_targets.end() && it->second == entry)
                    centre->m_targets.erase(it);
                entry->removed = true;
                centre->m_released.notify_all();
            }
        }
    };
    t_runningHere.push_back(entry.get());
    Finish finish{this, entry};
    return entry->handler(target, params);
}

bool CCmdCenter::UnRegister(std::string name) {
    std::unique_lock<std::mutex> lock(m_cs);
    auto it = m_targets.find(name);
    if (it == m_targets.end()) return false;
    std::shared_ptr<CmdTargetEntry> entry = it->second;
    if (entry->running <= 0) {
        m_targets.erase(it);
        entry->removed = true;
        m_released.notify_all();
        return true;
    }
    if (IsRunningHere(entry.get())) {
        // Called from inside the target's own handler (directly or through nested commands):
        // waiting here could never end. The last running call removes the entry; until then it
        // takes no new commands.
        entry->closing = true;
        return true;
    }
    entry->releasing = true;
    // Every waiter (there may be several) wakes when the last running call has ended.
    m_released.wait(lock, [&] { return entry->removed; });
    return true;
}
