// The registry of trade business tasks.
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "ITradeBusiness.h"

// Keeps tasks by id, starts the ready ones on notify_proc_trade_task_execute and releases the
// finished ones on notify_proc_trade_task_clear. UI thread only, except Register/Finish which lock.
class CTradeTaskMgr : public CTzCmdTarget {
    TZ_DECLARE_MSGMAP()
public:
    CTradeTaskMgr() = default;
    ~CTradeTaskMgr() override;

    // The registry holds tasks weakly: the caller keeps the task until it is finished.
    void Register(const std::shared_ptr<ITradeBusiness>& task);
    // Moves a task to the finished list (released on notify_proc_trade_task_clear).
    void Finish(const std::shared_ptr<ITradeBusiness>& task);

    bool ExcuteTask(int id = tzui_data::notify_proc_trade_task_execute);
    bool ClearWasteVec(int id = tzui_data::notify_proc_trade_task_clear);
    void ClearAll();

private:
    std::mutex m_mu;
    std::unordered_map<uint64_t, std::weak_ptr<ITradeBusiness>> m_registry;
    std::vector<std::shared_ptr<ITradeBusiness>> m_finished;
};
