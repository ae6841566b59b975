// Painting a window-sized image through CDC: 2,000 text cells (a quote grid) and 10,000 line
// segments (chart lines), into an offscreen memory device context; and the same 2,000 cells painted
// again and again unchanged, as a grid repaints.
#include <tzwin/CDC.h>

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kColumns = 40;
constexpr int kRows = 50;  // 40 x 50 = 2,000 cells of 48 x 21 pixels
constexpr int kSegments = 10000;

QGuiApplication* App() {
    static int argc = 1;
    static char name[] = "paint_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    return app;
}

// Cells of one frame; unique gives every cell of every frame a text never drawn before.
void PaintCells(CDC& dc, CFont& font, int frame, bool unique = false) {
    CFont* oldFont = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    const int cellW = kWidth / kColumns;
    const int cellH = kHeight / kRows;
    wchar_t text[32];
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kColumns; ++col) {
            CRect cell(col * cellW, row * cellH, (col + 1) * cellW, (row + 1) * cellH);
            double price = 400.0 + (row * kColumns + col + frame) % 997 * 0.01;
            if (unique) {
                std::swprintf(text, 32, L"%d", (frame * kRows + row) * kColumns + col);
            } else if (col == 0) {
                std::swprintf(text, 32, L"黄金%d", row);
            } else {
                std::swprintf(text, 32, L"%.2f", price);
            }
            dc.SetTextColor((row + col) % 3 ? RGB(0xFF, 0x40, 0x40) : RGB(0x40, 0xFF, 0x40));
            dc.DrawText(text, -1, &cell, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        }
    }
    dc.SelectObject(oldFont);
}

void PaintLines(CDC& dc, CPen& gridPen, CPen& linePen, int frame) {
    CPen* oldPen = dc.SelectObject(&gridPen);
    for (int i = 0; i < kSegments / 2; ++i) {
        int y = (i * 7) % kHeight;
        dc.MoveTo(0, y);
        dc.LineTo(kWidth, y);
    }
    dc.SelectObject(&linePen);
    int y = kHeight / 2;
    dc.MoveTo(0, y);
    for (int i = 0; i < kSegments / 2; ++i) {
        y = (y + ((i * 37 + frame) % 21) - 10 + kHeight) % kHeight;
        dc.LineTo((i * kWidth) / (kSegments / 2), y);
    }
    dc.SelectObject(oldPen);
}

enum Part { kCells = 1, kLines = 2 };

void PaintFrame(CDC& dc, CFont& font, CPen& gridPen, CPen& linePen, int frame, int parts) {
    dc.FillSolidRect(0, 0, kWidth, kHeight, RGB(0x1A, 0x1A, 0x1A));
    if (parts & kCells) PaintCells(dc, font, frame);
    if (parts & kLines) PaintLines(dc, gridPen, linePen, frame);
}

// A window-sized memory device with the cell font and the chart pens.
struct Canvas {
    Canvas() {
        App();
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, kWidth, kHeight);
        old = dc.SelectObject(&bitmap);
        LOGFONTW lf{};
        lf.lfHeight = -12;
        lf.lfWeight = FW_NORMAL;
        std::wcscpy(lf.lfFaceName, L"Microsoft YaHei");
        font.CreateFontIndirect(&lf);
    }
    ~Canvas() { dc.SelectObject(old); }
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
    CFont font;
    CPen gridPen{PS_DOT, 1, RGB(0x40, 0x40, 0x40)};
    CPen linePen{PS_SOLID, 1, RGB(0xFF, 0xFF, 0xFF)};
};

void BM_PaintCellsAndLines(benchmark::State& state) {
    Canvas c;
    int frame = 0;
    for (auto _ : state) {
        PaintFrame(c.dc, c.font, c.gridPen, c.linePen, frame++, static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(c.dc.GetPixel(kWidth - 1, kHeight - 1));
    }
    state.counters["cells"] = kColumns * kRows;
    state.counters["segments"] = kSegments;
}
// Argument: 3 = the whole window (cells and lines), 1 = cells only, 2 = lines only.
BENCHMARK(BM_PaintCellsAndLines)
    ->Arg(kCells | kLines)
    ->Arg(kCells)
    ->Arg(kLines)
    ->Unit(benchmark::kMillisecond);

// The same 2,000 cells with the same texts and colours on every frame (a grid repainting while
// nothing changed), without the background fill.
void BM_RepaintSameCells(benchmark::State& state) {
    Canvas c;
    c.dc.FillSolidRect(0, 0, kWidth, kHeight, RGB(0x1A, 0x1A, 0x1A));
    for (auto _ : state) {
        PaintCells(c.dc, c.font, 0);
        benchmark::DoNotOptimize(c.dc.GetPixel(kWidth - 1, kHeight - 1));
    }
    state.counters["cells"] = kColumns * kRows;
}
BENCHMARK(BM_RepaintSameCells)->Unit(benchmark::kMillisecond);

// 2,000 cells whose texts are all new on every frame: text laid out for the first time.
void BM_PaintNewTexts(benchmark::State& state) {
    Canvas c;
    c.dc.FillSolidRect(0, 0, kWidth, kHeight, RGB(0x1A, 0x1A, 0x1A));
    // Counted on across the runs Google Benchmark makes of this function.
    static int frame = 0;
    for (auto _ : state) {
        PaintCells(c.dc, c.font, frame++, true);
        benchmark::DoNotOptimize(c.dc.GetPixel(kWidth - 1, kHeight - 1));
    }
    state.counters["cells"] = kColumns * kRows;
}
BENCHMARK(BM_PaintNewTexts)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
