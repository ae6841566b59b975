// The program's grid against Qt's own: 500 rows of 12 columns in a CGridCtrlEx (a full repaint,
// and a repaint after 10 rows changed) and the same cells in a QTableView over a plain model.
#include <CGridCtrlEx.h>

#include <tztesting/MessagePump.h>
#include <tztesting/UiTestApp.h>
#include <tzwin/Afx.h>

#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <cwchar>

namespace {

// Fills a grid and a table view of equal size with text from one generator and times synchronous
// repaints of each. The two grid benchmarks share one window that is built on first use and keeps
// its changed texts, while the table view is built anew inside its benchmark.
constexpr int kRows = 500;
constexpr int kCols = 12;
constexpr int kWidth = 1260;
constexpr int kHeight = 740;
constexpr int kRowHeight = 28;
constexpr int kColWidth = 104;

CString CellText(int row, int col, int round) {
    CString t;
    if (col == 0)
        t.Format(L"%d", row);
    else if (col == 1)
        t.Format(L"黄金%d", row);
    else
        t.Format(L"%.2f", 400.0 + (row * kCols + col + round) % 997 * 0.01);
    return t;
}

struct GridSetup {
    CWnd host;
    CGridCtrlEx grid;
    GridSetup() {
        tztesting::EnsureApplication();
        host.CreateEx(0, nullptr, L"bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, kWidth, kHeight),
                      nullptr, 0);
        grid.Create(CRect(0, 0, kWidth, kHeight), &host, 1);
        grid.SetColumnCount(kCols);
        // One row more than kRows, because row 0 is the fixed heading.
        grid.SetRowCount(kRows + 1);
        grid.SetFixedRowCount(1);
        grid.SetFixedColumnCount(2);
        grid.SetGridLinesCustom(1);
        for (int c = 0; c < kCols; ++c) grid.SetColumnWidth(c, kColWidth);
        for (int r = 0; r <= kRows; ++r) {
            grid.SetRowHeight(r, kRowHeight);
            for (int c = 0; c < kCols; ++c) {
                grid.SetItemText(r, c, CellText(r, c, 0));
                if (c >= 2) {
                    grid.SetItemFormat(r, c, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
                    // The colour varies along a row, with every third cell green and the others
                    // red.
                    grid.SetItemFgColour(r, c, (r + c) % 3 ? RGB(230, 40, 40) : RGB(20, 160, 60));
                }
            }
        }
        grid.Refresh();
        tztesting::PumpUntilIdle();
    }
};

// Never deleted, so the windows are not destroyed during exit.
GridSetup& Grid() {
    static GridSetup* setup = new GridSetup;
    return *setup;
}

void BM_GridFullRepaint(benchmark::State& state) {
    GridSetup& s = Grid();
    for (auto _ : state) {
        s.grid.Invalidate(FALSE);
        // Paints at once; Invalidate alone would leave the work to a message loop that does not
        // run here.
        s.grid.UpdateWindow();
    }
}
BENCHMARK(BM_GridFullRepaint)->Unit(benchmark::kMillisecond);

void BM_GridTenRowsChanged(benchmark::State& state) {
    GridSetup& s = Grid();
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int r = 1; r <= 10; ++r) {
            // Gives ten different rows from 1 to 20, never the heading: even rows in odd rounds,
            // odd rows in even ones. At 28 pixels a row they all fit in the height of 740.
            int row = 1 + (r * 2 + round) % 20;  // rows on screen
            for (int c = 2; c < kCols; ++c) s.grid.SetItemText(row, c, CellText(row, c, round));
            s.grid.RedrawRow(row);
        }
        s.grid.UpdateWindow();
    }
}
BENCHMARK(BM_GridTenRowsChanged)->Unit(benchmark::kMillisecond);

void BM_QTableViewFullRepaint(benchmark::State& state) {
    // BENCHMARK_MAIN creates no application, so each set-up asks for it before making a window.
    tztesting::EnsureApplication();
    QStandardItemModel model(kRows, kCols);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            model.setItem(r, c,
                          new QStandardItem(QString::fromStdWString(CellText(r, c, 0).str())));
    QTableView view;
    view.setModel(&model);
    view.resize(kWidth, kHeight);
    view.verticalHeader()->setDefaultSectionSize(kRowHeight);
    view.horizontalHeader()->setDefaultSectionSize(kColWidth);
    view.show();
    // Lets the first layout and paint happen before timing starts.
    QApplication::processEvents();
    // repaint draws immediately, where update would only queue. The headers are separate widgets,
    // so this times the cells alone.
    for (auto _ : state) view.viewport()->repaint();
}
BENCHMARK(BM_QTableViewFullRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
