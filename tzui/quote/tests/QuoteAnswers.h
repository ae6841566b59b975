// Market answers the quote windows' tests deliver through FakeMarketSource.
#pragma once

#include <string>
#include <vector>

#include "service.pb.h"

namespace quotetest {

struct Instrument {
    std::string code;
    std::string name;
    double preSettlement = 0;
    double preClose = 0;
};

// The static codes of one exchange on trading day 2024-01-05.
inline tzproto::Response StaticAnswer(const std::string& exchange,
                                      const std::vector<Instrument>& instruments) {
    tzproto::Response rsp;
    rsp.set_service(tzproto::ServiceStaticCode);
    auto* data = rsp.add_data();
    data->set_obj(exchange);
    auto* sc = data->mutable_staticcodes();
    sc->set_exchangeid(exchange);
    sc->set_tradingday("20240105");
    sc->mutable_tradetime();
    for (const Instrument& i : instruments) {
        auto* info = sc->add_instruments();
        info->set_instrumentid(i.code);
        info->set_instrumentname(i.name);
        info->set_presettlementprice(i.preSettlement);
        info->set_precloseprice(i.preClose);
    }
    return rsp;
}

// A dynamic quote with its last price only.
inline tzproto::Response LastPriceAnswer(const std::string& obj, double last) {
    tzproto::Response rsp;
    rsp.set_service(tzproto::ServiceDyna);
    auto* data = rsp.add_data();
    data->set_obj(obj);
    data->mutable_dynas()->add_lastprice(last);
    return rsp;
}

}  // namespace quotetest
