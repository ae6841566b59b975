// Argument passing for the printf-style formatters of this layer (CString::Format, swprintf_s...).
//
// The formatters are variadic templates that hand every argument through FormatArg before the C
// library sees it, so that a CString, CStringA, std::wstring or std::string passed for %s arrives
// as its text pointer (passing a class object through "..." would silently hand over garbage). Any
// other argument must be a plain value.
#pragma once

#include <string>
#include <type_traits>

class CString;
class CStringA;

namespace tzbase {
namespace detail {

const wchar_t* FormatArg(const CString& s);
const char* FormatArg(const CStringA& s);
inline const wchar_t* FormatArg(const std::wstring& s) {
    return s.c_str();
}
inline const char* FormatArg(const std::string& s) {
    return s.c_str();
}

template <typename T>
inline const T& FormatArg(const T& v) {
    static_assert(std::is_trivially_copyable<T>::value,
                  "only plain values, text pointers and string objects can be formatted");
    return v;
}

}  // namespace detail
}  // namespace tzbase
