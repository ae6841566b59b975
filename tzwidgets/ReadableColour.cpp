/*
 * Compares colours by relative luminance, using the WCAG contrast formula, to decide whether a
 * text colour can stay.
 */
#include "ReadableColour.h"

#include <algorithm>
#include <cmath>

namespace {

double Luminance(COLORREF c) {
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(GetRValue(c)) + 0.7152 * channel(GetGValue(c)) +
           0.0722 * channel(GetBValue(c));
}

}  // namespace

double ContrastRatio(COLORREF a, COLORREF b) {
    const double la = Luminance(a), lb = Luminance(b);
    // Taking the larger on top makes the argument order irrelevant; white and black give 1.05 /
    // 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

COLORREF ReadableOn(COLORREF wanted, COLORREF back, COLORREF instead) {
    return ContrastRatio(wanted, back) >= 4.5 ? wanted : instead;
}
