// The information-item layouts the skin ships: every file loads, the conditions choose the
// variants the panels expect, and every value an item shows is one its panel sets.
#include "InfoLayoutRegistry.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Each levelled name enters only with a suffix from 1 to 5: "BuyPrice" gives BuyPrice1 to
// BuyPrice5 and no bare "BuyPrice". The quote panel's 20 fixed and 4 levelled names thus make 40.
std::set<std::string> Names(std::initializer_list<std::string> fixed,
                            std::initializer_list<std::string> levelled) {
    std::set<std::string> out(fixed);
    for (const auto& name : levelled)
        for (int n = 1; n <= 5; ++n) out.insert(name + std::to_string(n));
    return out;
}

// What each panel puts into its calculator (its own setters and the script outputs it reads).
const std::set<std::string> kQuotePanel =
    Names({"Obj",           "InstrumentID",    "InstrumentName",  "PreSettlementPrice",
           "PreClosePrice", "UpperLimitPrice", "LowerLimitPrice", "OpenPrice",
           "HighestPrice",  "LowestPrice",     "LastPrice",       "Volume",
           "Amount",        "NowVolume",       "Change",          "ChangeRatio",
           "Amplitude",     "AveragePrice",    "CommitteePoor",   "CommitteeRatio"},
          {"BuyPrice", "BuyVolume", "SellPrice", "SellVolume"});
const std::set<std::string> kKlinePanel = {
    "Obj",    "Data",   "Time",     "Open",   "Close",       "High",     "Low",
    "Volume", "Amount", "PreClose", "Change", "ChangeRatio", "Amplitude"};
// Lookups are case-sensitive, so "Amount" and "amount1" are separate names. Only the first buy
// level is listed, so an item showing BuyPrice2 fails here.
const std::set<std::string> kMinutePanel = {"Obj",    "Time",        "Price",       "Volume",
                                            "Amount", "amount1",     "volume1",     "BuyPrice1",
                                            "Change", "ChangeRatio", "AveragePrice"};
const std::set<std::string> kTradeMmp =
    Names({"Obj", "InstrumentID", "InstrumentName", "PreSettlementPrice", "PreClosePrice",
           "UpperLimitPrice", "LowerLimitPrice", "LastPrice", "Change", "ChangeRatio",
           "CommitteePoor", "CommitteeRatio"},
          {"BuyPrice", "BuyVolume", "SellPrice", "SellVolume"});

struct Case {
    int layout;
    // Points at one of the sets above, which outlive the table.
    const std::set<std::string>* names;
    std::string value;
    // The index the condition lookup must return for value.
    int variant;
    bool lines;      // the panel has a line layer
    bool clickable;  // its prices report clicks
};

// Each case picks a variant by its value, then checks that variant's items against the panel's
// names and abilities while summing what is compared after the loop.
TEST(ShippedInfoLayouts, EveryLayoutLoadsAndShowsOnlyWhatItsPanelSets) {
    InfoLayoutRegistry reg;
    // The folder macro is joined as it stands, so it has to end with a separator.
    reg.Load(std::string(TZ_SHIPPED_CFG) + "skin/modules/layout/InfoItem/");
    const Case cases[] = {
        {0, &kQuotePanel, "Au(T+D).SGE", 0, true, false},
        {0, &kQuotePanel, "XAU.GOLD", 1, true, false},
        {0, &kQuotePanel, "USDCNY.FOREX", 1, true, false},
        {1, &kKlinePanel, "klinepreiod_day", 0, false, false},
        {1, &kKlinePanel, "", 0, false, false},
        {1, &kKlinePanel, "klinepreiod_min5", 1, false, false},
        {2, &kMinutePanel, "Au(T+D).SGE", 0, false, false},
        {3, &kTradeMmp, "Ag(T+D).SGE", 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.layout) + " " + c.value);
        auto layout = reg.Find(c.layout);
        // Fatal, because the lines below dereference the layout.
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->IndexOfCondition(c.value), c.variant);
        const InfoItemRows& rows = layout->GetRowsByCondition(c.value);
        ASSERT_FALSE(rows.empty());
        int height = 0, services = 0, clicks = 0;
        for (const InfoItemRow& row : rows) {
            // Every row counts towards the height, also one that holds only lines.
            height += row.rowheight;
            for (const InfoItemDef& item : row.items) {
                ASSERT_TRUE(item.type == "text" || item.type == "service" || item.type == "line")
                    << item.type;
                // Lines leave here, before the font and field checks.
                if (item.type == "line") {
                    EXPECT_TRUE(c.lines) << "a line where the panel has no line layer";
                    continue;
                }
                EXPECT_GE(item.font, 0) << "every item names a font of the skin";
                // The lines flag also stands for the image layer that arrows need.
                EXPECT_FALSE(item.arrow && !c.lines) << "an arrow where there is no image layer";
                // Text items stop here; only service items name a field to look up.
                if (item.type != "service") continue;
                ++services;
                clicks += item.onclck != 0;
                EXPECT_TRUE(c.names->count(item.field)) << item.field;
                // Referenced fields must come from the same panel as the shown one.
                for (const auto& ref : item.ref_field) EXPECT_TRUE(c.names->count(ref)) << ref;
                // Strict, so an item of zero width fails too.
                EXPECT_GT(item.posend, item.posbeg) << item.field;
            }
        }
        // Without a service item the field checks above would pass having tested nothing.
        EXPECT_GT(services, 0);
        // One clickable item is enough where clicks are expected; elsewhere a single one fails.
        EXPECT_EQ(clicks > 0, c.clickable);
        EXPECT_EQ(layout->GetByCondition(c.value), height);
    }
    // The quote panel: the full variant with the order book and the short one without.
    EXPECT_EQ(reg.Find(0)->GetByCondition("Au(T+D).SGE"), 490);
    // 308 less than the full variant's 490, so a wrongly chosen variant shows up in the height.
    EXPECT_EQ(reg.Find(0)->GetByCondition("XAU.GOLD"), 182);
    // An id without a layout gives an empty result, which callers must test before use.
    EXPECT_FALSE(reg.Find(4));
}

}  // namespace
