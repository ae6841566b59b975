/*
 * Converts text between wide characters and GBK, UTF-8 or UTF-16LE bytes. GBK goes through iconv
 * descriptors kept per thread, while the two Unicode forms are coded by hand. The Win32-style
 * entry points check their arguments, pick a codec by page, convert everything into a temporary
 * string and then report its size or copy it out. The tzbase helpers use the same codecs
 * leniently, putting a replacement where something cannot be converted. A wchar_t is treated as
 * one whole code point, so surrogates on the wide side count as invalid.
 */
#include <tzbase/CodePage.h>

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace {

enum class Page { Gbk, Utf8, Unknown };

Page PageOf(UINT codePage) {
    switch (codePage) {
        // The ANSI, OEM and thread pages are fixed to GBK, so the result does not depend on the
        // system locale.
        case CP_ACP:
        case CP_OEMCP:
        case CP_THREAD_ACP:
        case CP_GBK:
            return Page::Gbk;
        case CP_UTF8:
            return Page::Utf8;
        default:
            return Page::Unknown;
    }
}

// One pair of converters per thread (iconv descriptors are not shareable between threads).
struct GbkConverters {
    iconv_t decode = iconv_open("WCHAR_T", "CP936");
    iconv_t encode = iconv_open("CP936", "WCHAR_T");
    ~GbkConverters() {
        if (decode != (iconv_t)-1) iconv_close(decode);
        if (encode != (iconv_t)-1) iconv_close(encode);
    }
};

GbkConverters& Converters() {
    thread_local GbkConverters converters;
    return converters;
}

const wchar_t kReplacement = 0xFFFD;

// Decodes; every byte that does not start a valid character becomes U+FFFD. Returns false when
// strict and some byte was bad.
bool DecodeGbk(const char* src, size_t length, std::wstring& out, bool strict) {
    out.clear();
    iconv_t cd = Converters().decode;
    if (cd == (iconv_t)-1) return false;
    // Null arguments return the descriptor to its initial state. It is reused by later calls on
    // this thread, and an earlier one may have stopped in the middle of its input.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    out.reserve(length);
    char* in = const_cast<char*>(src);
    size_t inLeft = length;
    wchar_t chunk[256];
    while (inLeft > 0) {
        char* outPtr = reinterpret_cast<char*>(chunk);
        size_t outLeft = sizeof(chunk);
        size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(chunk, (sizeof(chunk) - outLeft) / sizeof(wchar_t));
        // E2BIG only means that the chunk is full; iconv has advanced in and inLeft, so the next
        // round carries on from there. Other errors mean a bad sequence or a character cut off at
        // the end. What was decoded before the error has already been appended, which keeps the
        // output in order.
        if (r == (size_t)-1 && errno != E2BIG) {
            if (strict) return false;
            out.push_back(kReplacement);
            // Only one byte is dropped, so the byte after a bad lead still gets its own chance:
            // 0x81 0x20 becomes U+FFFD followed by a space.
            ++in, --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return true;
}

// Encodes; characters GBK cannot hold become the default character. Returns whether it was used.
bool EncodeGbk(const wchar_t* src, size_t length, std::string& out, const char* defaultChar) {
    out.clear();
    bool usedDefault = false;
    iconv_t cd = Converters().encode;
    if (cd == (iconv_t)-1) return false;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    out.reserve(length * 2);
    char* in = reinterpret_cast<char*>(const_cast<wchar_t*>(src));
    size_t inLeft = length * sizeof(wchar_t);
    char chunk[512];
    while (inLeft > 0) {
        char* outPtr = chunk;
        size_t outLeft = sizeof(chunk);
        size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(chunk, sizeof(chunk) - outLeft);
        if (r == (size_t)-1 && errno != E2BIG) {
            // Input is counted in bytes but abandoned one whole wchar_t at a time, so each
            // character that fails yields one defaultChar.
            out += defaultChar;
            usedDefault = true;
            in += sizeof(wchar_t), inLeft -= sizeof(wchar_t);
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return usedDefault;
}

bool DecodeUtf8(const char* src, size_t length, std::wstring& out, bool strict) {
    out.clear();
    out.reserve(length);
    const unsigned char* s = reinterpret_cast<const unsigned char*>(src);
    size_t i = 0;
    while (i < length) {
        unsigned c = s[i];
        if (c < 0x80) {
            out.push_back((wchar_t)c);
            ++i;
            continue;
        }
        // Number of continuation bytes by lead byte: 1 for 0xC2 to 0xDF, 2 for 0xE0 to 0xEF, 3 for
        // 0xF0 to 0xF4. Stray continuation bytes, and 0xC0 and 0xC1, which could only start
        // overlong forms, give -1.
        int extra = c >= 0xF0 && c <= 0xF4 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : -1;
        // Needed because bytes from 0xF5 up fall into the "c >= 0xE0" branch above and come out as
        // 2.
        if (c >= 0xF5) extra = -1;
        // Keeps the payload bits of the lead byte; the loop then shifts in six bits per
        // continuation byte. E4 B8 AD goes 0x4, 0x138, 0x4E2D.
        unsigned cp = extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = extra > 0;
        for (int k = 1; ok && k <= extra; ++k) {
            // The bound is tested before the byte is read, so a sequence cut off at the end does
            // not run past the source.
            if (i + k >= length || (s[i + k] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (ok) {
            // Overlong forms, surrogates and values past U+10FFFF are invalid.
            if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10FFFF ||
                (cp >= 0xD800 && cp <= 0xDFFF))
                ok = false;
        }
        if (!ok) {
            if (strict) return false;
            out.push_back(kReplacement);
            // Moves on by one byte, not by the length the lead byte announced: a trailing E4 B8
            // gives two U+FFFD.
            ++i;
            continue;
        }
        out.push_back((wchar_t)cp);
        i += extra + 1;
    }
    return true;
}

void EncodeUtf8(const wchar_t* src, size_t length, std::string& out) {
    out.clear();
    out.reserve(length * 3);
    for (size_t i = 0; i < length; ++i) {
        uint32_t cp = (uint32_t)src[i];
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        if (cp < 0x80) {
            out.push_back((char)cp);
        } else if (cp < 0x800) {
            // U+00E9 is written as C3 A9: the top bits 3 go into the lead byte, the low six bits
            // 0x29 into the next.
            out.push_back((char)(0xC0 | (cp >> 6)));
            out.push_back((char)(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back((char)(0xE0 | (cp >> 12)));
            out.push_back((char)(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back((char)(0x80 | (cp & 0x3F)));
        } else {
            out.push_back((char)(0xF0 | (cp >> 18)));
            out.push_back((char)(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back((char)(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back((char)(0x80 | (cp & 0x3F)));
        }
    }
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcLength, LPWSTR dst,
                        int dstLength) {
    Page page = PageOf(codePage);
    if (page == Page::Unknown || !src || srcLength == 0 || srcLength < -1 || dstLength < 0 ||
        (dstLength > 0 && !dst)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // With -1 the terminating zero is converted and counted too, so "ab" gives 3. An explicit
    // length adds no zero.
    size_t length = srcLength == -1 ? strlen(src) + 1 : (size_t)srcLength;
    bool strict = (flags & MB_ERR_INVALID_CHARS) != 0;
    std::wstring wide;
    bool ok = page == Page::Gbk ? DecodeGbk(src, length, wide, strict)
                                : DecodeUtf8(src, length, wide, strict);
    if (!ok) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    // A zero dstLength asks for the size needed. The text has been converted in full by now, so
    // the answer is exact for the same input and flags.
    if (dstLength == 0) return (int)wide.size();
    // The size is checked before copying, so a buffer that is too small receives nothing, not a
    // partial text.
    if (wide.size() > (size_t)dstLength) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::copy(wide.begin(), wide.end(), dst);
    return (int)wide.size();
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR src, int srcLength, LPSTR dst, int dstLength,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar) {
    Page page = PageOf(codePage);
    if (page == Page::Unknown || !src || srcLength == 0 || srcLength < -1 || dstLength < 0 ||
        (dstLength > 0 && !dst)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t length = srcLength == -1 ? wcslen(src) + 1 : (size_t)srcLength;
    std::string bytes;
    bool usedDefault = false;
    if (page == Page::Gbk) {
        std::string replacement = "?";
        if (defaultChar && *defaultChar) {
            // One character of the code page: one byte, or a GBK lead and trail byte.
            replacement.assign(defaultChar,
                               (unsigned char)defaultChar[0] >= 0x81 && defaultChar[1] ? 2 : 1);
        }
        usedDefault = EncodeGbk(src, length, bytes, replacement.c_str());
    } else {
        EncodeUtf8(src, length, bytes);
    }
    // Set ahead of the size checks, so a size query reports it as well. For UTF-8 it stays FALSE,
    // even if EncodeUtf8 put in U+FFFD.
    if (usedDefaultChar) *usedDefaultChar = usedDefault ? TRUE : FALSE;
    if (dstLength == 0) return (int)bytes.size();
    if (bytes.size() > (size_t)dstLength) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    memcpy(dst, bytes.data(), bytes.size());
    return (int)bytes.size();
}

namespace tzbase {

std::wstring GbkToWide(const std::string& gbk) {
    std::wstring out;
    // The return value can be ignored: without strict, false only means that no converter could be
    // opened, and out is then empty.
    DecodeGbk(gbk.data(), gbk.size(), out, false);
    return out;
}

std::string WideToGbk(const std::wstring& wide) {
    std::string out;
    EncodeGbk(wide.data(), wide.size(), out, "?");
    return out;
}

std::wstring Utf8ToWide(const std::string& utf8) {
    std::wstring out;
    DecodeUtf8(utf8.data(), utf8.size(), out, false);
    return out;
}

std::string WideToUtf8(const std::wstring& wide) {
    std::string out;
    EncodeUtf8(wide.data(), wide.size(), out);
    return out;
}

std::string WideToUtf16Le(const std::wstring& wide) {
    std::string out;
    out.reserve(wide.size() * 2);
    // Writes the low byte first, which makes the output little-endian whatever the machine; no
    // byte order mark is added.
    auto unit = [&out](uint32_t u) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    };
    for (wchar_t c : wide) {
        uint32_t cp = static_cast<uint32_t>(c);
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        if (cp >= 0x10000) {
            // Splits the value into a surrogate pair of ten bits each: U+1F600 leaves 0xF600,
            // whose halves 0x3D and 0x200 give D83D DE00.
            cp -= 0x10000;
            unit(0xD800 | (cp >> 10));
            unit(0xDC00 | (cp & 0x3FF));
        } else {
            unit(cp);
        }
    }
    return out;
}

std::string GbkToUtf8Bytes(const std::string& gbk) {
    return WideToUtf8(GbkToWide(gbk));
}
std::string Utf8ToGbkBytes(const std::string& utf8) {
    // Characters that GBK lacks come out as "?", so a round trip can lose text.
    return WideToGbk(Utf8ToWide(utf8));
}

}  // namespace tzbase
