// The logic of the soft keyboard: the digit order of its ten keys and what a key does to the
// target's text. The window (CSoftKeyboard) sits on it.
#pragma once

#include <array>
#include <functional>
#include <string>

class SoftKeyboardLayout {
public:
    static constexpr int kFirstKey = 1001;   // 1001..1010 carry the digits
    static constexpr int kBackspace = 1011;  // caption "←退格"
    static constexpr size_t kMaxText = 31;

    // A number in [0, bound) from a random source.
    using Random = std::function<unsigned(unsigned bound)>;
    // The system's random source (unpredictable; no process-wide generator is seeded).
    static unsigned SystemRandom(unsigned bound);

    // digits[k] is the digit of key kFirstKey + k: a permutation of 0..9.
    static std::array<int, 10> ShuffleDigits(const Random& random = &SystemRandom);
    // The target's text after a key with that caption character: a digit is appended below
    // kMaxText characters, any other key (backspace) removes the last character.
    static std::wstring OnKey(const std::wstring& text, wchar_t key);
};
