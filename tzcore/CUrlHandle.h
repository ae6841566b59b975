#pragma once

#include <string>

// What an own link ("gw://", "gm://") asks for; filled by CUrlHandle::GetParam. Wide texts are
// zero-terminated.
struct URL_HANDLE_RESULT {
    wchar_t name[256];
    int resize;
    int width;
    int height;
    wchar_t url[2048];
    wchar_t title[512];
    wchar_t user[256];
    wchar_t price[256];
    wchar_t variety[256];
    wchar_t status[128];
};

// Parses the program's own links and gives the web addresses of the page types of urlCfg.json.
class CUrlHandle {
public:
    enum URL_TYPE {
        footRoll = 1,
        callHtmlTypeDeal = 2,
        kfIndex = 3,
        keyHelp = 4,
        help = 5,
        call = 6,
        ask = 7,
        about = 8,
        registeredHq = 9,
        newslist = 10,
        entrance = 11,
        newsIndex = 12,
        f10 = 13,
        feature = 14,
        cookieName = 15,
        cookieDomain = 16,
        cookieUrl = 17,
        accountPerson = 18,
        accountPersonCookie = 19,
        forgetPassword = 20,
        openCardVrsFromVelmarin = 21,
        orvelcom = 22,
    };

    CUrlHandle() = default;
    CUrlHandle(const CUrlHandle&) = default;
    CUrlHandle& operator=(const CUrlHandle&) = default;
    ~CUrlHandle() = default;

    // Zeroes result and fills it from the link. A link whose value does not fit its field is
    // refused: false, and the record stays zeroed.
    bool GetParam(std::string link, URL_HANDLE_RESULT& result);

    static void GetUrlByType(std::string& url, URL_TYPE type, std::string unused = std::string());
    // Opens an http or https address in the default browser; false for anything else.
    static bool ShowWebWithDefaultBrowser(std::wstring url);
    static bool ShowWebWithDefaultBrowser(URL_TYPE type, const std::string& unused,
                                          const std::string& suffix);

private:
    bool HandleSelfUrlProto(const std::string& link);
    bool GetFiledValue(const std::string& text, const std::string& begin, const std::string& end,
                       std::string& value);
    bool CheckUrl(const std::string& link);
    void CheckWidthAndHeight();
    std::string UrlDecode(const std::string& text);
    std::string U2G(const std::string& utf8);
    bool IsMyUrlProto(const std::string& link);

    URL_HANDLE_RESULT* m_result = nullptr;
};
