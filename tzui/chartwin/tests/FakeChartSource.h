// A data source that records what a chart window asks and delivers answers when the test says,
// on the test's thread or on another one. Cancels wait for a delivery that is running, as the
// data centre's do.
#pragma once

#include "IChartDataSource.h"

#include "base.pb.h"
#include "indicator.pb.h"
#include "msgid.pb.h"
#include "service.pb.h"

#include <functional>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

class FakeChartSource : public IChartDataSource {
public:
    struct Sent {
        int id;
        tzproto::Request req;
    };

    int ReqQuote(tzproto::Request req, DataCallback cb) override {
        std::lock_guard<std::mutex> g(m_lock);
        const int id = ++m_next;
        sent.push_back({id, req});
        m_cbs[id] = std::move(cb);
        return id;
    }
    void ReqCancel(int reqId, tzproto::ServiceType service) override {
        {
            std::lock_guard<std::mutex> g(m_lock);
            cancels.emplace_back(reqId, static_cast<int>(service));
            m_cbs.erase(reqId);
        }
        std::lock_guard<std::recursive_mutex> call(m_callLock);
    }
    int ReqIndicator(tzproto::IndiReq req, DataCallback cb) override {
        std::lock_guard<std::mutex> g(m_lock);
        const int id = ++m_next;
        indicators.emplace_back(id, std::move(req));
        m_cbs[id] = std::move(cb);
        return id;
    }
    void CancelIndicator(int reqId) override {
        {
            std::lock_guard<std::mutex> g(m_lock);
            indicatorCancels.push_back(reqId);
            m_cbs.erase(reqId);
        }
        std::lock_guard<std::recursive_mutex> call(m_callLock);
    }

    // The callback of a request, kept by a test that plays a late delivery.
    DataCallback Callback(int id) {
        std::lock_guard<std::mutex> g(m_lock);
        auto it = m_cbs.find(id);
        return it == m_cbs.end() ? DataCallback() : it->second;
    }

    // Delivers to a live request; false when it was cancelled.
    bool Deliver(int id, tzproto::BaseMsg msg) {
        std::lock_guard<std::recursive_mutex> call(m_callLock);
        DataCallback cb = Callback(id);
        if (!cb) return false;
        msg.mutable_head()->set_reqid(static_cast<uint64_t>(int64_t(id)));
        cb(id, &msg);
        return true;
    }
    bool DeliverResponse(int id, const tzproto::Response& rsp) {
        return Deliver(id, Envelope(tzproto::Msg_Response, rsp.SerializeAsString()));
    }
    bool DeliverIndicators(int id, const tzproto::IndiRsp& rsp) {
        return Deliver(id, Envelope(tzproto::Msg_IndiRsp, rsp.SerializeAsString()));
    }

    static tzproto::BaseMsg Envelope(tzproto::EnumMsgID msgId, const std::string& body) {
        tzproto::BaseMsg msg;
        msg.mutable_head()->set_reqid(0);
        msg.mutable_head()->set_msgid(msgId);
        msg.mutable_body()->set_msgdata(body);
        return msg;
    }

    std::vector<Sent> Sents() {
        std::lock_guard<std::mutex> g(m_lock);
        return sent;
    }
    size_t IndicatorCount() {
        std::lock_guard<std::mutex> g(m_lock);
        return indicators.size();
    }

    // Read on the test's thread once the window is idle.
    std::vector<Sent> sent;
    std::vector<std::pair<int, int>> cancels;
    std::vector<std::pair<int, tzproto::IndiReq>> indicators;
    std::vector<int> indicatorCancels;

private:
    std::mutex m_lock;
    std::recursive_mutex m_callLock;
    std::map<int, DataCallback> m_cbs;
    int m_next = 100;
};
