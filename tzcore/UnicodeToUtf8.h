#pragma once

#include "CodePageConverter.h"

// Converts UTF-16 text to UTF-8 and holds the result until the next Reset or the object's
// destruction.
using UnicodeToUtf8 = CodePageConverter<CP_UTF8, wchar_t, char>;
