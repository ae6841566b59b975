// The checks of the warning condition dialog (CWarnSetting): each of its four numeric conditions
// against the contract's current price or the allowed daily range, with the hint shown under the
// edit. The dialog keeps one validity flag per condition of its own (not shared between dialogs)
// and enables OK only while all four hold.
#pragma once

#include <tzbase/CString.h>

// The edits, by control id.
enum class WarnEdit { Rise = 1015, Fall = 1016, PriceUp = 1017, PriceDown = 1018 };

struct WarnCheck {
    bool valid = true;
    CString hint;
};

// ticked: the condition's box; text: the edit's text (a text that is no number counts as 0).
WarnCheck CheckWarnValue(WarnEdit edit, bool ticked, const CString& text, double currentPrice,
                         double referencePrice);
// The price the daily rise and fall are measured from: the previous close when the previous
// settlement or close is above 0, else 0.
double WarnReferencePrice(double preClosePrice, double preSettlementPrice);
