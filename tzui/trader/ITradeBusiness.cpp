/*
 * Carries service answers from the service threads to a task on the UI thread. A callback files
 * the answer in the shared CallBackFlag, marks its kind as pending and raises a notification; the
 * message map routes that to DispatchCallBack, which clears the mark and calls the task's handler
 * for whatever has gathered. The notification carries only an id, so the pending mark tells a task
 * whether it has anything to consume. Results leave through NotifyAll.
 */
#include "ITradeBusiness.h"

#include "CLog.h"
#include "CMsgDipatch.h"

void TradeReplyStore::Add(int64_t requestId, std::shared_ptr<tzproto::BaseMsg> reply) {
    std::lock_guard<std::mutex> lock(m_mu);
    m_replies[requestId] = std::move(reply);
}

bool TradeReplyStore::Empty() const {
    std::lock_guard<std::mutex> lock(m_mu);
    return m_replies.empty();
}

size_t TradeReplyStore::Size() const {
    std::lock_guard<std::mutex> lock(m_mu);
    return m_replies.size();
}

std::unordered_map<int64_t, std::shared_ptr<tzproto::BaseMsg>> TradeReplyStore::Take() {
    std::lock_guard<std::mutex> lock(m_mu);
    // Moved out under the lock, so the caller walks the replies without holding up the service
    // threads.
    return std::move(m_replies);
}

TZ_BEGIN_MSGMAP(ITradeBusiness, CTzCmdTarget)
TZ_ON_NOTIFY(tzui_data::notify_proc_tradebusiness_trade_srv, 0, &ITradeBusiness::DispatchCallBack)
TZ_ON_NOTIFY(tzui_data::notify_proc_tradebusiness_cfg_srv, 0, &ITradeBusiness::DispatchCallBack)
TZ_ON_NOTIFY(tzui_data::notify_proc_tradebusiness_quote_srv, 0, &ITradeBusiness::DispatchCallBack)
TZ_END_MSGMAP()

ITradeBusiness::ITradeBusiness()
    : m_flag(std::make_shared<CallBackFlag>()),
      m_self(std::make_shared<ITradeBusiness*>(this)),
      m_raise([](int id) { CMsgDipatch::GetInstance()->Dispatch(id); }) {}

ITradeBusiness::~ITradeBusiness() {
    TzDetach();
}

namespace {

void Log(const char* text) {
    tz_log::CLog::GetInstance().OutputA(7, "TRADER", "%s", text);
}

// Stores a service answer and raises the notification of its kind.
std::function<void(std::shared_ptr<tzproto::BaseMsg>)> ServiceCallBack(
    std::weak_ptr<CallBackFlag> weak, ITradeBusiness::Raise raise, bool trade) {
    return [weak, raise, trade](std::shared_ptr<tzproto::BaseMsg> msg) {
        auto flag = weak.lock();
        // A trade or configuration answer without a message is dropped, having no request id to
        // file it under.
        if (!flag || !msg) return;
        {
            // Released before raise, which may run DispatchCallBack at once on this thread and
            // lock the same mutex.
            std::lock_guard<std::mutex> lock(trade ? flag->tradeMu : flag->cfgMu);
            (trade ? flag->tradePending : flag->cfgPending) = true;
        }
        (trade ? flag->tradeReplies : flag->cfgReplies).Add((int64_t)msg->head().reqid(), msg);
        if (trade) {
            Log("交易服务回调,发送;tzui_data::notify_proc_tradebusiness_trade_srv");
            raise(tzui_data::notify_proc_tradebusiness_trade_srv);
        } else {
            Log("配置服务回调,发送;tzui_data::notify_proc_tradebusiness_cfg_srv");
            raise(tzui_data::notify_proc_tradebusiness_cfg_srv);
        }
    };
}

// Reads and clears in one locked step: when two answers are stored before the first notification
// is handled, that one serves both and the second finds false.
bool TakePending(std::mutex& mu, bool& pending) {
    std::lock_guard<std::mutex> lock(mu);
    const bool was = pending;
    pending = false;
    return was;
}

}  // namespace

std::function<void(int, google::protobuf::Message*)> ITradeBusiness::CreateQuoteCallBack() {
    std::weak_ptr<CallBackFlag> weak = m_flag;
    // Copied here, so a later SetRaise changes only callbacks made after it.
    Raise raise = m_raise;
    return [weak, raise](int requestId, google::protobuf::Message* message) {
        auto flag = weak.lock();
        if (!flag) return;
        {
            std::lock_guard<std::mutex> lock(flag->quoteMu);
            flag->quotePending = true;
        }
        // Only a raw pointer comes in, so a copy is stored; a null message still leaves an empty
        // reply under the request id.
        auto copy = std::make_shared<tzproto::BaseMsg>();
        if (message) copy->CopyFrom(*message);
        flag->quoteReplies.Add((int64_t)requestId, copy);
        Log("行情服务回调,发送;tzui_data::notify_proc_tradebusiness_quote_srv");
        raise(tzui_data::notify_proc_tradebusiness_quote_srv);
    };
}

std::function<void(std::shared_ptr<tzproto::BaseMsg>)> ITradeBusiness::CreateCfgCallBack() {
    return ServiceCallBack(m_flag, m_raise, false);
}

std::function<void(std::shared_ptr<tzproto::BaseMsg>)> ITradeBusiness::CreateTradeCallBack() {
    return ServiceCallBack(m_flag, m_raise, true);
}

ITradeBusiness::Observer ITradeBusiness::CreateChildBusinessCallBack() {
    // m_self dies with the task, so a child that finishes later finds nothing to call.
    std::weak_ptr<ITradeBusiness*> weak = m_self;
    return [weak](TradeTaskInfo info, Any value) {
        if (auto self = weak.lock()) (*self)->ChildBusinessCallBack(info, value);
    };
}

bool ITradeBusiness::DispatchCallBack(int id) {
    CallBackFlag& f = *m_flag;
    switch (id) {
        case tzui_data::notify_proc_tradebusiness_trade_srv:
            return TakePending(f.tradeMu, f.tradePending) && !f.tradeReplies.Empty()
                       ? ReqTradeCallBack()
                       : true;
        case tzui_data::notify_proc_tradebusiness_cfg_srv:
            return TakePending(f.cfgMu, f.cfgPending) && !f.cfgReplies.Empty() ? ReqCfgCallBack()
                                                                               : true;
        case tzui_data::notify_proc_tradebusiness_quote_srv:
            return TakePending(f.quoteMu, f.quotePending) && !f.quoteReplies.Empty()
                       ? ReqQuoteCallBack()
                       : true;
        default:
            return false;
    }
}

void ITradeBusiness::NotifyAll(const TradeTaskInfo& info, const Any& value) {
    // An observer must not add another during its call, as push_back could move the vector under
    // this loop.
    for (const Observer& observer : m_observers) observer(info, value);
}
