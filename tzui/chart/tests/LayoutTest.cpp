// Contexts, data slots and the pane layout with its hit tests.
#include "CDrawMulti.h"
#include "DrawContext.h"

#include "quote.pb.h"

#include <gtest/gtest.h>

namespace {

// The four numbers are edges, not a position and a size. Each call makes a new item, so comparing
// pointers tells two panes apart even when their rectangles are equal.
CDrawMulti::ItemPtr Pane(int l, int t, int r, int b, int type) {
    return std::make_shared<MultiItem>(MultiItem{{l, t, r, b}, type});
}

TEST(DrawContextTest, StartsWithTheDefaultsOfTheDisplayRecord) {
    DrawContext ctx(DrawContext::Kline);
    EXPECT_EQ(ctx.display.emPeriod, 9);
    EXPECT_EQ(ctx.display.nSlotCount, -1);
    EXPECT_EQ(ctx.nTradingUnit, 1);
    EXPECT_EQ(ctx.slot.GetData(), nullptr);
    EXPECT_EQ(ctx.slot.GetAuxData(), nullptr);
    EXPECT_EQ(ctx.slot.GetCalculator(), nullptr);

    auto bars = std::make_shared<tzproto::QuoteKline>();
    // The weak pointer watches the message without keeping it alive. Once bars is reset, the slot
    // holds the last strong reference, so expiry shows exactly when the slot lets go.
    std::weak_ptr<tzproto::QuoteKline> old = bars;
    ctx.slot.SetData(bars);
    bars.reset();
    EXPECT_FALSE(old.expired());
    ctx.slot.SetData(nullptr);  // the previous message is released after the exchange
    EXPECT_TRUE(old.expired());
}

TEST(CDrawMultiTest, CapacityInsertAndRemoval) {
    CDrawMulti layout(6);
    EXPECT_FALSE(layout.Insert(Pane(0, 0, 1, 1, 8)));  // nothing to insert after
    // Six panes fill the capacity given to the constructor; the seventh is refused and the count
    // stays at 6.
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(layout.Add(Pane(0, i * 10, 100, i * 10 + 9, 8 + i)));
    EXPECT_FALSE(layout.Add(Pane(0, 0, 1, 1, 20)));
    EXPECT_EQ(layout.GetCount(), 6);

    CDrawMulti one(3);
    one.Add(Pane(0, 0, 10, 10, 0));
    one.Add(Pane(0, 20, 10, 30, 9));
    // The new pane goes in behind the first one and pushes type 9 from index 1 to index 2, which
    // makes 3 the first index out of range.
    ASSERT_TRUE(one.Insert(Pane(0, 40, 10, 50, 6)));
    EXPECT_EQ(one.GetAt(1)->nType, 6);
    EXPECT_EQ(one.GetAt(-1), nullptr);
    EXPECT_EQ(one.GetAt(3), nullptr);
    EXPECT_FALSE(one.RemoveAt(-1));
    EXPECT_FALSE(one.RemoveAt(3));

    struct Case {
        std::vector<int> types;
        bool removed;
    } cases[] = {{{0, 6, 8}, false}, {{8, 9, 10}, true}, {{8, 9}, false}, {{0, -1, 8, 9}, true}};
    // The number of panes alone does not decide: {0, 6, 8} and {8, 9, 10} both hold three, but
    // only the second drops to two.
    for (const Case& c : cases) {
        CDrawMulti l(8);
        for (int t : c.types) l.Add(Pane(0, 0, 10, 10, t));
        EXPECT_EQ(l.RemoveLastPane(), c.removed) << c.types.size();
        EXPECT_EQ(l.GetCount(), static_cast<int>(c.types.size()) - (c.removed ? 1 : 0));
    }
}

TEST(CDrawMultiTest, HitTests) {
    CDrawMulti layout(6);
    layout.Add(Pane(10, 20, 500, 300, 0));
    // Shares its rectangle with the pane before it, so a point in both must resolve to index 0.
    layout.Add(Pane(10, 20, 500, 300, 6));
    layout.Add(Pane(10, 320, 500, 400, 8));
    layout.Add(Pane(10, 420, 500, 500, 9));
    layout.Add(Pane(10, 500, 500, 520, 35));

    struct Case {
        POINT pt;
        int type, index;
    } cases[] = {
        {{100, 100}, 0, 0},                         // the main pane, overlay or not, answers 0
        {{100, 350}, 8, 2},   {{10, 350}, -1, -1},  // on the edge: not inside
        {{100, 510}, 0, 4},                         // the date axis counts as the main pane
        {{100, 310}, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(layout.GetTypeAt(c.pt), c.type) << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(layout.IndexAt(c.pt), c.index) << c.pt.x << "," << c.pt.y;
    }
    EXPECT_EQ(layout.GetRectAt(POINT{100, 450}), CRect(10, 420, 500, 500));
    EXPECT_EQ(layout.GetFirstRect(), CRect(10, 20, 500, 300));

    // The price-scale column and the title strip belong to the pane.
    EXPECT_EQ(layout.PaneAt(POINT{570, 350})->nType, 8);
    // y 410 lies in the gap between the pane ending at 400 and the one starting at 420, and goes
    // to the lower one.
    EXPECT_EQ(layout.PaneAt(POINT{100, 410})->nType, 9);
    EXPECT_EQ(layout.PaneAt(POINT{100, 100}), layout.GetAt(0));
    EXPECT_EQ(layout.PaneAtForLegend(POINT{100, 100}), nullptr);
    EXPECT_EQ(layout.PaneAtForLegend(POINT{100, 350})->nType, 8);
    EXPECT_EQ(layout.GetRectsOfType(6).size(), 1u);
    EXPECT_TRUE(layout.Find(35));

    CDrawMulti strips(6);
    // The strips span y 305-320, 405-420, 505-520 and 605-620, with types 50 to 53.
    for (int i = 0; i < 4; ++i) strips.Add(Pane(10, 305 + 100 * i, 500, 320 + 100 * i, 50 + i));
    // The pane passed in starts at y 420, where strip 51 ends. That strip is the match, not the
    // one at 505 under the pane.
    auto below = strips.FindPaneBelow(layout.GetAt(3));
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(below->nType, 51);
    EXPECT_EQ(strips.FindPaneBelow(nullptr), nullptr);
    // Strip 53 lies within y 600-700 but starts at x 10, left of the given 20, so full containment
    // is not required.
    auto inside = strips.FindPaneBelowFrom3(Pane(20, 600, 600, 700, 0));
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->nType, 53);
    // The first three panes are not looked at.
    EXPECT_EQ(strips.FindPaneBelowFrom3(Pane(20, 300, 600, 330, 0)), nullptr);
}

}  // namespace
