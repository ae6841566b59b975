#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "CLog.h"
#include "CUrlHandle.h"
#include "TzButtonStyle.h"
#include "TzCfg.h"
#include "TzCoreTestAccess.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"

namespace {

// The cfg/ folder copied beside the test program, read into empty stores.
class ShippedCfg : public ::testing::Test {
protected:
    void SetUp() override {
        m_oldBase = TzCfg::BaseDirectory();
        TzCfg::SetBaseDirectory("");
        TzCoreTestAccess::ResetStores();
    }
    void TearDown() override {
        TzCoreTestAccess::ResetStores();
        TzCfg::SetBaseDirectory(m_oldBase);
    }

private:
    std::string m_oldBase;
};

// The colour names that the windows of the terminal ask the colour table for.
const char kColourNames[] =
    "bg1 bg2 bg3 bg4 bg5 bg6 bg8 T1 T2 T3 T4 T6 T9 T10 T14 L1 L2 L3 L4 L7 B5 K7 K8 K9 k10 K11 "
    "line crossline fillcolor TextT4 outlinecolor DoubleMinLine MinPreiodBtn vol1 vol2 "
    "borderClr clrBorder clrBorderEditNor1 clrBorderEditHot1";

}  // namespace

// The files are read in the order of the program's start-up; every store then finds its values.
TEST_F(ShippedCfg, LoadsInStartUpOrderAndEveryStoreFindsValues) {
    TzCfg cfg;
    ASSERT_TRUE(cfg.LoadConfigFile("config.json"));
    ASSERT_TRUE(cfg.LoadLayOutFile("layout.json"));
    ASSERT_TRUE(cfg.LoadOtherFile());
    TzButtonStyle buttons;
    ASSERT_TRUE(buttons.LoadButtonColorFile("buttoncolor.json"));
    TzGlobal::GetInstance()->LoadGlobalFile();
    ASSERT_TRUE(tz_log::CLog::GetInstance().Init());

    // config.json and its account records.
    EXPECT_EQ(cfg.GetBLIP(), "127.0.0.1");
    EXPECT_EQ(cfg.GetBLPort(), 17000);
    EXPECT_EQ(cfg.GetTcpPort(), 17001);
    EXPECT_EQ(cfg.GetZmqPort(), 17002);
    EXPECT_EQ(cfg.GetTradePort(), 17003);
    EXPECT_EQ(cfg.GetTradeCfgPort(), 17004);
    EXPECT_EQ(cfg.GetKeyUrl().rfind("http://127.0.0.1:17005/", 0), 0u);
    std::vector<TMarketsInfo> markets;
    ASSERT_TRUE(cfg.GetShowMarkets(markets));
    // The watch list first (its contracts come from the favourites, not from a market's static
    // data), then the exchanges.
    ASSERT_GE(markets.size(), 2u);
    EXPECT_EQ(markets[0].id, "ZXPZ");
    EXPECT_FALSE(markets[0].bNeedReq);
    EXPECT_EQ(markets[1].id, "SGE");
    EXPECT_TRUE(markets[1].bNeedReq);
    // The international metals have a tab; the foreign exchange (the status bar's dollar index)
    // is asked for without one.
    std::vector<TMarketsInfo> all;
    ASSERT_TRUE(cfg.GetAllMarkets(all));
    auto find = [](const std::vector<TMarketsInfo>& list, const std::string& id) {
        for (const auto& m : list)
            if (m.id == id) return &m;
        return static_cast<const TMarketsInfo*>(nullptr);
    };
    const TMarketsInfo* gold = find(markets, "GOLD");
    ASSERT_NE(gold, nullptr);
    EXPECT_TRUE(gold->bNeedReq);
    EXPECT_EQ(find(markets, "FOREX"), nullptr);
    const TMarketsInfo* forex = find(all, "FOREX");
    ASSERT_NE(forex, nullptr);
    EXPECT_TRUE(forex->bNeedReq);
    std::vector<TTradePriceInfo> prices;
    EXPECT_TRUE(cfg.GetTradPriceInfo(prices));
    ShortKeyInfo sk;
    cfg.GetShortKeyInfo(sk);
    EXPECT_FALSE(sk.cfgpath.empty());
    TUserInfo u;
    cfg.GetUserInfo(u);
    EXPECT_TRUE(u.isTourist);
    TProxyInfo p;
    cfg.GetProxyInfo(p);
    EXPECT_EQ(p.ip, "127.0.0.1");

    // layout.json and the skin files.
    TMainFrame mf;
    cfg.GetMainFrame(mf);
    EXPECT_GT(mf.topmenu_h, 0);
    EXPECT_GT(cfg.GetButtonWH(EmButtonWH(0)).width, 0);
    EXPECT_GT(cfg.GetInputBoxWH(EmInputBoxWH(0)).height, 0);
    EXPECT_EQ(cfg.GetFontStyle(EmFontStyle(0)).lfCharSet, 134);
    // The charts take their font from the seventh entry.
    EXPECT_NE(cfg.GetFontStyle(EmFontStyle(6)).lfFaceName[0], 0);
    EXPECT_NE(cfg.GetFontStyle(EmFontStyle(6)).lfHeight, 0);
    // Every colour name the windows ask for is configured (0 would draw black on the dark skin);
    // rising values show in "T3" and falling ones in "T2", red and green as the candles.
    std::istringstream names(kColourNames);
    for (std::string name; names >> name;) EXPECT_NE(cfg.GetColor(name), 0u) << name;
    EXPECT_EQ(cfg.GetColor("T3"), cfg.GetColor("K7"));
    EXPECT_EQ(cfg.GetColor("T2"), cfg.GetColor("K8"));
    EXPECT_NE(cfg.GetTabStyle(EmTabStyleClr(0)).textclickclr.red, 0);
    EXPECT_NE(cfg.GetEditStyle(EmEditSyleClr(0)).fatherback.red, 0);
    EmButtonClrStyle first = EmButtonClrStyle(0);
    EXPECT_NE(buttons.GetButtonStyle(first).normal.red, 0);
    // The order buttons of the trading panel: open long (7) red, open short (8) green, close (9).
    EmButtonClrStyle openLong = EmButtonClrStyle(7), openShort = EmButtonClrStyle(8),
                     closeOut = EmButtonClrStyle(9);
    EXPECT_GT(buttons.GetButtonStyle(openLong).normal.red,
              buttons.GetButtonStyle(openLong).normal.green);
    EXPECT_GT(buttons.GetButtonStyle(openShort).normal.green,
              buttons.GetButtonStyle(openShort).normal.red);
    EXPECT_NE(buttons.GetButtonStyle(closeOut).normal.red, 0);

    // Every image the image files name is there.
    TTzImgInfo img;
    cfg.GetTzImg(img);
    TTzImgInfoNew img0;
    cfg.GetTzNewImg(img0);
    EXPECT_FALSE(img.back_img.empty());
    EXPECT_FALSE(img0.window_normalhight.empty());
    ASSERT_FALSE(img0.icons.empty());
    for (const std::string& path :
         {img.back_img, img.systembtn_minbtn1, img0.btnicon_btn_list, img0.window_closewindow_down,
          img0.indentbtn_down, img0.icons[0].disabled, cfg.GetMaxMinIcon().leftup})
        EXPECT_TRUE(std::filesystem::exists(cfg.GetCfgDirectory() + path)) << path;
    // The icons the windows ask for by number: the check and radio boxes (1, 2), the close
    // button (6), the tab scroll buttons (24, 25) and the buttons of icon 26.
    for (int index : {1, 2, 6, 24, 25, 26}) {
        TImgIcon icon = cfg.GetTzNewImgIcon(EmImgIcon(index));
        for (const std::string& path : {icon.normal, icon.light, icon.press, icon.disabled})
            EXPECT_TRUE(!path.empty() && std::filesystem::exists(cfg.GetCfgDirectory() + path))
                << index << " " << path;
    }

    // The trading and auxiliary data files.
    // The minute charts of "SHFE" ask by contract id and read the text as minutes per day.
    EXPECT_EQ(std::atoi(cfg.GetTradeTime("au2606.SHFE").c_str()), 555);
    EXPECT_EQ(std::atoi(cfg.GetTradeTime("ag2606.SHFE").c_str()), 555);
    std::vector<std::string> cmds;
    cfg.GetComKeyInfo(EmComKey(0), cmds);
    EXPECT_FALSE(cmds.empty());
    std::vector<std::string> contracts;
    ASSERT_TRUE(cfg.GetWarningContract(contracts));
    // The warning dialog compares these with contract codes without their exchange.
    EXPECT_EQ(contracts.front(), "Au(T+D)");
    for (const std::string& code : contracts) EXPECT_EQ(code.find(".SGE"), std::string::npos);
    EXPECT_FALSE(cfg.GetBlackStaticCodes().empty());

    // global.json.
    EXPECT_EQ(TzGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurObjID()), "Au(T+D).SGE");
    bool online = true;
    EXPECT_TRUE(TzGlobal::GetInstance()->GetBool("IsUrlOnLineEnviroment", online));
    EXPECT_FALSE(online);

    // logcfg.json.
    tz_log::CLog::GetInstance().OutputA(tz_log::info, "tzui", "shipped configuration loaded");
    tz_log::CLog::GetInstance().UnInit();

    // Read at every call: urlCfg.json and the trading title of layout.json.
    TLayOutTradeTitle title;
    EXPECT_TRUE(TzCfg::GetTradeTitleLayOut("drawItemFDYK", title));
    EXPECT_GT(title.left, 0);
    for (int type = CUrlHandle::footRoll; type <= CUrlHandle::orvelcom; ++type) {
        std::string url;
        CUrlHandle::GetUrlByType(url, CUrlHandle::URL_TYPE(type));
        EXPECT_FALSE(url.empty()) << type;
    }
    std::string about;
    CUrlHandle::GetUrlByType(about, CUrlHandle::about);
    EXPECT_EQ(about.find("http://127.0.0.1:17005/"), 0u);
    int w = 0, h = 0;
    EXPECT_TRUE(TzCfg::GetUrlDefaultWidhtAndHeight(w, h));
    EXPECT_GT(w, 0);

    // format.json, quotelist.json and style.json, at the first use of their singletons.
    auto fmt = TzCoreTestAccess::NewFormatter();
    fmt->SelectFmtObj("Au(T+D).SGE");
    EXPECT_EQ(fmt->Format("fmt_price", 512.345), "512.35");
    fmt->SelectFmtObj("Ag(T+D).SGE");
    EXPECT_EQ(fmt->Format("fmt_price", 5123.4), "5123");

    auto grid = TzCoreTestAccess::NewGridItemMgr();
    for (int kind = 0; kind < 3; ++kind) {
        const CGridLayout& layout = grid->GetCGridItemLayout(CGridItemMgr::EmCGridLayout(kind));
        ASSERT_GT(layout.GetSize(), 5) << kind;
        EXPECT_EQ(layout[2]->GetField(0).field, "LastPrice");
        EXPECT_EQ(layout[2]->GetField(0).fmt_func, "fmt_price");
        EXPECT_GT(layout[2]->GetWidth(), 0u);
        // A change is coloured by its sign: the quote list compares it with itself, not with a
        // price (a change of +1.5 against a price of 560 would always show as a fall).
        for (int i = 0; i < layout.GetSize(); ++i) {
            const std::string& field = layout[i]->GetField(0).field;
            if (field == "Change" || field == "ChangeRatio") {
                EXPECT_EQ(layout[i]->GetRefField(0).field, field) << kind << " " << i;
            }
        }
    }

    auto style = TzCoreTestAccess::NewStyle();
    std::string name;
    EXPECT_TRUE(style->GetCurrentStyleName(name));
    EXPECT_NE(style->GetColor("LST_COLNAME").GetValue(), 0xFFFFFFFFu);
    EXPECT_EQ(style->GetFont("PLUG_STDFONT").lfHeight, -12);
}
