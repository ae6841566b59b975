/*
 * Judges the whole text by its length and points: "1.25" passes, as its point and digits count 3.
 */
#include "VeneerBarEditChecker.h"

#include <string>

BOOL VeneerBarEditChecker::IsValidInput(const CString& text, CString&) {
    const std::wstring t = text.GetString();
    const size_t dot = t.find(L'.');
    if (dot == std::wstring::npos) return t.size() <= 6;
    if (t.find(L'.', dot + 1) != std::wstring::npos) return FALSE;
    return t.size() - dot <= 3;
}
