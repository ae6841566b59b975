// The web pages of the local service, served beside the key service on its HTTP port: the news,
// live, service and help pages and the rolling-news strip that urlCfg.json points at (each also
// under /test/), small static pages with the program's own links in them. Tests add pages of their
// own and see the cookies the browser sent.
//
// Threads: any; the pages and the cookies seen are guarded by one lock.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class SimMarketModel;
struct SimInstrumentDef;

class SimWebPages {
public:
    // The shipped pages.
    SimWebPages();

    // Where the pages quote prices: the last price of a contract ("Au(T+D).SGE"), 0 when unknown
    // (the page then shows "--"). Without a source every quote shows "--".
    void SetPriceSource(std::function<double(const std::string& obj)> lastPrice);
    // Where the contract page (/f10) finds what it tells of a code ("Ag(T+D)"): its catalogue
    // entry, false when the code is unknown (the page then says it has nothing on it).
    void SetContractSource(
        std::function<bool(const std::string& code, SimInstrumentDef* def)> find);
    // The shipped pages quoting a market's last prices and its contracts, as the whole service
    // serves them.
    static std::shared_ptr<SimWebPages> QuotingMarket(std::shared_ptr<SimMarketModel> model);
    // Adds or replaces the page at path ("/news"); the page's type is text/html.
    void Set(const std::string& path, const std::string& html);
    // The page for a request target ("/f10?code=Au(T%2BD)"): false when there is none. cookie is
    // the request's Cookie header, kept as the last one seen for the path; base is the address the
    // page was asked from ("http://127.0.0.1:17005"), which its links to the service carry.
    bool Answer(const std::string& target, const std::string& cookie, const std::string& base,
                std::string* html);
    // The Cookie header of the last request for path ("" when none or without cookies).
    std::string LastCookie(const std::string& path) const;
    // Requests answered for path so far.
    int Hits(const std::string& path) const;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_pages;
    std::map<std::string, std::string> m_cookies;
    std::map<std::string, int> m_hits;
    std::function<double(const std::string&)> m_lastPrice;
    std::function<bool(const std::string&, SimInstrumentDef*)> m_findCode;
};
