// The gallery: every control in its states, written to <build>/bin/gallery/widgets_*.png, with
// the pixels that tell the states apart checked.
#include "WidgetTestSupport.h"

#include <CCheckEx.h>
#include <CComBoxEx.h>
#include <CComEditEx.h>
#include <CEditEx.h>
#include <CGridCellButton.h>
#include <CGridCtrlEx.h>
#include <CSSCustomTab.h>
#include <CScrollPanel.h>
#include <CTZButton.h>
#include <CWidgetSkin.h>

#include <TzButtonStyle.h>
#include <TzCfg.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Places controls on one host window, brings them into different states and checks a few telling
// pixels before saving the picture. Each test sets the states first, then pumps so that painting
// is done, then takes the snapshot. Where the whole host is shot, a sample point is the control's
// position plus an offset inside it; the tab strip and the grid are shot alone and use their own
// coordinates. Most samples sit near an edge, away from captions, so that they hit the plain fill
// or the frame.
class GalleryTest : public tztesting::UiTest {
protected:
    void SetUp() override {
        tztesting::UiTest::SetUp();
        ASSERT_TRUE(host.CreateHost(800, 560, RGB(247, 244, 242)));
    }
    wtest::Recorder host;
};

TEST_F(GalleryTest, ButtonsWithAndWithoutSkinValues) {
    CTZButton unknown;
    ASSERT_TRUE(unknown.Create(L"无样式", WS_VISIBLE, CRect(340, 10, 440, 40), &host, 4));
    unknown.SetButtonStyle(0);  // before the skin's styles are read: the look stays
    // The skin as the program reads it at start.
    TzCfg cfg;
    // The styles are read only now, after the first button asked for style 0; the later white
    // check shows that this earlier request is not applied afterwards.
    ASSERT_TRUE(cfg.LoadLayOutFile("layout.json"));
    ASSERT_TRUE(cfg.LoadOtherFile());
    TzButtonStyle buttonStyles;
    ASSERT_TRUE(buttonStyles.LoadButtonColorFile("buttoncolor.json"));
    CTZButton plain, styled, bordered;
    ASSERT_TRUE(plain.Create(L"默认按钮", WS_VISIBLE, CRect(10, 10, 110, 40), &host, 1));
    ASSERT_TRUE(styled.Create(L"买入", WS_VISIBLE, CRect(120, 10, 220, 40), &host, 2));
    ASSERT_TRUE(bordered.Create(L"撤单", WS_VISIBLE, CRect(230, 10, 330, 40), &host, 3));
    styled.SetButtonStyle(0);  // the skin's first button style
    styled.SetPureTextColor(0xFFFFFF);
    bordered.SetBorder(1, 0x9C9997);
    bordered.SetCornorSize(2);
    bordered.SetDefAlign(0, 20, -1);
    wtest::Pump();
    wtest::Shot shot(&host);
    EXPECT_EQ(shot.At(14, 25), 0xFFFFFFu);   // no skin values: a white face
    EXPECT_EQ(shot.At(344, 25), 0xFFFFFFu);  // an unknown style changed nothing
    // This object loads nothing itself and still finds the style, so the loaded styles are shared
    // between instances.
    TzButtonStyle lookup;
    EmButtonClrStyle first = ButtonClrStyle0;
    // Skin colours are converted by FromRgb before they are compared with the COLORREF a pixel
    // gives.
    EXPECT_EQ(shot.At(124, 25), CWidgetSkin::FromRgb(lookup.GetButtonStyle(first).normal));
    // x 230 is the button's leftmost column, so this is the one-pixel border and not the face.
    EXPECT_EQ(shot.At(230, 25), 0x9C9997u);  // the border
    ASSERT_TRUE(wtest::SaveGallery(&host, "buttons"));
}

// A panel that paints its content: a column of price rows.
class PricePanel : public CScrollPanel {
protected:
    // Rows are placed in content coordinates from 0; nothing here subtracts the scroll position.
    // Twenty rows of 30 pixels, 400 wide, fill the 400 by 600 that the test sets as the fixed
    // size.
    void DrawContent(CDC* pDC, const CRect&) override {
        for (int i = 0; i < 20; ++i) {
            // 29 of the 30 pixels are filled, which leaves a line between the rows.
            CRect r(0, i * 30, 400, i * 30 + 29);
            pDC->FillSolidRect(&r, i % 2 ? RGB(250, 247, 245) : RGB(255, 255, 255));
            CString t;
            t.Format(L"第%d档  %.2f", i + 1, 412.5 + i * 0.1);
            CWidgetSkin::DrawLabel(pDC, t, CWidgetSkin::StdFont(), 0x333333, r,
                                   DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        }
    }
};

TEST_F(GalleryTest, CheckedButtonsAndAScrollPanel) {
    CTZButton minute, day, icon;
    ASSERT_TRUE(minute.Create(L"分时", WS_VISIBLE, CRect(10, 10, 80, 36), &host, 1));
    ASSERT_TRUE(day.Create(L"日线", WS_VISIBLE, CRect(90, 10, 160, 36), &host, 2));
    ASSERT_TRUE(icon.Create(L"", WS_VISIBLE, CRect(170, 10, 200, 36), &host, 3));
    minute.SetBtnCheckedStatus(CWidgetSkin::kAccent, CWidgetSkin::kAccentHover, 0xFFFFFF);
    day.SetBtnCheckedStatus(0xFFFFFF, 0xFFF6F2, 0x333333);
    auto* dot = new Gdiplus::Bitmap(10, 10);
    // Owns the bitmap, as dot is a plain pointer handed to the button.
    std::unique_ptr<Gdiplus::Image> keep(dot);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) dot->SetPixel(x, y, Gdiplus::Color(255, 0, 150, 80));
    icon.SetIconImg(dot, 1, 0, 0);
    PricePanel panel;
    ASSERT_TRUE(panel.Create(CRect(10, 50, 310, 230), &host, 4));
    // 400 by 600 exceeds the 300 by 180 panel both ways, so both bars appear.
    panel.SetFixedSize(400, 600);
    panel.ScrollTo(0, 60);
    wtest::Pump();
    wtest::Shot shot(&host);
    // Four pixels inside the button, left of its caption.
    EXPECT_EQ(shot.At(14, 23), CWidgetSkin::kAccent);
    EXPECT_EQ(shot.At(94, 23), 0xFFFFFFu);
    EXPECT_EQ(shot.At(185, 23), RGB(0, 150, 80));  // the icon, centred
    EXPECT_TRUE(panel.HasVerticalBar());
    EXPECT_TRUE(panel.HasHorizontalBar());
    // Offset 295 falls in the bar at the panel's right edge. With 60 of 600 scrolled, the thumb
    // still covers offset 40 but not 120.
    EXPECT_EQ(shot.At(10 + 295, 50 + 40), RGB(0xC8, 0xC8, 0xC8));   // the thumb near the top
    EXPECT_EQ(shot.At(10 + 295, 50 + 120), RGB(0xF2, 0xF2, 0xF2));  // the track below it
    ASSERT_TRUE(wtest::SaveGallery(&host, "checked_panel"));
}

TEST_F(GalleryTest, TabStripStates) {
    CSSCustomTab tabs(&host);
    ASSERT_TRUE(tabs.Create(CRect(10, 10, 510, 40), &host, 1));
    // With a width of 100 and a gap of 1, the tabs start at 0, 101, 202 and 303. So x 5, 105 and
    // 205 below fall into tabs 0, 1 and 2.
    tabs.SetTabWidth(100);
    tabs.SetTabGap(1);
    for (const wchar_t* t : {L"自选", L"上海黄金", L"上期所", L"国际"}) tabs.AddTab(t, 1, 1);
    tabs.SetTabEnable(3, false);
    tabs.SetCurrentItem(1);
    tabs.SetClickTabBorderStyle(ClickTabStyleNoBottom);
    tabs.SetClickTabBorderColor(0xE6DCD8);
    // Only moves the mouse over tab 2, so hover and selection show on different tabs in one
    // picture.
    wtest::Move(&tabs, tabs.GetTabRect(2).CenterPoint());
    wtest::Pump();
    wtest::Shot shot(&tabs);
    EXPECT_EQ(shot.At(105, 25), tabs.m_clrClick);  // current
    EXPECT_EQ(shot.At(205, 25), tabs.m_clrHover);  // under the mouse
    EXPECT_EQ(shot.At(5, 25), tabs.m_clrNormal);
    // x 101 is the left column of tab 1, where the frame runs.
    EXPECT_EQ(shot.At(101, 1), 0xE6DCD8u);  // the current tab's frame
    ASSERT_TRUE(wtest::SaveGallery(&tabs, "tabs"));
}

TEST_F(GalleryTest, EditStates) {
    CEditEx hint, focused, hover, disabled, password;
    CComEditEx spin;
    // Six fields of 200 by 28, one every 38 pixels; the sample points below are built from these
    // tops.
    const CRect rows[] = {{10, 10, 210, 38},   {10, 48, 210, 76},   {10, 86, 210, 114},
                          {10, 124, 210, 152}, {10, 162, 210, 190}, {10, 200, 210, 228}};
    ASSERT_TRUE(hint.Create(WS_VISIBLE, rows[0], &host, 1));
    ASSERT_TRUE(focused.Create(WS_VISIBLE, rows[1], &host, 2));
    ASSERT_TRUE(hover.Create(WS_VISIBLE, rows[2], &host, 3));
    ASSERT_TRUE(disabled.Create(WS_VISIBLE, rows[3], &host, 4));
    ASSERT_TRUE(password.Create(WS_VISIBLE, rows[4], &host, 5));
    ASSERT_TRUE(spin.Create(WS_VISIBLE | ES_CENTER, rows[5], &host, 6));
    // The cast gives all entries one pointer type, which the braced list needs.
    for (CEditEx* e : {&hint, &focused, &hover, &disabled, &password, (CEditEx*)&spin}) {
        // The host's own background colour, so that the pixels outside the rounded corners blend
        // in.
        e->SetFatherBackColor(RGB(247, 244, 242));
        e->SetBorderColor(0xE6E0DC, 0xBB6306);
        e->SetBkGndColor(0xFFFFFF, 0xFFFBF8, 0xFFFFFF);
        e->SetCornorSize(3, 3);
    }
    hint.SetDefaultTextFont(CWidgetSkin::StdFont(), 0x8C8C8C);
    // Shown because this field is given no text of its own.
    hint.SetDefaultString(L"代码/拼音/名称");
    focused.SetInputString(L"Au(T+D)");
    hover.SetInputString(L"412.50");
    disabled.SetInputString(L"不可用");
    disabled.EnableWindow(FALSE);
    // The mode is set before the text, so "secret" goes in as a password and the window holds six
    // replacement characters.
    password.SetExType(EDITEX_TYPE_PASSWORD);
    password.SetInputString(L"secret");
    spin.SetDigit(2);
    spin.SetType(COMEDITEX_LEFTRIGHT);
    spin.SetInputString(L"412.50");
    // Focus on one field and the mouse over another show both causes of the hot frame in one
    // picture.
    focused.SetFocus();
    wtest::Move(&hover, {100, 10});
    wtest::Pump();
    wtest::Shot shot(&host);
    EXPECT_EQ(shot.At(0 + 10, 10), RGB(247, 244, 242));  // outside the rounded corner
    // Antialiased text has few pixels of the exact colour, so near matches are counted instead of
    // testing one point.
    EXPECT_GT(shot.CountNear(CRect(15, 14, 120, 34), 0x8C8C8C, 30), 10);  // the hint
    EXPECT_EQ(shot.At(110, 48 + 0), 0xBB6306u);                           // focused: the hot frame
    // The field is 28 pixels high, so offset 27 is the bottom line of its frame.
    EXPECT_EQ(shot.At(110, 86 + 27), 0xBB6306u);                          // under the mouse as well
    EXPECT_EQ(shot.At(110, 10 + 0), 0xE6E0DCu);                           // normal frame
    EXPECT_EQ(shot.At(110, 124 + 0), 0xE6E0DCu);
    CString shown;
    password.GetWindowText(shown);
    EXPECT_EQ(shown, CString(L"******"));
    ASSERT_TRUE(wtest::SaveGallery(&host, "edits"));
}

TEST_F(GalleryTest, ComboAndCheckStates) {
    CComBoxEx combo, off;
    ASSERT_TRUE(combo.Create(CRect(10, 10, 180, 38), &host, 1));
    ASSERT_TRUE(off.Create(CRect(200, 10, 370, 38), &host, 2));
    for (CComBoxEx* c : {&combo, &off}) {
        c->AddString(L"限价单", L"1");
        c->AddString(L"市价单", L"2");
        c->AddString(L"止损单", L"3");
    }
    off.EnableWindow(FALSE);
    CCheckEx none, checked, disabled;
    ASSERT_TRUE(none.Create(&host, 3));
    ASSERT_TRUE(checked.Create(&host, 4));
    ASSERT_TRUE(disabled.Create(&host, 5));
    none.MoveWindow(400, 14, 100, 20);
    checked.MoveWindow(510, 14, 100, 20);
    disabled.MoveWindow(620, 14, 120, 20);
    none.SetString(L"止损");
    checked.SetString(L"止盈");
    disabled.SetString(L"不可用");
    checked.SetValue(1);
    // Also checked, to show that the disabled fill wins over the accent colour.
    disabled.SetValue(1);
    disabled.EnableWindow(FALSE);
    for (CCheckEx* c : {&none, &checked, &disabled}) c->SetBkColorEx(RGB(247, 244, 242));
    // The list is left open, so that the snapshot shows it below the box.
    wtest::Click(&combo, {20, 10});
    wtest::Pump();
    ASSERT_TRUE(combo.IsDropped());
    wtest::Shot shot(&host);
    // Inside the 14-pixel boxes, next to their frames.
    EXPECT_EQ(shot.At(510 + 2, 14 + 3 + 2), CWidgetSkin::kAccent);  // checked
    EXPECT_EQ(shot.At(400 + 2, 14 + 3 + 2), 0xFFFFFFu);
    EXPECT_EQ(shot.At(620 + 2, 14 + 3 + 2), CWidgetSkin::kDisabledFill);
    EXPECT_EQ(shot.At(250, 24), RGB(0xF2, 0xF2, 0xF2));  // disabled combo face
    EXPECT_EQ(shot.At(90, 38 + 5), 0xFFFFFFu);           // the open list below the box
    ASSERT_TRUE(wtest::SaveGallery(&host, "combos_checks"));
}

TEST_F(GalleryTest, QuoteListGrid) {
    CGridCtrlEx grid;
    ASSERT_TRUE(grid.Create(CRect(0, 0, 770, 320), &host, 1));
    const wchar_t* heads[] = {L"序号", L"代码", L"名称",   L"最新价", L"涨跌", L"涨跌幅",
                              L"买价", L"卖价", L"成交量", L"持仓量", L"操作"};
    // The widths add up to 760 and the rows to 32 + 10 * 28 = 312, so the whole table fits into
    // the 770 by 320 grid.
    const int widths[] = {44, 90, 90, 70, 60, 66, 70, 70, 70, 70, 60};
    const wchar_t* codes[] = {L"Au(T+D)", L"mAu(T+D)", L"Au99.99", L"Au99.95",  L"Au100g",
                              L"Ag(T+D)", L"Ag99.99",  L"Pt99.95", L"iAu99.99", L"Au(T+N1)"};
    const wchar_t* names[] = {L"黄金延期", L"迷你黄金", L"黄金9999", L"黄金9995", L"百克金",
                              L"白银延期", L"白银9999", L"铂金9995", L"国际金",   L"黄金N1"};
    grid.SetColumnCount(11);
    grid.SetRowCount(11);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(3);
    // A click on one cell selects the whole row; the sample at x 700, in the last column, relies
    // on this.
    grid.SetSingleRowSelection(TRUE);
    grid.SetGridLinesCustom(1);
    grid.SetGridLineColor(0xF0F0F0);
    grid.SetTextBkColor1(0xFFFFFF);
    grid.SetTextBkColor2(0xFAF7F5);
    grid.SetSelectColor(0xF5E3D3);
    grid.SetHoverColor(0xFFF6F2);
    for (int c = 0; c < 11; ++c) {
        grid.SetColumnWidth(c, widths[c]);
        grid.SetItemText(0, c, heads[c]);
        // Figures stand right-aligned under right-aligned heads, as in a quote list.
        const bool figures = c >= 3 && c <= 9;
        grid.SetItemFormat(0, c, (figures ? DT_RIGHT : DT_CENTER) | DT_VCENTER | DT_SINGLELINE);
    }
    grid.SetRowHeight(0, 32);
    for (int r = 1; r < 11; ++r) {
        grid.SetRowHeight(r, 28);
        // Every third row falls. Row 3 has last = 416.61 and change = -1.26, shown as -0.30%.
        double last = 412.5 + r * 1.37, change = (r % 3 == 0 ? -1 : 1) * 0.42 * r;
        CString t;
        t.Format(L"%d", r);
        grid.SetItemText(r, 0, t);
        grid.SetItemText(r, 1, codes[r - 1]);
        grid.SetItemText(r, 2, names[r - 1]);
        COLORREF tone = change >= 0 ? RGB(230, 40, 40) : RGB(20, 160, 60);
        t.Format(L"%.2f", last);
        grid.SetItemText(r, 3, t);
        // The plus flag prints the sign of rises too.
        t.Format(L"%+.2f", change);
        grid.SetItemText(r, 4, t);
        t.Format(L"%+.2f%%", change / last * 100);
        grid.SetItemText(r, 5, t);
        t.Format(L"%.2f", last - 0.05);
        grid.SetItemText(r, 6, t);
        t.Format(L"%.2f", last + 0.05);
        grid.SetItemText(r, 7, t);
        t.Format(L"%d", 1200 * r + 37);
        grid.SetItemText(r, 8, t);
        t.Format(L"%d", 56000 - 310 * r);
        grid.SetItemText(r, 9, t);
        grid.SetItemFormat(r, 0, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        for (int c = 3; c <= 9; ++c) {
            // Columns 3 to 7 take the red or green tone; 8 and 9 keep the default colour, which
            // the dark-pixel counts below rely on.
            if (c <= 7) grid.SetItemFgColour(r, c, tone);
            grid.SetItemFormat(r, c, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        }
        // Must come before the cast below, which is valid only once the cell really is a
        // CGridCellButton.
        grid.SetCellType(r, 10, RUNTIME_CLASS(CGridCellButton));
        static_cast<CGridCellButton*>(grid.GetCell(r, 10))->SetGridCellButtonText(L"下单");
    }
    grid.Refresh();
    // y is 98: past the heading of 32 and two rows of 28, so 10 pixels into row 3.
    wtest::Click(&grid, {120, 32 + 28 * 2 + 10});  // selects row 3
    // y is 154, which is 10 pixels into row 5, and the mouse stays there for the hover colour.
    wtest::Move(&grid, {300, 32 + 28 * 4 + 10});   // hovers row 5
    wtest::Pump();
    wtest::Shot shot(&grid);
    // Six pixels below the top of a row, for example 32 + 56 + 6 = 94 for row 3.
    auto rowY = [](int r) { return 32 + 28 * (r - 1) + 6; };
    EXPECT_EQ(shot.At(2, rowY(1)), 0xFFFFFFu);
    EXPECT_EQ(shot.At(2, rowY(2)), 0xFAF7F5u);  // fixed columns alternate too
    // Row 3 would be white by alternation, so the selection colour replaces the row's own.
    EXPECT_EQ(shot.At(2, rowY(3)), 0xF5E3D3u);
    EXPECT_EQ(shot.At(700, rowY(3)), 0xF5E3D3u);  // the whole row
    EXPECT_EQ(shot.At(2, rowY(5)), 0xFFF6F2u);
    // Row 1 covers y 32 to 59, and the line takes its last pixel row.
    EXPECT_EQ(shot.At(2, 32 + 28 - 1), 0xF0F0F0u);  // the line under a row
    EXPECT_GT(shot.CountNear(CRect(370, rowY(1) - 4, 435, rowY(1) + 16), RGB(230, 40, 40), 60),
              10);  // red prices
    // The volumes stand at their cells' right edge (column 8 runs from x 560 to 630).
    EXPECT_EQ(shot.CountNear(CRect(562, rowY(1) - 4, 585, rowY(1) + 16), 0x000000, 120), 0);
    EXPECT_GT(shot.CountNear(CRect(600, rowY(1) - 4, 630, rowY(1) + 16), 0x000000, 120), 5);
    ASSERT_TRUE(wtest::SaveGallery(&grid, "grid"));
}

}  // namespace
