// The gold ratio strip: its subscriptions, the figures from answers of another thread, the
// cancels when it goes, and its picture.
#include "CUnivGoldIndiInfoWnd.h"
#include "FakeMarketSource.h"
#include "TzCfg.h"

#include "quote.pb.h"

#include <gtest/gtest.h>

#include <thread>

#include <tztesting/UiTestApp.h>
#include <tztesting/WindowImage.h>

namespace {

tzproto::Response Last(const std::string& obj, double v) {
    tzproto::Response rsp;
    rsp.set_service(tzproto::ServiceDyna);
    auto* data = rsp.add_data();
    data->set_obj(obj);
    data->mutable_dynas()->add_lastprice(v);
    return rsp;
}

class GoldStripTest : public tztesting::UiTest {
protected:
    void SetUp() override {
        tztesting::UiTest::SetUp();
        static bool loaded = TzCfg().LoadLayOutFile("layout.json") &&
                             TzCfg().LoadOtherFile();  // the shipped skin's colours and fonts
        ASSERT_TRUE(loaded);
    }
};

TEST_F(GoldStripTest, FiguresFromTheLatestPrices) {
    auto market = std::make_shared<FakeMarketSource>();
    auto strip = std::make_unique<CUnivGoldIndiInfoWnd>(market);
    strip->SetBorderStyle(CUnivGoldIndiInfoWnd::BorderBottom);
    ASSERT_TRUE(strip->CreateEx(0, nullptr, L"gold", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 30),
                                nullptr, 0));
    const std::vector<std::string> objs = {"XAU.GOLD", "XAG.GOLD",    "XPD.GOLD",
                                           "XAP.GOLD", "Ag(T+D).SGE", "USDCNY.FOREX"};
    ASSERT_EQ(market->sent.size(), objs.size());
    for (size_t i = 0; i < objs.size(); ++i) {
        EXPECT_EQ(market->sent[i].req.service(), tzproto::ServiceDyna);
        EXPECT_EQ(market->sent[i].req.objs(0), objs[i]);
    }
    EXPECT_EQ(strip->GetFigures(), (std::vector<std::string>{"-", "-", "-", "-"}));

    std::thread feed([&] {
        market->Answer(tzproto::ServiceDyna, "XAU.GOLD", Last("XAU.GOLD", 1300));
        market->Answer(tzproto::ServiceDyna, "XAG.GOLD", Last("XAG.GOLD", 16.25));
        market->Answer(tzproto::ServiceDyna, "XPD.GOLD", Last("XPD.GOLD", 4294967295.0));
        market->Answer(tzproto::ServiceDyna, "XAP.GOLD", Last("xap.gold", 650));
        market->Answer(tzproto::ServiceDyna, "Ag(T+D).SGE", Last("Ag(T+D).SGE", 3600));
        market->Answer(tzproto::ServiceDyna, "USDCNY.FOREX", Last("USDCNY.FOREX", 6.5));
    });
    feed.join();
    // Nothing is merged before the timer.
    EXPECT_EQ(strip->GetFigures()[0], "-");
    strip->SendMessage(WM_TIMER, 0, 0);
    // 3600 - 16.25 / 31.05 * 6.5 * 1000 = 198.13...
    EXPECT_EQ(strip->GetFigures(), (std::vector<std::string>{"80.00", "-", "2.00", "198"}));
    EXPECT_TRUE(tztesting::RenderWindowToPng(strip.get(),
                                             tztesting::GalleryDir() + "quote_gold_strip.png"));
    // The first figure stands on its label's baseline: the foot of the label's first glyph and
    // the foot of the figure's last digit (before the next label, 25 pixels on) are level.
    const auto image = tztesting::RenderWindow(strip.get());
    const COLORREF text = TzCfg().GetColor("T1");
    auto ink = [&](int x0, int x1, int y) {
        return image.CountNear(CRect(x0, y, x1, y + 1), text, 90) > 0;
    };
    auto foot = [&](int x0, int x1) {
        int bottom = -1;
        for (int y = 0; y < 29; ++y)
            if (ink(x0, x1, y)) bottom = y;
        return bottom;
    };
    auto column = [&](int x) { return foot(x, x + 1) >= 0; };
    int lastDigit = -1;  // the last inked column before a gap of 20
    for (int x = 60; x < 200 && lastDigit < 0; ++x) {
        bool gap = column(x);
        for (int k = 1; k <= 20 && gap; ++k) gap = !column(x + k);
        if (gap) lastDigit = x;
    }
    ASSERT_GT(lastDigit, 0);
    EXPECT_NEAR(foot(lastDigit - 5, lastDigit + 1), foot(18, 28), 1);

    const auto reqs = market->sent;
    strip.reset();
    ASSERT_EQ(market->cancels.size(), reqs.size());
    for (size_t i = 0; i < reqs.size(); ++i) EXPECT_EQ(market->cancels[i].first, reqs[i].id);
    // An answer after the strip is gone is dropped.
    std::thread late(
        [&] { market->Answer(tzproto::ServiceDyna, "XAU.GOLD", Last("XAU.GOLD", 1)); });
    late.join();
}

}  // namespace
