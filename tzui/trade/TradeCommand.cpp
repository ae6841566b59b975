/*
 * Handles trade commands in two steps: ForwardedTradeCommand puts a fixed name before the
 * parameters, and ReadTradeCommand accepts that name and turns the parameters into an order
 * template.
 */
#include "TradeCommand.h"

#include <cmath>
#include <cstdlib>

#include "CUrlParameter.h"

std::optional<std::string> ForwardedTradeCommand(const std::string& parameters) {
    CUrlParameter p(parameters, true);
    std::string wnd;
    if (!p.GetString("Wnd", wnd) || wnd != "trade") return std::nullopt;
    return "trade?" + parameters;
}

std::optional<OrderTemplate> ReadTradeCommand(const std::string& name,
                                              const std::string& parameters, ITradeQuotes& quotes) {
    if (name != "trade") return std::nullopt;
    CUrlParameter p(parameters, true);
    std::string obj, event, price;
    const bool hasObj = p.GetString("Obj", obj);
    if (hasObj && obj.empty()) return std::nullopt;
    if (!p.GetString("Event", event) || event != "tradeUpdtaeQutoItem") return std::nullopt;
    TradeQuote q;
    if (!quotes.Find(obj, q)) return std::nullopt;
    OrderTemplate t;
    const size_t dot = obj.rfind('.');
    // Without a dot rfind gives npos, so substr takes the whole key as the code and Extra stays
    // empty.
    t.ProdCode = obj.substr(0, dot);
    t.Extra = dot == std::string::npos ? std::string() : obj.substr(dot + 1);
    t.Amount = 1;
    if (p.GetString("tradeCurrPrice", price)) {
        const double v = std::atof(price.c_str());
        // A limit of 0 or less counts as not set. With limits 500 and 600, 550 is kept while 650,
        // or text that atof reads as 0, gives price 0.
        const bool withinLimits = std::isfinite(v) && v > 0 &&
                                  (q.upperLimit <= 0 || v <= q.upperLimit) &&
                                  (q.lowerLimit <= 0 || v >= q.lowerLimit);
        t.Price = withinLimits ? v : 0;
    }
    return t;
}
