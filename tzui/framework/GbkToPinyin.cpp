/*
 * Reduces a GBK text to a search key by converting it to wide characters and handling them one at
 * a time. ASCII is copied, a Han character is transliterated and cut down to its first letter, and
 * the rest is dropped.
 */
#include "GbkToPinyin.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include "TzCfg.h"

namespace {

// The transliterator is built once; ICU's transliterate is not safe to share unguarded.
std::mutex& TranslitLock() {
    static std::mutex lock;
    return lock;
}

// Call with TranslitLock held. A failed creation is remembered as null and not retried, so Han
// characters then yield no initial.
icu::Transliterator* HanToLatin() {
    static icu::Transliterator* t = [] {
        UErrorCode status = U_ZERO_ERROR;
        icu::Transliterator* made =
            icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status);
        return U_SUCCESS(status) ? made : nullptr;
    }();
    return t;
}

bool IsHan(wchar_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x2FA1F);
}

char InitialOf(wchar_t c) {
    std::lock_guard<std::mutex> g(TranslitLock());
    icu::Transliterator* t = HanToLatin();
    if (!t) return 0;
    icu::UnicodeString text =
        icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(&c), 1);
    t->transliterate(text);
    // Takes the first Latin letter of the reading: 黄 becomes "huang" and gives 'H'.
    for (int i = 0; i < text.length(); ++i) {
        UChar u = text.charAt(i);
        if (u >= 'a' && u <= 'z') return (char)(u - 'a' + 'A');
        if (u >= 'A' && u <= 'Z') return (char)u;
    }
    return 0;
}

char* Copy(const std::string& s) {
    // One extra byte for the terminator, which the copy below includes.
    char* out = new char[s.size() + 1];
    std::memcpy(out, s.c_str(), s.size() + 1);
    return out;
}

}  // namespace

char* GbkToPinyin(const char* gbkText) {
    if (!gbkText || !*gbkText) return Copy(std::string());
    std::wstring wide = TzCfg::GBKtoUNICODE(gbkText);
    std::string out;
    // ASCII keeps its case, so "Au黄金" gives "AuHJ".
    for (wchar_t c : wide) {
        if (c > 0 && c < 0x80) {
            out += (char)c;
        } else if (IsHan(c)) {
            // Zero means no reading was found, and the character is skipped.
            if (char i = InitialOf(c)) out += i;
        }
    }
    return Copy(out);
}
