// Trade business tasks: an operation of several quote, configuration and trade requests. A task
// class derives from ITradeBusiness, sends its requests with the callbacks the base makes and
// consumes the stored replies in ReqTradeCallBack / ReqCfgCallBack / ReqQuoteCallBack on the UI
// thread; observers learn its results through a TradeTaskInfo and an Any.
//
// Threads: the callbacks run on the service threads and touch only the CallBackFlag (each store
// and pending flag under its own mutex); they hold it weakly, so an answer that arrives after
// the task is gone does nothing. Everything else runs on the UI thread.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <google/protobuf/message.h>

#include "CTzCmdTarget.h"
#include "base.pb.h"

struct TradeTaskInfo {
    uint64_t taskId = 0;
    int32_t value = 0;
    std::string text;
    unsigned char data[32] = {};
};

// A type-erased value: copies clone the held value.
using Any = std::any;

enum RunStatus { RunStatus_Running = 2, RunStatus_Ready = 3 };

// The latest reply per request id.
class TradeReplyStore {
public:
    void Add(int64_t requestId, std::shared_ptr<tzproto::BaseMsg> reply);
    bool Empty() const;
    // Takes every stored reply out.
    std::unordered_map<int64_t, std::shared_ptr<tzproto::BaseMsg>> Take();
    size_t Size() const;

private:
    mutable std::mutex m_mu;
    std::unordered_map<int64_t, std::shared_ptr<tzproto::BaseMsg>> m_replies;
};

struct CallBackFlag {
    TradeReplyStore cfgReplies, quoteReplies, tradeReplies;
    std::mutex tradeMu, quoteMu, cfgMu;
    bool tradePending = false, quotePending = false, cfgPending = false;
};

class ITradeBusiness : public CTzCmdTarget {
    TZ_DECLARE_MSGMAP()
public:
    using Observer = std::function<void(TradeTaskInfo, Any)>;
    // How a callback raises a notification (CMsgDipatch by default; tests replace it).
    using Raise = std::function<void(int id)>;

    ITradeBusiness();
    ~ITradeBusiness() override;

    virtual void Run() = 0;
    virtual void SetObserver(Observer observer) { m_observers.push_back(std::move(observer)); }
    virtual bool ReqTradeCallBack() { return true; }
    virtual bool ReqCfgCallBack() { return true; }
    virtual bool ReqQuoteCallBack() { return true; }
    virtual void ChildBusinessCallBack(TradeTaskInfo, Any) {}

    uint64_t GetTaskId() const { return m_info.taskId; }
    void SetTaskId(uint64_t id) { m_info.taskId = id; }
    RunStatus GetStatus() const { return m_status; }
    void SetStatus(RunStatus status) { m_status = status; }
    void SetRaise(Raise raise) { m_raise = std::move(raise); }

    std::function<void(int, google::protobuf::Message*)> CreateQuoteCallBack();
    std::function<void(std::shared_ptr<tzproto::BaseMsg>)> CreateCfgCallBack();
    std::function<void(std::shared_ptr<tzproto::BaseMsg>)> CreateTradeCallBack();
    Observer CreateChildBusinessCallBack();

    // The handler of notify_proc_tradebusiness_trade_srv, _cfg_srv and _quote_srv; false for
    // any other id.
    bool DispatchCallBack(int id);

protected:
    void NotifyAll(const TradeTaskInfo& info, const Any& value);
    CallBackFlag& Flag() { return *m_flag; }

    TradeTaskInfo m_info;

private:
    std::shared_ptr<CallBackFlag> m_flag;
    std::shared_ptr<ITradeBusiness*> m_self;  // the child callbacks' weak handle
    RunStatus m_status = RunStatus_Ready;
    std::vector<Observer> m_observers;
    Raise m_raise;
};
