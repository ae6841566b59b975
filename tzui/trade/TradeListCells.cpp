#include "TradeListCells.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include <tzbase/CodePage.h>

#include "TradeTexts.h"

namespace {

constexpr UINT kLeft = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
constexpr UINT kRight = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;

bool OneOf(const std::string& t, std::initializer_list<const char*> titles) {
    for (const char* x : titles)
        if (t == CStringToAnsi(CString(tzbase::Utf8ToWide(x).c_str()))) return true;
    return false;
}

CString Text(const char* fmt, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, v);
    return CString(tzbase::Utf8ToWide(buf).c_str());
}

CString Int(int64_t v) {
    return CString(std::to_wstring(v).c_str());
}

CString Price(double v, const TradeQuote* q) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", q ? q->decimals : 2, v);
    return CString(tzbase::Utf8ToWide(buf).c_str());
}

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

double FloatingProfit(const PositionRecord& r, const TradeQuote& q) {
    const double y = r.Amt - r.DayOpen, t = r.DayOpen, l = q.last, s = q.preSettle;
    const double profit =
        r.IsLong() ? y * (l - s) + t * (l - r.OpenPrice) : y * (s - l) + t * (r.OpenPrice - l);
    return profit * LotSize(r.ProdCode);
}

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
        c.colour = r.IsLong() ? 0x1724E6 : 0x009933;
        c.format = kLeft;
    } else if (OneOf(title, {"持仓量", "持仓", "总持仓"})) {
        c.text = Int(r.Amt);
    } else if (OneOf(title, {"开仓均价"})) {
        c.text = Price(r.OpenPrice, q);
    } else if (OneOf(title, {"持仓均价"})) {
        c.text = Text("%.2f", r.PosiPrice);
    } else if (OneOf(title, {"浮动盈亏"})) {
        if (q) c.text = Text("%.2f", FloatingProfit(r, *q));
    } else if (OneOf(title, {"占用保证金"})) {
        c.text = Text("%.2f", r.Margin);
    } else if (OneOf(title, {"止损盈"})) {
        c.imageButton = true;
    }
    return c;
}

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

TradeListCell FormatDealCell(const std::string& title, int row, const DealRecord& r,
                             const TradeQuote* q) {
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
        if (t.find(L'平') == std::wstring::npos) {
            c.text = L"-";
        } else if (q) {
            const double move = t.find(L'多') != std::wstring::npos ? r.MatchPrice - q->preSettle
                                                                    : q->preSettle - r.MatchPrice;
            c.text = Text("%.2f", move * r.MatchAmount * LotSize(r.ProdCode));
        }
    } else if (OneOf(title, {"成交时间"})) {
        c.text = Time(r.ExchTime);
    }
    return c;
}
