#include "CTradeMmpWnd.h"

#include <cstdio>

#include <XXXMS_MEMDC.h>

#include <tzbase/CodePage.h>
#include <tzwin/CPaintDC.h>

#include "TradeDraw.h"
#include "TradeSkin.h"
#include "TzCfg.h"

BEGIN_MESSAGE_MAP(CTradeMmpWnd, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {

std::wstring Number(double v, int decimals) {
    if (v <= 0) return L"-";
    wchar_t text[64];
    std::swprintf(text, 64, L"%.*f", decimals, v);
    return text;
}

}  // namespace

CTradeMmpWnd::CTradeMmpWnd() : m_back(TzCfg().GetColor("bg8")) {}

int CTradeMmpWnd::Update(const QuoteSnapshot& snapshot) {
    m_quote = snapshot;
    if (GetSafeHwnd()) Invalidate(TRUE);
    return 0;
}

CRect CTradeMmpWnd::SellRow(int level) const {
    CRect c;
    GetClientRect(&c);
    const int top = c.top + kTitleHeight + (5 - level) * kRowHeight;
    return CRect(c.left, top, c.right, top + kRowHeight);
}

CRect CTradeMmpWnd::BuyRow(int level) const {
    CRect c;
    GetClientRect(&c);
    const int top = c.top + kTitleHeight + 5 * kRowHeight + 1 + (level - 1) * kRowHeight;
    return CRect(c.left, top, c.right, top + kRowHeight);
}

void CTradeMmpWnd::OnPaint() {
    CPaintDC dc(this);
    CRect c;
    GetClientRect(&c);
    XXXMS_MEMDC mem(&dc, &c);
    mem.FillSolidRect(&c, m_back);
    TzCfg cfg;
    const COLORREF text = cfg.GetColor("T1"), up = cfg.GetColor("T3"), down = cfg.GetColor("T2");
    const COLORREF line = cfg.GetColor("L2");
    const LOGFONTW font = TradeSkin::Font("TradeSystem", "NormalFont");
    const QuoteSnapshot& q = m_quote;
    const double base = q.PreSettlementPrice > 0 ? q.PreSettlementPrice : q.PreClosePrice;
    auto colourOf = [&](double price) {
        if (price <= 0 || base <= 0 || price == base) return text;
        return price > base ? up : down;
    };
    auto draw = [&](const std::wstring& s, int left, int top, int right, int bottom, int align,
                    COLORREF colour) {
        DrawTextGdiPlus(s, CRect(left, top, right, bottom), font.lfHeight, font.lfFaceName, align,
                        1, 400, &mem, colour);
    };
    // The contract, its latest price and change.
    draw(tzbase::Utf8ToWide(q.InstrumentName.empty() ? q.InstrumentID : q.InstrumentName),
         c.left + 8, c.top, c.right - 8, c.top + kTitleHeight / 2, 0, text);
    std::wstring change = L"-";
    if (q.LastPrice > 0 && base > 0) {
        wchar_t buf[64];
        std::swprintf(buf, 64, L"%+.*f %+.2f%%", q.decimals, q.LastPrice - base,
                      (q.LastPrice - base) / base * 100);
        change = buf;
    }
    draw(Number(q.LastPrice, q.decimals), c.left + 8, c.top + kTitleHeight / 2, c.right - 8,
         c.top + kTitleHeight, 0, colourOf(q.LastPrice));
    draw(change, c.left + 8, c.top + kTitleHeight / 2, c.right - 8, c.top + kTitleHeight, 2,
         colourOf(q.LastPrice));
    DrawLineGdiPlus(mem.GetSafeHdc(), line, {c.left, c.top + kTitleHeight - 1},
                    {c.right, c.top + kTitleHeight - 1});
    const wchar_t* const sells[] = {L"卖一", L"卖二", L"卖三", L"卖四", L"卖五"};
    const wchar_t* const buys[] = {L"买一", L"买二", L"买三", L"买四", L"买五"};
    for (int level = 1; level <= 5; ++level) {
        for (int side = 0; side < 2; ++side) {
            const CRect r = side == 0 ? SellRow(level) : BuyRow(level);
            const double price = side == 0 ? q.SellPrice[level - 1] : q.BuyPrice[level - 1];
            const int64_t volume = side == 0 ? q.SellVolume[level - 1] : q.BuyVolume[level - 1];
            draw(side == 0 ? sells[level - 1] : buys[level - 1], r.left + 8, r.top, r.left + 50,
                 r.bottom, 0, text);
            draw(Number(price, q.decimals), r.left + 40, r.top, r.right - 56, r.bottom, 2,
                 colourOf(price));
            draw(price > 0 ? std::to_wstring(volume) : L"-", r.right - 56, r.top, r.right - 8,
                 r.bottom, 2, text);
        }
    }
    const int middle = SellRow(1).bottom;
    DrawLineGdiPlus(mem.GetSafeHdc(), line, {c.left, middle}, {c.right, middle});
}

void CTradeMmpWnd::OnLButtonDown(UINT flags, CPoint point) {
    static const char* const names[2][5] = {
        {"SellPrice1", "SellPrice2", "SellPrice3", "SellPrice4", "SellPrice5"},
        {"BuyPrice1", "BuyPrice2", "BuyPrice3", "BuyPrice4", "BuyPrice5"}};
    for (int level = 1; level <= 5 && clickCallback; ++level)
        for (int side = 0; side < 2; ++side) {
            const CRect r = side == 0 ? SellRow(level) : BuyRow(level);
            const double price =
                side == 0 ? m_quote.SellPrice[level - 1] : m_quote.BuyPrice[level - 1];
            // Only a level with a price is a price to take.
            if (price > 0 && r.PtInRect(point))
                clickCallback({names[side][level - 1], m_quote.key, price});
        }
    CWnd::OnLButtonDown(flags, point);
}
