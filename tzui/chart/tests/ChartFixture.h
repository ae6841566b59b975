// The render fixture of the chart engine: the skin and a current instrument, a memory device
// context over a bitmap whose pixels are read back through the platform, contexts built from
// synthetic bars and minutes or from the local service's market and indicator computations, and
// the paint walk of a chart window.
#pragma once

#include "CDrawEngine.h"
#include "CDrawMulti.h"
#include "CLayerDC.h"
#include "DrawContext.h"

#include "indicator.pb.h"
#include "quote.pb.h"
#include "static.pb.h"

#include <tzwin/CDC.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace charttest {

// Application (fonts), the shipped skin, and "Au(T+D).SGE" as the current instrument.
void EnsureChartEnvironment();

// A memory device context over a bitmap filled with a colour.
class Canvas {
public:
    Canvas(int width, int height, COLORREF fill);
    ~Canvas();
    CDC dc;
    COLORREF Pixel(int x, int y) const { return dc.GetPixel(x, y); }
    // Pixels of exactly this colour inside the rectangle.
    int Count(COLORREF clr, RECT within) const;
    // Pixels that differ from the fill inside the rectangle.
    int Ink(RECT within) const;
    // The runs of inked columns of a strip, [first, last) each, split by `blank` empty columns.
    std::vector<std::pair<int, int>> InkRuns(RECT within, int blank = 2) const;
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    CBitmap m_bitmap;
    CBitmap* m_old = nullptr;
    COLORREF m_fill;
    int m_width, m_height;
};

// A local wall-clock time as seconds since the epoch, daylight saving as the zone has it.
int64_t LocalTime(int year, int month, int day, int hour = 0, int minute = 0);

struct SyntheticBar {
    double open, high, low, close;
    int64_t volume;
};
// Bars one day apart from 2016-01-04 (local midnight), ids from 1.
std::shared_ptr<tzproto::QuoteKline> MakeBars(const std::vector<SyntheticBar>& bars,
                                              int64_t step = 86400);
// n rising and falling bars around a price.
std::shared_ptr<tzproto::QuoteKline> WaveBars(int n, double price = 400);

// The local service's history of an instrument (PeriodType number), and its indicator answer.
std::shared_ptr<tzproto::QuoteKline> ServiceBars(const std::string& obj, int period, int count);
tzproto::IndiRsp ServiceIndicators(const tzproto::QuoteKline& bars, int period);
// One indicator of an answer, as the chart window stores it in the indicator's context.
std::shared_ptr<tzproto::IndiRsp> Split(const tzproto::IndiRsp& answer, tzproto::IndiType type);
// The local service's minutes of a trading day (today's or the day before) and its static data.
std::shared_ptr<tzproto::QuoteData> ServiceMinutes(const std::string& obj, bool previousDay);
tzproto::StaticCode ServiceStatic(const std::string& exchange);
// The start of the trading day of the service's minutes (its first session's opening).
int64_t ServiceDayStart();

// A K-line chart: its contexts and layout as the K-line chart window makes them.
struct KlineChart {
    KlineChart();
    DrawContextMap contexts;
    CDrawMulti layout{6};
    // The legend strips above the panes, as the chart window lays them out for the legend pass.
    CDrawMulti legends{6};
    std::shared_ptr<DrawContext> Ctx(int kind) { return contexts[kind]; }
    void SetBars(std::shared_ptr<tzproto::QuoteKline> bars, int showCount, int period = 9);
    // Stores each indicator of the answer in its context (MA 6, BOLL 7, VOL 8, MACD 9 ...).
    void SetIndicators(const tzproto::IndiRsp& answer);
    // Main pane (kinds 0 and overlay), date axis, then the panes below, top to bottom.
    void Layout(int width, int height, int overlay, const std::vector<int>& panes,
                unsigned capacity = 6);
};

// A minute chart: contexts 1, 2, 37, 38, 21, 22, 40 and the panes 1, 21, 37, 22.
struct MinuteChart {
    MinuteChart();
    DrawContextMap contexts;
    CDrawMulti layout{4};
    // The read-out strips above the price and the volume pane.
    CDrawMulti strips{4};
    std::shared_ptr<DrawContext> Ctx(int kind) { return contexts[kind]; }
    void Layout(int width, int height);
};

// The paint walk of a chart window: every context kind in ascending order, every pane of that
// kind, on dc; kind 0 is skipped while a pane of kind 6 or 7 exists.
void PaintPanes(CDrawEngine& engine, DrawContextMap& contexts, const CDrawMulti& layout, CDC* dc);

}  // namespace charttest
