// The quote list's tab-scroll buttons when the market tabs do not fit, the list a step names
// brought into view, and the grid's keyboard focus: the arrow keys walk the instruments.
#include "CQuotListWnd.h"
#include "QuoteListFixture.h"

#include "CCmdCenter.h"
#include "CGridCtrlEx.h"
#include "CSSCustomTab.h"
#include "CTZButton.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"
#include "static.pb.h"

#include <gtest/gtest.h>

#include <tztesting/Input.h>
#include <tztesting/MessagePump.h>
#include <tztesting/UiTestApp.h>

namespace {

class QuoteListTabsTest : public QuoteListFixture {
protected:
    void SetUp() override {
        QuoteListFixture::SetUp();
        std::vector<TMarketsInfo> markets;
        for (int i = 0; i < 12; ++i)  // 12 tabs of 108 pixels: 1296
            markets.push_back(
                {i == 0 ? "SGE" : "M" + std::to_string(i), "市场", true, true, false});
        Open(markets);
        tztesting::PumpUntilIdle();
    }
    int Width(CWnd* wnd) {
        CRect rc;
        wnd->GetWindowRect(&rc);
        return rc.Width();
    }
    // "L" for a shown tab, "." for a hidden one.
    std::string Tabs() {
        std::string out;
        for (int i = 0; i < m_wnd->GetTabs()->GetTabCount(); ++i)
            out += m_wnd->GetTabs()->IsTabVisable(i) ? 'L' : '.';
        return out;
    }
};

TEST_F(QuoteListTabsTest, ScrollButtonsShowTheLeadingOrTrailingTabs) {
    // 998 pixels inside the border, 968 beside one button: eight tabs.
    EXPECT_TRUE(m_wnd->IsTabsFromLeft());
    EXPECT_EQ(Width(m_wnd->GetLeftButton()), 0);
    EXPECT_EQ(Width(m_wnd->GetRightButton()), 30);
    EXPECT_EQ(Width(m_wnd->GetTabs()), 968);
    EXPECT_EQ(Tabs(), "LLLLLLLL....");

    tztesting::Click(m_wnd->GetRightButton(), CPoint(15, 15));
    tztesting::PumpUntilIdle();
    EXPECT_FALSE(m_wnd->IsTabsFromLeft());
    EXPECT_EQ(Width(m_wnd->GetLeftButton()), 30);
    EXPECT_EQ(Width(m_wnd->GetRightButton()), 0);
    EXPECT_EQ(Tabs(), "....LLLLLLLL");

    // A step to a hidden tab's list brings the other end into view.
    m_wnd->ShowList("SGE");
    EXPECT_TRUE(m_wnd->IsTabsFromLeft());
    EXPECT_EQ(Tabs(), "LLLLLLLL....");
    EXPECT_EQ(m_wnd->GetTabs()->GetCurrentItem(), 0);
    m_wnd->ShowList("M11");
    EXPECT_FALSE(m_wnd->IsTabsFromLeft());
    EXPECT_EQ(m_wnd->GetTabs()->GetCurrentItem(), 11);

    tztesting::Click(m_wnd->GetLeftButton(), CPoint(15, 15));
    tztesting::PumpUntilIdle();
    EXPECT_TRUE(m_wnd->IsTabsFromLeft());

    // Wide enough for every tab: no buttons.
    m_wnd->MoveWindow(0, 0, 1400, 400);
    tztesting::PumpUntilIdle();
    EXPECT_EQ(Width(m_wnd->GetLeftButton()), 0);
    EXPECT_EQ(Width(m_wnd->GetRightButton()), 0);
    EXPECT_EQ(Tabs(), "LLLLLLLLLLLL");
}

TEST_F(QuoteListTabsTest, ArrowKeysWalkTheList) {
    m_wnd->ShowList("SGE");
    tzproto::Response rsp;
    rsp.set_service(tzproto::ServiceStaticCode);
    auto* data = rsp.add_data();
    data->set_obj("SGE");
    auto* sc = data->mutable_staticcodes();
    sc->set_exchangeid("SGE");
    sc->set_tradingday("20240105");
    sc->mutable_tradetime();
    for (const char* code : {"Au99.99", "Ag99.99", "Pt99.95"}) {
        auto* info = sc->add_instruments();
        info->set_instrumentid(code);
        info->set_instrumentname(code);
    }
    m_market->Answer(tzproto::ServiceStaticCode, "SGE", rsp);
    ASSERT_TRUE(tztesting::PumpUntil([&] { return m_wnd->GetGrid()->GetRowCount() == 4; }));
    // The loaded list takes the keyboard with its first row.
    EXPECT_EQ(CWnd::GetFocus(), m_wnd->GetGrid());
    EXPECT_EQ(m_wnd->GetGrid()->GetFocusCell().row, 1);
    struct Step {
        UINT key;
        const char* current;
    };
    for (const Step& s :
         {Step{VK_DOWN, "Ag99.99.SGE"}, Step{VK_DOWN, "Pt99.95.SGE"}, Step{VK_DOWN, "Pt99.95.SGE"},
          Step{VK_UP, "Ag99.99.SGE"}, Step{VK_HOME, "Au99.99.SGE"}}) {
        tztesting::PressKey(s.key);
        tztesting::PumpUntilIdle();
        EXPECT_EQ(TzGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurObjID()), s.current) << s.key;
    }
    EXPECT_EQ(m_switched.back(), "Obj=Au99%2E99%2ESGE");
}

}  // namespace
