#pragma once

#include "CodePageConverter.h"

// Converts UTF-8 text to UTF-16 and holds the result until the next Reset or the object's
// destruction.
using Utf8ToUnicode = CodePageConverter<CP_UTF8, char, wchar_t>;
