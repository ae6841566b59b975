// The status bar: the ticker from answers of another thread, one subscription per instrument,
// the clock and connection state, the layout's news cut-off, the search box opening the wizard,
// the rolling news handing own links to its owner, the cancels when it goes, and its picture.
#include "CStatusbar.h"
#include "FakeMarketSource.h"
#include "QuoteAnswers.h"

#include "CCmdCenter.h"
#include "CEditEx.h"
#include "CImageOpt.h"
#include "CWidgetSkin.h"
#include "CFakeBrowserBackend.h"
#include "CRollNews.h"
#include "CTZButton.h"
#include "CTzCefBrowser.h"
#include "CUrlHandle.h"
#include "TzCfg.h"
#include "TzUiMessages.h"
#include "quote.pb.h"
#include "static.pb.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include <tztesting/Input.h>
#include <tztesting/MessagePump.h>
#include <tztesting/UiTestApp.h>
#include <tztesting/WindowImage.h>

namespace {

struct Inst {
    const char* code;
    double preSettlement;
    double preClose;
    const char* name = nullptr;  // the code when not given
};

tzproto::Response Static(const std::string& xchg, const std::vector<Inst>& insts) {
    std::vector<quotetest::Instrument> list;
    for (const Inst& i : insts)
        list.push_back({i.code, i.name ? i.name : i.code, i.preSettlement, i.preClose});
    return quotetest::StaticAnswer(xchg, list);
}

tzproto::Response Last(const std::string& obj, double v) {
    return quotetest::LastPriceAnswer(obj, v);
}

// The browser popup manager's part: takes the owned copy of each own link.
class PopupOwner : public CWnd {
public:
    std::vector<std::string> links;
    int markers = 0;
    static constexpr UINT WM_MARKER = WM_USER + 1;

protected:
    LRESULT OnOpen(WPARAM wParam, LPARAM) {
        std::unique_ptr<std::string> link(reinterpret_cast<std::string*>(wParam));
        if (link) links.push_back(*link);
        return 0;
    }
    LRESULT OnMarker(WPARAM, LPARAM) {
        ++markers;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PopupOwner, CWnd)
ON_MESSAGE(WM_CEF_POPUP_OPEN, &PopupOwner::OnOpen)
ON_MESSAGE(PopupOwner::WM_MARKER, &PopupOwner::OnMarker)
END_MESSAGE_MAP()

class StatusbarTest : public tztesting::UiTest {
protected:
    void SetUp() override {
        tztesting::UiTest::SetUp();
        static bool loaded = TzCfg().LoadLayOutFile("layout.json") && TzCfg().LoadOtherFile();
        ASSERT_TRUE(loaded);
        CTzCefBrowser::SetBackendFactory([this] {
            auto b = std::make_unique<CFakeBrowserBackend>(&m_record);
            m_fake = b.get();
            return b;
        });
        ASSERT_TRUE(
            m_owner.CreateEx(0, nullptr, L"owner", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
        m_market = std::make_shared<FakeMarketSource>();
        m_bar = std::make_unique<CStatusbar>(&m_owner, m_market, [this] { return m_con.load(); });
        ASSERT_TRUE(m_bar->CreateEx(0, nullptr, L"statusbar", WS_POPUP | WS_VISIBLE,
                                    CRect(0, 0, 1280, 28), nullptr, 0));
    }
    void TearDown() override {
        m_bar.reset();
        m_owner.DestroyWindow();
        CTzCefBrowser::SetBackendFactory(nullptr);
        tztesting::UiTest::TearDown();
    }
    // Answers the static requests of both exchanges from another thread.
    void AnswerStatics(const std::vector<Inst>& sge) {
        std::thread feed([&] {
            m_market->Answer(tzproto::ServiceStaticCode, "SGE", Static("SGE", sge));
            m_market->Answer(tzproto::ServiceStaticCode, "FOREX",
                             Static("FOREX", {{"USD", 0, 0, "美元指数"}, {"EUR", 0, 0}}));
        });
        feed.join();
    }
    int DynaRequests() {
        int n = 0;
        for (const auto& r : m_market->sent) n += r.req.service() == tzproto::ServiceDyna;
        return n;
    }
    std::vector<std::wstring> Shown(const std::string& code) {
        return CStatusbar::FormatInfo(code, m_bar->GetStatusBarInfo(code));
    }

    CFakeBrowserBackend::Record m_record;
    CFakeBrowserBackend* m_fake = nullptr;
    PopupOwner m_owner;
    std::atomic<int> m_con{0};
    std::shared_ptr<FakeMarketSource> m_market;
    std::unique_ptr<CStatusbar> m_bar;
};

TEST_F(StatusbarTest, TickerFromStaticAndDynamicAnswers) {
    ASSERT_EQ(m_market->sent.size(), 2u);
    EXPECT_EQ(m_market->sent[0].req.objs(0), "SGE");
    EXPECT_EQ(m_market->sent[1].req.objs(0), "FOREX");
    // No data yet: names and zeros.
    EXPECT_EQ(m_bar->GetStatusBarInfo("Au(T+D)").name, CString(L"黄金延期"));
    EXPECT_EQ(Shown("Au(T+D)"), (std::vector<std::wstring>{L"0.00", L"+0.00", L"+0.00%"}));
    EXPECT_EQ(Shown("Ag(T+D)"), (std::vector<std::wstring>{L"0", L"+0", L"+0.00%"}));

    AnswerStatics({{"Au(T+D)", 0, 3000, "黄金延期"},
                   {"Ag(T+D)", 4100, 4000, "白银延期"},
                   {"Au99.99", 0, 450}});
    ASSERT_EQ(DynaRequests(), 3);
    m_market->Find(tzproto::ServiceDyna, "Au(T+D).SGE");
    m_market->Find(tzproto::ServiceDyna, "USD.FOREX");
    // A repeated static answer refreshes the prices and subscribes nothing again.
    AnswerStatics({{"Au(T+D)", 0, 3000, "黄金延期"}, {"Ag(T+D)", 4100, 4000, "白银延期"}});
    EXPECT_EQ(DynaRequests(), 3);
    // A base without a quote is no fall to zero.
    EXPECT_EQ(Shown("Ag(T+D)"), (std::vector<std::wstring>{L"0", L"+0", L"+0.00%"}));

    std::thread feed([&] {
        m_market->Answer(tzproto::ServiceDyna, "Au(T+D).SGE", Last("Au(T+D).SGE", 3030));
        m_market->Answer(tzproto::ServiceDyna, "Ag(T+D).SGE", Last("Ag(T+D).SGE", 4123.4));
    });
    feed.join();
    const auto au = m_bar->GetStatusBarInfo("Au(T+D)");
    EXPECT_GT(au.trend, 0);
    // The base is the pre-close without a pre-settlement, else the pre-settlement.
    EXPECT_EQ(Shown("Au(T+D)"), (std::vector<std::wstring>{L"3030.00", L"+30.00", L"+1.00%"}));
    EXPECT_EQ(Shown("Ag(T+D)"), (std::vector<std::wstring>{L"4123", L"+23", L"+0.57%"}));
    EXPECT_EQ(Shown("USD"), (std::vector<std::wstring>{L"0.00", L"+0.00", L"+0.00%"}));
    EXPECT_EQ(m_bar->GetStatusBarInfo("EUR").name, CString());

    // The names are the server's where it gives them; the dollar index's figures take the format
    // of its contract, "USD.FOREX".
    std::thread dollar([&] {
        m_market->Answer(tzproto::ServiceStaticCode, "FOREX",
                         Static("FOREX", {{"USD", 0, 104.0, "美元指数DX"}}));
        m_market->Answer(tzproto::ServiceDyna, "USD.FOREX", Last("USD.FOREX", 104.256));
    });
    dollar.join();
    EXPECT_EQ(m_bar->GetStatusBarInfo("USD").name, CString(L"美元指数DX"));
    EXPECT_EQ(m_bar->GetStatusBarInfo("USD").obj, "USD.FOREX");
    EXPECT_EQ(Shown("USD"), (std::vector<std::wstring>{L"104.26", L"+0.26", L"+0.25%"}));
    std::thread dollarAgain([&] {
        m_market->Answer(tzproto::ServiceStaticCode, "FOREX",
                         Static("FOREX", {{"USD", 0, 0, "美元指数"}}));
    });
    dollarAgain.join();

    // Pre-settlement 3010, last 3000: a fall.
    AnswerStatics({{"Au(T+D)", 3010, 3000, "黄金延期"}});
    std::thread again(
        [&] { m_market->Answer(tzproto::ServiceDyna, "Au(T+D).SGE", Last("Au(T+D).SGE", 3000)); });
    again.join();
    EXPECT_LT(m_bar->GetStatusBarInfo("Au(T+D)").trend, 0);
    EXPECT_EQ(Shown("Au(T+D)"), (std::vector<std::wstring>{L"3000.00", L"-10.00", L"-0.33%"}));

    // The repaint after an update runs on the UI thread; the picture shows the ticker.
    m_bar->SetFocus();  // the search box shows its hint unfocused, as in the main window
    tztesting::PumpUntilIdle();
    ASSERT_TRUE(tztesting::FireTimer(m_bar->GetSafeHwnd(), 0));
    EXPECT_TRUE(
        tztesting::RenderWindowToPng(m_bar.get(), tztesting::GalleryDir() + "quote_statusbar.png"));
    const auto image = tztesting::RenderWindow(m_bar.get());
    // The fall is drawn in the skin's falling colour.
    EXPECT_GT(image.CountNear(CRect(0, 0, 400, 28), TzCfg().GetColor("T2"), 10), 0);
}

TEST_F(StatusbarTest, CancelsEveryRequestOnceAndDropsLateAnswers) {
    AnswerStatics({{"Au(T+D)", 0, 3000}, {"Ag(T+D)", 0, 4000}});
    const auto open = m_bar->GetOpenRequests();
    ASSERT_EQ(open.size(), 5u);  // two static, three dynamic
    m_bar.reset();
    ASSERT_EQ(m_market->cancels.size(), open.size());
    for (size_t i = 0; i < open.size(); ++i) {
        EXPECT_EQ(m_market->cancels[i].first, open[i].first);
        EXPECT_EQ(m_market->cancels[i].second, open[i].second);
    }
    // A static answer after the bar is gone subscribes nothing and touches nothing.
    const size_t before = m_market->sent.size();
    std::thread late([&] {
        m_market->Answer(tzproto::ServiceStaticCode, "SGE", Static("SGE", {{"Au(T+D)", 0, 1}}));
        m_market->Answer(tzproto::ServiceDyna, "Au(T+D).SGE", Last("Au(T+D).SGE", 1));
    });
    late.join();
    EXPECT_EQ(m_market->sent.size(), before);
}

TEST_F(StatusbarTest, ClockConnectionAndLayout) {
    const HWND bar = m_bar->GetSafeHwnd();
    ASSERT_TRUE(tztesting::FireTimer(bar, 0));
    EXPECT_EQ(m_bar->GetConnectButton()->GetButtonText(), CString(L"已连接"));
    EXPECT_EQ(m_bar->GetClockButton()->GetButtonText().GetLength(), 8);  // HH:MM:SS
    m_con = 3;                                                           // any error code
    ASSERT_TRUE(tztesting::FireTimer(bar, 0));
    EXPECT_EQ(m_bar->GetConnectButton()->GetButtonText(), CString(L"已断开"));

    struct Case {
        int width;
        bool news;
    };
    // The strip starts at 620, or after the ticker where its figures reach further, and keeps
    // 270 pixels at the right: narrower than 100 pixels it is hidden.
    for (const Case& c : {Case{990, false}, Case{1100, true}, Case{700, false}, Case{1400, true}}) {
        m_bar->MoveWindow(0, 0, c.width, 28);
        tztesting::PumpUntilIdle();
        EXPECT_EQ(m_bar->GetRollNews()->IsWindowVisible() != FALSE, c.news) << c.width;
        CRect rc;
        m_bar->GetSearchBox()->GetWindowRect(&rc);
        m_bar->ScreenToClient(&rc);
        EXPECT_EQ(rc, CRect(c.width - 260, 5, c.width - 138, 23)) << c.width;
    }
}

// The bar is the skin's dark strip under the dark pages: a line on top, the clock with the
// connection icon and the state from the start, the captions in the skin's text colour.
TEST_F(StatusbarTest, TheSkinsDarkStripWithTheClockAndItsIcons) {
    EXPECT_EQ(m_bar->GetConnectButton()->GetButtonText(), CString(L"已连接"));  // no timer yet
    EXPECT_EQ(m_bar->GetClockButton()->GetButtonText().GetLength(), 8);
    const auto image = tztesting::RenderWindow(m_bar.get());
    EXPECT_EQ(image.Pixel(5, 14), RGB(24, 27, 33));
    EXPECT_EQ(image.CountNear(CRect(0, 0, 1280, 1), RGB(48, 54, 65), 4), 1280);
    const CRect clock(1280 - 135, 1, 1280 - 45, 28), connect(1280 - 45, 1, 1280, 28);
    EXPECT_EQ(image.Pixel(clock.left + 2, 14), RGB(24, 27, 33));
    const COLORREF text = TzCfg().GetColor("T1");
    EXPECT_GT(image.CountNear(CRect(clock.left, 1, clock.right - 20, 28), text, 40), 10);
    EXPECT_GT(image.CountNear(connect, text, 40), 10);
    // The connection icon: its bars at the clock's right edge.
    EXPECT_GT(image.CountNear(CRect(clock.right - 20, 1, clock.right, 28), RGB(176, 182, 192), 30),
              10);
    // The time ends well before the icon begins, no digit touching its bars.
    Gdiplus::Image* bars = CImageOpt::AddImage(CWidgetSkin::ImagePath("img0/youwang.png"));
    ASSERT_TRUE(bars);
    const int iconLeft = clock.right - 3 - static_cast<int>(bars->GetWidth());
    CImageOpt::DelImage(bars);
    int lastText = -1;
    for (int x = clock.left; x < clock.right; ++x)
        if (image.CountNear(CRect(x, 1, x + 1, 28), text, 40) > 0 && x < iconLeft) lastText = x;
    EXPECT_GE(iconLeft - lastText, 4) << lastText << " " << iconLeft;
    // The search box: a dark field in the skin's edit frame, with its magnifier and its hint,
    // which stays when the box has the focus (it takes no typing).
    const CRect box(1280 - 260, 5, 1280 - 138, 23);
    EXPECT_EQ(image.Pixel(box.left + 3, box.top + 2), TzCfg().GetColor("bg1"));
    const COLORREF frame = image.Pixel(box.left, box.top + 9);  // hot under the pointer
    EXPECT_TRUE(frame == TzCfg().GetColor("clrBorderEditNor1") ||
                frame == TzCfg().GetColor("clrBorderEditHot1"))
        << std::hex << frame;
    EXPECT_GT(image.CountNear(box, RGB(140, 140, 140), 30), 5);
    const CRect hint(box.left + 5, box.top, box.right - 22, box.bottom);
    const int hintPixels = image.CountNear(hint, RGB(140, 140, 140), 40);
    EXPECT_GT(hintPixels, 30);
    m_bar->GetSearchBox()->SetFocus();
    tztesting::PumpUntilIdle();
    ASSERT_EQ(CWnd::GetFocus(), m_bar->GetSearchBox());
    EXPECT_EQ(tztesting::RenderWindow(m_bar.get()).CountNear(hint, RGB(140, 140, 140), 40),
              hintPixels);
    // The ticker's arrows in the skin.
    for (const char* arrow : {"img0/upanddown/zhang2.png", "img0/upanddown/die2.png"}) {
        Gdiplus::Image* img = CImageOpt::AddImage(CWidgetSkin::ImagePath(arrow));
        EXPECT_TRUE(img) << arrow;
        CImageOpt::DelImage(img);
    }
    m_con = 1;
    ASSERT_TRUE(tztesting::FireTimer(m_bar->GetSafeHwnd(), 0));
    const auto off = tztesting::RenderWindow(m_bar.get());
    EXPECT_GT(off.CountNear(CRect(clock.right - 20, 1, clock.right, 28), RGB(255, 59, 59), 40), 3);
}

// Prices that reach past the news strip's place move the strip after them.
TEST_F(StatusbarTest, TheNewsStripStartsAfterTheTicker) {
    m_bar->MoveWindow(0, 0, 1400, 28);
    AnswerStatics({{"Au(T+D)", 0, 3000}, {"Ag(T+D)", 0, 4000}});
    std::thread feed([&] {
        m_market->Answer(tzproto::ServiceDyna, "Au(T+D).SGE", Last("Au(T+D).SGE", 123456.78));
        m_market->Answer(tzproto::ServiceDyna, "Ag(T+D).SGE", Last("Ag(T+D).SGE", 1234567));
        m_market->Answer(tzproto::ServiceDyna, "USD.FOREX", Last("USD.FOREX", 123456.78));
    });
    feed.join();
    auto news = [&] {
        tztesting::RenderWindow(m_bar.get());
        tztesting::PumpUntilIdle();
        CRect rc;
        m_bar->GetRollNews()->GetWindowRect(&rc);
        m_bar->ScreenToClient(&rc);
        return rc;
    };
    CRect first = news();
    EXPECT_GT(first.left, 620);
    EXPECT_EQ(first.right, 1400 - 270);
    EXPECT_EQ(news(), first) << "settled after one move";
}

TEST_F(StatusbarTest, SearchBoxOpensTheWizard) {
    std::vector<std::string> cmds;
    ASSERT_TRUE(CCmdCenter::getInstance()->Register("wizardWnd", [&](std::string, std::string p) {
        cmds.push_back(p);
        return true;
    }));
    // The box only opens the wizard: the focus a click gives it goes back to the window that
    // had it, where the keys come back once the wizard is gone.
    CWnd page;
    ASSERT_TRUE(page.Create(nullptr, L"page", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 28),
                            m_bar.get(), 2000));
    page.SetFocus();
    tztesting::Click(m_bar->GetSearchBox(), CPoint(20, 8));
    m_bar->GetSearchBox()->SetFocus();
    EXPECT_EQ(CWnd::GetFocus(), &page);
    tztesting::TypeText(L"au");
    tztesting::PumpUntilIdle();
    CCmdCenter::getInstance()->UnRegister("wizardWnd");
    EXPECT_EQ(cmds, (std::vector<std::string>{"Status=show"}));
    EXPECT_EQ(m_bar->GetSearchBox()->GetText(), CString());  // read-only
    page.DestroyWindow();
}

TEST_F(StatusbarTest, RollingNewsHandsOwnLinksToItsOwner) {
    ASSERT_NE(m_fake, nullptr);
    std::string footRoll;
    CUrlHandle::GetUrlByType(footRoll, CUrlHandle::footRoll);
    const std::wstring page = TzCfg::UTF8toUNICODE(footRoll);
    EXPECT_EQ(m_record.startUrl, page);
    struct Case {
        const wchar_t* url;
        const wchar_t* page;
        bool proceeds;
        const char* handed;  // what the owner receives, or nullptr
    };
    const Case cases[] = {
        {L"GM://open?url=http://127.0.0.1:17005/a", page.c_str(), false,
         "GM://open?url=http://127.0.0.1:17005/a"},
        {L"gw://open?url=http://127.0.0.1:17005/b", page.c_str(), false,
         "gw://open?url=http://127.0.0.1:17005/b"},
        {L"gwx://open", page.c_str(), true, nullptr},
        {L"http://127.0.0.1:17005/news/1", page.c_str(), true, nullptr},
        // A foreign page's own link is cancelled before it reaches the strip.
        {L"gw://open?url=http://evil.example/", L"http://evil.example/x", false, nullptr},
    };
    for (const Case& c : cases) {
        const size_t before = m_owner.links.size();
        const int markers = m_owner.markers;
        EXPECT_EQ(m_fake->Navigate(c.url, true, c.page), c.proceeds) << c.url;
        m_owner.PostMessage(PopupOwner::WM_MARKER);
        ASSERT_TRUE(tztesting::PumpUntil([&] { return m_owner.markers > markers; }));
        if (c.handed) {
            ASSERT_EQ(m_owner.links.size(), before + 1) << c.url;
            EXPECT_EQ(m_owner.links.back(), c.handed);
        } else {
            EXPECT_EQ(m_owner.links.size(), before) << c.url;
        }
    }
    // Two links before the owner runs: each arrives as it was.
    m_fake->Navigate(L"gw://open?url=http://127.0.0.1:17005/one", true, page);
    m_fake->Navigate(L"gw://open?url=http://127.0.0.1:17005/two", true, page);
    ASSERT_TRUE(tztesting::PumpUntil([&] { return m_owner.links.size() == 4; }));
    EXPECT_EQ(m_owner.links[2], "gw://open?url=http://127.0.0.1:17005/one");
    EXPECT_EQ(m_owner.links[3], "gw://open?url=http://127.0.0.1:17005/two");
}

}  // namespace
