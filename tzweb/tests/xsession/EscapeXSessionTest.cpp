// A page shown by the web engine on a real X server: after a click into it, Escape (a key the
// page leaves unused) reaches the host window, which closes a popup on it.
#include "BrowserTestSupport.h"
#include "trade/SimKeyService.h"
#include "trade/SimKeyStore.h"
#include "web/SimWebPages.h"

#include <tztesting/MessagePump.h>
#include <tztesting/XSessionTest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

class EscapeXSessionTest : public tztesting::XSessionTest {};

TEST_F(EscapeXSessionTest, EscapeTypedIntoAClickedPageReachesTheHost) {
    CTzCefBrowser::GlobInit();
    auto pages = std::make_shared<SimWebPages>();
    pages->Set("/esc",
               "<!DOCTYPE html><html><head><title>E</title></head>"
               "<body style=\"margin:0;background:#00c000\"><p>text</p></body></html>");
    SimKeyService server(std::make_shared<SimKeyStore>());
    server.SetPages(pages);
    ASSERT_TRUE(server.Start(0));
    const std::string site = "http://127.0.0.1:" + std::to_string(server.Port());
    browsertest::TempProgramDir dir;
    dir.WriteUrlCfg({{"newsIndex", site + "/esc"}});
    browsertest::Host host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, L"host", WS_POPUP | WS_VISIBLE, CRect(100, 100, 500, 400),
                              nullptr, 0));
    auto browser = std::make_unique<CTzCefBrowser>();
    browser->SetMainURL(TzCfg::UTF8toUNICODE(site + "/esc").c_str());
    ASSERT_TRUE(browser->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300),
                                &host, 1001));
    browser->SetInModalFlag();  // as a popup's page: Escape alone goes to the host
    ASSERT_TRUE(ScreenShows(300, 300, RGB(0, 192, 0), 8)) << "the page is not on the screen";

    tztesting::PumpUntilIdle();
    const std::string display = DisplayName();
    std::thread person([display] {
        tztesting::XTestDisplay x(display);
        if (!x.IsOpen()) return;
        x.Click(300, 300);
        x.Sync();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        x.Key("Escape");
        x.Sync();
    });
    const bool heard = tztesting::PumpUntil([&] {
        for (UINT k : host.keys)
            if (k == VK_ESCAPE) return true;
        return false;
    });
    person.join();
    EXPECT_TRUE(heard) << "Escape stayed in the page";
    EXPECT_EQ(std::count(host.keys.begin(), host.keys.end(), UINT(VK_ESCAPE)), 1);
    browser->DestroyWindow();
    browser.reset();
    host.DestroyWindow();
}

}  // namespace
