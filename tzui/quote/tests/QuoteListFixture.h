// The quote list window for a guest over the fake market, on markets the test names; the
// instruments it asks the right-hand window to show are recorded. Closed in TearDown.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CCmdCenter.h"
#include "CQuotListWnd.h"
#include "FakeMarketSource.h"
#include "FakeZXPZStore.h"
#include "TzCfg.h"

#include <tztesting/UiTestApp.h>

#include <gtest/gtest.h>

class QuoteListFixture : public tztesting::UiTest {
protected:
    void Open(const std::vector<TMarketsInfo>& markets) {
        static bool loaded = TzCfg().LoadLayOutFile("layout.json") && TzCfg().LoadOtherFile();
        ASSERT_TRUE(loaded);
        CZXPZ::getInstance()->SetStore(std::make_shared<FakeStore>());  // a guest
        m_market = std::make_shared<FakeMarketSource>();
        m_wnd = std::make_unique<CQuotListWnd>(m_market, markets);
        ASSERT_TRUE(m_wnd->CreateEx(0, nullptr, L"quotelist", WS_POPUP | WS_VISIBLE,
                                    CRect(0, 0, 1000, 400), nullptr, 0));
        CCmdCenter::getInstance()->Register("rightinfoWnd", [this](std::string, std::string p) {
            m_switched.push_back(p);
            return true;
        });
    }
    void TearDown() override {
        m_wnd.reset();
        CCmdCenter::getInstance()->UnRegister("rightinfoWnd");
        tztesting::UiTest::TearDown();
    }

    std::shared_ptr<FakeMarketSource> m_market;
    std::unique_ptr<CQuotListWnd> m_wnd;
    std::vector<std::string> m_switched;
};
