// The information panel painter and the panel window base: cells, lines, the overflow shift,
// colours and arrows by reference fields, the arrow images given back, and the base's
// calculator and background.
#include "CImageOpt.h"
#include "CInfoItem.h"
#include "CWidgetSkin.h"
#include "InfoLayoutRegistry.h"
#include "InfoPanelPainter.h"
#include "SkinnedUiTest.h"
#include "TzCfg.h"
#include "lua_calculator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <tzwin/gdiplus/Font.h>
#include <tzwin/gdiplus/Graphics.h>

#include <tztesting/UiTestApp.h>
#include <tztesting/WindowImage.h>

namespace {

namespace fs = std::filesystem;

// Row 0 (height 40): a line down to the bottom of the next row (deep 1), a fixed text.
// Row 1 (height 24): a text cell 0-50 % with offsets 4/-4, a line along its bottom.
// Row 2 (height 20): a price coloured by its references with a big arrow, a line with deep 2.
// Row 3 (height 30): two texts in cells too narrow for them (widths by the variables n1, n2).
const char* kLayout = R"({
  "items": [
    {"type": "text", "value": "最新", "font": 0, "onclck": 7, "field": "X"},
    {"type": "line"},
    {"type": "line", "deep": 1},
    {"type": "service", "field": "Cur", "fmt_func": "fmt_price", "ref_field": ["R1", "R2"],
     "arrow": 1, "font": 0},
    {"type": "line", "deep": 2},
    {"type": "text", "value": "一个相当长的文字", "font": 0},
    {"type": "text", "value": "另一个很长的文字", "font": 0},
    {"type": "box", "value": "never"}
  ],
  "poses": [
    {"posbeg": 0, "posend": 50, "offsetbeg": 4, "offsetend": -4, "ctxoffsetxbeg": 2,
     "ctxoffsetybeg": 3},
    {"xbeg": 0, "xend": 100, "ybeg": 100, "yend": 100, "yoffsetbeg": -1, "yoffsetend": -1},
    {"xbeg": 50, "xend": 50, "ybeg": 0, "yend": 100},
    {"posbeg": 0, "posend": 0, "offsetend": "n1"},
    {"posbeg": 50, "posend": 50, "offsetend": "n2"},
    {"posbeg": 60, "posend": 100}
  ],
  "layouts": [{"id": 0, "rows": [
    {"rowheight": 40, "items": [{"item": 2, "pos": 2}, {"item": 7, "pos": 0}]},
    {"rowheight": 24, "items": [{"item": 0, "pos": 0}, {"item": 1, "pos": 1}]},
    {"rowheight": 20, "items": [{"item": 3, "pos": 5}, {"item": 4, "pos": 2}]},
    {"rowheight": 30, "items": [{"item": 5, "pos": 3}, {"item": 6, "pos": 4}]}
  ]}]
})";

// A memory device context of its own.
struct Canvas {
    Canvas() {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, 300, 200);
        old = dc.SelectObject(&bitmap);
    }
    ~Canvas() {
        dc.SelectObject(old);
        dc.DeleteDC();
    }
    float Measure(const std::string& utf8) {
        Gdiplus::Graphics g(dc.GetSafeHdc());
        LOGFONTW lf = TzCfg().GetFontStyle(static_cast<EmFontStyle>(0));
        Gdiplus::Font font(dc.GetSafeHdc(), &lf);
        const std::wstring text = TzCfg::UTF8toUNICODE(utf8);
        Gdiplus::RectF box;
        g.MeasureString(text.c_str(), static_cast<INT>(text.size()), &font, Gdiplus::RectF(),
                        nullptr, &box);
        return box.Width;
    }
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
};

class InfoPanelTest : public SkinnedUiTest {
protected:
    void SetUp() override {
        tztesting::UiTest::SetUp();
        char tmpl[] = "/tmp/tzui_infopanel_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = std::string(tmpl) + "/";
        // The overflowing texts get cells 10 and 5 pixels (and a fraction) narrower than they
        // measure.
        Canvas c;
        m_w1 = c.Measure("一个相当长的文字");
        m_w2 = c.Measure("另一个很长的文字");
        const int n1 = static_cast<int>(std::floor(m_w1)) - 10;
        const int n2 = static_cast<int>(std::floor(m_w2)) - 5;
        Write("quote.json", R"({"variable": "v.json", "layouts": ["a.json"]})");
        Write("v.json", R"({"variables": [{"id": 0, "variables": [{"n1": )" + std::to_string(n1) +
                            R"(, "n2": )" + std::to_string(n2) + "}]}]}");
        Write("a.json", kLayout);
        InfoLayoutRegistry::GetInstance().Load(m_dir);
        m_t1 = ChartArgb(TzCfg().GetColor("T1"));
        m_t2 = ChartArgb(TzCfg().GetColor("T2"));
        m_t3 = ChartArgb(TzCfg().GetColor("T3"));
    }
    void TearDown() override {
        fs::remove_all(m_dir);
        InfoLayoutRegistry::GetInstance().Load(m_dir);  // gone: an empty registry
        tztesting::UiTest::TearDown();
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(m_dir + name) << text;
    }
    static std::string Arrow(bool up) {
        TTzImgInfoNew img;
        TzCfg().GetTzNewImg(img);
        return CWidgetSkin::ImagePath(up ? img.upanddown_bigup : img.upanddown_bigdown);
    }

    std::string m_dir;
    float m_w1 = 0, m_w2 = 0;
    Gdiplus::ARGB m_t1 = 0, m_t2 = 0, m_t3 = 0;
};

TEST_F(InfoPanelTest, CellsLinesAndTheOverflowShift) {
    auto calc = create_lua_calculator();
    calc->set("Obj", std::string("Au(T+D).SGE"));
    Canvas canvas;
    InfoDrawItems items;
    auto texts = ResetTextLayer(items);
    auto lines = ResetLineLayer(items);
    auto images = ResetImageLayer(items);
    EXPECT_EQ(texts->nKind, CDrawItem::KindPanelTexts);
    EXPECT_EQ(lines->nKind, CDrawItem::KindLines);
    EXPECT_EQ(images->nKind, CDrawItem::KindImages);
    ASSERT_TRUE(BuildLayoutItems(CRect(0, 0, 300, 200), *calc, 0, "Au(T+D).SGE", "Au(T+D).SGE",
                                 &canvas.dc, *texts, lines.get(), images.get()));
    // An unknown item type draws nothing: the fixed text, the price and the two long texts.
    ASSERT_EQ(texts->vecTexts.size(), 4u);
    const TextItemSpec& cell = texts->vecTexts[0];
    EXPECT_EQ(cell.strText, L"最新");
    EXPECT_EQ(cell.nClickId, 7);
    EXPECT_EQ(cell.strObj, "Au(T+D).SGE");
    EXPECT_EQ(cell.strField, "X");
    EXPECT_EQ(cell.clrText, m_t1);
    EXPECT_EQ(cell.clrBack, TzCfg().GetColor("bg1"));
    auto rect = [](const ChartRectF& r) { return std::vector<float>{r.x, r.y, r.width, r.height}; };
    EXPECT_EQ(rect(cell.rcBack), (std::vector<float>{4, 40, 142, 24}));
    EXPECT_EQ(rect(cell.rcText), (std::vector<float>{6, 43, 142, 24}));  // moved by ctxoffsets

    // Lines: the row bottom, a vertical line one row deeper, a deep 2 line stopping at the end.
    ASSERT_EQ(lines->vecLines.size(), 3u);
    auto seg = [](const LineSegRecord& s) { return std::vector<float>{s.x1, s.y1, s.x2, s.y2}; };
    EXPECT_EQ(seg(lines->vecLines[0]), (std::vector<float>{150, 0, 150, 64}));
    EXPECT_EQ(seg(lines->vecLines[1]), (std::vector<float>{0, 63, 300, 63}));
    EXPECT_EQ(seg(lines->vecLines[2]), (std::vector<float>{150, 64, 150, 114}));
    EXPECT_EQ(lines->vecLines[1].clr, ChartArgb(TzCfg().GetColor("L3")));

    // Overflow by 10 and 5: the first cell grows by 18, the second starts 18 further right and
    // grows by 5 + 8 + 18 = 31.
    const TextItemSpec& a = texts->vecTexts[2];
    const TextItemSpec& b = texts->vecTexts[3];
    EXPECT_EQ(a.rcBack.x, 0);
    EXPECT_EQ(a.rcBack.width, std::floor(m_w1) - 10 + 18);
    EXPECT_EQ(b.rcBack.x, 150 + 18);
    EXPECT_EQ(b.rcBack.width, std::floor(m_w2) - 5 + 31);
    EXPECT_EQ(a.rcBack.y, 84);

    // Without a measuring context and without line and image layers (the cross-hair panels):
    // no shift, no lines, no arrows, the texts all the same.
    InfoDrawItems bare;
    auto onlyTexts = ResetTextLayer(bare);
    calc->set("Cur", 250.0);
    calc->set("R1", 248.5);
    ASSERT_TRUE(BuildLayoutItems(CRect(0, 0, 300, 200), *calc, 0, "Au(T+D).SGE", "", nullptr,
                                 *onlyTexts, nullptr, nullptr));
    ASSERT_EQ(onlyTexts->vecTexts.size(), 4u);
    EXPECT_EQ(onlyTexts->vecTexts[3].rcBack.x, 150);
    EXPECT_EQ(onlyTexts->vecTexts[1].clrText, m_t3);

    // Nothing without a contract or for an unknown layout.
    for (const auto& [obj, layout] : std::vector<std::pair<std::string, int>>{{"", 0}, {"A.B", 9}})
        EXPECT_FALSE(BuildLayoutItems(CRect(0, 0, 300, 200), *calc, layout, obj, obj, nullptr,
                                      *onlyTexts, nullptr, nullptr));
}

TEST_F(InfoPanelTest, ColoursAndArrowsByTheFirstUsableReference) {
    struct Value {
        const char* name;
        double d;
    };
    struct Case {
        const char* what;
        std::vector<Value> values;
        bool r1AsInteger;
        const char* colour;  // "T1", "T2", "T3"
        int arrow;           // 0 none, 1 up, -1 down
    };
    const Case cases[] = {
        {"above the reference", {{"Cur", 250}, {"R1", 248.5}}, false, "T3", 1},
        {"below the reference", {{"Cur", 247}, {"R1", 248.5}}, false, "T2", -1},
        {"a missing reference is skipped",
         {{"Cur", 250}, {"R1", 4294967295.0}, {"R2", 260}},
         false,
         "T2",
         -1},
        {"a reference held as a whole number is skipped",
         {{"Cur", 250}, {"R2", 240}},
         true,
         "T3",
         1},
        {"a reference of 0 is skipped", {{"Cur", 250}, {"R1", 0}, {"R2", 255}}, false, "T2", -1},
        {"a current value of 0 ends the walk",
         {{"Cur", 0}, {"R1", 248.5}, {"R2", -5}},
         false,
         "T1",
         0},
        {"a missing current value is not coloured",
         {{"Cur", 4294967295.0}, {"R1", 248.5}},
         false,
         "T1",
         0},
        {"no reference at all", {{"Cur", 250}}, false, "T1", 0},
        {"equal to the reference", {{"Cur", 248.5}, {"R1", 248.5}}, false, "T1", 0},
    };
    Canvas canvas;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto calc = create_lua_calculator();
        calc->set("Obj", std::string("Au(T+D).SGE"));
        for (const Value& v : c.values) calc->set(v.name, v.d);
        if (c.r1AsInteger) calc->set("R1", int64_t{100});
        InfoDrawItems items;
        auto texts = ResetTextLayer(items);
        auto lines = ResetLineLayer(items);
        auto images = ResetImageLayer(items);
        BuildLayoutItems(CRect(0, 0, 300, 200), *calc, 0, "Au(T+D).SGE", "", &canvas.dc, *texts,
                         lines.get(), images.get());
        ASSERT_EQ(texts->vecTexts.size(), 4u);
        const TextItemSpec& price = texts->vecTexts[1];
        const Gdiplus::ARGB want = std::string(c.colour) == "T1"   ? m_t1
                                   : std::string(c.colour) == "T2" ? m_t2
                                                                   : m_t3;
        EXPECT_EQ(price.clrText, want);
        ASSERT_EQ(images->vecImages.size(), c.arrow ? 1u : 0u);
        if (!c.arrow) continue;
        const std::string path = Arrow(c.arrow > 0);
        Gdiplus::Image* expected = CImageOpt::AddImage(path);
        EXPECT_EQ(images->vecImages[0].pImage, expected);
        CImageOpt::DelImage(expected);
        // At the measured text width; the image's own size.
        EXPECT_EQ(images->vecImages[0].width, expected->GetWidth());
        EXPECT_GT(images->vecImages[0].x, 0);
        EXPECT_EQ(images->vecImages[0].y, 84 - 20 + expected->GetHeight() / 2 - 2);
    }

    // The service item's texts: the formatted price, "-" for a value the calculator lacks.
    auto calc = create_lua_calculator();
    calc->set("Obj", std::string("Au(T+D).SGE"));
    InfoDrawItems items;
    auto texts = ResetTextLayer(items);
    BuildLayoutItems(CRect(0, 0, 300, 200), *calc, 0, "Au(T+D).SGE", "", nullptr, *texts, nullptr,
                     nullptr);
    EXPECT_EQ(texts->vecTexts[1].strText, L"-");
    calc->set("Cur", 250.0);
    texts = ResetTextLayer(items);
    BuildLayoutItems(CRect(0, 0, 300, 200), *calc, 0, "Au(T+D).SGE", "", nullptr, *texts, nullptr,
                     nullptr);
    EXPECT_EQ(texts->vecTexts[1].strText, L"250.00");
    EXPECT_EQ(texts->vecTexts[1].dValue, 250.0);
}

TEST_F(InfoPanelTest, ArrowImagesGoBackToTheCacheDrawnOrNot) {
    const std::string path = CImageOpt::CacheKey(Arrow(true));
    const int before = CImageOpt::RefCount(path);
    auto calc = create_lua_calculator();
    calc->set("Obj", std::string("Au(T+D).SGE"));
    calc->set("Cur", 250.0);
    calc->set("R1", 248.5);
    Canvas canvas;
    InfoDrawItems items;
    auto build = [&] {
        auto texts = ResetTextLayer(items);
        auto lines = ResetLineLayer(items);
        auto images = ResetImageLayer(items);
        BuildLayoutItems(CRect(0, 0, 300, 200), *calc, 0, "Au(T+D).SGE", "", &canvas.dc, *texts,
                         lines.get(), images.get());
    };
    build();
    EXPECT_EQ(CImageOpt::RefCount(path), before + 1);
    build();  // the undrawn image of the first build is given back
    EXPECT_EQ(CImageOpt::RefCount(path), before + 1);
    DrawInfoPanel(&canvas.dc, items);
    EXPECT_EQ(CImageOpt::RefCount(path), before);
    EXPECT_EQ(items[InfoLayerImages]->vecImages[0].pImage, nullptr);
}

// A panel of a given data type on the base alone.
class TestPanel : public CInfoItem {
public:
    TestPanel(int type, COLORREF bk) {
        m_nDataType = type;
        m_bkColor = bk;
    }
};

TEST_F(InfoPanelTest, TheBaseKeepsValuesOnlyOnceItsWindowExists) {
    TestPanel panel(DrawContext::QuotePanel, RGB(10, 20, 30));
    for (int i = 0; i < 2; ++i) {
        auto calc = panel.GetCalculator();
        EXPECT_FALSE(calc->has("LastPrice"));
        calc->set("LastPrice", 1.0);
        panel.SetCalculator(calc);  // no window, no context: lost
    }
    ASSERT_TRUE(panel.CreateEx(0, nullptr, L"panel", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200),
                               nullptr, 0));
    ASSERT_TRUE(panel.GetContext());
    auto first = panel.GetCalculator();
    first->set("PreClosePrice", 248.0);
    first->set("Obj", std::string("Au(T+D).SGE"));
    panel.SetCalculator(first);
    auto second = panel.GetCalculator();
    EXPECT_NE(second, first);  // a copy, never the stored one
    second->set("Cur", 250.0);
    panel.SetCalculator(second);
    auto both = panel.GetCalculator();
    double v = 0;
    EXPECT_TRUE(both->get("PreClosePrice", v));
    EXPECT_TRUE(both->get("Cur", v));

    // It paints its layout over the background colour.
    const tztesting::WindowImage shot = tztesting::RenderWindow(&panel);
    ASSERT_FALSE(shot.IsNull());
    EXPECT_EQ(shot.Pixel(299, 199), RGB(10, 20, 30));
    ASSERT_TRUE(panel.GetItems().count(InfoLayerTexts));
    EXPECT_EQ(panel.GetItems().at(InfoLayerTexts)->vecTexts.size(), 4u);
    EXPECT_GT(shot.CountNear(CRect(0, 40, 150, 64), TzCfg().GetColor("bg1"), 0), 0);
}

TEST_F(InfoPanelTest, APanelOfAChartKindPaintsOnlyItsBackground) {
    TestPanel panel(7, RGB(200, 100, 50));
    ASSERT_TRUE(panel.CreateEx(0, nullptr, L"panel", WS_POPUP | WS_VISIBLE, CRect(0, 0, 120, 80),
                               nullptr, 0));
    auto calc = panel.GetCalculator();
    calc->set("Obj", std::string("Au(T+D).SGE"));
    panel.SetCalculator(calc);
    const tztesting::WindowImage shot = tztesting::RenderWindow(&panel);
    EXPECT_EQ(shot.CountNear(CRect(0, 0, 120, 80), RGB(200, 100, 50), 0), 120 * 80);
    EXPECT_TRUE(panel.GetItems().empty());
}

}  // namespace
