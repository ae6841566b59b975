// The grid: the messages of clicks, keys, drags and resizes, the cell types, and its look.
#include "WidgetTestSupport.h"

#include <CGridCellButton.h>
#include <CGridCtrlEx.h>
#include <CGridImageButton.h>
#include <WidgetMessages.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using wtest::Msg;

// Row height and column width shared by the setup and the pixel arithmetic below. Ten rows by four
// columns cover 320 x 250 pixels of the 400 x 300 grid, which leaves a strip 80 wide on the right
// and 50 high at the bottom where no cell lies.
constexpr int kRowH = 25, kColW = 80;

// Each test gets a fresh host window with the grid as its child. Input is sent to the grid, the
// host records the messages that come back, and the test compares them with a full expected list,
// so an extra or repeated message fails as surely as a missing one.
class GridTest : public tztesting::UiTest {
protected:
    void SetUp() override {
        tztesting::UiTest::SetUp();
        ASSERT_TRUE(host.CreateHost(500, 400));
        ASSERT_TRUE(grid.Create(CRect(0, 0, 400, 300), &host, 50));
        grid.SetIndex(1002);
        grid.SetRowCount(10);
        grid.SetColumnCount(4);
        grid.SetFixedRowCount(1);
        // The text names the cell's starting place, so a test that moves or deletes cells can tell
        // from the text where a cell came from.
        for (int r = 0; r < 10; ++r) {
            grid.SetRowHeight(r, kRowH);
            for (int c = 0; c < 4; ++c) {
                CString t;
                t.Format(L"r%dc%d", r, c);
                grid.SetItemText(r, c, t);
            }
        }
        for (int c = 0; c < 4; ++c) grid.SetColumnWidth(c, kColW);
        grid.Refresh();
        wtest::Pump();
    }
    // A point 10 pixels inside the cell: At(3, 2) is (170, 85). It holds while the columns before
    // it are kColW wide and the grid is not scrolled; tests that resize a column work out their
    // own points.
    static CPoint At(int row, int col) { return CPoint(col * kColW + 10, row * kRowH + 10); }
    // Keeps the order of arrival, and drops the other messages that the same gesture may cause.
    std::vector<Msg> Only(UINT message) const {
        std::vector<Msg> out;
        for (const Msg& m : host.msgs)
            if (m.message == message) out.push_back(m);
        return out;
    }
    // Declared before the grid, so the grid, its child, is destroyed first.
    wtest::Recorder host;
    CGridCtrlEx grid;
};

TEST_F(GridTest, ClicksRecordTheCellAndSendIt) {
    // wParam carries the column in the high word and the row in the low word: row 3, column 2 is
    // 0x00020003. Outside the cells both are -1, which fills all 32 bits. The two outside points
    // are (10, 270) and (350, 30).
    struct Case {
        const char* name;
        CPoint point;
        WPARAM wParam;
        int row, col;
    } cases[] = {
        {"a cell", At(3, 2), 0x00020003, 3, 2},
        {"the header", At(0, 1), 0x00010000, 0, 1},
        {"below the last row", CPoint(10, 10 * kRowH + 20), 0xFFFFFFFF, -1, -1},
        {"right of the last column", CPoint(4 * kColW + 30, 30), 0xFFFFFFFF, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.Clear();
        // The check runs while the message is being handled, since an owner may ask the grid for
        // the clicked cell from inside its handler. Checking after the click would not show which
        // came first.
        host.answer = [&](const Msg& m) -> LRESULT {
            if (m.message == SSWM_GRIDCTRL_CLICKONCELL) {
                EXPECT_EQ(grid.GetLastClickRow(), c.row);  // recorded before the message
                EXPECT_EQ(grid.GetLastClickCol(), c.col);
            }
            return 0;
        };
        wtest::Click(&grid, c.point);
        EXPECT_EQ(Only(SSWM_GRIDCTRL_CLICKONCELL),
                  (std::vector<Msg>{{SSWM_GRIDCTRL_CLICKONCELL, c.wParam, 1002}}));
        // The unpacking helpers must give back -1 as a signed value, not 65535.
        EXPECT_EQ(GridParamRow(c.wParam), c.row);
        EXPECT_EQ(GridParamCol(c.wParam), c.col);
    }
    // The callback refers to the loop variable, which no longer exists here, so it must go before
    // anything else reaches the host.
    host.answer = nullptr;
    EXPECT_EQ(grid.GetFocusCell(), CCellID(3, 2));  // header and outside clicks keep it
}

TEST_F(GridTest, DoubleClickThenItsNotification) {
    host.Clear();
    wtest::DoubleClick(&grid, At(4, 1));
    // Two kinds of message are kept in one list because their order relative to each other is
    // under test; Only() would lose it. The selection change comes first, then the grid's own
    // double-click message, then NM_DBLCLK.
    std::vector<Msg> tail;
    for (const Msg& m : host.msgs)
        if (m.message == SSWM_GRIDCTRL_DBLCLKONCELL || m.message == WM_NOTIFY) tail.push_back(m);
    EXPECT_EQ(tail, (std::vector<Msg>{{WM_NOTIFY, GVN_SELCHANGED, 4},
                                      {SSWM_GRIDCTRL_DBLCLKONCELL, 0x00010004, 1002},
                                      {WM_NOTIFY, (WPARAM)NM_DBLCLK, 4}}))
        << wtest::Dump(host.msgs);
}

TEST_F(GridTest, KeysMoveTheFocusCell) {
    // With whole-row selection on, moving the focus cell must carry the selected row along, which
    // the last check in the loop looks at through column 0.
    grid.SetSingleRowSelection(TRUE);
    grid.SetFocus();
    wtest::Click(&grid, At(3, 2));
    // The cases form one chain, each starting where the one before ended, so their order matters.
    // From (3, 2) Right reaches the last column, 3, and Tab then goes to (4, 0). Row 0 is fixed,
    // so Home and Page Up stop at row 1, and Up from there stays put.
    struct Case {
        UINT key;
        int row, col;
    } cases[] = {
        {VK_DOWN, 4, 2}, {VK_UP, 3, 2}, {VK_RIGHT, 3, 3}, {VK_TAB, 4, 0},  // wraps to the next row
        {VK_LEFT, 4, 0},  // already at the first column: no move, no message
        {VK_HOME, 1, 0}, {VK_UP, 1, 0}, {VK_END, 9, 0},   {VK_PRIOR, 1, 0}, {VK_NEXT, 9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The expected message depends on whether the cell changes, so the old position is needed.
        // Down from (3, 2) expects row 4 with VK_DOWN; Up at (1, 0) expects an empty list.
        CCellID before = grid.GetFocusCell();
        host.Clear();
        wtest::Key(c.key);
        EXPECT_EQ(grid.GetFocusCell(), CCellID(c.row, c.col));
        std::vector<Msg> want;
        if (CCellID(c.row, c.col) != before)
            want.push_back({SSWM_GRIDCTRL_KEYDOWN, (WPARAM)c.row, (LPARAM)c.key});
        EXPECT_EQ(Only(SSWM_GRIDCTRL_KEYDOWN), want) << wtest::Dump(host.msgs);
        EXPECT_TRUE(grid.IsCellSelected(c.row, 0));  // the whole row
    }
}

TEST_F(GridTest, HeaderGesturesMoveAndResizeColumns) {
    grid.AllowReorderColumn(TRUE);
    grid.SetColumnResize(TRUE);
    // Drag column 1 onto column 3.
    host.Clear();
    // The press, the moves and the release are sent apart so that the callback can be set just
    // before the release, which is what completes the drop.
    wtest::Down(&grid, At(0, 1));
    wtest::Move(&grid, At(0, 2));
    wtest::Move(&grid, At(0, 3));
    // By the time the owner hears of the drop the columns must already be in their new order: the
    // text that began in column 1 is read from column 3.
    host.answer = [&](const Msg& m) -> LRESULT {
        if (m.message == SSWM_GRDICTRL_ONDROP) {
            EXPECT_EQ(grid.GetItemText(1, 3), CString(L"r1c1"));
        }
        return 0;
    };
    wtest::Up(&grid, At(0, 3));
    host.answer = nullptr;
    // The parameters are the source and target columns. The release ends a drag here, so it must
    // not count as a header click as well.
    EXPECT_EQ(Only(SSWM_GRDICTRL_ONDROP), (std::vector<Msg>{{SSWM_GRDICTRL_ONDROP, 1, 3}}));
    EXPECT_TRUE(Only(SSWM_GRIDCTRL_CLICKUPFIXROW).empty());
    // Columns 0, 1, 2, 3 now show the old 0, 2, 3, 1, so the old column 2 has closed up into place
    // 1.
    EXPECT_EQ(grid.GetItemText(5, 1), CString(L"r5c2"));
    // Resize column 0 by its right edge.
    host.Clear();
    // x = 80 is the border between columns 0 and 1. Pulling it 30 pixels right must widen the left
    // one, from 80 to 110, and report the column and its new width.
    wtest::Down(&grid, CPoint(kColW, 10));
    wtest::Move(&grid, CPoint(kColW + 30, 10));
    wtest::Up(&grid, CPoint(kColW + 30, 10));
    EXPECT_EQ(Only(SSWM_GRIDCTRL_RESIZECOL),
              (std::vector<Msg>{{SSWM_GRIDCTRL_RESIZECOL, 0, kColW + 30}}));
    EXPECT_EQ(grid.GetColumnWidth(0), kColW + 30);
    // A plain click on a header cell: button up over the fixed row.
    host.Clear();
    // Column 0 is now 110 wide, so column 1 starts there and x = 150 falls inside it, clear of the
    // resize edge. At(0, 1) would give x = 90, which is still column 0.
    wtest::Click(&grid, CPoint(kColW + 30 + 40, 10));
    EXPECT_EQ(Only(SSWM_GRIDCTRL_CLICKUPFIXROW),
              (std::vector<Msg>{{SSWM_GRIDCTRL_CLICKUPFIXROW, 0, 1}}));
}

TEST_F(GridTest, CellTypesKeepTheirDataAndClicksStillReachTheOwner) {
    ASSERT_TRUE(grid.SetCellType(2, 3, RUNTIME_CLASS(CGridCellButton)));
    ASSERT_TRUE(grid.SetCellType(3, 3, CGridImageButton::GetThisClass()));
    // A class that is not a cell type is refused, and the refusal leaves the cell as it was: the
    // cast of the same cell to CGridImageButton below still succeeds.
    EXPECT_FALSE(grid.SetCellType(3, 3, RUNTIME_CLASS(CWnd)));
    // The pointer is fetched after the type change. The cast proves that the cell has the new
    // type, and the text check that what the setup wrote survived the change.
    auto* button = dynamic_cast<CGridCellButton*>(grid.GetCell(2, 3));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetText(), CString(L"r2c3"));
    button->SetGridCellButtonText(L"删除");
    auto* image = dynamic_cast<CGridImageButton*>(grid.GetCell(3, 3));
    ASSERT_NE(image, nullptr);
    // A picture that cannot be loaded is reported by the return value, and the cell must go on
    // taking clicks, as the second click below shows.
    EXPECT_FALSE(image->SetImage(CString(L"img\\no-such.png")));
    host.Clear();
    wtest::Click(&grid, At(2, 3));
    wtest::Click(&grid, At(3, 3));
    EXPECT_EQ(Only(SSWM_GRIDCTRL_CLICKONCELL),
              (std::vector<Msg>{{SSWM_GRIDCTRL_CLICKONCELL, 0x00030002, 1002},
                                {SSWM_GRIDCTRL_CLICKONCELL, 0x00030003, 1002}}));
}

TEST_F(GridTest, SetItemAppliesTheMaskedFieldsOnly) {
    GV_ITEM item;
    item.row = 2;
    item.col = 1;
    // The mask decides which fields count; row and col say which cell is meant and have no bit
    // here. The sum is pinned because callers may pass it as a number.
    item.mask = GVIF_TEXT | GVIF_FGCLR | GVIF_FORMAT | GVIF_MARGIN;  // 0x161
    ASSERT_EQ(item.mask, 0x161u);
    item.strText = L"黄金";
    item.crFgClr = RGB(230, 0, 0);
    item.nFormat = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;
    item.nMargin = 6;
    item.crBkClr = RGB(1, 2, 3);  // not in the mask
    ASSERT_TRUE(grid.SetItem(&item));
    const CGridCellBase* cell = grid.GetCell(2, 1);
    EXPECT_EQ(cell->GetText(), CString(L"黄金"));
    EXPECT_EQ(cell->GetTextClr(), RGB(230, 0, 0));
    EXPECT_EQ(cell->GetFormat(), (UINT)(DT_RIGHT | DT_VCENTER | DT_SINGLELINE));
    EXPECT_EQ(cell->GetMargin(), 6u);
    // The background colour was filled in above but its bit was left out, so the cell must still
    // have the default.
    EXPECT_EQ(cell->GetBackClr(), GRID_CLR_DEFAULT);
    // Ten rows are numbered 0 to 9, so 10 is the first row out of range.
    item.row = 10;
    EXPECT_FALSE(grid.SetItem(&item));
    EXPECT_TRUE(grid.DeleteRow(2));
    EXPECT_EQ(grid.GetRowCount(), 9);
    // The rows below a deleted one move up by one: the old row 3 is now row 2.
    EXPECT_EQ(grid.GetItemText(2, 0), CString(L"r3c0"));
    // Without a fixed row, row 0 is an ordinary one, so a click there moves the focus cell to (0,
    // 0), unlike the header click in the first test.
    grid.SetFixedRowCount(0);  // no header works too
    host.Clear();
    wtest::Click(&grid, At(0, 0));
    EXPECT_EQ(Only(SSWM_GRIDCTRL_CLICKONCELL),
              (std::vector<Msg>{{SSWM_GRIDCTRL_CLICKONCELL, 0, 1002}}));
    EXPECT_EQ(grid.GetFocusCell(), CCellID(0, 0));
}

TEST_F(GridTest, AlternatingSelectionHoverAndCustomLines) {
    const COLORREF bk1 = RGB(250, 250, 250), bk2 = RGB(235, 240, 245), sel = RGB(200, 220, 255),
                   hover = RGB(255, 246, 242), line = RGB(120, 120, 120);
    grid.SetFixedColumnCount(3);  // as the tick grids: fixed columns still alternate
    grid.SetTextBkColor1(bk1);
    grid.SetTextBkColor2(bk2);
    grid.SetSelectColor(sel);
    grid.SetHoverColor(hover);
    grid.EnableHover(TRUE);
    grid.SetSingleRowSelection(TRUE);
    grid.SetGridLines(GVL_HORZ);
    grid.SetGridLinesCustom(1);
    grid.SetGridLineColor(line);
    // The texts are emptied so that no glyph can fall on a sampled pixel.
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 4; ++c) grid.SetItemText(r, c, L"");
    // The click selects row 2 and the move then leaves the pointer on row 4, so the two colours
    // can be seen in one picture. Sending them the other way round would leave the pointer on the
    // selected row.
    wtest::Click(&grid, At(2, 3));
    wtest::Move(&grid, At(4, 3));
    wtest::Pump();
    wtest::Shot shot(&grid);
    // Odd rows take colour 1 and even rows colour 2, with selection and hover drawn over them:
    // rows 2 and 4 would otherwise show colour 2. The hovered row is sampled in column 2 while the
    // pointer is in column 3, which shows that the whole row is lit.
    struct Case {
        const char* name;
        int row, col;
        COLORREF colour;
    } cases[] = {
        {"header takes colour 1", 0, 1, bk1}, {"first row colour 1", 1, 0, bk1},
        {"selected row", 2, 0, sel},          {"selected row, last column", 2, 3, sel},
        {"row 3 colour 1", 3, 1, bk1},        {"hovered row", 4, 2, hover},
        {"row 6 colour 1", 5, 1, bk1},        {"row 6 colour 2", 6, 1, bk2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For row 4, column 2 the three samples are (200, 110) for the fill, (200, 124) for the
        // line in the cell's last pixel row, and (161, 110) near the left edge, where a vertical
        // line or a raised frame would show.
        EXPECT_EQ(shot.At(c.col * kColW + 40, c.row * kRowH + 10), c.colour);
        // The line at the bottom of every row, fixed cells included (no 3-D frame).
        EXPECT_EQ(shot.At(c.col * kColW + 40, c.row * kRowH + kRowH - 1), line);
        EXPECT_EQ(shot.At(c.col * kColW + 1, c.row * kRowH + 10), c.colour);
    }
}

TEST_F(GridTest, WhereNoCellLiesTheBackgroundShows) {
    // The grid paints its background only beside and below its cells: cells that went away
    // must not stay on screen.
    const COLORREF back = RGB(20, 30, 40);
    grid.SetBkColor(back);
    // The full 10 x 4 grid has to reach the screen first; otherwise there would be no old cells to
    // leave traces.
    grid.Refresh();
    wtest::Pump();
    grid.SetRowCount(6);
    grid.SetColumnCount(3);
    grid.Refresh();
    wtest::Pump();
    wtest::Shot shot(&grid);
    // The exact number of pixels is expected, so a single leftover fails. The right strip is 80 x
    // 250 = 20000 pixels and the lower one 240 x 100 = 24000. The third case guards against the
    // background being painted over live cells.
    struct Case {
        const char* name;
        CRect area;
        int want;  // pixels of the background colour
    } cases[] = {
        {"right of the last column", CRect(3 * kColW, 0, 4 * kColW, 250), kColW * 250},
        {"below the last row", CRect(0, 6 * kRowH, 3 * kColW, 250), 3 * kColW * 4 * kRowH},
        {"inside a cell", CRect(5, 5 * kRowH + 5, 15, 5 * kRowH + 10), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shot.CountNear(c.area, back), c.want);
    }
}

// A grid that scrolls sideways shows no column cut at its edge when asked to, and its scroll
// bars take the colours given.
TEST_F(GridTest, WholeColumnsAndScrollBarColours) {
    const COLORREF back = RGB(20, 30, 40), track = RGB(24, 27, 33), thumb = RGB(58, 64, 75);
    grid.SetBkColor(back);
    grid.SetScrollBarColours(track, thumb, RGB(78, 84, 96));
    grid.SetColumnWidth(2, 150);
    grid.SetColumnWidth(3, 150);  // from x 310 to 460 in a 400-pixel grid
    grid.Refresh();
    wtest::Pump();
    // The part of column 3 that fits in the grid: 90 of its 150 pixels, over the height of the ten
    // rows and so above the scroll bar.
    const CRect cut(310, 0, 400, 10 * kRowH);
    {
        wtest::Shot shot(&grid);
        EXPECT_LT(shot.CountNear(cut, back), cut.Width() * cut.Height());  // cut through
        // Not scrolled yet, the thumb lies at the left end of the bar and the right end shows bare
        // track.
        EXPECT_EQ(shot.At(5, 295), thumb);
        EXPECT_EQ(shot.At(395, 295), track);
    }
    // No Refresh follows, so the setter itself has to bring about the repaint.
    grid.SetWholeColumns(true);
    wtest::Pump();
    {
        wtest::Shot shot(&grid);
        EXPECT_EQ(shot.CountNear(cut, back), cut.Width() * cut.Height());
        // The hidden column must also be gone for the mouse: a point where it was drawn before now
        // belongs to no cell.
        EXPECT_FALSE(grid.GetCellFromPt(CPoint(350, 40)).IsValid());
    }
    // Scrolled to, the column shows whole.
    grid.EnsureVisible(1, 3);
    wtest::Pump();
    CRect r;
    ASSERT_TRUE(grid.GetCellRect(1, 3, &r));
    EXPECT_LE(r.right, 400);
    wtest::Shot shot(&grid);
    EXPECT_EQ(shot.CountNear(r, back), 0);
}

TEST_F(GridTest, ScrollingKeepsTheHeaderAndFollowsTheFocus) {
    // Ten rows fit in the grid without scrolling; forty do not, so End has to scroll to bring row
    // 39 into view.
    grid.SetRowCount(40);
    grid.Refresh();
    grid.SetFocus();
    wtest::Click(&grid, At(1, 0));
    wtest::Key(VK_END);
    EXPECT_EQ(grid.GetFocusCell().row, 39);
    EXPECT_GT(grid.GetTopRow(), 1);
    CRect r;
    ASSERT_TRUE(grid.GetCellRect(39, 0, &r));
    EXPECT_LE(r.bottom, 300);
    ASSERT_TRUE(grid.GetCellRect(0, 0, &r));
    EXPECT_EQ(r.top, 0);  // the header stays
    host.Clear();
    // The fixed row is hit at its place on the screen however far the body is scrolled: this is
    // row 0, not the row scrolled beneath it.
    wtest::Click(&grid, At(0, 0));
    EXPECT_EQ(Only(SSWM_GRIDCTRL_CLICKONCELL),
              (std::vector<Msg>{{SSWM_GRIDCTRL_CLICKONCELL, 0, 1002}}));
    // Twenty wheel notches upward, 120 units each. Scrolling must stop at row 1, since the fixed
    // row 0 is not part of what scrolls.
    wtest::Wheel(&grid, {50, 100}, 120 * 20);
    EXPECT_EQ(grid.GetTopRow(), 1);  // back at the first row below the header
}

}  // namespace

namespace {

// Counts which rows drew.
class CountingCell : public CGridCell {
    // The grid is given just the runtime class and makes the cells itself, so the class must be
    // creatable through it.
    DECLARE_DYNCREATE(CountingCell)
public:
    // The list is shared by all cells of this type, because the test does not make them and they
    // have nowhere else to report. It outlives a test, so it must be cleared before counting.
    static std::vector<int>& Rows() {
        static std::vector<int> rows;
        return rows;
    }
    // Notes the row and then draws as usual, so the picture taken at the end is a real one.
    void Draw(CDC* pDC, int row, int col, const CRect& rect, COLORREF back, COLORREF text,
              CFont* font) override {
        Rows().push_back(row);
        CGridCell::Draw(pDC, row, col, rect, back, text, font);
    }
};
IMPLEMENT_DYNCREATE(CountingCell, CGridCell)

TEST_F(GridTest, RedrawingARowPaintsThatRowOnly) {
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 4; ++c)
            ASSERT_TRUE(grid.SetCellType(r, c, RUNTIME_CLASS(CountingCell)));
    grid.Refresh();
    wtest::Pump();
    // Drops what the first full paint recorded, so that what follows counts the partial redraws
    // alone.
    CountingCell::Rows().clear();
    grid.SetItemText(3, 1, L"413.20");
    grid.SetItemText(5, 2, L"413.30");
    // Both requests are made before the pump, so they may be painted together. Row 4 lies between
    // them and must not be drawn, as it would be if one rectangle were painted around both.
    grid.RedrawRow(3);
    grid.RedrawCell(5, 2);
    wtest::Pump();
    std::vector<int> rows = CountingCell::Rows();
    // The order of drawing is left open; the count is not: four cells for the whole of row 3 and
    // one for the single cell in row 5.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<int>{3, 3, 3, 3, 5}));
    wtest::Shot shot(&grid);  // and the whole picture is still right
    // Looks in cell (3, 1) for more than a few pixels near the dark text colour, so the redraw
    // must have put the text there and not just cleared the cell.
    EXPECT_GT(shot.CountNear(CRect(80, 3 * kRowH, 160, 4 * kRowH), 0x333333, 60), 5);
}

}  // namespace

namespace {

// The first and last columns of cell (row, col) that hold red text ink, -1 for none.
std::pair<int, int> InkColumns(const wtest::Shot& shot, int row, int col) {
    std::pair<int, int> span{-1, -1};
    for (int x = col * kColW; x < (col + 1) * kColW; ++x)
        for (int y = row * kRowH; y < (row + 1) * kRowH; ++y)
            if (const COLORREF p = shot.At(x, y); GetRValue(p) - GetGValue(p) > 100) {
                if (span.first < 0) span.first = x;
                span.second = x;
                // One pixel of ink is enough for this column; the break leaves the inner loop and
                // the scan goes on with the next x.
                break;
            }
    return span;
}

}  // namespace

// The margin keeps a text off the side it is aligned to; a text too long for its room runs on into
// the other side's margin, and the cell's edge cuts it.
TEST_F(GridTest, MarginsKeepTextOffItsAlignedSide) {
    const COLORREF ink = RGB(255, 0, 0);
    const int margin = 20;
    // The cell spans x 80 to 160, so with margins of 20 the text has 100 to 140. Long text must
    // start at its margin and reach beyond 140; short right-aligned text must end just before 140.
    struct Case {
        const char* name;
        UINT format;
        const wchar_t* text;
        bool fromLeftMargin, toRightMargin, pastRightMargin;
    } cases[] = {
        {"left, short", DT_LEFT, L"12", true, false, false},
        {"left, long", DT_LEFT, L"HHHHHHHHHHHH", true, true, true},
        {"right, short", DT_RIGHT, L"12", false, true, false},
    };
    for (const Case& c : cases) {
        GV_ITEM item;
        item.row = 2;
        item.col = 1;
        item.mask = GVIF_TEXT | GVIF_FGCLR | GVIF_FORMAT | GVIF_MARGIN;
        item.strText = c.text;
        item.crFgClr = ink;
        item.nFormat = c.format | DT_VCENTER | DT_SINGLELINE;
        item.nMargin = margin;
        ASSERT_TRUE(grid.SetItem(&item));
        grid.Refresh();
        wtest::Pump();
        wtest::Shot shot(&grid);
        const auto [first, last] = InkColumns(shot, 2, 1);
        // Without any ink both ends are -1 and the comparisons below would mean nothing.
        ASSERT_GE(first, 0) << c.name;
        const int left = kColW, right = 2 * kColW;
        // Three pixels of slack allow for the blank space a glyph may have at its side: the first
        // ink may lie from 100 to 103.
        EXPECT_EQ(first >= left + margin && first <= left + margin + 3, c.fromLeftMargin) << c.name;
        // This has a lower bound alone, 137, so long text that runs past the margin meets it too;
        // the next check tells the two apart.
        EXPECT_EQ(last >= right - margin - 3, c.toRightMargin) << c.name;
        EXPECT_EQ(last > right - margin, c.pastRightMargin) << c.name;
        EXPECT_LT(last, right) << c.name;
    }
}
