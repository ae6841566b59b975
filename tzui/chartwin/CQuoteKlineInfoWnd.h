// The cross-hair information item of a K-line bar: its values (KlineInfo) in the calculator,
// drawn as rows.
#pragma once

#include "CCrossInfoItemWnd.h"
#include "KlineInfo.h"

class CQuoteKlineInfoWnd : public CCrossInfoItemWnd {
public:
    explicit CQuoteKlineInfoWnd(int unused = 0);
    void SetKlineInfo(KlineInfo info);
};
