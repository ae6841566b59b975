#pragma once

#include "CodePageConverter.h"

// Converts text in the system ANSI code page to UTF-16 and holds the result until the next Reset or
// the object's destruction.
using AnsiToUtf = CodePageConverter<CP_ACP, char, wchar_t>;
