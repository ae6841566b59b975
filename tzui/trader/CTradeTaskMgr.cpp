/*
 * Keeps trade tasks from registration to release. Register files a task by id, ExcuteTask runs
 * those that are ready, and Finish moves a task to a list that ClearWasteVec empties. One mutex
 * guards both containers, and no task runs or is released by the clearing methods while it is
 * held.
 */
#include "CTradeTaskMgr.h"

#include "CLog.h"

TZ_BEGIN_MSGMAP(CTradeTaskMgr, CTzCmdTarget)
TZ_ON_NOTIFY(tzui_data::notify_proc_trade_task_execute, 0, &CTradeTaskMgr::ExcuteTask)
TZ_ON_NOTIFY(tzui_data::notify_proc_trade_task_clear, 0, &CTradeTaskMgr::ClearWasteVec)
TZ_END_MSGMAP()

CTradeTaskMgr::~CTradeTaskMgr() {
    // Detached here, while the registry and the finished list still exist for the handlers.
    TzDetach();
}

void CTradeTaskMgr::Register(const std::shared_ptr<ITradeBusiness>& task) {
    std::lock_guard<std::mutex> lock(m_mu);
    // A second task with the same id replaces the first.
    m_registry[task->GetTaskId()] = task;
}

void CTradeTaskMgr::Finish(const std::shared_ptr<ITradeBusiness>& task) {
    std::lock_guard<std::mutex> lock(m_mu);
    m_registry.erase(task->GetTaskId());
    // This strong reference keeps the task alive after its caller lets go.
    m_finished.push_back(task);
}

bool CTradeTaskMgr::ExcuteTask(int) {
    // The ready tasks are collected under the lock and run outside it, so that a task may
    // register or finish tasks from its Run.
    std::vector<std::shared_ptr<ITradeBusiness>> ready;
    {
        std::lock_guard<std::mutex> lock(m_mu);
        for (const auto& [id, weak] : m_registry) {
            auto task = weak.lock();
            if (!task || task->GetStatus() != RunStatus_Ready) continue;
            // Marked under the lock, so a second notification does not start the task again.
            task->SetStatus(RunStatus_Running);
            ready.push_back(task);
        }
    }
    for (const auto& task : ready) {
        tz_log::CLog::GetInstance().OutputA(6, "TRADER", "CTradeTaskMgr::ExcuteTask taskId = %llu",
                                            (unsigned long long)task->GetTaskId());
        task->Run();
    }
    return true;
}

bool CTradeTaskMgr::ClearWasteVec(int) {
    std::vector<std::shared_ptr<ITradeBusiness>> finished;
    {
        std::lock_guard<std::mutex> lock(m_mu);
        finished.swap(m_finished);
    }
    for (const auto& task : finished)
        tz_log::CLog::GetInstance().OutputA(6, "TRADER",
                                            "CTradeTaskMgr::ClearWasteVec taskId = %llu",
                                            (unsigned long long)task->GetTaskId());
    return true;
}

void CTradeTaskMgr::ClearAll() {
    std::vector<std::shared_ptr<ITradeBusiness>> finished;
    {
        std::lock_guard<std::mutex> lock(m_mu);
        m_registry.clear();
        // The swapped-out tasks are released after the lock, so their destructors may call this
        // manager.
        finished.swap(m_finished);
    }
}
