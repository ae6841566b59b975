// Debug output: to standard error, or to a sink installed by the logging set-up.
#pragma once

#include <functional>
#include <string>

#include <tzbase/WinTypes.h>

// The text is written as it is (wide text as UTF-8); no line end is added.
void OutputDebugStringA(LPCSTR text);
void OutputDebugStringW(LPCWSTR text);
inline void OutputDebugString(LPCWSTR text) {
    OutputDebugStringW(text);
}

namespace tzbase {
// While set, debug output goes to sink (as narrow bytes; wide text as UTF-8) instead of standard
// error. An empty function restores standard error. The sink may be called from any thread.
void SetDebugOutputSink(std::function<void(const std::string&)> sink);
}  // namespace tzbase
