// A fake data centre for the quote windows' tests: records every request and cancel; answers
// are delivered by the test, from any thread.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ITzStoreSources.h"
#include "base.pb.h"
#include "service.pb.h"

// ReqQuote stores each request with its callback under a rising id, and Answer finds it by service
// and object, wraps the response in a message and runs the callback on the caller's thread. A
// cancel is only noted and the request stays in the list, so an answer can still arrive after it.
class FakeMarket : public ITzMarketSource {
public:
    struct Req {
        int id;
        tzproto::Request req;
        TzDataCallback cb;
    };
    int ReqQuote(tzproto::Request req, TzDataCallback cb) override {
        std::lock_guard<std::mutex> lock(m_lock);
        int id = m_nextId++;
        reqs.push_back({id, std::move(req), std::move(cb)});
        return id;
    }
    void ReqCancel(int reqId, tzproto::ServiceType service) override {
        std::lock_guard<std::mutex> lock(m_lock);
        cancels.emplace_back(reqId, service);
    }
    int ReqPushData(tzproto::PushSubReq, TzDataCallback) override { return -1; }

    const Req& Find(tzproto::ServiceType service, const std::string& obj) const {
        // The oldest match wins, even if the same object was requested again; requests for several
        // objects never match.
        for (const auto& r : reqs)
            if (r.req.service() == service && r.req.objs_size() == 1 && r.req.objs(0) == obj)
                return r;
        ADD_FAILURE() << "no request " << service << " " << obj;
        // Static because a reference is returned; its empty callback makes Answer deliver nothing.
        static Req none{-1, {}, {}};
        return none;
    }
    void Answer(tzproto::ServiceType service, const std::string& obj,
                const tzproto::Response& rsp) {
        const Req& r = Find(service, obj);
        tzproto::BaseMsg msg;
        msg.mutable_head()->set_reqid(r.id);
        msg.mutable_head()->set_msgid(tzproto::Msg_Response);
        // The partial form tolerates unset required fields, so tests fill in only what they need.
        msg.mutable_body()->set_msgdata(rsp.SerializePartialAsString());
        if (r.cb) r.cb(r.id, &msg);
    }

    std::vector<Req> reqs;
    std::vector<std::pair<int, tzproto::ServiceType>> cancels;

private:
    std::mutex m_lock;
    int m_nextId = 1;
};
