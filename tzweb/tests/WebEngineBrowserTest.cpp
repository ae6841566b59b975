// The control over the web engine, offscreen, against pages of the local service on loopback:
// titles, own links by script and by a click, ordinary links, the login cookie the server gets,
// own links from a foreign frame or page, and the keys the page leaves unused.
#include "BrowserTestSupport.h"
#include "CWebEngineBackend.h"
#include "trade/SimKeyStore.h"
#include "trade/SimKeyService.h"
#include "web/SimWebPages.h"

#include <tztesting/Input.h>
#include <tztesting/MessagePump.h>
#include <tztesting/UiTestApp.h>
#include <tztesting/WindowImage.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using browsertest::Host;

// The web engine's browser, with every event of its view noted before the control decides.
class ObservedBackend : public CWebEngineBackend {
public:
    // The list is not owned and must outlive the backend; the fixture declares it before the
    // browser for that reason.
    explicit ObservedBackend(std::vector<std::pair<std::wstring, std::wstring>>* events)
        : m_events(events) {}
    // Noting comes before the base class decides, so navigations that are then refused are in the
    // list as well. The decision itself is passed on unchanged.
    bool OnNotify(const NMHDR* header, LRESULT* result) override {
        if (header->code == NVN_EVENT) {
            auto* nm = reinterpret_cast<const NMNATIVEVIEW*>(header);
            m_events->emplace_back(nm->event, nm->text);
        }
        return CWebEngineBackend::OnNotify(header, result);
    }

private:
    std::vector<std::pair<std::wstring, std::wstring>>* m_events;
};

// Runs the real control and engine against a local server. Tests wait for titles or events by
// pumping messages, since pages load in their own time.
class WebEngineBrowserTest : public tztesting::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        CTzCefBrowser::GlobInit();
        pages = std::make_shared<SimWebPages>();
        server = std::make_unique<SimKeyService>(std::make_shared<SimKeyStore>());
        server->SetPages(pages);
        // Port 0 lets the system choose a free port, so the addresses below can be built only
        // after the start.
        ASSERT_TRUE(server->Start(0));
        site = "http://127.0.0.1:" + std::to_string(server->Port());
        foreign = "http://localhost:" + std::to_string(server->Port());
        dir.WriteUrlCfg({{"newsIndex", site + "/newsIndex"},
                         {"cookieName", "tzsession"},
                         {"cookieDomain", "127.0.0.1"},
                         {"cookieUrl", site + "/"}});
        CTzCefBrowser::SetBackendFactory(
            [this] { return std::make_unique<ObservedBackend>(&viewEvents); });
        ASSERT_TRUE(host.CreateEx(0, nullptr, L"host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 480, 360),
                                  nullptr, 0));
    }
    void TearDown() override {
        // The browser goes first, while the server can still answer it and the host can still take
        // its messages.
        browser.reset();
        host.DestroyWindow();
        CTzCefBrowser::SetBackendFactory(nullptr);
        server->Stop();
        UiTest::TearDown();
    }
    // A failed ASSERT leaves this helper and not the calling test, which then fails at its next
    // wait.
    void Open(const std::string& path) {
        browser = std::make_unique<CTzCefBrowser>();
        browser->SetMainURL(TzCfg::UTF8toUNICODE(site + path).c_str());
        ASSERT_TRUE(browser->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 360),
                                    &host, 1001));
    }
    // Looks through all titles so far, not just the newest, so a title that was already seen
    // satisfies it at once. Clear the list first when the same title could come again.
    bool WaitTitle(const std::wstring& title) {
        return tztesting::PumpUntil([&] {
            for (const auto& t : host.titles)
                if (t == title) return true;
            return false;
        });
    }
    // The whole address must match, and the loads of ordinary pages are in the list too.
    bool HostHeard(const std::wstring& url) const {
        for (const auto& n : host.navigations)
            if (n == url) return true;
        return false;
    }
    // The view's navigation events for an address (what the engine offered, whatever came of it).
    bool Offered(const std::wstring& url) const {
        for (const auto& [event, text] : viewEvents)
            if (event == L"navigate" && text.size() >= url.size() &&
                text.compare(text.size() - url.size(), url.size(), url) == 0)
                return true;
        return false;
    }
    // Asks the view itself where it is, which shows whether a cancelled link left the page in
    // place. Without a view the answer is empty.
    CString PageUrl() {
        CString url;
        auto* view = static_cast<CNativeView*>(browser->GetDlgItem(CWebEngineBackend::kViewId));
        if (view) view->Invoke(L"url", nullptr, &url);
        return url;
    }
    // The zero margin puts the content in the view's corner, so that clicks at fixed points hit
    // it.
    static std::string Html(const std::string& title, const std::string& body) {
        return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
               "</title></head><body style=\"margin:0\">" + body + "</body></html>";
    }

    browsertest::TempProgramDir dir;
    std::shared_ptr<SimWebPages> pages;
    std::unique_ptr<SimKeyService> server;
    std::string site, foreign;
    std::vector<std::pair<std::wstring, std::wstring>> viewEvents;
    Host host;
    std::unique_ptr<CTzCefBrowser> browser;
};

TEST_F(WebEngineBrowserTest, APageLoadsAndItsTitleReachesTheHost) {
    pages->Set("/t", Html("T 黄金", "<p>hello</p>"));
    Open("/t");
    ASSERT_TRUE(WaitTitle(L"T 黄金"));
    EXPECT_TRUE(HostHeard(TzCfg::UTF8toUNICODE(site + "/t")));  // its own load was offered too
    // Offering the load to the host does not fetch the page twice.
    EXPECT_EQ(pages->Hits("/t"), 1);
}

TEST_F(WebEngineBrowserTest, OwnLinksByScriptAndByClickReachTheHostAndThePageStays) {
    // The script writes GM and the host hears gm, as the engine puts the scheme in lower case.
    pages->Set("/script", Html("S",
                               "<script>onload=function(){location.href='GM://foo?x=1'}"
                               "</script>"));
    Open("/script");
    ASSERT_TRUE(tztesting::PumpUntil([&] { return HostHeard(L"gm://foo?x=1"); }));
    ASSERT_TRUE(WaitTitle(L"S"));
    // The host answers 1 to own links, so the address is still that of the page.
    EXPECT_STREQ(PageUrl().GetString(), TzCfg::UTF8toUNICODE(site + "/script").c_str());

    // The link is a block 300 pixels high over the full width, so that (60, 60) lies well inside
    // it.
    pages->Set("/click", Html("C",
                              "<a href=\"gw://clicked?y=2\" style=\"display:block;"
                              "width:100%;height:300px;background:#fc0\">link</a>"));
    browser->Navigate(site + "/click");
    ASSERT_TRUE(WaitTitle(L"C"));
    // The title can arrive before the page takes input, so the click is repeated until one is
    // heard; each try has its own short wait.
    ASSERT_TRUE(tztesting::PumpUntil([&] {
        auto* view = browser->GetDlgItem(CWebEngineBackend::kViewId);
        tztesting::Click(view, CPoint(60, 60));
        return tztesting::PumpUntil([&] { return HostHeard(L"gw://clicked?y=2"); }, 1000);
    }));
    EXPECT_STREQ(PageUrl().GetString(), TzCfg::UTF8toUNICODE(site + "/click").c_str());
}

TEST_F(WebEngineBrowserTest, AnOrdinaryLinkNavigatesWhenTheHostLetsIt) {
    // The script clicks the link itself, so no mouse position matters here.
    pages->Set("/links", Html("L",
                              "<a id=\"n\" href=\"/second\">next</a>"
                              "<script>onload=function(){document.getElementById('n')"
                              ".click()}</script>"));
    pages->Set("/second", Html("Second", ""));
    Open("/links");
    ASSERT_TRUE(WaitTitle(L"Second"));
    // The host was asked and answered 0, its answer to addresses that are not own links.
    EXPECT_TRUE(HostHeard(TzCfg::UTF8toUNICODE(site + "/second")));
    EXPECT_STREQ(PageUrl().GetString(), TzCfg::UTF8toUNICODE(site + "/second").c_str());
}

TEST_F(WebEngineBrowserTest, TheServerGetsTheLoginCookieThatScriptsCannotRead) {
    pages->Set("/cookie", Html("c", "<script>document.title='c:'+document.cookie</script>"));
    pages->Set("/ua", Html("u", "<script>document.title=navigator.userAgent</script>"));
    Open("/ua");
    // The suffix with its leading space is 9 characters; a longer title shows that the engine's
    // own text still stands before it.
    ASSERT_TRUE(tztesting::PumpUntil([&] {
        return !host.titles.empty() && host.titles.back().size() > 9 &&
               host.titles.back().compare(host.titles.back().size() - 9, 9, L" velmarin") == 0;
    }));
    browser->SetCookie("abc123");
    // Removes the earlier titles, so that the wait below sees the cookie page alone.
    host.titles.clear();
    browser->Navigate(site + "/cookie");
    ASSERT_TRUE(WaitTitle(L"c:"));  // HTTP-only: the page's script sees no cookie
    // The empty title and this line belong together: the cookie did travel, although the script
    // could not see it.
    EXPECT_EQ(pages->LastCookie("/cookie"), "tzsession=abc123");

    browser->DeleteCookie();
    // The same path with another title, so that the wait can tell the reloaded page from the
    // first.
    pages->Set("/cookie", Html("c", "<script>document.title='again'</script>"));
    browser->Reload();
    ASSERT_TRUE(WaitTitle(L"again"));
    // One hit for the navigation and one for the reload, so the empty cookie below comes from a
    // new request.
    EXPECT_EQ(pages->Hits("/cookie"), 2);
    EXPECT_EQ(pages->LastCookie("/cookie"), "");
}

TEST_F(WebEngineBrowserTest, OwnLinksFromAForeignFrameOrPageDoNothing) {
    // The outer page is a listed one; only the frame inside it is foreign.
    pages->Set("/framed", Html("F", "<iframe src=\"" + foreign + "/evil\"></iframe>"));
    pages->Set("/evil", Html("E", "<script>location.href='gw://evil?from=frame'</script>"));
    Open("/framed");
    // Waiting for the event gives the next check its meaning: the link was noted and decided in
    // one call, so the host would have heard it by now.
    ASSERT_TRUE(tztesting::PumpUntil([&] { return Offered(L"gw://evil?from=frame"); }));
    EXPECT_FALSE(HostHeard(L"gw://evil?from=frame"));

    pages->Set("/evil2", Html("E2",
                              "<script>onload=function(){location.href='gw://evil2'}"
                              "</script>"));
    // This time the foreign page fills the main frame, so it is the page's address that rules the
    // link out.
    browser->Navigate(foreign + "/evil2");
    ASSERT_TRUE(tztesting::PumpUntil([&] { return Offered(L"gw://evil2"); }));
    EXPECT_FALSE(HostHeard(L"gw://evil2"));
    EXPECT_TRUE(HostHeard(TzCfg::UTF8toUNICODE(foreign + "/evil2")));  // its load was offered
}

// Around its pages the view wears the terminal's skin: its dark fill before a page has loaded
// (a page without a background of its own then lies on white, as its author expects), and the
// skin's scroll bars in the pages.
TEST_F(WebEngineBrowserTest, TheViewWearsTheSkinBeforeAPageAndOnItsScrollBars) {
    // The same names and second arguments as in SkinColours, so both sides arrive at the same
    // colours.
    const COLORREF fill = CTzCefBrowser::SkinColor("bg1", RGB(20, 23, 28));
    const COLORREF track = CTzCefBrowser::SkinColor("bg5", RGB(24, 27, 33));
    const COLORREF thumb = CTzCefBrowser::SkinColor("L3", RGB(58, 64, 75));
    browser = std::make_unique<CTzCefBrowser>();  // no address yet
    ASSERT_TRUE(browser->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 360),
                                &host, 1001));
    const CRect inside(20, 20, 460, 340);
    // Every pixel of the 440 by 320 area, 140800 in all, must be within 6 of the fill.
    ASSERT_TRUE(tztesting::PumpUntil([&] {
        return tztesting::RenderWindow(&host).CountNear(inside, fill, 6) ==
               inside.Width() * inside.Height();
    })) << std::hex
        << tztesting::RenderWindow(&host).Pixel(100, 100);

    // Far taller than the 360 pixel view, so that a vertical scroll bar appears.
    pages->Set("/tall", Html("Tall", "<div style=\"height:3000px\">long</div>"));
    browser->Navigate(site + "/tall");
    ASSERT_TRUE(WaitTitle(L"Tall"));
    // The bar is looked for in the last 9 pixels on the right; the page area stops at 440, well
    // clear of it.
    const CRect page(20, 20, 440, 340), bar(471, 0, 480, 360);
    ASSERT_TRUE(tztesting::PumpUntil([&] {
        const auto image = tztesting::RenderWindow(&host);
        // Nine tenths of the page area, 120960 of 134400 pixels, leaves room for the text.
        return image.CountNear(page, RGB(255, 255, 255), 6) >
                   page.Width() * page.Height() * 9 / 10 &&
               image.CountNear(bar, thumb, 6) > 20;
    }));
    const auto image = tztesting::RenderWindow(&host);
    EXPECT_GT(image.CountNear(bar, track, 6), 100);
    EXPECT_EQ(image.CountNear(bar, RGB(241, 241, 241), 12), 0) << "no light default bar";
    tztesting::RenderWindowToPng(&host, tztesting::GalleryDir() + "tzweb_skin.png");
}

TEST_F(WebEngineBrowserTest, KeysThePageUsesStayInItAndTheOthersReachTheHost) {
    // The page reports through its title: once when the field gets the focus, then the field's
    // value after each input.
    pages->Set("/keys", Html("K",
                             "<input id=\"i\" style=\"width:400px;height:40px\" "
                             "onfocus=\"document.title='focus'\" "
                             "oninput=\"document.title='v:'+this.value\">"));
    Open("/keys");
    ASSERT_TRUE(WaitTitle(L"K"));
    CWnd* view = browser->GetDlgItem(CWebEngineBackend::kViewId);
    view->SetFocus();
    // Repeated until the field has the focus, as a click on a page that is not ready is lost. The
    // title stays "focus" until something is typed.
    ASSERT_TRUE(tztesting::PumpUntil([&] {
        tztesting::Click(view, CPoint(40, 20));
        return tztesting::PumpUntil([&] { return host.titles.back() == L"focus"; }, 1000);
    }));
    tztesting::TypeText(L"a");
    // Once this title is there the page has handled the key, so an empty list below is no matter
    // of timing.
    ASSERT_TRUE(WaitTitle(L"v:a")) << host.titles.back();
    EXPECT_TRUE(host.keys.empty());  // typed into the field, unseen by the host
    // The field has no use for F2, so the key comes back from the page and goes on to the host.
    tztesting::PressKey(VK_F2);
    ASSERT_TRUE(tztesting::PumpUntil([&] { return !host.keys.empty(); }));
    EXPECT_EQ(host.keys, std::vector<UINT>{VK_F2});
    tztesting::RenderWindowToPng(&host, tztesting::GalleryDir() + "tzweb_browser.png");
}

}  // namespace
