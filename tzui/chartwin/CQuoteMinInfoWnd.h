// The cross-hair information item of a minute: its values (MinuteInfo) in the calculator, the
// change, change ratio and average price from the skin's script, drawn as rows.
#pragma once

#include "CCrossInfoItemWnd.h"
#include "MinuteInfo.h"

class CQuoteMinInfoWnd : public CCrossInfoItemWnd {
public:
    CQuoteMinInfoWnd();
    void SetMinuteInfo(MinuteInfo info);
};
