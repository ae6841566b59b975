// The base of the trading window's own views (the trade panel, the trade settings, the
// automatic brackets). The pages of the trade login side derive from CTraderPage directly; both
// are chosen by the menu tree and refreshed through RefreshView. UI thread only.
#pragma once

#include "CTraderPage.h"

class CTradeView : public CTraderPage {
public:
    CTradeView() = default;
};
