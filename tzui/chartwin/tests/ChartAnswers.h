// Answers of the market service the chart windows' tests deliver through FakeMarketSource, and the
// requests they answer.
#pragma once

#include <cstddef>
#include <string>

#include "ChartFixture.h"
#include "FakeMarketSource.h"
#include "service.pb.h"

namespace charttest {

// A successful answer of a service, without data.
inline tzproto::Response ServiceAnswer(tzproto::ServiceType service) {
    tzproto::Response rsp;
    rsp.set_result(tzproto::ErrServiceOK);
    rsp.set_service(service);
    return rsp;
}

// The local service's static codes of an exchange.
inline tzproto::Response StaticCodesAnswer(const std::string& exchange = "SGE") {
    tzproto::Response rsp = ServiceAnswer(tzproto::ServiceStaticCode);
    auto* d = rsp.add_data();
    d->set_obj(exchange);
    *d->mutable_staticcodes() = ServiceStatic(exchange);
    return rsp;
}

// Bars of a contract, as a history or live answer of `service`.
inline tzproto::Response KlineAnswer(tzproto::ServiceType service, const std::string& obj,
                                     const tzproto::QuoteKline& bars) {
    tzproto::Response rsp = ServiceAnswer(service);
    auto* d = rsp.add_data();
    d->set_obj(obj);
    *d->mutable_klines() = bars;
    return rsp;
}

// The id of the newest request of a service the window sent; -1 when it sent none.
inline int LastSentId(const FakeMarketSource& fake, tzproto::ServiceType service) {
    for (auto it = fake.sent.rbegin(); it != fake.sent.rend(); ++it)
        if (it->req.service() == service) return it->id;
    return -1;
}

// How many requests of a service the window sent.
inline size_t SentCount(const FakeMarketSource& fake, tzproto::ServiceType service) {
    size_t n = 0;
    for (const auto& s : fake.sent) n += s.req.service() == service;
    return n;
}

}  // namespace charttest
