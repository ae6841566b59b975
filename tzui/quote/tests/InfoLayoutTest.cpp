// The information-item layouts: sets found by id, variant choice, readers, heights, bad patterns.
#include "InfoLayoutRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class InfoLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tzui_infoitem_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = std::string(tmpl) + "/";
    }
    void TearDown() override { fs::remove_all(m_dir); }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(m_dir + name) << text;
    }

    std::string m_dir;
};

// Layout file: variant 0 rows 20 + 24 + 0; variant 1 one row of 10; an entry without rows.
const char* kLayout = R"({
  "items": [
    {"type": "service", "field": "LastPrice", "font": "big", "fmt_func": "price",
     "ref_field": ["PreSettlementPrice", 7], "arrow": 1, "align": 2, "onclck": 4},
    {"type": "text", "value": "最新", "font": "nosuch"},
    {"type": "line", "deep": 2}
  ],
  "poses": [
    {"posbeg": 25, "posend": 50, "offsetbeg": 4, "offsetend": -4, "xoffsetbeg": "gap"},
    {"xbeg": 0, "xend": 100, "ybeg": 100, "yend": 100, "yoffsetbeg": -1}
  ],
  "layouts": [
    {"id": 0, "rows": [
      {"rowheight": 20, "items": [{"item": 0, "pos": 0}, {"item": -1, "pos": 0},
                                  {"item": 1, "pos": 5}, {"item": 1, "pos": 0}]},
      {"rowheight": 24, "items": [{"item": 2, "pos": 1}]},
      {"items": []}]},
    {"rows": []},
    {"id": 1, "rows": [{"rowheight": 10, "items": []}]}
  ]
})";

TEST_F(InfoLayoutTest, SetsAreFoundByIdAndChooseVariants) {
    Write("quote.json",
          R"({"variable": "var.json", "condition": "cond.json", "layouts": ["a.json", "b.json",
              "missing.json"]})");
    Write("var.json", R"({"variables": [
        {"id": 1, "variables": [{"big": 3, "gap": 7}, {"big": 9}]},
        {"id": 5, "variables": [{"big": 1}]}]})");
    Write("cond.json", R"({"conditions": [
        {"id": 1, "strategys": [{"DEFAULT": 2, ".*\\.SGE": 1}, {"(a+)+[": 0}, {"XAG.*": 0}]},
        {"id": 5, "strategys": [{"default": 1}]}]})");
    Write("a.json", kLayout);
    Write("b.json", kLayout);
    InfoLayoutRegistry reg;
    reg.Load(m_dir);

    // Layout 0 has no set of id 0: no conditions, no variables.
    auto l0 = reg.Find(0);
    ASSERT_TRUE(l0);
    EXPECT_EQ(l0->IndexOfCondition("Au(T+D).SGE"), 0);
    EXPECT_EQ(l0->GetRowsByCondition("x")[0].items[0].font, -1);

    // Layout 1 takes the sets of id 1, though 1 is not below the number of sets in every file.
    auto l1 = reg.Find(1);
    ASSERT_TRUE(l1);
    EXPECT_EQ(l1->VariantCount(), 2u);  // the entry without "id" takes no index
    const std::vector<std::pair<std::string, int>> choices = {
        {"Au(T+D).SGE", 1}, {"XAU.GOLD", 2}, {"Au(T+D)", 2}, {"", 0}, {"Au(T+D).SGE", 1}};
    for (const auto& [value, want] : choices) EXPECT_EQ(l1->IndexOfCondition(value), want) << value;
    EXPECT_EQ(l1->GetByCondition("Au(T+D).SGE"), 10);
    EXPECT_EQ(l1->GetByCondition("XAU.GOLD"), 0);  // beyond the last variant
    EXPECT_TRUE(l1->GetRowsByCondition("XAU.GOLD").empty());
    EXPECT_EQ(l1->GetByCondition(""), 44);

    const auto& rows = l1->GetRowsByCondition("");
    ASSERT_EQ(rows.size(), 3u);
    ASSERT_EQ(rows[0].items.size(), 2u);  // item -1 and pos 5 skipped
    const InfoItemDef& price = rows[0].items[0];
    EXPECT_EQ(price.font, 3);  // the first occurrence of a variable wins
    EXPECT_FLOAT_EQ(price.posbeg, 0.25f);
    EXPECT_FLOAT_EQ(price.posend, 0.5f);
    EXPECT_EQ(price.offsetend, -4);
    EXPECT_EQ(price.xoffsetbeg, 7);
    EXPECT_EQ(price.ref_field, (std::vector<std::string>{"PreSettlementPrice"}));
    EXPECT_EQ(price.arrow, 1);
    EXPECT_EQ(price.align, 2);
    EXPECT_EQ(price.onclck, 4);
    EXPECT_EQ(rows[0].items[1].font, -1);
    EXPECT_EQ(rows[0].items[1].value, "最新");
    EXPECT_FLOAT_EQ(rows[1].items[0].xend, 1.0f);
    EXPECT_EQ(rows[1].items[0].deep, 2);

    // A layout file that cannot be read keeps its id, without variants.
    auto l2 = reg.Find(2);
    ASSERT_TRUE(l2);
    EXPECT_TRUE(l2->GetRowsByCondition("Au(T+D).SGE").empty());
    EXPECT_FALSE(reg.Find(3));
}

TEST_F(InfoLayoutTest, AMissingIndexLeavesTheRegistryEmpty) {
    Write("quote.json", "{not json");
    InfoLayoutRegistry reg;
    reg.Load(m_dir);
    EXPECT_FALSE(reg.Find(0));
}

TEST(InfoLayoutConditions, DefaultWordAndOrderOfPatterns) {
    InfoLayout layout;
    layout.Load("", {}, {{"Au.*", 3}, {".*SGE", 4}, {"DeFault", 1}});
    EXPECT_EQ(layout.IndexOfCondition("Au(T+D).SGE"), 3);
    EXPECT_EQ(layout.IndexOfCondition("Ag(T+D).SGE"), 4);
    EXPECT_EQ(layout.IndexOfCondition("XAU.GOLD"), 1);
    // A pattern that backtracks without end counts as no match instead of stalling.
    InfoLayout slow;
    slow.Load("", {}, {{"(x+x+)+y", 5}, {"default", 2}});
    EXPECT_EQ(slow.IndexOfCondition(std::string(40, 'x')), 2);
}

}  // namespace
