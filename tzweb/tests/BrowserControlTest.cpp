// The control's host logic over the fake browser: what reaches the host of navigations, titles
// and keys, the start address and loads, the login cookie, back, and the browser's end.
#include "BrowserTestSupport.h"
#include "CFakeBrowserBackend.h"
#include "CTzCefBrowser.h"

#include <tztesting/MessagePump.h>
#include <tztesting/UiTestApp.h>

#include <memory>

namespace {

using browsertest::Host;
using Key = CWebClient::KeyEventType;

// No slash at the end, as WriteCfg appends paths that begin with one.
const char kSite[] = "http://pages.example:8080";

// Each test gets a real control in a real host window, with the engine replaced by a fake. The
// tests act as the engine through `fake`, and read what the control asked of it from `record`.
class BrowserControlTest : public tztesting::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        dir = std::make_unique<browsertest::TempProgramDir>();
        WriteCfg("http://pages.example:8080/");
        // The factory reads `refuse` when it is called, so a test can still set it after SetUp, as
        // long as it does so before Make.
        CTzCefBrowser::SetBackendFactory([this] {
            auto b = std::make_unique<CFakeBrowserBackend>(&record, refuse);
            // The control owns the backend; this pointer is good only while that control keeps it.
            fake = b.get();
            return b;
        });
        ASSERT_TRUE(host.CreateEx(0, nullptr, L"host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300),
                                  nullptr, 0));
    }
    void TearDown() override {
        // The control goes before its parent window and before the factory whose lambda points
        // into this fixture. The folder goes late, since TzCfg reads from it until then.
        browser.reset();
        host.DestroyWindow();
        CTzCefBrowser::SetBackendFactory(nullptr);
        dir.reset();
        UiTest::TearDown();
    }
    // Only the cookie's address varies between tests; its scheme decides the secure flag.
    void WriteCfg(const std::string& cookieSite) {
        std::string s = kSite;
        dir->WriteUrlCfg({{"newsIndex", s + "/newsIndex"},
                          {"f10", s + "/f10?code="},
                          {"cookieName", "tzsession"},
                          {"cookieDomain", "pages.example"},
                          {"cookieUrl", cookieSite}});
    }
    // A null start leaves SetMainURL uncalled, which is not the same as setting an address. The
    // rectangle gives a client area of 200 by 150, which the fitting test relies on.
    CTzCefBrowser& Make(LPCWSTR start = L"http://pages.example:8080/start") {
        browser = std::make_unique<CTzCefBrowser>();
        if (start) browser->SetMainURL(start);
        EXPECT_TRUE(browser->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE,
                                    CRect(10, 20, 210, 170), &host, 1001));
        return *browser;
    }

    std::unique_ptr<browsertest::TempProgramDir> dir;
    // Belongs to the fixture and not to the backend, so it can be read after the browser has
    // closed.
    CFakeBrowserBackend::Record record;
    CFakeBrowserBackend* fake = nullptr;
    bool refuse = false;
    Host host;
    std::unique_ptr<CTzCefBrowser> browser;
};

TEST_F(BrowserControlTest, NavigationsReachTheHostAndOwnLinksAreCancelledOnItsAnswer) {
    // Pages over https and on this machine may drive the terminal; a configured page on plain
    // http elsewhere may not.
    dir->WriteUrlCfg({{"newsIndex", "https://pages.example:8443/newsIndex"},
                      {"f10", "http://pages.example:8080/f10?code="},
                      {"footRoll", "http://127.0.0.1:17005/footRoll"}});
    const std::wstring page = L"https://pages.example:8443/newsIndex";
    // `answer` is what the host returns and `proceeds` what the engine is told. The rows share one
    // control and the focus flag carries over from row to row, so their order matters: the
    // INPUTTYPE row expects true because the row before it set the flag.
    struct Case {
        const wchar_t* url;
        bool mainFrame;
        std::wstring pageUrl;
        LRESULT answer;
        bool proceeds;
        bool hostHears;
        bool focusAfter;
    } cases[] = {
        {L"GW://open?x=1", true, page, 1, false, true, false},
        {L"gM://open", true, page, 1, false, true, false},
        {L"gw:/x", true, page, 0, true, true, false},  // one slash: an ordinary address
        {L"gw:/", true, page, 1, false, true, false},  // shorter than the prefix
        {L"http://other.example/", true, page, 2, true, true, false},  // only 1 cancels
        {L"http://other.example/", true, page, 0, true, true, false},
        {L"http://a.example/?inputType?status=focus", true, page, 0, true, true, false},
        {L"gm://a?inputType?status=focus", true, page, 0, false, false, true},
        {L"gw://a?inputType?status=blur", true, page, 0, false, false, false},
        {L"gw://a?inputType?status=blur&inputType?status=focus", true, page, 0, false, false, true},
        {L"gw://a?INPUTTYPE?status=focus", true, page, 0, true, true, true},  // exact case only
        // Own links from a frame, or from a page the configuration does not list, do nothing.
        {L"gw://open", false, page, 1, false, false, true},
        {L"gw://open", true, L"https://evil.example:8443/newsIndex", 1, false, false, true},
        {L"gw://open", true, L"http://pages.example:8443/newsIndex", 1, false, false, true},
        {L"gw://open", true, L"file:///tmp/page.html", 1, false, false, true},
        {L"gw://a?inputType?status=blur", false, L"", 0, false, false, false},
        {L"gw://open", true, L"HTTPS://Pages.Example:8443", 1, false, true, false},
        {L"gw://open", true, L"http://pages.example:8080/f10?code=1", 1, false, false, false},
        {L"gw://open", true, L"http://localhost:@pages.example:8080/f10", 1, false, false, false},
        {L"gw://open", true, L"http://127.0.0.1:17005/footRoll", 1, false, true, false},
    };
    Make();
    for (const Case& c : cases) {
        // Cleared for each row, so that the comparison sees this navigation alone.
        host.navigations.clear();
        host.answer = c.answer;
        EXPECT_EQ(fake->Navigate(c.url, c.mainFrame, c.pageUrl), c.proceeds) << c.url;
        EXPECT_EQ(host.navigations,
                  c.hostHears ? std::vector<std::wstring>{c.url} : std::vector<std::wstring>{})
            << c.url;
        // The focus flag shows in the keys: none is forwarded while it is set.
        EXPECT_EQ(fake->Key(Key::KEYEVENT_RAWKEYDOWN, 'A', true), !c.focusAfter) << c.url;
    }
    // The last row left answer 1, which would cancel this navigation.
    host.navigations.clear();
    host.answer = 0;
    EXPECT_TRUE(fake->Navigate(L"", true, page));
    EXPECT_EQ(host.navigations, std::vector<std::wstring>{L""});  // an empty address is a null
}

TEST_F(BrowserControlTest, OnlyRawKeyDownsAfterThePageScriptsReachTheHost) {
    struct Case {
        Key type;
        bool afterScript;
        bool forwarded;
    } cases[] = {
        {Key::KEYEVENT_RAWKEYDOWN, true, true}, {Key::KEYEVENT_RAWKEYDOWN, false, false},
        {Key::KEYEVENT_KEYDOWN, true, false},   {Key::KEYEVENT_KEYUP, true, false},
        {Key::KEYEVENT_CHAR, true, false},
    };
    Make();
    // One row is forwarded; each of the others differs from it in the key type or in whether the
    // page's scripts have had the key.
    for (const Case& c : cases) {
        host.keys.clear();
        EXPECT_EQ(fake->Key(c.type, VK_F5, c.afterScript), c.forwarded);
        // The call answers at once, but the host sees the key in PreTranslateMessage, so the queue
        // has to run before its list is read.
        tztesting::PumpUntilIdle();
        EXPECT_EQ(host.keys, c.forwarded ? std::vector<UINT>{VK_F5} : std::vector<UINT>{});
    }
    // In a modal host no key goes out, for good, but Esc, which closes the host; and not even
    // Esc while the page's input has the keyboard.
    browser->SetInModalFlag();
    host.keys.clear();
    EXPECT_FALSE(fake->Key(Key::KEYEVENT_RAWKEYDOWN, VK_F5, true));
    // A blur clears the focus flag, which in an ordinary host would let keys out again; here F5
    // stays held back, so the modal flag is separate from it.
    fake->Navigate(L"gw://a?inputType?status=blur", true, L"");
    EXPECT_FALSE(fake->Key(Key::KEYEVENT_RAWKEYDOWN, VK_F5, true));
    EXPECT_FALSE(fake->Key(Key::KEYEVENT_RAWKEYDOWN, VK_RETURN, true));
    // Esc too must first have been offered to the page's scripts.
    EXPECT_FALSE(fake->Key(Key::KEYEVENT_RAWKEYDOWN, VK_ESCAPE, false));
    EXPECT_TRUE(fake->Key(Key::KEYEVENT_RAWKEYDOWN, VK_ESCAPE, true));
    fake->Navigate(L"gw://a?inputType?status=focus", true, L"");
    EXPECT_FALSE(fake->Key(Key::KEYEVENT_RAWKEYDOWN, VK_ESCAPE, true));
    // One pump for all the calls above: just the accepted Esc may turn up, and once.
    tztesting::PumpUntilIdle();
    EXPECT_EQ(host.keys, std::vector<UINT>{VK_ESCAPE});
}

TEST_F(BrowserControlTest, TitlesReachTheHost) {
    Make();
    fake->Title(L"黄金 T+D 行情");
    // An empty title is passed on like any other, so that the host can clear its own.
    fake->Title(L"");
    EXPECT_EQ(host.titles, (std::vector<std::wstring>{L"黄金 T+D 行情", L""}));
    // Sent to the control itself, the title goes on to its parent.
    std::wstring title = L"资讯";
    // SendMessage returns after the handlers have run, so the pointer to the local string stays
    // valid for them.
    browser->SendMessage(WM_BROWSERTITLECHANGE, reinterpret_cast<WPARAM>(title.c_str()), 0);
    EXPECT_EQ(host.titles.back(), title);
}

TEST_F(BrowserControlTest, StartAddressAndLoads) {
    // Before the window exists nothing loads, and nothing is kept.
    CTzCefBrowser early;
    early.Navigate(CUrlHandle::newsIndex, "");
    early.Navigate("http://pages.example:8080/x");
    early.SetCookie("v");
    early.DeleteCookie();
    early.Reload();
    // Navigate does not count as setting the address; only SetMainURL does.
    EXPECT_FALSE(early.IsSetUrl());
    EXPECT_FALSE(early.CanGoBack());
    EXPECT_FALSE(record.created);

    CTzCefBrowser& b = Make(nullptr);
    EXPECT_TRUE(record.created);
    EXPECT_EQ(record.startUrl, L"");  // an empty start address goes to the engine as it is
    EXPECT_FALSE(b.IsSetUrl());
    // 210 - 10 is 200 wide and 170 - 20 is 150 high, measured from the control's own corner.
    EXPECT_EQ(record.fitted.right, 200);  // fitted to the client area on creation
    EXPECT_EQ(record.fitted.bottom, 150);
    b.MoveWindow(0, 0, 300, 100);
    // Lets any size messages still queued arrive before the new width is checked.
    tztesting::PumpUntilIdle();
    EXPECT_EQ(record.fitted.right, 300);

    b.SetMainURL(L"http://pages.example:8080/late");  // too late to load, but it counts
    EXPECT_TRUE(b.IsSetUrl());
    EXPECT_TRUE(record.loads.empty());

    // The contract is one escaped component of the address: a server reads "Au(T+D)" back,
    // and nothing of it starts another parameter or a fragment.
    b.Navigate(CUrlHandle::f10, "Au(T+D)");
    // Each reserved character is escaped: & becomes %26, = %3D, # %23 and the space %20, while 黄
    // becomes its three UTF-8 bytes, %E9%BB%84.
    b.Navigate(CUrlHandle::f10, "A&b=1#c 黄");
    // This page's address takes no contract, so the argument leaves no trace in it.
    b.Navigate(CUrlHandle::newsIndex, "Au(T+D)");
    // A full address goes through as given: the % is not escaped a second time and 金 is not
    // escaped at all.
    b.Navigate("http://pages.example:8080/%E9%BB%84?q=金");
    // Comparing the whole list also proves the order, and that SetMainURL added no load.
    EXPECT_EQ(record.loads, (std::vector<std::wstring>{
                                L"http://pages.example:8080/f10?code=Au%28T%2BD%29",
                                L"http://pages.example:8080/f10?code=A%26b%3D1%23c%20%E9%BB%84",
                                L"http://pages.example:8080/newsIndex",
                                L"http://pages.example:8080/%E9%BB%84?q=金"}));
    b.Reload();
    EXPECT_EQ(record.reloads, 1);
    b.SetEnglishInPut();
    EXPECT_EQ(record.englishInputs, 1);
}

TEST_F(BrowserControlTest, StartAddressOfAPageTypeIsLoadedOnCreation) {
    browser = std::make_unique<CTzCefBrowser>();
    // The page type is resolved to its configured address before there is a window, and reaches
    // the backend as the start address, not as a later load.
    browser->SetMainURL(CUrlHandle::newsIndex);
    EXPECT_TRUE(browser->IsSetUrl());
    ASSERT_TRUE(browser->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &host, 1));
    EXPECT_EQ(record.startUrl, L"http://pages.example:8080/newsIndex");
}

TEST_F(BrowserControlTest, LoginCookieIsHttpOnlyAndSecureOverHttps) {
    struct Case {
        const char* site;
        // The upper-case scheme in the second row shows that https is recognised in any case.
        bool secure;
    } cases[] = {{"http://pages.example:8080/", false}, {"HTTPS://pages.example/", true}};
    for (const Case& c : cases) {
        WriteCfg(c.site);
        // Assigned in place, because the factory hands out this object's address; the counts start
        // again from zero for each site.
        record = CFakeBrowserBackend::Record();
        CTzCefBrowser& b = Make();
        b.SetCookie("ticket-1");
        // Stops the test here if there is no cookie, since the next line indexes the first one.
        ASSERT_EQ(record.cookiesSet.size(), 1u);
        const BrowserCookie& k = record.cookiesSet[0];
        EXPECT_EQ(k.site, TzCfg::UTF8toUNICODE(c.site));
        EXPECT_EQ(k.name, L"tzsession");
        EXPECT_EQ(k.value, L"ticket-1");
        EXPECT_EQ(k.domain, L"pages.example");
        EXPECT_EQ(k.path, L"/");
        EXPECT_TRUE(k.httpOnly);
        EXPECT_EQ(k.secure, c.secure) << c.site;
        b.DeleteCookie();
        std::wstring site = TzCfg::UTF8toUNICODE(c.site);
        // Two names go, the configured one and then PHPSESSID, both under the configured cookie
        // address.
        EXPECT_EQ(record.cookiesDeleted, (std::vector<std::pair<std::wstring, std::wstring>>{
                                             {site, L"tzsession"}, {site, L"PHPSESSID"}}));
    }
}

TEST_F(BrowserControlTest, BackOnlyWhenTheHistoryAllowsAndTheBrowserEndsWithTheWindow) {
    CTzCefBrowser& b = Make();
    // The message goes by way of the queue, as a request from elsewhere would; with no history it
    // must end without a call to the backend.
    b.PostMessage(WM_CEFBROWSERGOBACK, 0, 0);
    tztesting::PumpUntilIdle();
    EXPECT_EQ(record.backs, 0);
    fake->SetCanGoBack(true);
    EXPECT_TRUE(b.CanGoBack());
    b.PostMessage(WM_CEFBROWSERGOBACK, 0, 0);
    tztesting::PumpUntilIdle();
    EXPECT_EQ(record.backs, 1);
    // The backend may be gone after this, so the checks read `record` and leave `fake` alone.
    b.DestroyWindow();
    EXPECT_TRUE(record.closed);
    EXPECT_EQ(record.stops, 1);
}

TEST_F(BrowserControlTest, ABrowserThatCannotBeMadeLeavesAQuietControl) {
    // Has to come before Make, which is when the factory reads it.
    refuse = true;
    // Make also expects Create to succeed: the window exists even when its browser does not.
    CTzCefBrowser& b = Make();
    EXPECT_TRUE(IsWindow(b.m_hWnd));
    b.Navigate("http://pages.example:8080/x");
    b.Reload();
    b.SetCookie("v");
    EXPECT_FALSE(b.CanGoBack());
    EXPECT_TRUE(record.loads.empty());
    EXPECT_TRUE(record.cookiesSet.empty());
}

}  // namespace
