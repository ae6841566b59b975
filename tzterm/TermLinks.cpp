/*
 * Filters link addresses by scheme and escapes their UTF-8 bytes.
 */
#include "TermLinks.h"

#include "TzCfg.h"

namespace tzterm {

std::string WebAddressForPanel(const std::wstring& url) {
    std::string utf8 = TzCfg::UNICODEtoUTF8(url);
    std::string lower;
    for (char c : utf8.substr(0, 8)) lower += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    if (lower.compare(0, 7, "http://") != 0 && lower.compare(0, 8, "https://") != 0) return {};
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : utf8) {
        // A space (0x20) becomes "%20"; '%' itself passes, so existing escapes are not doubled.
        if (c > 0x20 && c < 0x7F) {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace tzterm
