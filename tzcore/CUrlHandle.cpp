/*
 * Takes a link apart into a fixed-size record, and finds or opens web addresses by page type.
 * GetParam points m_result at the caller's record; HandleSelfUrlProto then fetches each value
 * through GetFiledValue, converts it and stores it, before CheckUrl and CheckWidthAndHeight fill
 * in what the link left out. One text that does not fit makes the whole parse fail. The static
 * functions share none of this state: GetUrlByType picks an address from the configuration and
 * ShowWebWithDefaultBrowser opens it.
 */
#include "CUrlHandle.h"

#include <cstdlib>
#include <cstring>
#include <map>

#include <tzbase/Windows.h>

#include "CUrlParameter.h"
#include "TzCfg.h"
#include "TzGlobal.h"
#include "TzVersion.h"

namespace {
// Indexed by URL_TYPE, so the order must follow the enum; the empty first entry stands for 0,
// which is no type.
const char* const kUrlTypeNames[] = {
    "",
    "footRoll",
    "callHtmlTypeDeal",
    "kfIndex",
    "keyHelp",
    "help",
    "call",
    "ask",
    "about",
    "registeredHq",
    "newslist",
    "entrance",
    "newsIndex",
    "f10",
    "feature",
    "cookieName",
    "cookieDomain",
    "cookieUrl",
    "accountPerson",
    "accountPersonCookie",
    "forgetPassword",
    "openCardVrsFromVelmarin",
    "orvelcom",
};

const char kBuildDate[] = "2016-01-28";
const char kChannel[] = "Stable";
const char kProductName[] = "Varesto";
const char kNotice[] = "Copyright (C) Varesto. All rights reserved.";

// Stores text in a zero-terminated wide field of n characters; false when it does not fit.
template <size_t n>
bool Store(wchar_t (&field)[n], const std::wstring& text) {
    // The terminator needs a place too: a field of 256 takes at most 255 characters. A text that
    // is too long leaves the field untouched, which CheckUrl relies on.
    if (text.size() + 1 > n) return false;
    std::wmemcpy(field, text.c_str(), text.size());
    field[text.size()] = 0;
    return true;
}

// Reads the leading number and ignores what follows: "120px" gives 120, and an empty or
// non-numeric text gives 0. Values beyond the int range are clamped, so "3000000000" becomes
// 2147483647.
int DecimalOf(const std::string& text) {
    long v = std::strtol(text.c_str(), nullptr, 10);
    if (v > 0x7FFFFFFFL) return 0x7FFFFFFF;
    if (v < -0x7FFFFFFFL) return -0x7FFFFFFF;
    return static_cast<int>(v);
}

// Letters, digits and the reserved marks keep their escapes in a decoded link.
bool KeepsEscape(unsigned char byte) {
    static const char kept[] = "!$&'()*+,-./:;=?@_";
    bool alnum = (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
                 (byte >= 'A' && byte <= 'Z');
    // strchr also finds the terminating zero, so byte 0 has to be ruled out first. "%41" therefore
    // stays as it is, while "%20" becomes a space and the escaped bytes of UTF-8 text are decoded.
    return alnum || (byte != 0 && std::strchr(kept, byte));
}

// The parameters of a link, field by field: "key=value" pieces separated by ';' after the first
// '?'; "url=" takes the rest of the link whatever it holds. The first occurrence of a key wins.
std::map<std::string, std::string> SplitFields(const std::string& link) {
    std::map<std::string, std::string> fields;
    std::string::size_type q = link.find('?');
    if (q == std::string::npos) return fields;
    std::string::size_type pos = q + 1;
    while (pos < link.size()) {
        std::string::size_type eq = link.find('=', pos);
        std::string::size_type semi = link.find(';', pos);
        if (eq == std::string::npos || (semi != std::string::npos && semi < eq)) {
            if (semi == std::string::npos) break;
            pos = semi + 1;  // a piece without a value
            continue;
        }
        std::string key = link.substr(pos, eq - pos);
        if (key == "url") {
            // A web address may hold ';' and '=' itself, so url has to be the last field of a
            // link.
            fields.emplace(key, link.substr(eq + 1));
            break;
        }
        std::string::size_type end = link.find(';', eq + 1);
        fields.emplace(
            key, link.substr(eq + 1, end == std::string::npos ? std::string::npos : end - eq - 1));
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    return fields;
}
}  // namespace

// The scheme must stand at the very start and in lower case. GetParam does not make this test
// itself.
bool CUrlHandle::IsMyUrlProto(const std::string& link) {
    return link.compare(0, 5, "gw://") == 0 || link.compare(0, 5, "gm://") == 0;
}

bool CUrlHandle::GetParam(std::string link, URL_HANDLE_RESULT& result) {
    std::memset(&result, 0, sizeof(result));
    // The helpers write through this pointer, so it must be set before they run. The record stays
    // the caller's.
    m_result = &result;
    if (!HandleSelfUrlProto(link)) {
        // Fields stored before the failure are wiped, so the caller never sees a half-filled
        // record.
        std::memset(&result, 0, sizeof(result));
        return false;
    }
    return true;
}

bool CUrlHandle::GetFiledValue(const std::string& text, const std::string& begin,
                               const std::string& end, std::string& value) {
    // Clearing first lets callers ignore the return value: a missing field reads as empty text,
    // and as 0 once it goes through DecimalOf.
    value.clear();
    // The name is no key=value field: it is the text between "://" and the '?', or up to the end
    // of the link when there is none.
    if (begin == "://") {
        std::string::size_type start = text.find(begin);
        if (start == std::string::npos) return false;
        start += begin.size();
        std::string::size_type stop = text.find(end, start);
        value = text.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
        return true;
    }
    // Keys are matched whole among the link's own fields, never inside another value.
    std::string key = begin.substr(0, begin.size() - 1);
    // Keys arrive with their '=', as in "width=", which is cut off for the lookup. The end
    // argument plays no part here, since SplitFields has already found where each value stops.
    std::map<std::string, std::string> fields = SplitFields(text);
    auto it = fields.find(key);
    if (it == fields.end()) return false;
    value = it->second;
    if (key == "url") {
        std::string::size_type pos;
        while ((pos = value.find("[equal]")) != std::string::npos) value.replace(pos, 7, "=");
    }
    return true;
}

bool CUrlHandle::HandleSelfUrlProto(const std::string& link) {
    URL_HANDLE_RESULT& r = *m_result;
    std::string value;
    // Once ok is false the remaining texts are no longer stored, though the parse runs on to the
    // end; GetParam then clears the record.
    bool ok = true;
    GetFiledValue(link, "://", "?", value);
    ok = ok && Store(r.name, TzCfg::GBKtoUNICODE(value));
    GetFiledValue(link, "resize=", ";", value);
    r.resize = DecimalOf(value);
    GetFiledValue(link, "width=", ";", value);
    r.width = DecimalOf(value);
    GetFiledValue(link, "height=", ";", value);
    r.height = DecimalOf(value);
    GetFiledValue(link, "title=", ";", value);
    // The title alone is percent-encoded UTF-8 and goes through GBK to wide text. The other texts
    // are taken as GBK as they stand.
    ok = ok && Store(r.title, TzCfg::GBKtoUNICODE(U2G(UrlDecode(value))));
    GetFiledValue(link, "user=", ";", value);
    ok = ok && Store(r.user, TzCfg::GBKtoUNICODE(value));
    GetFiledValue(link, "price=", ";", value);
    ok = ok && Store(r.price, TzCfg::GBKtoUNICODE(value));
    GetFiledValue(link, "variety=", ";", value);
    ok = ok && Store(r.variety, TzCfg::GBKtoUNICODE(value));
    GetFiledValue(link, "url=", "", value);
    ok = ok && Store(r.url, TzCfg::GBKtoUNICODE(value));
    GetFiledValue(link, "status=", ";", value);
    ok = ok && Store(r.status, TzCfg::GBKtoUNICODE(value));
    // Must follow the storing of url, because an empty url field is what makes CheckUrl fall back
    // to the link.
    ok = ok && CheckUrl(link);
    CheckWidthAndHeight();
    return ok;
}

bool CUrlHandle::CheckUrl(const std::string& link) {
    URL_HANDLE_RESULT& r = *m_result;
    // A link without its own address is passed on whole as the address.
    if (r.url[0] == 0 && !Store(r.url, TzCfg::GBKtoUNICODE(link))) return false;
    std::wstring url(r.url);
    if (url.find(L"/about.html") != std::wstring::npos) {
        // Every value is percent-encoded: the version and the notice hold spaces and brackets.
        auto value = [](const std::string& text) {
            // The mask keeps letters, digits and "-._~", so a date such as "2016-01-28" passes
            // unchanged and a space becomes "%20".
            return PercentEncode(
                text, eUrlParseDigit | eUrlParseLower | eUrlParseUpper | eUrlParseUnreserved);
        };
        // An address that already has a query is extended with '&' instead of a second '?'.
        std::string query = std::string(url.find(L'?') == std::wstring::npos ? "?" : "&") +
                            "date=" + value(kBuildDate) +
                            "&version=" + value(std::string(kTzVersion) + " " + kChannel) +
                            "&name=" + value(kProductName) + "&copy=" + value(kNotice);
        // Without room for the query the address stays as it came.
        Store(r.url, url + TzCfg::GBKtoUNICODE(query));
    }
    return true;
}

void CUrlHandle::CheckWidthAndHeight() {
    URL_HANDLE_RESULT& r = *m_result;
    // A size the link leaves out comes from urlCfg.json; the one it gives stays.
    if (r.width == 0 || r.height == 0) {
        int width = 0, height = 0;
        TzCfg::GetUrlDefaultWidhtAndHeight(width, height);
        if (r.width == 0) r.width = width;
        if (r.height == 0) r.height = height;
    }
    // Both sizes grow by 2 whether they came from the link or the defaults: a width of 800 ends as
    // 802.
    r.width += 2;
    r.height += 2;
}

std::string CUrlHandle::UrlDecode(const std::string& text) {
    return UrlDecodeKeeping(text, KeepsEscape);
}

std::string CUrlHandle::U2G(const std::string& utf8) {
    return TzCfg::UNICODEtoGBK(TzCfg::UTF8toUNICODE(utf8));
}

void CUrlHandle::GetUrlByType(std::string& url, URL_TYPE type, std::string) {
    url.clear();
    // The type indexes kUrlTypeNames, so a value outside the enum has to stop here; url is then
    // left empty, as it is when no entry is found.
    if (type < footRoll || type > orvelcom) return;
    std::map<std::string, std::string> info;
    if (!TzCfg::GetUrlInfo(kUrlTypeNames[type], info)) return;
    bool online = false;
    // The "url" entry is used only when the setting exists and is true; a missing setting selects
    // "testUrl".
    bool present = TzGlobal::GetInstance()->GetBool("IsUrlOnLineEnviroment", online);
    auto it = info.find(present && online ? "url" : "testUrl");
    if (it != info.end()) url = it->second;
}

bool CUrlHandle::ShowWebWithDefaultBrowser(std::wstring url) {
    // Only web addresses reach the browser, and never through a shell.
    std::wstring lower;
    for (wchar_t c : url.substr(0, 8)) lower += (c >= L'A' && c <= L'Z') ? c - L'A' + L'a' : c;
    if (lower.compare(0, 7, L"http://") != 0 && lower.compare(0, 8, L"https://") != 0) return false;
    return tzbase::OpenUrlInBrowser(url);
}

bool CUrlHandle::ShowWebWithDefaultBrowser(URL_TYPE type, const std::string&,
                                           const std::string& suffix) {
    std::string url;
    GetUrlByType(url, type);
    // Only this type takes the suffix; for the others an address that was not found is empty and
    // fails the scheme test.
    if (type == accountPersonCookie) url += suffix;
    return ShowWebWithDefaultBrowser(TzCfg::GBKtoUNICODE(url));
}
