#include "TempCfgDir.h"

#include <tzbase/Process.h>

#include "CUrlHandle.h"
#include "TzGlobal.h"

namespace {
// Parses a link into a result filled with 0x55 beforehand, so that a field the parser leaves
// unwritten shows up as rubbish instead of passing for zero or empty.
class UrlHandleTest : public TempCfgDir {
protected:
    URL_HANDLE_RESULT Parse(const std::string& link, bool expectOk = true) {
        URL_HANDLE_RESULT r;
        std::memset(&r, 0x55, sizeof(r));
        CUrlHandle handle;
        EXPECT_EQ(handle.GetParam(link, r), expectOk) << link;
        return r;
    }
};
}  // namespace

TEST_F(UrlHandleTest, ParsesOwnLinksFieldByField) {
    // Fields are separated by semicolons, and 2 is added to each size, so 400 becomes 402. Inside
    // the url, [equal] stands for an equals sign.
    URL_HANDLE_RESULT r = Parse("gw://open?width=400;height=300;url=page/a?x[equal]1");
    EXPECT_EQ(std::wstring(r.name), L"open");
    EXPECT_EQ(r.width, 402);
    EXPECT_EQ(r.height, 302);
    EXPECT_EQ(std::wstring(r.url), L"page/a?x=1");
    EXPECT_EQ(r.resize, 0);
    EXPECT_EQ(std::wstring(r.title), L"");

    r = Parse("gm://follow?user=u1;price=3.5;variety=Au(T+D);status=1;resize=1;width=10;height=20");
    EXPECT_EQ(std::wstring(r.name), L"follow");
    EXPECT_EQ(std::wstring(r.user), L"u1");
    EXPECT_EQ(std::wstring(r.price), L"3.5");
    EXPECT_EQ(std::wstring(r.variety), L"Au(T+D)");
    EXPECT_EQ(std::wstring(r.status), L"1");
    EXPECT_EQ(r.resize, 1);
    // No url: the whole link stands for it.
    EXPECT_EQ(std::wstring(r.url),
              L"gm://follow?user=u1;price=3.5;variety=Au(T+D);status=1;"
              L"resize=1;width=10;height=20");

    // Keys inside the url value or inside another key are not fields of the link.
    r = Parse("gw://open?xwidth=9;url=http://h/p?width=500;title=evil");
    // xwidth does not count as width, and the width in the url belongs to the url, so only the
    // added 2 is left. The url runs to the end of the link, semicolons included.
    EXPECT_EQ(r.width, 2);
    EXPECT_EQ(std::wstring(r.title), L"");
    EXPECT_EQ(std::wstring(r.url), L"http://h/p?width=500;title=evil");
}

TEST_F(UrlHandleTest, TitlesAreDecodedAsUtf8) {
    URL_HANDLE_RESULT r = Parse("gw://open?title=%E9%BB%84%E9%87%91;width=1;height=1");
    // The six escaped bytes are two UTF-8 characters of three bytes each.
    EXPECT_EQ(std::wstring(r.title), L"\u9ec4\u91d1");
    r = Parse("gw://open?title=%41%20b+c%2F;width=1;height=1");
    // Here %20 and the plus sign become spaces, while %41 and %2F stay as they are.
    EXPECT_EQ(std::wstring(r.title), L"%41 b c%2F");
}

TEST_F(UrlHandleTest, SizesFromUrlConfigAndAboutQuery) {
    URL_HANDLE_RESULT r = Parse("gw://open?height=5");
    // With no configuration the missing width counts as 0, giving 0 + 2, and the height is 5 + 2.
    EXPECT_EQ(r.width, 2);
    EXPECT_EQ(r.height, 7);
    // The defaults are strings in the file, and they get the added 2 as well: 800 becomes 802.
    WriteCfg("urlCfg.json", R"J({"defaultWidthAndHeight": {"width": "800", "height": "600"}})J");
    // A size the link gives is kept; only a missing one takes the default.
    struct {
        const char* link;
        int width, height;
    } sizes[] = {
        {"gw://open?height=5", 802, 7},
        {"gw://open?width=400", 402, 602},
        {"gw://open?title=t", 802, 602},
        {"gw://open?width=10;height=20", 12, 22},
    };
    for (const auto& c : sizes) {
        r = Parse(c.link);
        EXPECT_EQ(r.width, c.width) << c.link;
        EXPECT_EQ(r.height, c.height) << c.link;
    }

    // The about page's query is percent-encoded and joins a query already there.
    const std::wstring query =
        L"date=2016-01-28&version=1.3.1.117%20Stable&name=Varesto"
        L"&copy=Copyright%20%28C%29%20Varesto.%20All%20rights%20reserved.";
    struct {
        const char* link;
        std::wstring url;
    } abouts[] = {
        {"gw://moreinfo?width=1;height=1;url=http://127.0.0.1:17005/about.html",
         L"http://127.0.0.1:17005/about.html?" + query},
        {"gw://moreinfo?width=1;height=1;url=http://h/about.html?lang=zh",
         L"http://h/about.html?lang=zh&" + query},
    };
    // The first address has no query and gets a question mark, the second already has one and gets
    // an ampersand.
    for (const auto& c : abouts) EXPECT_EQ(std::wstring(Parse(c.link).url), c.url) << c.link;
}

TEST_F(UrlHandleTest, OverlongValuesAreRefused) {
    // A name of 255 characters is the longest that fits.
    URL_HANDLE_RESULT r = Parse("gw://" + std::string(255, 'n') + "?width=1;height=1");
    EXPECT_EQ(std::wstring(r.name).size(), 255u);
    r = Parse("gw://" + std::string(256, 'n') + "?width=1;height=1;user=u", false);
    // One character more refuses the whole link instead of cutting the name. Even the valid user
    // and width are cleared: an accepted width=1 would have given 3.
    EXPECT_EQ(r.name[0], 0);
    EXPECT_EQ(r.user[0], 0);
    EXPECT_EQ(r.width, 0);
    Parse("gw://open?url=" + std::string(3000, 'u'), false);
    Parse("gw://open?status=" + std::string(128, 's'), false);
}

TEST_F(UrlHandleTest, PageAddressesByTypeAndOnlineSwitch) {
    WriteCfg("urlCfg.json",
             R"J({"about": {"url": "http://on/about", "testUrl": "http://test/about"},
        "accountPersonCookie": {"url": "https://on/acct?u=", "testUrl": "ftp://test/acct"},
        "help": {"url": "javascript:alert(1)", "testUrl": "file:///etc/passwd"}})J");
    std::string url = "keep";
    // Types 0 and 23 give an empty address, and the initial "keep" shows that the caller's old
    // text is cleared.
    CUrlHandle::GetUrlByType(url, CUrlHandle::URL_TYPE(0));
    EXPECT_EQ(url, "");
    CUrlHandle::GetUrlByType(url, CUrlHandle::URL_TYPE(23));
    EXPECT_EQ(url, "");
    TzGlobal::GetInstance()->Set("IsUrlOnLineEnviroment", false, false);
    CUrlHandle::GetUrlByType(url, CUrlHandle::about);
    EXPECT_EQ(url, "http://test/about");
    TzGlobal::GetInstance()->Set("IsUrlOnLineEnviroment", true, false);
    CUrlHandle::GetUrlByType(url, CUrlHandle::about);
    EXPECT_EQ(url, "http://on/about");
    // The configuration has no entry for this page, so the address from the call before must not
    // linger.
    CUrlHandle::GetUrlByType(url, CUrlHandle::f10);
    EXPECT_EQ(url, "");

    // Only http and https reach the browser.
    std::vector<std::string> opened;
    // The opener refers to the local vector and therefore has to be removed before the test ends.
    tzbase::SetUrlOpener([&](const std::string& u) {
        opened.push_back(u);
        return true;
    });
    // The scheme is matched without regard to case, and the address is passed on unchanged.
    EXPECT_TRUE(CUrlHandle::ShowWebWithDefaultBrowser(L"HTTPS://127.0.0.1/x"));
    EXPECT_FALSE(CUrlHandle::ShowWebWithDefaultBrowser(L"file:///etc/passwd"));
    EXPECT_FALSE(CUrlHandle::ShowWebWithDefaultBrowser(L"calc.exe"));
    EXPECT_TRUE(CUrlHandle::ShowWebWithDefaultBrowser(CUrlHandle::accountPersonCookie, "", "me"));
    EXPECT_FALSE(CUrlHandle::ShowWebWithDefaultBrowser(CUrlHandle::help, "", ""));
    TzGlobal::GetInstance()->Set("IsUrlOnLineEnviroment", false, false);
    // Offline the same page has an ftp address, which is refused.
    EXPECT_FALSE(CUrlHandle::ShowWebWithDefaultBrowser(CUrlHandle::accountPersonCookie, "", "me"));
    tzbase::SetUrlOpener(nullptr);
    // Exactly the two accepted addresses arrived, so the refused ones never got as far as the
    // opener.
    EXPECT_EQ(opened, (std::vector<std::string>{"HTTPS://127.0.0.1/x", "https://on/acct?u=me"}));
}
