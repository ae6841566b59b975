#pragma once

#include "CodePageConverter.h"

// Converts UTF-16 text to the system ANSI code page and holds the result until the next Reset or
// the object's destruction.
using UtfToAnsi = CodePageConverter<CP_ACP, wchar_t, char>;
