/*
 * Turns trade records and quotes into list cells and works out the profits they show. A formatter
 * matches the column title, then fills in text, alignment and colour; a title it does not know
 * leaves the text empty. Floating profit comes from one record and its quote inside the cell
 * formatter. Close profit depends on the deals before it, so CloseProfits runs over the whole list
 * first and the deal's entry is then passed to FormatDealCell. Nothing computed is kept between
 * calls.
 */
#include "TradeListCells.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <numeric>

#include <tzbase/CodePage.h>

#include "TradeTexts.h"

namespace {

constexpr UINT kLeft = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
constexpr UINT kRight = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;

// Titles arrive in the ANSI code page while the literals here are UTF-8, so each literal is
// converted before the byte comparison.
bool OneOf(const std::string& t, std::initializer_list<const char*> titles) {
    for (const char* x : titles)
        if (t == CStringToAnsi(CString(tzbase::Utf8ToWide(x).c_str()))) return true;
    return false;
}

// The format must consume exactly one double; output beyond 63 characters is cut.
CString Text(const char* fmt, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, v);
    return CString(tzbase::Utf8ToWide(buf).c_str());
}

CString Int(int64_t v) {
    return CString(std::to_wstring(v).c_str());
}

// Uses the contract's own number of decimals, or two when there is no quote.
CString Price(double v, const TradeQuote* q) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", q ? q->decimals : 2, v);
    return CString(tzbase::Utf8ToWide(buf).c_str());
}

// Expects plain digits: "93005" splits into 9, 30 and 5 and reads 09:30:05. The missing leading
// zero does no harm, and empty text gives 00:00:00.
CString Time(const std::string& hhmmss) {
    const int t = std::atoi(hhmmss.c_str());
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t / 10000, (t / 100) % 100, t % 100);
    return CString(tzbase::Utf8ToWide(buf).c_str());
}

TradeListCell Header(const std::string& title, std::initializer_list<const char*> rightAligned) {
    TradeListCell c;
    c.text = AnsiToCString(title);
    c.format = OneOf(title, rightAligned) ? kRight : kLeft;
    c.height = 35;
    return c;
}

}  // namespace

const wchar_t* WidestAmount(const std::string& title) {
    if (OneOf(title, {"浮动盈亏", "平仓盈亏"})) return L"-888888888.88";
    if (OneOf(title, {"占用保证金", "手续费", "成交额"})) return L"888888888.88";
    return nullptr;
}

// With room 300 and needs 150, 50 and 40, the first share is 100, so the first column is fixed at
// 150. The other two then share 150 and get 75 each. Integer division may leave a few pixels
// unused.
std::vector<int> ShareColumnWidths(int room, const std::vector<int>& needs) {
    std::vector<int> widths(needs);
    const long long total = std::accumulate(needs.begin(), needs.end(), 0LL);
    if (needs.empty() || total >= room) return widths;
    // Columns whose need is above the equal share of what is left take their need, until the
    // share suffices for every remaining column.
    std::vector<bool> fixed(needs.size(), false);
    // Fixing a column lowers the share for the rest, which can push another column above it, hence
    // the repeated passes. As the needs total less than the room, at least one column stays
    // unfixed and the divisor never reaches 0.
    int left = room, free = (int)needs.size();
    for (bool again = true; again && free > 0;) {
        again = false;
        const int share = left / free;
        for (size_t i = 0; i < needs.size(); ++i)
            if (!fixed[i] && needs[i] > share) {
                fixed[i] = true, left -= needs[i], --free, again = true;
            }
    }
    for (size_t i = 0; i < needs.size(); ++i)
        if (!fixed[i]) widths[i] = left / free;
    return widths;
}

std::optional<double> FloatingProfit(const PositionRecord& r, const TradeQuote& q) {
    // The clamp keeps today's lots between none and the lots held. Holding 5 with 3 opened and 1
    // closed today gives 2 of today and 3 older; with 4 closed the difference is -1, so all 5
    // count as older.
    const int32_t today = std::clamp(r.DayOpen - r.DayCov, 0, std::max(r.Amt, 0));
    const int32_t older = std::max(r.Amt, 0) - today;
    const std::optional<double> t =
        HoldingProfit(r.ProdCode, r.IsLong(), today, r.OpenPrice, q.last);
    if (!t) return std::nullopt;
    // Tested before the settlement price, so a position opened entirely today still gets a figure
    // when that price is unknown.
    if (older == 0) return t;
    if (!(q.preSettle > 0)) return std::nullopt;
    return *t + *HoldingProfit(r.ProdCode, r.IsLong(), older, q.preSettle, q.last);
}

// One position without a figure voids the total, since a partial sum would pass for the profit of
// the whole account. Quotes are looked up by contract code, a dot and the exchange code.
std::optional<double> PositionsFloatingProfit(const std::vector<PositionRecord>& rows,
                                              ITradeQuotes& quotes) {
    if (rows.empty()) return std::nullopt;
    double sum = 0;
    for (const PositionRecord& r : rows) {
        TradeQuote q;
        if (!quotes.Find(r.ProdCode + "." + GetExchangeCode(), q)) return std::nullopt;
        const std::optional<double> p = FloatingProfit(r, q);
        if (!p) return std::nullopt;
        sum += *p;
    }
    return sum;
}

namespace {

// The side a deal's trade type opens or closes: +1 long, -1 short, 0 neither.
struct DealSide {
    int opens = 0, closes = 0;
};
// Reads the side from the characters of the trade type's text. The closing mark is tested first,
// and a type that neither opens nor closes leaves both fields 0, which makes CloseProfits pass
// over it.
DealSide SideOf(const DealRecord& d) {
    const std::wstring type = AnsiToCString(TradeTypeText(d.ExchType)).str();
    const bool longSide = type.find(L'多') != std::wstring::npos;
    const bool shortSide = type.find(L'空') != std::wstring::npos;
    DealSide s;
    if (type.find(L'平') != std::wstring::npos)
        s.closes = longSide ? 1 : -1;
    else if (type.find(L'开') != std::wstring::npos && (longSide || shortSide))
        s.opens = longSide ? 1 : -1;
    return s;
}

// Keeps only the digits, so "09:30:05" and "093005" both become 93005 and compare equal. Text
// without digits counts as 0 and sorts first.
long long TimeOf(const std::string& text) {
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9') digits += c;
    return digits.empty() ? 0 : std::atoll(digits.c_str());
}

}  // namespace

// Opening 2 lots at 500 and 1 at 503 costs 1503, an average of 501. Closing 4 long lots at 505
// with settlement 500 takes those 3 for 12 and one older lot for 5, so the move is 17 before the
// lot size is applied.
std::vector<std::optional<double>> CloseProfits(
    const std::vector<DealRecord>& deals,
    const std::function<double(const std::string& code)>& preSettle) {
    // Indices are sorted instead of the deals, so each result can be stored at its deal's original
    // position. Deals equal in date, time and match number keep the order given.
    std::vector<size_t> order(deals.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const DealRecord &x = deals[a], &y = deals[b];
        if (x.ExchDate != y.ExchDate) return x.ExchDate < y.ExchDate;
        if (TimeOf(x.ExchTime) != TimeOf(y.ExchTime))
            return TimeOf(x.ExchTime) < TimeOf(y.ExchTime);
        return x.MatchNo < y.MatchNo;
    });
    struct Held {
        double lots = 0, cost = 0;  // the day's opened lots still held and what they cost
    };
    // Keyed by contract and side, so long and short lots of one contract never offset each other.
    // A close looks up the same +1 or -1 that its opening deals used.
    std::map<std::pair<std::string, int>, Held> held;
    std::vector<std::optional<double>> out(deals.size());
    for (size_t i : order) {
        const DealRecord& d = deals[i];
        const DealSide side = SideOf(d);
        const double lots = std::max(d.MatchAmount, 0);
        if (side.opens) {
            Held& h = held[{d.ProdCode, side.opens}];
            h.lots += lots;
            h.cost += lots * d.MatchPrice;
            continue;
        }
        if (!side.closes) continue;
        Held& h = held[{d.ProdCode, side.closes}];
        const double today = std::min(lots, h.lots), older = lots - today;
        // The guard avoids dividing by zero when no lots opened today are left; today is then 0 as
        // well, so the average has no effect.
        const double average = h.lots > 0 ? h.cost / h.lots : 0;
        double move = today * (d.MatchPrice - average);
        // Taking lots out at the average leaves the average of the remaining lots unchanged.
        // Setting the cost to 0 once none remain drops any rounding residue before the next
        // opening.
        h.cost = h.lots - today > 0 ? h.cost - today * average : 0;
        h.lots -= today;
        if (older > 0) {
            const double s = preSettle ? preSettle(d.ProdCode) : 0;
            // The entry stays empty without a usable settlement price, but the day's lots are
            // already taken off, so later closes still start from the right holding.
            if (!(s > 0)) continue;
            move += older * (d.MatchPrice - s);
        }
        // A short position gains when the price falls, so its move changes sign.
        out[i] = (side.closes > 0 ? move : -move) * LotSize(d.ProdCode);
    }
    return out;
}

// Cells are right-aligned unless a text column sets otherwise. Profit columns are coloured by
// sign, and a profit of exactly zero keeps the default text colour.
TradeListCell FormatPositionCell(const std::string& title, int row, const PositionRecord& r,
                                 const TradeQuote* q) {
    if (row == 0)
        return Header(
            title, {"持仓量", "持仓", "总持仓", "开仓均价", "持仓均价", "浮动盈亏", "占用保证金"});
    TradeListCell c;
    c.format = kRight;
    if (OneOf(title, {"合约代码", "合约"})) {
        c.text = AnsiToCString(r.ProdCode), c.format = kLeft;
    } else if (OneOf(title, {"方向", "交易类型"})) {
        c.text = r.IsLong() ? L"多" : L"空";
        c.colour = r.IsLong() ? kProfitColour : kLossColour;
        c.format = kLeft;
    } else if (OneOf(title, {"持仓量", "持仓", "总持仓"})) {
        c.text = Int(r.Amt);
    } else if (OneOf(title, {"开仓均价"})) {
        c.text = Price(r.OpenPrice, q);
    } else if (OneOf(title, {"持仓均价"})) {
        c.text = Text("%.2f", r.PosiPrice);
    } else if (OneOf(title, {"浮动盈亏"})) {
        // Without the contract the cell stays empty; without a price it reads "-".
        if (q) {
            const std::optional<double> profit = FloatingProfit(r, *q);
            c.text = profit ? Text("%.2f", *profit) : CString(L"-");
            if (profit && *profit > 0) c.colour = kProfitColour;
            if (profit && *profit < 0) c.colour = kLossColour;
        }
    } else if (OneOf(title, {"占用保证金"})) {
        c.text = Text("%.2f", r.Margin);
    } else if (OneOf(title, {"止损盈"})) {
        c.imageButton = true;
    }
    return c;
}

// The filled lots are derived, not read: an order for 5 lots with 2 unmatched shows 3. Without a
// quote the price falls back to two decimals.
TradeListCell FormatOrderCell(const std::string& title, int row, const OrderRecord& r,
                              const TradeQuote* q) {
    if (row == 0)
        return Header(title, {"委托价格", "委托数量", "已成交", "可撤单", "已撤单", "委托时间"});
    TradeListCell c;
    c.format = kRight;
    if (OneOf(title, {"合约代码", "合约"}))
        c.text = AnsiToCString(r.ProdCode);
    else if (OneOf(title, {"委托价格"}))
        c.text = Price(r.EntrPrice, q);
    else if (OneOf(title, {"委托状态"}))
        c.text = AnsiToCString(r.EntrStat);
    else if (OneOf(title, {"委托类型"}))
        c.text = AnsiToCString(TradeTypeText(r.ExchType));
    else if (OneOf(title, {"委托数量"}))
        c.text = Int(r.EntrAmt);
    else if (OneOf(title, {"已成交"}))
        c.text = Int(r.EntrAmt - r.UnmatchAmt);
    else if (OneOf(title, {"可撤单"}))
        c.text = Int(CancellableLots(r));
    else if (OneOf(title, {"委托时间"}))
        c.text = Time(r.EntrTime);
    return c;
}

// The caller supplies closeProfit because it cannot be worked out from this one record.
TradeListCell FormatDealCell(const std::string& title, int row, const DealRecord& r,
                             const TradeQuote* q, std::optional<double> closeProfit) {
    if (row == 0)
        return Header(title, {"成交价格", "成交数量", "手续费", "成交额", "平仓盈亏", "成交时间"});
    TradeListCell c;
    c.format = kRight;
    const CString type = AnsiToCString(TradeTypeText(r.ExchType));
    if (OneOf(title, {"合约代码", "合约"})) {
        c.text = AnsiToCString(r.ProdCode);
    } else if (OneOf(title, {"成交价格"})) {
        c.text = Price(r.MatchPrice, q);
    } else if (OneOf(title, {"交易类型"})) {
        c.text = type;
    } else if (OneOf(title, {"成交数量"})) {
        c.text = Int(r.MatchAmount);
    } else if (OneOf(title, {"手续费"})) {
        c.text = Text("%.2f", r.ExchFare);
    } else if (OneOf(title, {"成交额"})) {
        c.text = Price(r.ExchBal, q);
    } else if (OneOf(title, {"平仓盈亏"})) {
        const std::wstring t = type.GetString();
        // A deal that closes nothing shows "-". A close without a figure shows "-" when its
        // contract is known and stays empty when it is not, as the floating profit cell does.
        if (t.find(L'平') == std::wstring::npos)
            c.text = L"-";
        else if (closeProfit)
            c.text = Text("%.2f", *closeProfit);
        else if (q)
            c.text = L"-";  // no settlement price to value older lots with
    } else if (OneOf(title, {"成交时间"})) {
        c.text = Time(r.ExchTime);
    }
    return c;
}
