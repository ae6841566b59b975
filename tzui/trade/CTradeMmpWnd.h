// The five-level order book between the order board and the lists: the board's contract with its
// latest price, limits and change, the five best sell and buy prices with their volumes and the
// book's imbalance, laid out by information-item layout 3 from the panel's calculator. A click on
// a clickable cell (a price) reports that cell to clickCallback.
//
// Threads: UI thread only. Ownership: created and destroyed by the trade panel as its child.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "CInfoItem.h"

// The quote of the board's contract as the trade panel hands it over; level n is index n - 1.
struct QuoteSnapshot {
    std::string key, InstrumentID, InstrumentName;  // the name in UTF-8
    double PreClosePrice = 0, PreSettlementPrice = 0, UpperLimitPrice = 0, LowerLimitPrice = 0;
    double LastPrice = 0;
    double BuyPrice[5] = {0, 0, 0, 0, 0}, SellPrice[5] = {0, 0, 0, 0, 0};
    int64_t BuyVolume[5] = {0, 0, 0, 0, 0}, SellVolume[5] = {0, 0, 0, 0, 0};
};

class CTradeMmpWnd : public CInfoItem {
public:
    struct tagCClckInfo {
        std::string first, second;  // the cell's contract code and calculator variable
        double value = 0;           // the number the cell shows
    };
    // Called for every clickable cell under a press; a click reports nothing while it is empty.
    std::function<void(tagCClckInfo)> clickCallback;

    CTradeMmpWnd();
    // Puts the snapshot into the calculator, runs the skin's quote script for the change and the
    // imbalance, stores the values and repaints.
    int Update(const QuoteSnapshot& snapshot);

protected:
    void OnLButtonDown(UINT flags, CPoint point) override;
    DECLARE_MESSAGE_MAP()
};
