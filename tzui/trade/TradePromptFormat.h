// printf into a wide text for the questions and notices the trade logic builds (the C library's
// conventions: %ls for a wide text, %d for an int). At most 511 characters. Pure; any thread.
#pragma once

#include <string>

std::wstring FormatPrompt(const wchar_t* format, ...);
