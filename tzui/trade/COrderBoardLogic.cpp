/*
 * Derives button captions, button prices and a lot limit from the entered contract and price, the
 * quote and the positions, and sends orders when a button is pressed. Refresh rebuilds this state,
 * and Press runs it first so that its checks see current data. An order then passes the checks,
 * the optional confirmation and, in the two price modes, a second price lookup before SendOrder.
 * The answer comes back through the poster to OnOrderAnswer, which passes the outcome to the
 * hooks.
 */
#include "COrderBoardLogic.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include <tzbase/CodePage.h>

#include "TradePromptFormat.h"
#include "TradeTexts.h"

#ifndef IDOK
#define IDOK 1
#endif

namespace {

// The price field holds either a number or one of these two mode names, and the code tells them
// apart by comparing the text.
const wchar_t* const kOpponent = L"对手价";
const wchar_t* const kQueue = L"排队价";

std::wstring Fixed(double value, int decimals) {
    wchar_t text[64];
    std::swprintf(text, 64, L"%.*f", decimals, value);
    return text;
}

// A number as short as it reads: 0.01, 300.155, 279.3.
std::wstring Plain(double value) {
    // Eight decimals guarantee a point, which stops the trimming of zeros: 279.30000000 becomes
    // 279.3, and 300.00000000 becomes 300 and not 3.
    std::wstring text = Fixed(value, 8);
    while (!text.empty() && text.back() == L'0') text.pop_back();
    if (!text.empty() && text.back() == L'.') text.pop_back();
    return text;
}

}  // namespace

COrderBoardLogic::COrderBoardLogic(ITradeSource& trade, ITradeQuotes& quotes, ITradePrompt& prompt,
                                   TradeUiPoster post, Hooks hooks)
    : m_trade(trade),
      m_quotes(quotes),
      m_prompt(prompt),
      m_post(std::move(post)),
      m_hooks(std::move(hooks)),
      m_alive(std::make_shared<COrderBoardLogic*>(this)) {}

COrderBoardLogic::~COrderBoardLogic() {
    for (uint64_t serial : m_pending) m_trade.DelCallback(serial);
}

double COrderBoardLogic::ReadNumber(const std::wstring& text) {
    wchar_t* end = nullptr;
    const double v = std::wcstod(text.c_str(), &end);
    // Reading stops at the first character that doesn't fit, so 12abc gives 12. Text without a
    // leading number, such as a mode name, gives 0, which the order checks refuse as a price.
    return end == text.c_str() ? 0 : v;
}

void COrderBoardLogic::RebuildActionLines(bool& hasLong, bool& hasShort) {
    hasLong = hasShort = false;
    for (const PositionRecord& p : PositionTable::Rows()) {
        // Rows of other contracts and rows with nothing left do not count as held.
        if (p.ProdCode != m_contract || p.Amt <= 0) continue;
        (p.IsLong() ? hasLong : hasShort) = true;
    }
    std::wstring l1 = L"买多", l2 = L"卖空";
    if (hasLong && !hasShort) {
        // Opening against the held side locks the position, so with a long position alone the sell
        // button gets the lock caption.
        l2 = L"锁仓";
    } else if (hasShort && !hasLong) {
        l1 = L"锁仓";
    } else if (hasLong && hasShort && m_selected.ProdCode == m_contract) {
        // With both sides held the selected row decides. Bs is the side that closes it, so s means
        // a selected long position and the lock caption goes to the sell button. Without a
        // selection in this contract both captions stay plain.
        if (m_selected.Bs == "s")
            l2 = L"锁仓";
        else
            l1 = L"锁仓";
    }
    m_buttons.actionLine[0] = l1;
    m_buttons.actionLine[1] = l2;
}

void COrderBoardLogic::FollowSelectedPosition() {
    if (m_selected.OffsetFlag != "1" || (m_selected.Bs != "s" && m_selected.Bs != "b")) return;
    // Selling closes a long position, buying a short one.
    const bool closesLong = m_selected.Bs == "s";
    // Reset before the search, so a position that has disappeared leaves 0 and Press refuses to
    // close it.
    m_selected.Amount = 0;
    for (const PositionRecord& p : PositionTable::Rows())
        if (p.ProdCode == m_selected.ProdCode && p.IsLong() == closesLong) {
            m_selected.Amount = p.Amt;
            return;
        }
}

void COrderBoardLogic::Refresh() {
    FollowSelectedPosition();
    // The assignment inside the call empties m_quote before the lookup, so the prices of an
    // earlier contract do not survive a failed one.
    m_haveQuote = !m_contract.empty() &&
                  m_quotes.Find(m_contract + "." + GetExchangeCode(), m_quote = TradeQuote());
    bool hasLong = false, hasShort = false;
    RebuildActionLines(hasLong, hasShort);
    m_buttons.closeEnabled = hasLong || hasShort;
    // An entry missing from this map means that the button has no price of its own.
    m_buttonPrices.clear();

    const std::wstring& p = m_priceText;
    std::wstring t[3] = {p, p, p};
    if (m_haveQuote && (p == kOpponent || p == kQueue)) {
        const bool opponent = p == kOpponent;
        const int n = m_quote.decimals;
        // With a bid of 300.10 and an ask of 300.12, the opponent mode buys at 300.12 and sells at
        // 300.10; the queue mode does the reverse and joins its own side of the book.
        const double buy = opponent ? m_quote.ask1 : m_quote.bid1;   // a buy takes
        const double sell = opponent ? m_quote.bid1 : m_quote.ask1;  // a sell takes
        t[0] = Fixed(buy, n);
        t[1] = Fixed(sell, n);
        // Closing a long position sells, closing a short one buys.
        if (hasLong && !hasShort)
            t[2] = Fixed(sell, n);
        else if (hasShort && !hasLong)
            t[2] = Fixed(buy, n);
        else if (hasLong && hasShort && m_closeSide == "b")
            t[2] = Fixed(buy, n);
        else if (hasLong && hasShort && m_closeSide == "s")
            t[2] = Fixed(sell, n);
    }
    // The close button may still carry the mode name here, for example with both sides held and no
    // m_closeSide. ReadNumber then stores 0 for it, and CheckOrder turns the press down.
    for (int i = 0; i < 3; ++i) m_buttons.priceLine[i] = t[i];
    // Without the contract in the store a mode name has no price; the press then refuses.
    if (m_haveQuote || (p != kOpponent && p != kQueue))
        for (int i = 0; i < 3; ++i) m_buttonPrices[std::to_string(i + 1)] = ReadNumber(t[i]);
    UpdateMaxLots();
}

int64_t COrderBoardLogic::LotsFromQuantity(int64_t q) const {
    if (q <= 0) return 0;
    // Division drops the part of a lot: a quantity of 2500 gives 2 lots here, further limited by
    // m_maxAu.
    if (m_contract == "Au(T+D)") return std::min<int64_t>(q / 1000, m_maxAu);
    if (m_contract == "Ag(T+D)") return std::min<int64_t>(q, m_maxAg);
    if (m_contract == "mAu(T+D)") return std::min<int64_t>(q / 100, m_maxMAu);
    // Other contracts have no conversion here and keep the limit already set.
    return m_maxLots;
}

void COrderBoardLogic::UpdateMaxLots() {
    // Without a quote the ratios are unknown, so the last limit stays.
    if (!m_haveQuote) return;
    // What an order at the typed price would hold; at the latest price for a price mode.
    const double typed = ReadNumber(m_priceText);
    const double price = typed > 0 ? typed : m_quote.last;
    // Margin and fee for one unit at this price. With ratios adding up to 0.1, a price of 500 and
    // funds of 100000, the divisor is 50 and the quantity 2000, which is 2 lots of Au(T+D) if
    // m_maxAu allows them.
    const double divisor = (m_quote.marginRatio + m_quote.feeRatio) * price;
    // A missing price or missing ratios would mean dividing by zero; the last limit is kept
    // instead.
    if (divisor <= 0) return;
    int64_t q = (int64_t)(m_funds / divisor);
    // The largest quantity that the three limits allow, so it never cuts below the contract's own
    // limit, which LotsFromQuantity applies.
    const int64_t cap =
        std::max<int64_t>({(int64_t)m_maxAu * 1000, (int64_t)m_maxAg, (int64_t)m_maxMAu * 100});
    q = std::min(q, cap);
    m_maxLots = LotsFromQuantity(q);
}

void COrderBoardLogic::SetMaxQuantity(int64_t quantity) {
    // Zero or less leaves the limit alone. A later Refresh with a usable quote replaces the value
    // set here.
    if (quantity > 0) m_maxLots = LotsFromQuantity(quantity);
}

std::wstring COrderBoardLogic::MaxLotsLabel() const {
    return L"最大可买手数:" + std::to_wstring(m_maxLots) + L"手";
}

// Stops at the first failure and shows one box for it. The price test is written as a negation so
// that NaN, which wcstod can read from text, is refused too.
bool COrderBoardLogic::CheckOrder(double price, int lots) {
    if (m_contract.empty()) {
        m_prompt.Ask(L"合约为空，请填写所要交易的合约", L"提示", 0);
        return false;
    }
    // Never an order at price 0 (no book, a mode name) nor for no lots.
    if (!(price > 0)) {
        m_prompt.Ask(L"委托价格无效，请重新填写", L"提示", 0);
        return false;
    }
    if (!CheckPrice(price)) return false;
    if (lots < 1) {
        m_prompt.Ask(L"委托手数无效，请重新填写", L"提示", 0);
        return false;
    }
    return true;
}

int COrderBoardLogic::PriceDecimals() const {
    if (m_haveQuote) return m_quote.decimals;
    // Without the contract: as many decimals as the typed price has.
    const size_t dot = m_priceText.find(L'.');
    // For 300.15 the point is at index 3 of 6 characters, which gives 6 - 3 - 1 = 2 decimals.
    return dot == std::wstring::npos ? 0 : (int)(m_priceText.size() - dot - 1);
}

bool COrderBoardLogic::CheckPrice(double price) {
    if (!m_haveQuote) return true;  // nothing known to check against
    // Without a known tick the last decimal place serves as the step: 2 decimals give 0.01.
    const double tick = m_quote.tick > 0 ? m_quote.tick : std::pow(10.0, -m_quote.decimals);
    // The quotient of two doubles is rarely whole, hence the tolerance below: at a tick of 0.01,
    // 300.15 is within it of 30015 steps, while 300.155 gives 30015.5 and is refused.
    const double steps = price / tick;
    // The limits allow half a tick for rounding: with a lower limit of 290.00 and a tick of 0.01,
    // 290.00 passes and 289.99 fails. A limit of 0 is not checked.
    std::wstring problem;
    if (std::fabs(steps - std::round(steps)) > 1e-6)
        problem = L"委托价格 " + Plain(price) + L" 不是最小变动价位 " + Plain(tick) +
                  L" 的整数倍，请重新填写";
    else if (m_quote.lowerLimit > 0 && price < m_quote.lowerLimit - tick / 2)
        problem = L"委托价格 " + Plain(price) + L" 低于跌停价 " +
                  Fixed(m_quote.lowerLimit, m_quote.decimals) + L"，请重新填写";
    else if (m_quote.upperLimit > 0 && price > m_quote.upperLimit + tick / 2)
        problem = L"委托价格 " + Plain(price) + L" 高于涨停价 " +
                  Fixed(m_quote.upperLimit, m_quote.decimals) + L"，请重新填写";
    if (problem.empty()) return true;
    m_prompt.Ask(problem, L"提示", 0);
    return false;
}

void COrderBoardLogic::Press(Button button) {
    Refresh();
    // The cast drops a fraction, so 2.5 counts as 2 lots; text without a number gives 0, which
    // CheckOrder refuses.
    const int lots = (int)ReadNumber(m_lotsText);
    double price = ReadNumber(m_priceText);
    TradeQuote q = m_quote;
    std::vector<std::wstring> lines(4);
    lines[0] = m_haveQuote ? tzbase::Utf8ToWide(q.nameUtf8) + L"，" : std::wstring(L"合约名字");
    const int decimals = PriceDecimals();
    // The box shows the price with the contract's decimals, and that very price is sent.
    auto shown = [&](double& price) {
        const std::wstring text = Fixed(price, decimals);
        price = ReadNumber(text);
        lines[1] = text + L"，";
    };

    if (button == kOpenLong || button == kOpenShort) {
        const bool isLong = button == kOpenLong;
        // No lot affordable: the funds box comes before the lot limit (which would read 0).
        if (m_maxLots <= 0) {
            if (m_prompt.FundsShortage() == IDOK && m_hooks.openTransfer) m_hooks.openTransfer();
            return;
        }
        if ((int64_t)lots > m_maxLots) {
            m_prompt.Ask(isLong ? L"合约单笔最大可交易手数为 " + std::to_wstring(m_maxLots) +
                                      L" \n 手, 请重新填写"
                                : L"该合约单笔最大交易量为 " + std::to_wstring(m_maxLots) + L" 手",
                         L"提示", 0);
            return;
        }
        // Without an entry the price read from the field stays, and for a mode name that is 0.
        auto it = m_buttonPrices.find(isLong ? "1" : "2");
        if (it != m_buttonPrices.end()) price = it->second;
        lines[2] = m_buttons.actionLine[isLong ? 0 : 1];
        lines[3] = FormatPrompt(isLong ? L"， %d手" : L"，%d手", lots);
        if (!CheckOrder(price, lots)) return;
        shown(price);
        if (m_confirm && m_prompt.ConfirmOrder(L"下单确认", lines) != IDOK) return;
        if (!PriceOfTheMoment(isLong ? "1" : "2", lots, price)) return;
        SendOrder(m_contract, isLong ? "b" : "s", "0", lots, price);
        return;
    }

    // Close.
    auto it = m_buttonPrices.find("3");
    if (it != m_buttonPrices.end()) price = it->second;
    lines[2] = m_selected.Bs == "s" ? L"卖平" : L"买平";
    lines[3] = FormatPrompt(L"， %d手", lots);
    // Refresh has just updated the selected amount, so this also catches a position closed in the
    // meantime.
    if (m_selected.Amount < 1 || m_selected.ProdCode != m_contract) {
        m_prompt.Ask(L"请选择要平仓的持仓！", L"提示", 0);
        return;
    }
    if (!CheckOrder(price, lots)) return;
    shown(price);
    if (m_confirm && m_prompt.ConfirmOrder(L"下单确认", lines) != IDOK) return;
    if (!PriceOfTheMoment("3", lots, price)) return;
    // Closing more than is held needs a second consent: with 5 lots entered and 3 held, the order
    // goes out for 3 or not at all.
    if (lots <= m_selected.Amount) {
        SendOrder(m_contract, m_selected.Bs, "1", lots, price);
    } else if (m_prompt.Ask(FormatPrompt(L"目前仅有%d手持仓可用，是否按照当前持仓手数发出委托",
                                         m_selected.Amount),
                            L"操作确认", 1) == IDOK) {
        SendOrder(m_contract, m_selected.Bs, "1", m_selected.Amount, price);
    }
}

bool COrderBoardLogic::PriceOfTheMoment(const char* button, int lots, double& price) {
    // A typed price goes out as it was confirmed.
    if (m_priceText != kOpponent && m_priceText != kQueue) return true;
    // The book may have moved while the confirmation box was open: the order goes at the best
    // price of the moment it is confirmed, not at the one the box was opened with.
    Refresh();
    auto it = m_buttonPrices.find(button);
    price = it != m_buttonPrices.end() ? it->second : 0;
    // The new price has not been through the checks yet, and a missing one has become 0, so both
    // are caught here before sending.
    if (!CheckOrder(price, lots)) return false;
    price = ReadNumber(Fixed(price, PriceDecimals()));
    return true;
}

void COrderBoardLogic::SendOrder(const std::string& code, const std::string& side,
                                 const std::string& flag, int lots, double price) {
    // The callback may outlive the board, so it reads the answer into a plain outcome without
    // touching the board and leaves the weak pointer to the posted function.
    std::weak_ptr<COrderBoardLogic*> weak = m_alive;
    TradeUiPoster post = m_post;
    const uint64_t serial = m_trade.Order(
        code, side, flag, price, lots, [weak, post](std::shared_ptr<tzproto::BaseMsg> answer) {
            tzproto::TradeRspOrder rsp;
            const TradeReply reply = ReadTradeReply(answer, tzproto::Msg_RspOrder, rsp);
            const TradeOutcome outcome = OrderOutcome(reply, rsp.order().localorderno());
            post([weak, outcome] {
                if (auto self = weak.lock()) (*self)->OnOrderAnswer(outcome);
            });
        });
    // A request that was not sent has no callback to withdraw in the destructor.
    if (ITradeSource::IsSent(serial)) m_pending.push_back(serial);
}

void COrderBoardLogic::OnOrderAnswer(const TradeOutcome& outcome) {
    switch (outcome.kind) {
        case TradeOutcome::Kind::Session:
            if (m_hooks.serviceError) m_hooks.serviceError(outcome.code, outcome.text);
            return;
        case TradeOutcome::Kind::Refused:
            if (m_hooks.notice) m_hooks.notice(outcome.text);
            return;
        case TradeOutcome::Kind::Unknown:
        case TradeOutcome::Kind::Done:
            // The brackets of a closed position go with the positions that follow (the lists'
            // clean-up), not with the acceptance of the close order. An unknown outcome is
            // reconciled with what the server holds: the lists and the funds are queried at once.
            if (m_hooks.orderAccepted) m_hooks.orderAccepted();
            // The refresh hooks run before the notice, so a notice that waits for the user does
            // not delay them.
            if (m_hooks.fundsChanged) m_hooks.fundsChanged();
            if (m_hooks.notice) m_hooks.notice(outcome.text);
            return;
    }
}
