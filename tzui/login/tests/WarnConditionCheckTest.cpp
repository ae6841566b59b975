/*
 * Pins down the rules behind the warning dialog's edits: a table drives CheckWarnValue through
 * ticked, cleared, empty and out-of-range input, and a second test fixes which price
 * WarnReferencePrice yields.
 */
#include <gtest/gtest.h>

#include "WarnConditionCheck.h"

TEST(WarnConditionCheckTest, ValuesAgainstThePriceAndTheDailyRange) {
    struct Case {
        WarnEdit edit;
        bool ticked;
        const wchar_t* text;
        bool valid;
        const wchar_t* hint;
    } cases[] = {
        {WarnEdit::PriceUp, true, L"499", false, L"低于当前价"},
        {WarnEdit::PriceUp, true, L"500", true, L""},  // equal to the current price
        {WarnEdit::PriceUp, false, L"1", true, L""},   // a cleared box is never in the way
        {WarnEdit::PriceUp, true, L"", false, L""},    // ticked and empty: no hint, no OK
        {WarnEdit::PriceUp, true, L"abc", false, L"低于当前价"},  // no number counts as 0
        {WarnEdit::PriceDown, true, L"500.01", false, L"高于当前价"},
        {WarnEdit::PriceDown, true, L"480", true, L""},
        {WarnEdit::Rise, true, L"14", true, L"价格456.00"},
        {WarnEdit::Rise, true, L"14.01", false, L"超出涨幅范围0~14%"},
        {WarnEdit::Rise, true, L"-1", false, L"超出涨幅范围0~14%"},
        {WarnEdit::Rise, true, L"0", true, L"价格400.00"},
        {WarnEdit::Fall, true, L"10", true, L"价格360.00"},
        {WarnEdit::Fall, true, L"15", false, L"超出跌幅范围0~14%"},
    };
    // The rows share a current price of 500 and a reference of 400, kept different on purpose of
    // the check: price targets are compared with 500, while percentages work from 400, so a rise
    // of 14 hints 400 * 1.14 = 456.00 and a fall of 10 hints 400 * 0.90 = 360.00.
    for (const Case& c : cases) {
        WarnCheck r = CheckWarnValue(c.edit, c.ticked, c.text, 500.0, 400.0);
        EXPECT_EQ(r.valid, c.valid)
            << static_cast<int>(c.edit) << " " << CString(c.text).GetString();
        EXPECT_EQ(r.hint, CString(c.hint)) << static_cast<int>(c.edit);
    }
}

TEST(WarnConditionCheckTest, ReferencePrice) {
    // The result follows the first argument in these cases: 401 neither replaces 400 nor fills in
    // for 0.
    EXPECT_EQ(WarnReferencePrice(400, 0), 400);
    EXPECT_EQ(WarnReferencePrice(400, 401), 400);
    EXPECT_EQ(WarnReferencePrice(0, 401), 0);
    EXPECT_EQ(WarnReferencePrice(0, 0), 0);
}
