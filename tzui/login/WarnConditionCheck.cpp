/*
 * Judges one condition at a time from the values passed in and keeps no state. An unticked
 * condition passes without its text being read, and a ticked but empty one fails without a
 * message. Price edits give a hint only on failure, while percent edits in range give the
 * resulting price.
 */
#include "WarnConditionCheck.h"

#include <cwchar>

namespace {

constexpr double kMaxDailyPercent = 14.0;

CString PriceHint(double price) {
    CString hint;
    hint.Format(L"价格%.2f", price);
    return hint;
}

}  // namespace

WarnCheck CheckWarnValue(WarnEdit edit, bool ticked, const CString& text, double currentPrice,
                         double referencePrice) {
    WarnCheck r;
    if (!ticked) return r;
    if (text.IsEmpty()) {
        r.valid = false;
        return r;
    }
    const double v = std::wcstod(text.GetString(), nullptr);
    switch (edit) {
        case WarnEdit::PriceUp:
            // A value equal to the current price passes, here and in the opposite check.
            if (currentPrice > v) r = {false, L"低于当前价"};
            break;
        case WarnEdit::PriceDown:
            if (v > currentPrice) r = {false, L"高于当前价"};
            break;
        case WarnEdit::Rise:
            if (v > kMaxDailyPercent || v < 0)
                r = {false, L"超出涨幅范围0~14%"};
            else
                r.hint = PriceHint((v * 0.01 + 1) * referencePrice);
            // For example, a rise of 5 on a reference of 4000 gives 1.05 * 4000, shown as 4200.00.
            break;
        case WarnEdit::Fall:
            if (v > kMaxDailyPercent || v < 0)
                r = {false, L"超出跌幅范围0~14%"};
            else
                r.hint = PriceHint((1 - v * 0.01) * referencePrice);
            break;
    }
    return r;
}

double WarnReferencePrice(double preClosePrice, double preSettlementPrice) {
    return preSettlementPrice > 0 || preClosePrice > 0 ? preClosePrice : 0;
}
