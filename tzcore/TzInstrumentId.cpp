/*
 * Splits instrument ids at the last full stop and matches them against patterns that may hold a
 * '*' in the exchange or the code. Matches splits both texts into fresh strings, settles the
 * exchange first, then compares the code whole or by the text around its first '*'.
 */
#include "TzInstrumentId.h"

namespace {
char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

bool StartsNoCase(const std::string& s, const std::string& prefix) {
    return s.size() >= prefix.size() && EqualNoCase(s.substr(0, prefix.size()), prefix);
}

bool EndsNoCase(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && EqualNoCase(s.substr(s.size() - suffix.size()), suffix);
}
}  // namespace

void TzInstrumentId::Split(const std::string& id, std::string& code, std::string& exchange) {
    size_t pos = id.rfind('.');
    if (pos == std::string::npos) return;
    code = id.substr(0, pos);
    exchange = id.substr(pos + 1);
}

bool TzInstrumentId::Matches(const std::string& id, const std::string& pattern) {
    std::string idCode, idExch, patCode, patExch;
    Split(id, idCode, idExch);
    Split(pattern, patCode, patExch);
    if (patExch != "*" && !EqualNoCase(idExch, patExch)) return false;
    // A '*' stands for at least one character.
    if (idCode.size() < patCode.size()) return false;
    // For the code 'Au*D', before is 'Au' and after is 'D'. 'au(T+D)' matches, while 'AuD' has
    // already failed the length check, which also keeps the two parts from overlapping in the id.
    size_t s = patCode.find('*');
    if (s == std::string::npos) return EqualNoCase(idCode, patCode);
    std::string before = patCode.substr(0, s);
    std::string after = patCode.substr(s + 1);
    if (s == 0) return EndsNoCase(idCode, after);
    if (s == patCode.size() - 1) return StartsNoCase(idCode, before);
    return EndsNoCase(idCode, after) && StartsNoCase(idCode, before);
}
