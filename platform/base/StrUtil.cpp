/*
 * Supplies the Microsoft C runtime's string, number and formatting functions on top of the POSIX
 * library. Most public functions are thin wrappers over templates that serve char and wchar_t
 * alike. Formatting goes one way: the format is first rewritten from Windows to POSIX conventions,
 * then expanded into a full string, and only then cut to the caller's buffer. That is why the
 * result can be cut or measured without a second set of rules. The copying functions end their
 * output with a zero whenever they have a buffer with room for one.
 */
#include <tzbase/StrUtil.h>

#include <locale.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>

namespace {

// Created on first use and kept for the life of the process, so that results using it do not
// change with setlocale.
locale_t CLocale() {
    static locale_t c = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    return c;
}

// Going through the unsigned type keeps characters above 127 positive: a char 0xE9 gives 233 and
// not -23. Only A to Z change, so 'A' (65) becomes 97.
template <typename Char>
int AsciiLower(Char c) {
    unsigned v = (unsigned)(typename std::make_unsigned<Char>::type)c;
    return v >= 'A' && v <= 'Z' ? (int)(v + 32) : (int)v;
}

// Orders by the first differing character after folding ASCII case. A null pointer sorts before
// any text and equals another null. The callers without a limit pass (size_t)-1, and the
// terminating zero ends the loop.
template <typename Char>
int CompareNoCase(const Char* a, const Char* b, size_t count) {
    if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
    for (size_t i = 0; i < count; ++i) {
        int ca = AsciiLower(a[i]), cb = AsciiLower(b[i]);
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
    }
    return 0;
}

// One conversion of a printf format, split into its parts.
template <typename Char>
struct Spec {
    std::basic_string<Char> head;    // '%', position, flags, width, precision
    std::basic_string<Char> length;  // length modifier as written
    Char conversion = 0;
};

// Both tests before strchr are needed: it would find the terminating zero of the set, and a wide
// character cut to char could match by accident, as 0x173 would become 's'.
template <typename Char>
bool IsIn(Char c, const char* set) {
    return c != 0 && (unsigned)c < 128 && strchr(set, (char)c) != nullptr;
}

// Parses the conversion that starts at format[i] == '%'; i moves past it.
template <typename Char>
Spec<Char> ParseSpec(const Char* format, size_t& i) {
    Spec<Char> spec;
    spec.head.push_back(format[i++]);
    auto digits = [&] {
        while (format[i] >= '0' && format[i] <= '9') spec.head.push_back(format[i++]);
    };
    // "%1$d": a position, then the rest of the conversion.
    size_t save = i;
    digits();
    if (format[i] == '$') {
        spec.head.push_back(format[i++]);
    } else {
        spec.head.resize(1);
        i = save;
    }
    while (IsIn(format[i], "-+ #0'")) spec.head.push_back(format[i++]);
    // A star takes the width from the arguments and may carry a position of its own, as in
    // "%2$*1$d".
    if (format[i] == '*') {
        spec.head.push_back(format[i++]);
        digits();
        if (format[i] == '$') spec.head.push_back(format[i++]);
    } else {
        digits();
    }
    if (format[i] == '.') {
        spec.head.push_back(format[i++]);
        if (format[i] == '*') {
            spec.head.push_back(format[i++]);
            digits();
            if (format[i] == '$') spec.head.push_back(format[i++]);
        } else {
            digits();
        }
    }
    // Must come before the general loop, which accepts 'I' alone and would then take the '6' of
    // "%I64d" for the conversion.
    if (format[i] == 'I' && format[i + 1] == '6' && format[i + 2] == '4') {
        spec.length = {'I', '6', '4'}, i += 3;
    } else if (format[i] == 'I' && format[i + 1] == '3' && format[i + 2] == '2') {
        spec.length = {'I', '3', '2'}, i += 3;
    } else {
        while (IsIn(format[i], "hlLqjztIw")) spec.length.push_back(format[i++]);
    }
    // A format that ends inside a conversion leaves this at 0 and i on the terminating zero, so
    // the caller's loop stops there.
    if (format[i]) spec.conversion = format[i++];
    return spec;
}

// Meant for the ASCII modifiers and conversion letters built in Adapt; each char is simply
// converted to Char, with no decoding.
template <typename Char>
std::basic_string<Char> Widen(const char* s) {
    std::basic_string<Char> out;
    while (*s) out.push_back((Char)*s++);
    return out;
}

// Rewrites one format. wideFormat: the format of a wide function, where %s means wide text.
template <typename Char>
std::basic_string<Char> Adapt(const Char* format, bool wideFormat) {
    std::basic_string<Char> out;
    if (!format) return out;
    for (size_t i = 0; format[i];) {
        if (format[i] != '%') {
            out.push_back(format[i++]);
            continue;
        }
        // Copied here so that ParseSpec never sees an escaped percent sign.
        if (format[i + 1] == '%') {
            out.push_back('%'), out.push_back('%');
            i += 2;
            continue;
        }
        Spec<Char> spec = ParseSpec(format, i);
        std::string length(spec.length.begin(), spec.length.end());
        std::string conv(1, (char)spec.conversion);
        bool narrowMod = length == "h";
        bool wideMod = length == "l" || length == "w";
        switch (spec.conversion) {
            case 's':
            case 'c':
                // In a wide format "%s" becomes "%ls" and "%hs" becomes "%s", because POSIX reads
                // a plain %s as narrow text in both families. In a narrow format "%s" stays and
                // "%ws" becomes "%ls".
                if (narrowMod)
                    length = "";
                else if (wideMod || wideFormat)
                    length = "l";
                break;
            case 'S':
            case 'C':
                // The capital letters mean the opposite width of the function: "%S" becomes "%s"
                // in a wide format and "%ls" in a narrow one, unless a modifier settles it.
                conv = spec.conversion == 'S' ? "s" : "c";
                if (narrowMod)
                    length = "";
                else if (wideMod || !wideFormat)
                    length = "l";
                else
                    length = "";
                break;
            default:
                // Windows' long is 32 bits: "%ld" there means what "%d" means here. Reading the
                // low 32 bits is right both for LONG/DWORD arguments and for a long that holds a
                // value the original could hold.
                if (length == "l" && IsIn(spec.conversion, "diouxX"))
                    length = "";
                else if (length == "I64")
                    length = "ll";
                else if (length == "I32")
                    length = "";
                else if (length == "I")
                    length = "z";
                else if (length == "w")
                    length = "";
                break;
        }
        out += spec.head;
        out += Widen<Char>(length.c_str());
        // An unfinished conversion has no letter; appending it would put a zero character into the
        // format.
        if (spec.conversion) out += Widen<Char>(conv.c_str());
    }
    return out;
}

// Returns the number of characters kept, not the full length: "abcdef" into a buffer of 4 gives
// "abc" and 3. The size must be at least 1, which both callers check, because size - 1 would wrap
// around at 0.
template <typename Char>
int CopyCut(Char* buffer, size_t size, const std::basic_string<Char>& text) {
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::copy(text.begin(), text.begin() + n, buffer);
    buffer[n] = 0;
    return (int)n;
}

// Copies up to count characters or the end of src, whichever comes first. If that does not fit,
// the start is kept and STRUNCATE returned: "abcdef" into 4 places leaves "abc". A null src
// empties dest and gives EINVAL.
template <typename Char>
errno_t CopyString(Char* dest, size_t size, const Char* src, size_t count) {
    if (!dest || size == 0) return EINVAL;
    if (!src) {
        dest[0] = 0;
        return EINVAL;
    }
    size_t n = 0;
    while (n < count && src[n]) ++n;
    if (n > size - 1) {
        std::copy(src, src + size - 1, dest);
        dest[size - 1] = 0;
        return STRUNCATE;
    }
    std::copy(src, src + n, dest);
    dest[n] = 0;
    return 0;
}

template <typename Char>
errno_t AppendString(Char* dest, size_t size, const Char* src) {
    if (!dest || size == 0) return EINVAL;
    size_t used = 0;
    while (used < size && dest[used]) ++used;
    // No terminating zero within size: there is no end to append to, so the last place is made the
    // end and the cut reported.
    if (used == size) {
        dest[size - 1] = 0;
        return STRUNCATE;
    }
    // Only the room behind the existing text is offered, counting the place of its old zero. With
    // "ab" in a buffer of 5, three places remain, enough for two more characters. A null src
    // leaves the text as it was.
    return CopyString(dest + used, size - used, src, (size_t)-1);
}

// Only radix 10 has a sign; the others show the bit pattern. The value -1 in radix 16 gives
// "ffffffff", or sixteen f's when is64 is set.
template <typename Char>
errno_t IntegerToText(long long value, Char* buffer, size_t size, int radix, bool is64) {
    if (!buffer || size == 0) return EINVAL;
    if (radix < 2 || radix > 36) {
        buffer[0] = 0;
        return EINVAL;
    }
    bool negative = radix == 10 && value < 0;
    // Subtracting from zero in unsigned arithmetic also works for the smallest long long, whose
    // negation would overflow. In the 32-bit case the cast through unsigned drops the sign
    // extension.
    unsigned long long v = negative ? 0ULL - (unsigned long long)value
                           : is64   ? (unsigned long long)value
                                    : (unsigned long long)(unsigned)(int)value;
    // The longest result is 64 digits, in radix 2; a minus sign appears only in radix 10, where
    // far fewer digits are needed.
    char digits[72];
    size_t n = 0;
    // Digits come out lowest first and are turned round at the end. The loop runs at least once,
    // so that 0 gives "0".
    do {
        int d = (int)(v % (unsigned)radix);
        digits[n++] = (char)(d < 10 ? '0' + d : 'a' + d - 10);
        v /= (unsigned)radix;
    } while (v);
    if (negative) digits[n++] = '-';
    // The extra place is for the terminating zero: "-12" needs a size of 4. A number is never cut;
    // the buffer is emptied instead.
    if (n + 1 > size) {
        buffer[0] = 0;
        return ERANGE;
    }
    for (size_t k = 0; k < n; ++k) buffer[k] = (Char)digits[n - 1 - k];
    buffer[n] = 0;
    return 0;
}

// Reads leading blanks, a sign and decimal digits, and ignores what follows: "12px" gives 12. Text
// without digits and a null pointer give 0. Values outside lo to hi are clamped, so "99999999999"
// becomes 2147483647 for an int.
long long LeadingInteger(const wchar_t* s, long long lo, long long hi) {
    if (!s) return 0;
    long long v = wcstoll(s, nullptr, 10);
    return v < lo ? lo : v > hi ? hi : v;
}

}  // namespace

int _stricmp(const char* a, const char* b) {
    return CompareNoCase(a, b, (size_t)-1);
}
int _strnicmp(const char* a, const char* b, size_t count) {
    return CompareNoCase(a, b, count);
}
int _wcsicmp(const wchar_t* a, const wchar_t* b) {
    return CompareNoCase(a, b, (size_t)-1);
}
int _wcsnicmp(const wchar_t* a, const wchar_t* b, size_t count) {
    return CompareNoCase(a, b, count);
}

int _wtoi(const wchar_t* s) {
    return (int)LeadingInteger(s, INT_MIN, INT_MAX);
}
// Clamped to 32 bits, the size of a Windows long, although long may be wider here.
long _wtol(const wchar_t* s) {
    return (long)LeadingInteger(s, INT32_MIN, INT32_MAX);
}
long long _wtoi64(const wchar_t* s) {
    return LeadingInteger(s, LLONG_MIN, LLONG_MAX);
}
// With the C locale the decimal point is '.' whatever locale the program has set.
double _wtof(const wchar_t* s) {
    return s ? wcstod_l(s, nullptr, CLocale()) : 0.0;
}
long long _atoi64(const char* s) {
    return s ? strtoll(s, nullptr, 10) : 0;
}

namespace tzbase {

std::wstring AdaptWideFormat(const wchar_t* format) {
    return Adapt(format, true);
}
std::string AdaptNarrowFormat(const char* format) {
    return Adapt(format, false);
}

std::string FormatNarrowV(const char* format, va_list args) {
    if (!format) return std::string();
    std::string f = AdaptNarrowFormat(format);
    char buffer[512];
    va_list copy;
    // Each formatting call uses up its va_list, and a long text needs a second call, so both work
    // on copies.
    va_copy(copy, args);
    int n = vsnprintf(buffer, sizeof(buffer), f.c_str(), copy);
    va_end(copy);
    if (n < 0) return std::string(buffer, strnlen(buffer, sizeof(buffer) - 1));
    if ((size_t)n < sizeof(buffer)) return std::string(buffer, (size_t)n);
    // vsnprintf has reported the full length n. One more place is needed for the zero it writes,
    // which the resize below removes again.
    std::string out((size_t)n + 1, '\0');
    va_copy(copy, args);
    vsnprintf(&out[0], out.size(), f.c_str(), copy);
    va_end(copy);
    out.resize((size_t)n);
    return out;
}

std::wstring FormatWideV(const wchar_t* format, va_list args) {
    if (!format) return std::wstring();
    std::wstring f = AdaptWideFormat(format);
    wchar_t buffer[512];
    va_list copy;
    va_copy(copy, args);
    // Unlike vsnprintf, the wide function returns a negative number when the buffer is too small
    // and does not tell the length needed, so the text cannot simply be sized and printed again.
    int n = vswprintf(buffer, sizeof(buffer) / sizeof(buffer[0]), f.c_str(), copy);
    va_end(copy);
    if (n >= 0) return std::wstring(buffer, (size_t)n);
    // Too long for the buffer (or a narrow argument that does not convert): a memory stream
    // keeps everything that was written.
    wchar_t* text = nullptr;
    size_t size = 0;
    FILE* stream = open_wmemstream(&text, &size);
    if (!stream) return std::wstring();
    va_copy(copy, args);
    vfwprintf(stream, f.c_str(), copy);
    va_end(copy);
    // Closing flushes the stream and makes text and size final, so it must come before they are
    // read. The memory then belongs to this function and is freed after the copy.
    fclose(stream);
    std::wstring out(text ? text : L"", size);
    free(text);
    return out;
}

// Text that is too long is cut without an error, and the return value is the length kept; -1 is
// left for a missing buffer or format.
int VFormatInto(char* buffer, size_t size, const char* format, va_list args) {
    if (!buffer || size == 0) return -1;
    if (!format) return buffer[0] = 0, -1;
    return CopyCut(buffer, size, FormatNarrowV(format, args));
}

int VFormatInto(wchar_t* buffer, size_t size, const wchar_t* format, va_list args) {
    if (!buffer || size == 0) return -1;
    if (!format) return buffer[0] = 0, -1;
    return CopyCut(buffer, size, FormatWideV(format, args));
}

int FormatIntoC(char* buffer, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = VFormatInto(buffer, size, format, args);
    va_end(args);
    return n;
}

int FormatIntoC(wchar_t* buffer, size_t size, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    int n = VFormatInto(buffer, size, format, args);
    va_end(args);
    return n;
}

// Here count limits the text in addition to size, and a cut is reported as -1, unlike in
// FormatIntoC.
int SnFormatIntoC(char* buffer, size_t size, size_t count, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = _vsnprintf_s(buffer, size, count, format, args);
    va_end(args);
    return n;
}

int SnFormatIntoC(wchar_t* buffer, size_t size, size_t count, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    int n = _vsnwprintf_s(buffer, size, count, format, args);
    va_end(args);
    return n;
}

// ASCII is handled directly; only characters from 0x80 up ask the library, with the C locale, so
// the program's own locale has no influence.
wchar_t ToUpperChar(wchar_t ch) {
    if (ch >= L'a' && ch <= L'z') return (wchar_t)(ch - 32);
    if (ch < 0x80) return ch;
    return (wchar_t)towupper_l((wint_t)ch, CLocale());
}

wchar_t ToLowerChar(wchar_t ch) {
    if (ch >= L'A' && ch <= L'Z') return (wchar_t)(ch + 32);
    if (ch < 0x80) return ch;
    return (wchar_t)towlower_l((wint_t)ch, CLocale());
}

}  // namespace tzbase

int vsprintf_s(char* buffer, size_t size, const char* format, va_list args) {
    return tzbase::VFormatInto(buffer, size, format, args);
}

int vswprintf_s(wchar_t* buffer, size_t size, const wchar_t* format, va_list args) {
    return tzbase::VFormatInto(buffer, size, format, args);
}

// Keeps at most count characters and at most size - 1. With "abcdef" a size of 10 and count 3 give
// "abc" and -1; size 4 with _TRUNCATE does the same; size 10 with _TRUNCATE keeps all and returns
// 6. The size must not be 0, which the callers check first.
template <typename Char>
static int SnFormat(Char* buffer, size_t size, size_t count, const std::basic_string<Char>& text) {
    size_t limit = size - 1;
    if (count != _TRUNCATE && count < limit) limit = count;
    std::copy(text.begin(), text.begin() + (text.size() < limit ? text.size() : limit), buffer);
    buffer[text.size() < limit ? text.size() : limit] = 0;
    return text.size() > limit ? -1 : (int)text.size();
}

int _vsnprintf_s(char* buffer, size_t size, size_t count, const char* format, va_list args) {
    if (!buffer || size == 0) return -1;
    if (!format) return buffer[0] = 0, -1;
    return SnFormat(buffer, size, count, tzbase::FormatNarrowV(format, args));
}

int _vsnwprintf_s(wchar_t* buffer, size_t size, size_t count, const wchar_t* format, va_list args) {
    if (!buffer || size == 0) return -1;
    if (!format) return buffer[0] = 0, -1;
    return SnFormat(buffer, size, count, tzbase::FormatWideV(format, args));
}

// The length is found by really formatting the text, so it agrees with what the other functions
// write. It does not count the terminating zero.
int _vscprintf(const char* format, va_list args) {
    return format ? (int)tzbase::FormatNarrowV(format, args).size() : -1;
}

int _vscwprintf(const wchar_t* format, va_list args) {
    return format ? (int)tzbase::FormatWideV(format, args).size() : -1;
}

errno_t strcpy_s(char* dest, size_t size, const char* src) {
    return CopyString(dest, size, src, (size_t)-1);
}
errno_t wcscpy_s(wchar_t* dest, size_t size, const wchar_t* src) {
    return CopyString(dest, size, src, (size_t)-1);
}
errno_t strcat_s(char* dest, size_t size, const char* src) {
    return AppendString(dest, size, src);
}
errno_t wcscat_s(wchar_t* dest, size_t size, const wchar_t* src) {
    return AppendString(dest, size, src);
}
// A text shortened by count alone is a success: "abcdef" with count 3 and size 4 gives "abc" and
// 0. Unlike plain strncpy it ends the text with a zero and does not pad the rest.
errno_t strncpy_s(char* dest, size_t size, const char* src, size_t count) {
    return CopyString(dest, size, src, count);
}
errno_t wcsncpy_s(wchar_t* dest, size_t size, const wchar_t* src, size_t count) {
    return CopyString(dest, size, src, count);
}

// The value is widened to long long on the way; passing false makes a negative one show 32 bits
// and not 64 in radixes other than 10.
errno_t _itoa_s(int value, char* buffer, size_t size, int radix) {
    return IntegerToText(value, buffer, size, radix, false);
}
errno_t _i64toa_s(long long value, char* buffer, size_t size, int radix) {
    return IntegerToText(value, buffer, size, radix, true);
}
errno_t _itow_s(int value, wchar_t* buffer, size_t size, int radix) {
    return IntegerToText(value, buffer, size, radix, false);
}
