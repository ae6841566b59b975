/*
 * Formats into a fixed buffer on the stack, so calls share nothing.
 */
#include "TradePromptFormat.h"

#include <cstdarg>
#include <cwchar>

std::wstring FormatPrompt(const wchar_t* format, ...) {
    wchar_t text[512];
    va_list args;
    va_start(args, format);
    std::vswprintf(text, sizeof text / sizeof text[0], format, args);
    va_end(args);
    return text;
}
