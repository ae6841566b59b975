// Answers of the market service the chart windows' tests deliver through FakeMarketSource.
#pragma once

#include <string>

#include "ChartFixture.h"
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

}  // namespace charttest
