/*
 * Serves a fixed set of HTML pages whose changing parts are left as comment marks. The constructor
 * builds the pages once with the marks inside; Answer copies the page asked for and fills in the
 * contract code, the contract's facts, the prices and the service's own address, so a price is as
 * fresh as the request. Prices and contracts come from two replaceable functions, and a page still
 * answers without them, with placeholders. One mutex guards the pages, the sources and the record
 * of cookies and hits.
 */
#include "SimWebPages.h"

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "SimMarketModel.h"

namespace {

// Where a page names the service's own address: filled in with the one the page was asked from.
const char kBase[] = "<!--base-->";

// Where a page quotes a contract's price: "<!--price:Au(T+D).SGE-->" with its decimals,
// "<!--round:Au(T+D).SGE-->" in whole yuan.
const char kPriceMark[] = "<!--price:";
const char kRoundMark[] = "<!--round:";
// These strings are initialised at program start and the constructor reads them, so a SimWebPages
// must not be built by a static object of another source file, which may be initialised earlier.
const std::string kGold = "Au(T+D).SGE";
const std::string kSilver = "Ag(T+D).SGE";

// The "-->" is the end Answer looks for, so obj must not contain it. The obj text is handed
// unchanged to the price source.
std::string PriceMark(const std::string& obj) {
    return kPriceMark + obj + "-->";
}
std::string RoundMark(const std::string& obj) {
    return kRoundMark + obj + "-->";
}

// The pages are shown inside the terminal's dark windows and take their colours.
std::string Page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
           "</title><style>html,body{background:#181b21}"
           "body{font-family:sans-serif;margin:12px;color:#b4b4b4}"
           "a{color:#e6aa28;margin-right:12px;text-decoration:none}a:hover{color:#ffc846}"
           "h1{font-size:18px;color:#dcdcdc}li{margin:6px 0}td{padding:4px 24px 4px 0}"
           "input{background:#22262e;color:#dcdcdc;border:1px solid #3c414b}</style></head><body>" +
           body + "</body></html>";
}

// Own links every page carries: a price to follow, more news, the login, an outside page.
std::string OwnLinks() {
    return std::string("<p>") + "<a href=\"gw://follow?price=" + PriceMark(kGold) +
           ";variety=Au(T+D);\">跟踪 Au(T+D) " + PriceMark(kGold) +
           "</a>"
           "<a href=\"gw://moreinfo?url=" +
           kBase +
           "/newsIndex\">更多资讯</a>"
           "<a href=\"gw://login?\">登录</a>"
           "<a href=\"gw://openBrowser?url=" +
           kBase +
           "/help\">在浏览器中打开帮助</a>"
           "<a href=\"gw://news?width=800;height=600;url=" +
           kBase + "/newsIndex\">新窗口</a></p>";
}

struct Article {
    std::string path;
    std::string title;
    std::string text;
};
const std::vector<Article>& Articles() {
    // Built once and shared by every object. That works because the texts hold marks and not
    // prices, so nothing in them ages.
    static const std::vector<Article> articles = {
        {"/news/1", "金价震荡 Au(T+D) 守稳 " + RoundMark(kGold),
         "金价窄幅震荡，Au(T+D) 在 " + RoundMark(kGold) + " 元/克一线获得支撑，成交温和。"},
        {"/news/2", "白银跟随外盘 Ag(T+D) 报 " + RoundMark(kSilver),
         "白银跟随外盘波动，Ag(T+D) 报 " + RoundMark(kSilver) + " 元/千克，持仓小幅增加。"},
        {"/news/3", "上海金交所公布本周交割量",
         "本周黄金延期合约交割量较上周回落，交收方向以空付多为主。"},
    };
    return articles;
}

// The titles bring their price marks along, so Answer fills them in the list just as on the
// article's page.
std::string NewsList() {
    std::string list = "<ul>";
    for (const Article& a : Articles())
        list += "<li><a href=\"" + a.path + "\">" + a.title + "</a></li>";
    return list + "</ul>";
}

// Where a page shows the contract its address names ("?code=Au%28T%2BD%29").
const char kCodeMark[] = "<!--code-->";
// Where the contract page tells what the market has of that contract.
const char kFactsMark[] = "<!--facts-->";

// -1 tells QueryParam that a percent sign does not start an escape. Either case is taken: 'b' and
// 'B' both give 11.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The value of a query parameter, its escapes and '+' decoded as a form's.
std::string QueryParam(const std::string& target, const std::string& name) {
    size_t q = target.find('?');
    if (q == std::string::npos) return std::string();
    // Without a '#' the length comes out larger than the text, and substr cuts it at the end.
    std::string query = target.substr(q + 1, target.find('#', q) - q - 1);
    for (size_t at = 0; at <= query.size();) {
        size_t end = query.find('&', at);
        if (end == std::string::npos) end = query.size();
        std::string pair = query.substr(at, end - at);
        at = end + 1;
        // The '=' is part of the comparison, so "codex=1" is not taken for "code".
        if (pair.compare(0, name.size() + 1, name + "=") != 0) continue;
        std::string raw = pair.substr(name.size() + 1), out;
        for (size_t i = 0; i < raw.size(); ++i) {
            // Both digits must lie within the text before they are read. An incomplete or wrong
            // escape such as "%2" or "%zz" stays in the value as it is written.
            int hi = raw[i] == '%' && i + 2 < raw.size() ? HexDigit(raw[i + 1]) : -1;
            int lo = hi >= 0 ? HexDigit(raw[i + 2]) : -1;
            if (raw[i] == '%' && hi >= 0 && lo >= 0) {
                // "%2B" gives 2 * 16 + 11 = 43, the plus sign. A bare '+' turns into a space
                // below, so a contract code needs its plus escaped.
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
            } else {
                out += raw[i] == '+' ? ' ' : raw[i];
            }
        }
        return out;
    }
    return std::string();
}

// Works byte by byte in one pass, so UTF-8 text goes through unchanged and the '&' of an inserted
// entity is not escaped again.
std::string HtmlText(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The weight a static block's WeightType code names; empty for a contract quoted in none.
std::string WeightName(int weightType) {
    switch (weightType) {
        case 1:
            return "克";
        case 2:
            return "盎司";
        case 3:
            return "千克";
        default:
            return std::string();
    }
}

std::string Number(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The contract page's facts of a catalogue entry: its name, market, lot, quotation unit, price
// step and last price, each in the unit the market quotes the contract in.
std::string ContractFacts(const SimInstrumentDef& def, double last) {
    // Without a weight there is no unit: the lot and quotation rows drop out, and the price step
    // and last price stand as bare numbers.
    const std::string weight = WeightName(def.weightType);
    const std::string money = def.exchange == "GOLD" ? "美元" : "元";
    const std::string unit = weight.empty() ? std::string() : money + "/" + weight;
    // The decimals follow from the price step and serve both the step and the last price, so the
    // two line up.
    const int decimals = SimMarketModel::DecimalsOf(def.tick);
    const auto row = [](const std::string& name, const std::string& value) {
        return "<tr><td>" + name + "</td><td>" + value + "</td></tr>";
    };
    std::string rows = row("合约名称", HtmlText(def.name)) +
                       row("交易所", HtmlText(SimMarketModel::ExchangeName(def.exchange)));
    if (!weight.empty()) {
        rows += row("交易单位", std::to_string(def.unit) + " " + weight + "/手");
        rows += row("报价单位", unit);
    }
    rows += row("最小变动价位", Number(def.tick, decimals) + (unit.empty() ? "" : " " + unit));
    // A last price of 0 or less means none is known and shows as "--".
    rows += row("最新价", last > 0 ? Number(last, decimals) + (unit.empty() ? "" : " " + unit)
                                   : std::string("--"));
    return "<table>" + rows + "</table>";
}

}  // namespace

SimWebPages::SimWebPages() {
    // The marks stay unfilled here. The rolling headlines and the articles' pages use the same
    // texts, so a price in a title needs no handling of its own.
    std::vector<std::pair<std::string, std::string>> pages = {
        {"/footRoll",
         // The headlines roll leftwards without end (six copies side by side, moved by one
         // copy's width per turn); the pointer over them holds them.
         "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>滚动资讯</title>"
         "<style>body{margin:0;background:#181b21;color:#b4b4b4;font:12px/30px sans-serif;"
         "white-space:nowrap;overflow:hidden}a{color:#b4b4b4;text-decoration:none;"
         "margin-right:16px}a:hover{color:#e6aa28}#roll{display:inline-block;"
         "animation:roll 8s linear infinite}#roll:hover{animation-play-state:paused}"
         "@keyframes roll{from{transform:translateX(0)}to{transform:translateX(-16.6667%)}}"
         "</style></head><body><div id=\"roll\">" +
             [] {
                 const std::string headlines =
                     "<a href=\"gw://news?width=800;height=600;url=" + std::string(kBase) +
                     "/newsIndex\">" + Articles()[0].title +
                     "</a> <a href=\"gw://follow?price=" + PriceMark(kGold) +
                     ";variety=Au(T+D);\">跟踪金价</a> ";
                 std::string copies;
                 // The number of copies and the shift in the style belong together: six equal
                 // copies moved by 16.6667% of the whole move by one copy, and the turn's end
                 // looks like its start. Changing one without the other makes the roll jump.
                 for (int i = 0; i < 6; ++i) copies += headlines;
                 return copies;
             }() +
             "</div></body></html>"},
        {"/newslist", Page("资讯列表", "<h1>资讯</h1>" + NewsList() +
                                           "<p><a href=\"gw://fold?status=open;\">展开</a></p>")},
        {"/newsIndex", Page("资讯", "<h1>今日资讯</h1>" + NewsList() + OwnLinks())},
        {"/f10", Page("合约资料", std::string("<h1>合约资料 ") + kCodeMark + "</h1>" + kFactsMark +
                                      OwnLinks())},
        {"/feature", Page("特色功能", "<h1>特色功能</h1>" + OwnLinks())},
        {"/entrance", Page("直播", "<h1>直播间</h1><p>分析师正在解读今日金价。</p>" + OwnLinks())},
        {"/kfIndex", Page("客服",
                          "<h1>在线客服</h1><p>留言：<input id=\"q\" "
                          "onfocus=\"location.href='gw://kf?inputType?status=focus'\" "
                          "onblur=\"location.href='gw://kf?inputType?status=blur'\"></p>" +
                              OwnLinks())},
        {"/help", Page("帮助", "<h1>帮助</h1><p>F10 合约资料，F5 刷新。</p>" + OwnLinks())},
        {"/keyHelp", Page("快捷键", "<h1>快捷键</h1><p>输入代码或拼音首字母打开合约。</p>")},
        {"/call", Page("服务", "<h1>服务热线</h1><p>400-000-0000</p>" + OwnLinks())},
        {"/ask", Page("咨询", "<h1>咨询</h1>" + OwnLinks())},
        {"/about.html", Page("关于", "<h1>关于</h1><p>贵金属行情交易终端</p>")},
        {"/registeredHq",
         Page("注册", "<h1>注册</h1><p><a href=\"gw://login?\">已有账号，登录</a></p>")},
        {"/callHtmlTypeDeal",
         Page("开户", "<h1>开户</h1><p><a href=\"gw://dealLogin?\">交易登录</a></p>")},
        {"/accountPerson", Page("个人中心", "<h1>个人中心</h1>")},
        {"/forgetPassword", Page("找回密码", "<h1>找回密码</h1>")},
        {"/openCardVrsFromVelmarin", Page("开户", "<h1>开户</h1>")},
        {"/orvelcom", Page("官网", "<h1>官网</h1>" + OwnLinks())},
    };
    // Added before the loop below, so that the articles get their "/test" address as well.
    for (const Article& a : Articles()) {
        pages.emplace_back(
            a.path, Page(a.title, "<h1>" + a.title + "</h1><p>" + a.text + "</p>" + OwnLinks()));
    }
    for (auto& [path, html] : pages) {
        // Each page answers under two paths. The copy has to come first, since the move in the
        // next statement empties html.
        m_pages["/test" + path] = html;
        m_pages[path] = std::move(html);
    }
}

std::shared_ptr<SimWebPages> SimWebPages::QuotingMarket(std::shared_ptr<SimMarketModel> model) {
    auto pages = std::make_shared<SimWebPages>();
    // Without a model no source is set: prices read "--" and the contract page says it has no
    // facts.
    if (!model) return pages;
    // The functions hold the shared pointer itself, so the model lives at least as long as these
    // pages use it.
    pages->SetPriceSource([model](const std::string& obj) { return model->LastPrice(obj); });
    pages->SetContractSource([model](const std::string& code, SimInstrumentDef* def) {
        return model->FindCode(code, def);
    });
    return pages;
}

// Answer calls the source with the mutex held, so the function must not call back into this
// object, or it would wait for itself. The same goes for the contract source.
void SimWebPages::SetPriceSource(std::function<double(const std::string& obj)> lastPrice) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lastPrice = std::move(lastPrice);
}

void SimWebPages::SetContractSource(
    std::function<bool(const std::string& code, SimInstrumentDef* def)> find) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_findCode = std::move(find);
}

// Replaces or adds exactly this path; the page's "/test" twin keeps its old text. Marks in the new
// text are filled like those of the built-in pages.
void SimWebPages::Set(const std::string& path, const std::string& html) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pages[path] = html;
}

bool SimWebPages::Answer(const std::string& target, const std::string& cookie,
                         const std::string& base, std::string* html) {
    // Pages are found by the path alone, without query or fragment. Without either, find_first_of
    // gives npos and the whole target is the path.
    std::string path = target.substr(0, target.find_first_of("?#"));
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_pages.find(path);
    // An unknown path leaves html untouched and is not counted as a hit.
    if (it == m_pages.end()) return false;
    *html = it->second;
    const std::string code = QueryParam(target, "code");
    // Only the first code mark is replaced, and the sizeof less one is the mark's length without
    // its closing zero. The code comes from the request, so it is escaped; that also keeps it from
    // bringing in a mark for the later steps to fill.
    size_t mark = html->find(kCodeMark);
    if (mark != std::string::npos)
        html->replace(mark, sizeof kCodeMark - 1, code.empty() ? "（未指定合约）" : HtmlText(code));
    mark = html->find(kFactsMark);
    if (mark != std::string::npos) {
        SimInstrumentDef def;
        // The tests run in this order so that the finder is called only with a code and only when
        // it is set; def is read only after it returned true.
        const bool known = !code.empty() && m_findCode && m_findCode(code, &def);
        const double last = known && m_lastPrice ? m_lastPrice(def.code + "." + def.exchange) : 0.0;
        html->replace(mark, sizeof kFactsMark - 1,
                      known ? ContractFacts(def, last) : std::string("<p>暂无该合约的资料。</p>"));
    }
    // The loop variable is compared with kPriceMark by address further down, so the list has to
    // name these very arrays and not copies of their text.
    for (const char* kind : {kPriceMark, kRoundMark}) {
        const size_t kindLength = std::string(kind).size();
        for (size_t at = html->find(kind); at != std::string::npos; at = html->find(kind, at)) {
            const size_t end = html->find("-->", at);
            // A mark that is never closed stays in the page and ends the search for its kind.
            if (end == std::string::npos) break;
            const std::string obj = html->substr(at + kindLength, end - at - kindLength);
            const double price = m_lastPrice ? m_lastPrice(obj) : 0;
            char text[32] = "--";
            // With a price of 456.789 the price mark reads "456.79" and the round mark "457".
            // std::round takes halves away from zero, where printf alone would usually print 456.5
            // as "456".
            if (price > 0)
                std::snprintf(text, sizeof text, "%.*f", kind == kPriceMark ? 2 : 0,
                              kind == kPriceMark ? price : std::round(price));
            html->replace(at, end + 3 - at, text);
            // The search goes on behind the inserted text, so that text is not searched again.
            at += std::string(text).size();
        }
    }
    // Stepping over the inserted address means that a base containing the mark itself could not
    // keep the loop running.
    for (size_t at = html->find(kBase); at != std::string::npos; at = html->find(kBase, at)) {
        html->replace(at, sizeof kBase - 1, base);
        at += base.size();
    }
    // Recorded by path without the query, with "/test" paths counted apart. A later request
    // overwrites the cookie even when it brought none.
    m_cookies[path] = cookie;
    ++m_hits[path];
    return true;
}

// An empty result can mean that the page was not asked for yet or that its last request had no
// cookie; Hits tells the two apart.
std::string SimWebPages::LastCookie(const std::string& path) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_cookies.find(path);
    return it == m_cookies.end() ? std::string() : it->second;
}

int SimWebPages::Hits(const std::string& path) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // find is used because the method is const, and asking for an unknown path adds no entry.
    auto it = m_hits.find(path);
    return it == m_hits.end() ? 0 : it->second;
}
