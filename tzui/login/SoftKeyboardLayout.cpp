/*
 * Deals the ten digits onto the keys in random order and applies a pressed key to the text.
 */
#include "SoftKeyboardLayout.h"

#include <cstdint>
#include <vector>

#include <openssl/rand.h>

unsigned SoftKeyboardLayout::SystemRandom(unsigned bound) {
    if (bound <= 1) return 0;
    // Rejection keeps every value equally likely.
    uint32_t limit = UINT32_MAX - UINT32_MAX % bound;
    // For bound 10 the limit is 4294967290: the six values from there up are drawn again, as they
    // would favour 0 to 5.
    for (;;) {
        uint32_t v = 0;
        if (RAND_bytes(reinterpret_cast<unsigned char*>(&v), sizeof v) != 1) return 0;
        if (v < limit) return v % bound;
    }
}

std::array<int, 10> SoftKeyboardLayout::ShuffleDigits(const Random& random) {
    std::vector<int> keys;
    for (int k = 0; k < 10; ++k) keys.push_back(k);
    std::array<int, 10> digits{};
    for (int d = 0; d < 10; ++d) {
        // Picks among the keys still free. If d = 0 draws 3, key 3 shows 0 and is removed, so
        // drawing 3 again puts 1 on key 4.
        unsigned i = random(static_cast<unsigned>(10 - d));
        if (i >= keys.size()) i = static_cast<unsigned>(keys.size() - 1);
        digits[static_cast<size_t>(keys[i])] = d;
        keys.erase(keys.begin() + i);
    }
    return digits;
}

std::wstring SoftKeyboardLayout::OnKey(const std::wstring& text, wchar_t key) {
    // Longer text is cut first, so backspace on 40 characters leaves 30.
    std::wstring t = text.substr(0, kMaxText);
    if (key >= L'0' && key <= L'9') {
        if (t.size() < kMaxText) t.push_back(key);
    } else if (!t.empty()) {
        t.pop_back();
    }
    return t;
}
