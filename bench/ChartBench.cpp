// The chart engine repainting a K-line chart: 100,000 bars loaded, 4,000 visible, the volume and
// MACD panes and the moving-average overlay, at 1600 x 900, as a chart window paints it (panes on
// layer 0 of its layered surface, one composition into the window's device context). Measured:
// a full repaint, and a repaint after one new bar. The same bars, panes and overlays are then
// drawn by lightweight-charts in headless Chromium, timed by the page, and the ratios printed.
//
// The browser side needs `npm install` in bench/web and the chromium package; without them the
// comparison is skipped with a message.
#include "CDrawEngine.h"
#include "CLayerDC.h"
#include "ChartColors.h"
#include "ChartFixture.h"
#include "SimIndicators.h"

#include <benchmark/benchmark.h>
#include <tztesting/UiTestApp.h>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <algorithm>
#include <functional>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// One Fixture, built on first use, holds 100,001 generated bars with their indicators worked out
// in advance, but hands the chart only the first 100,000. A new bar is simulated by appending the
// spare one to the messages, painting, and taking it off again, so each user must leave the
// messages at kBars entries for the next. main chooses the route: picture checksums alone, the
// registered benchmarks alone, or the benchmarks followed by hand-timed medians. The last also
// writes series for a browser page, reads two figures back from its text and, if that works,
// prints ratios.
constexpr int kBars = 100000;
constexpr int kVisible = 4000;
constexpr int kWidth = 1600;
constexpr int kHeight = 900;

// The members form two sets: all, ma, macd and volMa are the source and keep kBars + 1 entries,
// while bars and the three Rsp messages are what the chart is given and grow or shrink by one.
struct Fixture {
    Fixture() : target(kWidth, kHeight, RGB(0, 0, 0)) {
        charttest::EnsureChartEnvironment();
        bars = std::make_shared<tzproto::QuoteKline>();
        // A reproducible random walk of one-minute bars, one more than shown for the new bar.
        uint64_t seed = 20240315;
        // Returns -0.5 to 0.4999 in steps of 0.0001; the unsigned multiplication is meant to wrap.
        // The order of the calls below is part of the data: adding or moving one changes the later
        // bars and with them the checksums.
        auto next = [&seed] {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            return static_cast<double>((seed >> 33) % 10000) / 10000.0 - 0.5;
        };
        double price = 400;
        for (int i = 0; i <= kBars; ++i) {
            // A bar opens at the previous close, and the floor of 1.0 keeps prices positive. The
            // wicks are never negative, so high and low always enclose open and close: from 400, a
            // draw of 0.25 closes at 400.5, and a next draw of 0.1 puts the high at 401.1.
            const double open = price;
            const double close = std::max(1.0, open + next() * 2);
            const double high = std::max(open, close) + (next() + 0.5);
            const double low = std::min(open, close) - (next() + 0.5);
            const int64_t volume = 1000 + static_cast<int64_t>((next() + 0.5) * 5000);
            all.open.push_back(open);
            all.high.push_back(high);
            all.low.push_back(low);
            all.close.push_back(close);
            all.volume.push_back(static_cast<double>(volume));
            price = close;
        }
        // Computed over the spare bar too, so that appending it later only copies finished values
        // and no indicator arithmetic falls into the timed part.
        SimIndicators::Series dif, dea, hist, vma1, vma2, vma3;
        SimIndicators::Macd(all, 12, 26, 9, dif, dea, hist);
        SimIndicators::Vol(all, 5, 10, 20, vma1, vma2, vma3);
        ma[0] = SimIndicators::Ma(all.close, 5);
        ma[1] = SimIndicators::Ma(all.close, 10);
        ma[2] = SimIndicators::Ma(all.close, 20);
        macd[0] = dif;
        macd[1] = dea;
        macd[2] = hist;
        volMa[0] = vma1;
        volMa[1] = vma2;
        volMa[2] = vma3;

        maRsp = std::make_shared<tzproto::IndiRsp>();
        volRsp = std::make_shared<tzproto::IndiRsp>();
        macdRsp = std::make_shared<tzproto::IndiRsp>();
        // AppendBar reaches these entries by index, so they have to exist before its first call.
        for (int k = 0; k < 3; ++k) maRsp->add_ma();
        volRsp->add_vol();
        macdRsp->add_macd();
        for (int i = 0; i < kBars; ++i) AppendBar(i);
        chart.SetBars(bars, kVisible, 1);
        // Contexts 6, 8 and 9 take the moving averages, the volume and the MACD; the Layout call
        // names the same numbers, so change them together.
        chart.Ctx(6)->slot.SetData(maRsp);
        chart.Ctx(8)->slot.SetData(volRsp);
        chart.Ctx(9)->slot.SetData(macdRsp);
        chart.Layout(kWidth, kHeight, 6, {8, 9});
    }

    // Adds entry i of the source series to the end of each message. i must equal the present bar
    // count, because id and time come from i while the values simply go last: i = 100,000 gives id
    // 100,001, 6,000,000 seconds after the first bar.
    void AppendBar(int i) {
        bars->add_id(static_cast<uint64_t>(i + 1));
        bars->add_time(1577836800 + 60 * static_cast<int64_t>(i));
        bars->add_open(all.open[i]);
        bars->add_high(all.high[i]);
        bars->add_low(all.low[i]);
        bars->add_close(all.close[i]);
        bars->add_volume(static_cast<int64_t>(all.volume[i]));
        bars->add_amount(all.close[i] * all.volume[i]);
        bars->add_tickcount(1);
        for (int k = 0; k < 3; ++k) maRsp->mutable_ma(k)->add_ma(Value(ma[k][i]));
        tzproto::VolRsp* v = volRsp->mutable_vol(0);
        v->add_vol(static_cast<int64_t>(all.volume[i]));
        v->add_ma1(Value(volMa[0][i]));
        v->add_ma2(Value(volMa[1][i]));
        v->add_ma3(Value(volMa[2][i]));
        tzproto::MacdRsp* m = macdRsp->mutable_macd(0);
        m->add_dif(Value(macd[0][i]));
        m->add_dea(Value(macd[1][i]));
        m->add_macd(Value(macd[2][i]));
    }

    // Undoes one AppendBar. The loop walks all fields of QuoteKline by reflection, and RemoveLast
    // needs a repeated field that is not empty, so a field added to that message must also be
    // filled in AppendBar. The indicator messages are listed by hand and must match AppendBar as
    // well.
    void RemoveLastBar() {
        const google::protobuf::Reflection* r = bars->GetReflection();
        const google::protobuf::Descriptor* d = bars->GetDescriptor();
        for (int k = 0; k < d->field_count(); ++k) r->RemoveLast(bars.get(), d->field(k));
        for (int k = 0; k < 3; ++k) maRsp->mutable_ma(k)->mutable_ma()->RemoveLast();
        tzproto::VolRsp* v = volRsp->mutable_vol(0);
        v->mutable_vol()->RemoveLast();
        v->mutable_ma1()->RemoveLast();
        v->mutable_ma2()->RemoveLast();
        v->mutable_ma3()->RemoveLast();
        tzproto::MacdRsp* m = macdRsp->mutable_macd(0);
        m->mutable_dif()->RemoveLast();
        m->mutable_dea()->RemoveLast();
        m->mutable_macd()->RemoveLast();
    }

    // Only NaN differs from itself, so NaN becomes 0 and other values pass unchanged.
    static double Value(double v) { return v == v ? v : 0; }

    // One paint of the window: layer 0 filled with the background and painted, composed into the
    // target.
    void Paint() {
        const CRect rc(0, 0, kWidth, kHeight);
        CDC* base = layers.GetLayer(0, rc, GetChartColorBg8());
        charttest::PaintPanes(engine, chart.contexts, chart.layout, base);
        layers.Present(0, 0, kWidth, kHeight);
    }

    // Must stay above layers, whose initialiser takes the address of target.dc: members are built
    // in the order they are declared.
    charttest::Canvas target;
    CLayerDC layers{&target.dc, 4};  // the window's surface lives as long as the window
    CDrawEngine engine;
    charttest::KlineChart chart;
    SimIndicators::Bars all;
    SimIndicators::Series ma[3], macd[3], volMa[3];
    std::shared_ptr<tzproto::QuoteKline> bars;
    std::shared_ptr<tzproto::IndiRsp> maRsp, volRsp, macdRsp;
};

// Never deleted, so no drawing object is torn down during exit. The first call pays for generating
// the data, which is why callers fetch the fixture before they start timing.
Fixture& Get() {
    static Fixture* f = new Fixture();
    return *f;
}

void BM_FullRepaint(benchmark::State& state) {
    Fixture& f = Get();
    for (auto _ : state) f.Paint();
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RepaintAfterNewBar(benchmark::State& state) {
    Fixture& f = Get();
    for (auto _ : state) {
        // Index kBars is the spare bar. Its append is part of the measured time; its removal is
        // not, and it restores the count that the next iteration's append relies on.
        f.AppendBar(kBars);
        f.chart.Ctx(0)->bUpdated = 1;
        f.Paint();
        state.PauseTiming();
        f.RemoveLastBar();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RepaintAfterNewBar)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Times run alone and calls after, which may be null, off the clock. runs must be at least 1, as
// an empty list has no middle; 31 runs give index 15, the true median, while an even count gives
// the upper of the two middle times.
double MedianMs(const std::function<void()>& run, const std::function<void()>& after, int runs) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        run();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
        if (after) after();
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// Writes one property of a JavaScript object literal. NaN is written as 0, as the engine's
// messages have it, since the stream's own text for NaN would not parse as a number.
void WriteArray(std::ofstream& out, const char* name, const std::vector<double>& v, bool last) {
    out << name << ":[";
    for (size_t i = 0; i < v.size(); ++i) out << (i ? "," : "") << (v[i] == v[i] ? v[i] : 0);
    out << "]" << (last ? "" : ",") << "\n";
}

// Writes the page's data, runs headless Chromium on the page and reads its result line.
bool BrowserFigures(double* full, double* newBar, std::string* why) {
    const std::string web = TZ_BENCH_WEB_DIR;
    const std::string lib = web +
                            "/node_modules/lightweight-charts/dist/"
                            "lightweight-charts.standalone.production.js";
    if (!std::ifstream(lib)) {
        *why = "lightweight-charts is not installed (cd bench/web && npm install)";
        return false;
    }
    Fixture& f = Get();
    {
        // The enclosing block closes the stream, and so flushes the data, before the browser is
        // started to read it.
        std::ofstream out(web + "/chart_bench_data.js");
        // Ten digits keep the times whole: the default of six would print 1577836800 as
        // 1.57784e+09 and merge neighbouring minutes.
        out.precision(10);
        out << "window.CHART_BENCH_DATA={runs:31,visible:" << kVisible << ",\n";
        std::vector<double> t;
        for (int i = 0; i <= kBars; ++i) t.push_back(1577836800.0 + 60.0 * i);
        WriteArray(out, "t", t, false);
        WriteArray(out, "o", f.all.open, false);
        WriteArray(out, "h", f.all.high, false);
        WriteArray(out, "l", f.all.low, false);
        WriteArray(out, "c", f.all.close, false);
        WriteArray(out, "v", f.all.volume, false);
        WriteArray(out, "ma1", f.ma[0], false);
        WriteArray(out, "ma2", f.ma[1], false);
        WriteArray(out, "dif", f.macd[0], false);
        WriteArray(out, "dea", f.macd[1], false);
        WriteArray(out, "hist", f.macd[2], true);
        out << "};\n";
    }
    const std::string cmd =
        "chromium --headless=new --no-sandbox --disable-gpu "
        "--disable-dev-shm-usage --window-size=1600,900 --dump-dom "
        "'file://" +
        web + "/chart_bench.html' 2>/dev/null";
    // popen starts a shell, so it succeeds even where chromium is missing; the output is then
    // empty and the search for the result line reports the failure.
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) {
        *why = "chromium cannot be started";
        return false;
    }
    std::string dom;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) dom.append(buf, n);
    pclose(pipe);
    const size_t at = dom.find("RESULT full_ms=");
    if (at == std::string::npos ||
        std::sscanf(dom.c_str() + at, "RESULT full_ms=%lf newbar_ms=%lf", full, newBar) != 2) {
        *why = "the page left no result (is the chromium package installed?)";
        return false;
    }
    return true;
}

// --checksum: checksums of the picture of a full repaint and of one after a new bar, and the pixel
// columns the new bar changes, so that two builds can be compared pixel for pixel.
int Checksums() {
    Fixture& f = Get();
    // Reads the target row by row, so pixel (x, y) lands at y * kWidth + x, the index the column
    // count below uses.
    auto picture = [&f] {
        std::vector<COLORREF> px;
        px.reserve(static_cast<size_t>(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) px.push_back(f.target.Pixel(x, y));
        return px;
    };
    auto checksum = [](const std::vector<COLORREF>& px) {
        uint64_t h = 1469598103934665603ULL;  // FNV-1a
        for (COLORREF c : px) h = (h ^ c) * 1099511628211ULL;
        return static_cast<unsigned long long>(h);
    };
    f.Paint();
    const std::vector<COLORREF> full = picture();
    f.AppendBar(kBars);
    f.Paint();
    const std::vector<COLORREF> newBar = picture();
    f.RemoveLastBar();
    int columns = 0;
    // Stops at a column's first difference, so a column counts once however many of its pixels
    // changed.
    for (int x = 0; x < kWidth; ++x) {
        for (int y = 0; y < kHeight; ++y) {
            const size_t i = static_cast<size_t>(y) * kWidth + x;
            if (full[i] != newBar[i]) {
                ++columns;
                break;
            }
        }
    }
    std::printf(
        "full repaint %016llx, after a new bar %016llx; the new bar changes %d of %d columns\n",
        checksum(full), checksum(newBar), columns, kWidth);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    tztesting::EnsureApplication();  // fonts are loaded through the application
    // Initialize takes the flags it knows out of argv, so the program's own flag is looked for
    // afterwards, as the first argument left.
    benchmark::Initialize(&argc, argv);
    if (argc > 1 && std::string(argv[1]) == "--checksum") return Checksums();
    // --engine-only: the Google Benchmark figures alone (for profiling).
    const bool engineOnly = argc > 1 && std::string(argv[1]) == "--engine-only";
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (engineOnly) return 0;

    Fixture& f = Get();
    const double full = MedianMs([&f] { f.Paint(); }, nullptr, 31);
    // Appending is timed with the paint and the removal is not, the same split as in
    // BM_RepaintAfterNewBar.
    const double newBar = MedianMs(
        [&f] {
            f.AppendBar(kBars);
            f.Paint();
        },
        [&f] { f.RemoveLastBar(); }, 31);
    std::printf(
        "\nchart engine, median of 31: full repaint %.2f ms, after a new bar %.2f ms "
        "(a 60 Hz frame is 16.67 ms)\n",
        full, newBar);
    double webFull = 0, webNewBar = 0;
    std::string why;
    if (!BrowserFigures(&webFull, &webNewBar, &why)) {
        std::printf("lightweight-charts comparison skipped: %s\n", why.c_str());
        return 0;
    }
    std::printf(
        "lightweight-charts in headless Chromium, median of 31: full repaint %.2f ms, "
        "after a new bar %.2f ms\n",
        webFull, webNewBar);
    // Above 1 the engine is faster: 20 ms in the browser against 5 ms here prints 4.0x.
    std::printf("ratio (browser / engine): full repaint %.1fx, after a new bar %.1fx\n",
                webFull / full, webNewBar / newBar);
    return 0;
}
