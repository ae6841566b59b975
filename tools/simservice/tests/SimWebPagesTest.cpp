// The local service's web pages beside the key service: the shipped pages with their own links,
// the pages under /test/, the key still answered on the same port, the cookies a request carried,
// and browsers' idle connections holding nothing up.
#include "market/SimMarketModel.h"
#include "trade/SimKeyService.h"
#include "trade/SimKeyStore.h"
#include "web/SimWebPages.h"

#include <tznet/CHttpClient.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

class SimWebPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The market the pages quote from.
        pages->SetPriceSource([](const std::string& obj) {
            return obj == "Au(T+D).SGE" ? 520.05 : obj == "Ag(T+D).SGE" ? 7123.0 : 0.0;
        });
        server.SetPages(pages);
        ASSERT_TRUE(server.Start(0));
        base = "http://127.0.0.1:" + std::to_string(server.Port());
    }
    std::shared_ptr<SimWebPages> pages = std::make_shared<SimWebPages>();
    SimKeyService server{std::make_shared<SimKeyStore>()};
    std::string base;
    tznet::CHttpClient http;
};

TEST_F(SimWebPagesTest, ShippedPagesCarryOwnLinksAndTheKeyStillAnswers) {
    struct Case {
        const char* target;
        long status;
        const char* type;
        const char* contains;
    } cases[] = {
        {"/newsIndex", 200, "text/html", "gw://follow?price=520.05;variety=Au(T+D);"},
        {"/news/1", 200, "text/html", "守稳 520</h1>"},  // the market's own price
        {"/news/2", 200, "text/html", "报 7123 元/千克"},
        {"/footRoll", 200, "text/html", "gw://follow?price=520.05;"},
        {"/newslist", 200, "text/html", "background:#181b21"},  // the terminal's dark windows
        {"/newsIndex", 200, "text/html", "background:#181b21"},
        {"/test/news/3", 200, "text/html", "background:#181b21"},
        {"/test/newsIndex", 200, "text/html", "gw://moreinfo?url="},
        {"/footRoll", 200, "text/html", "gw://news?width=800;height=600;url="},
        {"/footRoll", 200, "text/html", "background:#181b21"},  // the status bar's dark strip
        {"/f10?code=Au%28T%2BD%29", 200, "text/html", "合约资料 Au(T+D)"},
        {"/test/f10?code=Ag(T%2BD)", 200, "text/html", "合约资料 Ag(T+D)"},
        {"/f10?code=%3Cb%3E", 200, "text/html", "合约资料 &lt;b&gt;"},
        {"/kfIndex", 200, "text/html", "inputType?status=focus"},
        {"/nowhere", 404, "application/json", "not found"},
        {"/key?token=abc", 200, "application/json", "\"ivParameter\""},
    };
    for (const Case& c : cases) {
        tznet::HttpResponse r = http.Get(base + c.target);
        ASSERT_TRUE(r.completed) << c.target << " " << r.error;
        EXPECT_EQ(r.status, c.status) << c.target;
        EXPECT_EQ(r.Header("Content-Type").rfind(c.type, 0), 0u) << c.target;
        EXPECT_NE(r.body.find(c.contains), std::string::npos) << c.target;
    }
}

// The pages' links to the service name the port it was asked on, and the news list leads to
// articles, each a page of its own.
TEST_F(SimWebPagesTest, LinksFollowTheServicesPortAndNewsItemsOpenTheirArticles) {
    for (const char* target : {"/newsIndex", "/footRoll", "/test/kfIndex", "/news/1"}) {
        tznet::HttpResponse r = http.Get(base + target);
        ASSERT_TRUE(r.completed) << target << " " << r.error;
        EXPECT_EQ(r.body.find(":17005"), std::string::npos) << target;
        EXPECT_EQ(r.body.find("<!--"), std::string::npos) << target;
        EXPECT_NE(r.body.find("url=" + base + "/newsIndex"), std::string::npos) << target;
    }
    tznet::HttpResponse list = http.Get(base + "/newslist");
    ASSERT_TRUE(list.completed) << list.error;
    std::vector<std::string> links;
    for (size_t at = list.body.find("<li><a href=\""); at != std::string::npos;
         at = list.body.find("<li><a href=\"", at + 1)) {
        const size_t from = at + 13;
        links.push_back(list.body.substr(from, list.body.find('"', from) - from));
    }
    ASSERT_EQ(links.size(), 3u) << list.body;
    for (const std::string& link : links) {
        EXPECT_NE(link, "/newsIndex");
        EXPECT_NE(link, "/newslist");
        tznet::HttpResponse article = http.Get(base + link);
        ASSERT_TRUE(article.completed) << link;
        EXPECT_EQ(article.status, 200) << link;
        const size_t title = article.body.find("<h1>");
        ASSERT_NE(title, std::string::npos) << link;
        const std::string heading =
            article.body.substr(title + 4, article.body.find("</h1>") - title - 4);
        EXPECT_NE(list.body.find(">" + heading + "</a>"), std::string::npos) << link;
    }
}

// The contract page of the whole service tells each contract in the unit its market quotes it in
// (silver by the kilogram, the world's metals in dollars an ounce), and nothing of a code the
// market does not have.
TEST(SimContractPage, EachContractInItsMarketsUnits) {
    SimMarketModel::Options options;
    options.markets = {"SGE", "GOLD"};
    auto model = std::make_shared<SimMarketModel>(options);
    auto pages = SimWebPages::QuotingMarket(model);
    const struct {
        const char* code;
        std::vector<std::string> contains, lacks;
    } cases[] = {
        {"Au(T+D)",
         {"黄金延期", "上海黄金交易所", "1000 克/手", "<td>报价单位</td><td>元/克</td>",
          "0.01 元/克"},
         {"千克"}},
        {"Ag(T+D)",
         {"白银延期", "1 千克/手", "<td>报价单位</td><td>元/千克</td>", "<td>1 元/千克</td>"},
         {"元/克", "盎司"}},
        {"Ag99.99", {"白银9999", "15 千克/手", "元/千克"}, {"元/克"}},
        {"XAU", {"伦敦金", "国际贵金属", "<td>美元/盎司</td>"}, {"<td>元/"}},
        {"ag2606", {"暂无该合约的资料"}, {"<table>"}},  // a market not served
        {"", {"（未指定合约）", "暂无该合约的资料"}, {"<table>"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        std::string target = std::string("/f10?code=") + c.code, html;
        for (size_t at = target.find('+'); at != std::string::npos; at = target.find('+', at))
            target.replace(at, 1, "%2B");
        ASSERT_TRUE(pages->Answer(target, "", "http://h", &html));
        for (const auto& text : c.contains) EXPECT_NE(html.find(text), std::string::npos) << text;
        for (const auto& text : c.lacks) EXPECT_EQ(html.find(text), std::string::npos) << text;
    }
    // The last price stands in the contract's own unit and decimals.
    std::string html;
    ASSERT_TRUE(pages->Answer("/f10?code=Ag(T%2BD)", "", "http://h", &html));
    char last[64];
    std::snprintf(last, sizeof last, "<td>%.0f 元/千克</td>", model->LastPrice("Ag(T+D).SGE"));
    EXPECT_NE(html.find(last), std::string::npos) << html;
}

TEST_F(SimWebPagesTest, APageRequestsCookiesAreKeptAndAnIdleConnectionHoldsNothingUp) {
    // A connection that never sends a request (a browser's spare one).
    int idle = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(server.Port());
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(idle, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);

    pages->Set("/mine", "<title>mine</title>");
    std::vector<std::thread> clients;
    for (int i = 0; i < 4; ++i)
        clients.emplace_back([&] {
            tznet::HttpOptions options;
            options.headers = {"Cookie: tzsession=abc; PHPSESSID=1"};
            tznet::CHttpClient client;
            EXPECT_EQ(client.Get(base + "/mine", options).body, "<title>mine</title>");
        });
    for (auto& t : clients) t.join();
    EXPECT_EQ(pages->Hits("/mine"), 4);
    EXPECT_EQ(pages->LastCookie("/mine"), "tzsession=abc; PHPSESSID=1");
    EXPECT_EQ(pages->LastCookie("/newsIndex"), "");
    ::close(idle);
}

}  // namespace
