// The cross-hair information item of a minute: the minute's values (MinuteInfo) in the item's
// calculator, the change, change ratio and average price derived by the skin's klinemin.lua,
// painted by the information-panel painter from minute layout 2 (the variant of the contract).
// Pressing the left button on it drags the dialog it sits in.
//
// Threads: UI thread only.
#pragma once

#include "CInfoItem.h"
#include "MinuteInfo.h"

class CQuoteMinInfoWnd : public CInfoItem {
public:
    CQuoteMinInfoWnd();
    // Sets the values, runs the script (every call) and repaints.
    void SetMinuteInfo(MinuteInfo info);

protected:
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    DECLARE_MESSAGE_MAP()
};
