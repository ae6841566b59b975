/*
 * Checks how CGridItemMgr builds layouts from quotelist.json and how a CGridLayout is copied,
 * sorted, reordered and reset. The definitions are the same throughout; a test supplies only the
 * exchanges list, whose "colids" are positions in the columns array, not the "id" values. Layouts
 * held by the manager share their column objects, while a copy has its own, so the sorting and
 * swapping tests work on a copy.
 */
#include "TempCfgDir.h"

namespace {
class GridItemTest : public TempCfgDir {
protected:
    // The argument is pasted into the JSON as it stands, so it must be a complete array. The
    // definitions hold deliberate gaps: "h1" appears twice, the width "nowidth" and the alignment
    // "x" are not defined, field position 7 does not exist, and one "field" is not an array.
    void WriteQuoteList(const std::string& exchanges) {
        WriteCfg("skin/modules/layout/GridItem/quotelist.json", R"({
          "define": {
            "rowheights": [{"h1": 24}, {"h1": 99, "h2": 30}],
            "rowwidths": [{"w1": 80}, {"w2": 120}],
            "aligns": [{"left": 1}, {"vcenter": 4}],
            "margins": [{"m1": 3}],
            "fields": [{"id": 1, "field": "Name", "fmt_func": ""},
                       {"id": 2, "field": "Last", "fmt_func": "fmt_price"},
                       {"id": 3, "field": "PreClose", "fmt_func": "fmt_price"}],
            "columns": [
              {"id": 10, "colname": "A", "height": "h1", "width": "w1", "margin": "m1",
               "horalign": "left", "veralign": "vcenter", "field": [0, 7], "connectors": ["/"],
               "reffields": [2]},
              {"id": 20, "colname": "B", "width": "nowidth", "horalign": "left", "veralign": "x",
               "field": [1]},
              {"id": 30, "colname": "C", "width": "w2", "field": "notanarray"},
              {"id": 40, "colname": "D"}
            ]
          },
          "layout": {"exchanges": )" + exchanges + "}}");
    }
};
}  // namespace

TEST_F(GridItemTest, BuildsColumnsFromNamedAttributesAndFieldPositions) {
    WriteQuoteList(R"([{"colids": [0, 9, 1, 2, 3]}, {"nocolids": 1}, {"colids": [1, 0]},
                       {"colids": []}])");
    auto mgr = TzCoreTestAccess::NewGridItemMgr();
    const CGridLayout& first = mgr->GetCGridItemLayout(CGridItemMgr::EmCGridLayout(0));
    ASSERT_EQ(first.GetSize(), 4);  // position 9 skipped
    const CGridColumn& a = *first[0];
    EXPECT_EQ(a.GetID(), 10u);
    EXPECT_EQ(a.GetHeight(), 24u);  // first value of a name wins
    EXPECT_EQ(a.GetWidth(), 80u);
    EXPECT_EQ(a.GetMargin(), 3u);
    // The values of the two named alignments are combined: left is 1 and vcenter is 4, giving 5.
    EXPECT_EQ(a.GetAlign(), 5u);
    EXPECT_EQ(a.GetDftAlign(), 5u);
    // The bad field position 7 is not dropped but kept as an empty field, so later fields and
    // connectors would not shift. Reading past the end, as with index 5, gives an empty field too.
    ASSERT_EQ(a.GetFieldSize(), 2);
    EXPECT_EQ(a.GetField(0).field, "Name");
    EXPECT_EQ(a.GetField(1).field, "");
    EXPECT_EQ(a.GetField(1).fmt_func, "");
    EXPECT_EQ(a.GetField(5).field, "");
    EXPECT_EQ(a.GetConnector(0), "/");
    EXPECT_EQ(a.GetConnector(5), "");
    EXPECT_EQ(a.GetRefField(0).field, "PreClose");
    const CGridColumn& b = *first[1];
    // An undefined name counts as 0: the width is 0, and the alignment keeps only the 1 from left.
    EXPECT_EQ(b.GetWidth(), 0u);
    EXPECT_EQ(b.GetAlign(), 1u);
    EXPECT_EQ(first[2]->GetFieldSize(), 0);
    EXPECT_FALSE(first[7]);

    // The element without "colids" adds no layout: the third element is at position 1.
    const CGridLayout& second = mgr->GetCGridItemLayout(CGridItemMgr::EmCGridLayout(1));
    ASSERT_EQ(second.GetSize(), 2);
    EXPECT_EQ(second[0]->GetColumnName(), "B");
    // Three of the four elements became layouts. Position 2 is the one with an empty list and
    // position 3 is past the end; both answer with size 0.
    EXPECT_EQ(mgr->GetCGridItemLayout(CGridItemMgr::EmCGridLayout(2)).GetSize(), 0);
    EXPECT_EQ(mgr->GetCGridItemLayout(CGridItemMgr::EmCGridLayout(3)).GetSize(), 0);

    // Loaded layouts share their columns.
    first[1]->SetWidth(77);
    EXPECT_EQ(second[0]->GetWidth(), 77u);
}

TEST_F(GridItemTest, CopiesOwnTheirColumns) {
    WriteQuoteList(R"([{"colids": [0, 1, 1]}, {"colids": [1]}])");
    auto mgr = TzCoreTestAccess::NewGridItemMgr();
    CGridLayout copy = mgr->GetCGridItemLayout(CGridItemMgr::EmCGridLayout(0));
    copy.SetSortColumn(0);
    copy[1]->SetWidth(200);
    EXPECT_EQ(copy[2]->GetWidth(), 200u);  // one column listed twice stays one object
    // The manager's own layout must not see the changes made to the copy: column B still has width
    // 0 and column A is still unsorted.
    const CGridLayout& source = mgr->GetCGridItemLayout(CGridItemMgr::EmCGridLayout(0));
    EXPECT_EQ(source[1]->GetWidth(), 0u);
    EXPECT_EQ(source[0]->GetSortMode(), CGridColumn::NoSort);
    CGridLayout other;
    // Assignment copies the columns as well, so the width set through other does not reach copy.
    other = copy;
    other[0]->SetWidth(1);
    EXPECT_EQ(copy[0]->GetWidth(), 80u);
}

TEST_F(GridItemTest, SortCyclesAndSwapThenBackDefault) {
    WriteQuoteList(R"([{"colids": [0, 1, 2, 3]}])");
    auto mgr = TzCoreTestAccess::NewGridItemMgr();
    CGridLayout layout = mgr->GetCGridItemLayout(CGridItemMgr::EmCGridLayout(0));
    EXPECT_EQ(layout.GetSortColumn(), -1);
    const char* names[] = {"B\xE2\x86\x93", "B\xE2\x86\x91", "B"};
    for (const char* name : names) {
        // The width is spoiled in each round so that the reset done by SetSortColumn shows: column
        // A returns to its loaded 80.
        layout[0]->SetWidth(5);
        layout.SetSortColumn(1);
        EXPECT_EQ(layout[1]->GetColumnName(), name);
        EXPECT_EQ(layout[0]->GetWidth(), 80u);  // the others are reset
    }
    // Choosing the same column three times goes through two marked names and back to the plain
    // one, which leaves no sort column.
    EXPECT_EQ(layout.GetSortColumn(), -1);
    layout.SetSortColumn(1);
    EXPECT_EQ(layout.GetSortColumn(), 1);
    // A position outside the layout clears the sort set just before.
    layout.SetSortColumn(99);
    EXPECT_EQ(layout.GetSortColumn(), -1);

    // Swap moves a column and shifts those between; it does not exchange two. Moving 3 to 0 turns
    // ABCD into DABC, and moving 0 to 2 then gives ABDC.
    layout.Swap(3, 0);
    EXPECT_TRUE(layout.IsSwaped());
    std::string order;
    for (int i = 0; i < layout.GetSize(); ++i) order += layout[i]->GetColumnName();
    EXPECT_EQ(order, "DABC");
    layout.Swap(0, 2);
    order.clear();
    for (int i = 0; i < layout.GetSize(); ++i) order += layout[i]->GetColumnName();
    EXPECT_EQ(order, "ABDC");
    layout.Swap(0, 9);  // outside: nothing
    layout[0]->SetWidth(1);
    // Restores the widths along with the loaded order, so the width of 1 set above goes back to
    // 80.
    layout.BackDefault();
    EXPECT_FALSE(layout.IsSwaped());
    order.clear();
    for (int i = 0; i < layout.GetSize(); ++i) order += layout[i]->GetColumnName();
    EXPECT_EQ(order, "ABCD");
    EXPECT_EQ(layout[0]->GetWidth(), 80u);
}

TEST_F(GridItemTest, MissingFileGivesNoLayouts) {
    auto mgr = TzCoreTestAccess::NewGridItemMgr();
    EXPECT_EQ(mgr->GetCGridItemLayout(CGridItemMgr::EmCGridLayout(0)).GetSize(), 0);
}
