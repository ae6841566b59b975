/*
 * Checks the keypad's logic without a window: ShuffleDigits orders the ten digits by a random
 * source that can be passed in, and OnKey gives the text after a key.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "SoftKeyboardLayout.h"

TEST(SoftKeyboardTest, EveryDigitOnExactlyOneKey) {
    struct Case {
        const char* name;
        // Receives a bound b. A result beyond it, such as b + 5, is expected to act like b - 1,
        // the last choice.
        SoftKeyboardLayout::Random random;
        std::array<int, 10> digits;  // empty: only a permutation is expected
    } cases[] = {
        {"always first", [](unsigned) { return 0u; }, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"always last", [](unsigned b) { return b - 1; }, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {"out of range", [](unsigned b) { return b + 5; }, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {"system", &SoftKeyboardLayout::SystemRandom, {}},
    };
    for (const Case& c : cases) {
        std::array<int, 10> digits = SoftKeyboardLayout::ShuffleDigits(c.random);
        std::array<int, 10> sorted = digits;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::array<int, 10>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9})) << c.name;
        // Ten zeros are no permutation, so they can mark a case without a fixed order.
        if (c.digits != std::array<int, 10>{}) {
            EXPECT_EQ(digits, c.digits) << c.name;
        }
    }
    std::set<std::array<int, 10>> orders;
    for (int i = 0; i < 20; ++i) orders.insert(SoftKeyboardLayout::ShuffleDigits());
    EXPECT_GT(orders.size(), 1u) << "the order changes between keypads";
}

TEST(SoftKeyboardTest, KeysTypeIntoTheText) {
    // 31 characters is the limit: a digit after 30 is still taken, a digit after 31 is not. The
    // key \x2190, a left arrow, removes the last character.
    const std::wstring k30(30, L'1'), k31(31, L'1');
    struct Case {
        std::wstring text;
        wchar_t key;
        std::wstring after;
    } cases[] = {
        {L"", L'5', L"5"},     {L"12", L'0', L"120"},  {k30, L'9', k30 + L"9"},  {k31, L'9', k31},
        {L"", L'\x2190', L""}, {L"7", L'\x2190', L""}, {L"78", L'\x2190', L"7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SoftKeyboardLayout::OnKey(c.text, c.key), c.after) << c.text.size();
}
