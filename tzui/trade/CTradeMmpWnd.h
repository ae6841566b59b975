// The five-level order book between the order board and the lists: the board's contract with its
// latest price and change, the five best sell and buy prices with their volumes. A click on a
// price reports it (the trade panel puts it into the board's price field). Drawn directly on
// the device context. UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <tzwin/Afx.h>

struct QuoteSnapshot {
    std::string key, InstrumentID, InstrumentName;  // the name in UTF-8
    int decimals = 2;
    double PreClosePrice = 0, PreSettlementPrice = 0, UpperLimitPrice = 0, LowerLimitPrice = 0;
    double LastPrice = 0;
    double BuyPrice[5] = {0, 0, 0, 0, 0}, SellPrice[5] = {0, 0, 0, 0, 0};
    int64_t BuyVolume[5] = {0, 0, 0, 0, 0}, SellVolume[5] = {0, 0, 0, 0, 0};
};

class CTradeMmpWnd : public CWnd {
public:
    static constexpr int kTitleHeight = 44, kRowHeight = 22;

    struct tagCClckInfo {
        std::string first, second;  // the level's name and the contract key
        double value = 0;
    };
    std::function<void(tagCClckInfo)> clickCallback;

    CTradeMmpWnd();
    int Update(const QuoteSnapshot& snapshot);
    const QuoteSnapshot& Snapshot() const { return m_quote; }
    // The row of a level: sells 5..1 above the middle line, buys 1..5 below it.
    CRect SellRow(int level) const;  // level 1..5
    CRect BuyRow(int level) const;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnLButtonDown(UINT flags, CPoint point) override;
    DECLARE_MESSAGE_MAP()

private:
    QuoteSnapshot m_quote;
    COLORREF m_back;
};
