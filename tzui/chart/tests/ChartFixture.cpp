/*
 * Builds the inputs for chart render tests and reads the painted pixels back. Bars and minutes
 * come either from plain arithmetic or from one shared market model fixed at a single moment, so a
 * test does not depend on the current time. The chart structs hold contexts and pane rectangles:
 * fill the contexts, call Layout, then pass both to PaintPanes with a Canvas's device context.
 * Count, Ink and InkRuns then examine the result.
 */
#include "ChartFixture.h"

#include "proto/CIndicatorMsg.h"
#include "ChartColors.h"
#include "SimIndicatorServer.h"
#include "SimMarketModel.h"
#include "TzCfg.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"

#include <tztesting/UiTestApp.h>

#include <cmath>
#include <ctime>
#include <mutex>

namespace charttest {

namespace {

// Friday 2024-03-15 10:30 in the exchange's time (UTC+8): a trading day of the local service.
constexpr int64_t kNow = 1710469800;

// The model is built on first use and shared by all the Service functions. It is held by pointer
// and not deleted, so no destructor runs for it at exit.
SimMarketModel& Model() {
    static SimMarketModel* model = [] {
        SimMarketModel::Options opt;
        opt.historyDays = 120;
        auto* m = new SimMarketModel(opt);
        // Steps once per second from kNow - 60 up to kNow - 1, ending just before the moment at
        // which the model is queried.
        for (int i = 0; i < 60; ++i) m->Step(kNow - 60 + i);
        return m;
    }();
    return *model;
}

}  // namespace

// The setup runs once per process. Later calls do not restore the skin or the current instrument
// if a test has changed them.
void EnsureChartEnvironment() {
    static std::once_flag once;
    std::call_once(once, [] {
        tztesting::EnsureApplication();
        TzCfg cfg;
        cfg.LoadLayOutFile("layout.json");
        cfg.LoadOtherFile();
        TzGlobal::GetInstance()->Set(GlobalKeyQuoteCurObjID(), "Au(T+D).SGE", false);
        TzGlobal::GetInstance()->Set(GlobalKeyQuoteCurObjName(), "黄金延期", false);
    });
}

Canvas::Canvas(int width, int height, COLORREF fill)
    : m_fill(fill), m_width(width), m_height(height) {
    dc.CreateCompatibleDC(nullptr);
    m_bitmap.CreateCompatibleBitmap(&dc, width, height);
    m_old = dc.SelectObject(&m_bitmap);
    dc.FillSolidRect(0, 0, width, height, fill);
}

Canvas::~Canvas() {
    // A bitmap must not be destroyed while it is selected into a device context, and m_bitmap is
    // destroyed right after this body, so the earlier bitmap goes back in first.
    dc.SelectObject(m_old);
    dc.DeleteDC();
}

int Canvas::Count(COLORREF clr, RECT within) const {
    int n = 0;
    for (int y = within.top; y < within.bottom; ++y)
        for (int x = within.left; x < within.right; ++x) n += Pixel(x, y) == clr;
    return n;
}

// Anything painted in exactly the fill colour is not counted, so choose a fill that the drawing
// under test does not use.
int Canvas::Ink(RECT within) const {
    int n = 0;
    for (int y = within.top; y < within.bottom; ++y)
        for (int x = within.left; x < within.right; ++x) n += Pixel(x, y) != m_fill;
    return n;
}

// Takes the full year and a month from 1. mktime normalises fields that are out of range, so day
// 32 of January becomes 1 February.
int64_t LocalTime(int year, int month, int day, int hour, int minute) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&tm));
}

std::shared_ptr<tzproto::QuoteKline> MakeBars(const std::vector<SyntheticBar>& bars, int64_t step) {
    const int64_t start = LocalTime(2016, 1, 4);
    auto k = std::make_shared<tzproto::QuoteKline>();
    // The lists run in parallel: index i of each one describes the same bar, so every list needs
    // one entry per pass.
    for (size_t i = 0; i < bars.size(); ++i) {
        k->add_id(i + 1);
        k->add_time(start + static_cast<int64_t>(i) * step);
        k->add_open(bars[i].open);
        k->add_high(bars[i].high);
        k->add_low(bars[i].low);
        k->add_close(bars[i].close);
        k->add_volume(bars[i].volume);
        k->add_amount(bars[i].close * static_cast<double>(bars[i].volume));
        k->add_tickcount(10);
    }
    return k;
}

std::shared_ptr<tzproto::QuoteKline> WaveBars(int n, double price) {
    std::vector<SyntheticBar> bars;
    for (int i = 0; i < n; ++i) {
        // A sine of amplitude 10 that repeats about every 44 bars, on a slow rise of 0.05 per bar.
        // Every third bar falls, starting with the first: at price 400, bar 0 opens at 401, closes
        // at 399 and spans 398 to 402.
        const double mid = price + 10 * std::sin(i / 7.0) + i * 0.05;
        const bool up = i % 3 != 0;
        const double open = up ? mid - 1 : mid + 1;
        const double close = up ? mid + 1 : mid - 1;
        bars.push_back({open, mid + 2, mid - 2, close, 1000 + 37 * (i % 11)});
    }
    return MakeBars(bars);
}

std::shared_ptr<tzproto::QuoteKline> ServiceBars(const std::string& obj, int period, int count) {
    auto k = std::make_shared<tzproto::QuoteKline>();
    Model().FillBars(obj, period, count, false, k.get(), kNow);
    return k;
}

// The request is built from the bars passed in, so pass the same bars the chart shows to keep both
// in step.
tzproto::IndiRsp ServiceIndicators(const tzproto::QuoteKline& bars, int period) {
    tzproto::IndiReq req;
    CIndicatorMsg::BuildRequest(static_cast<tzproto::PeriodType>(period), bars, &req);
    return SimIndicatorServer::Compute(req);
}

// Returns null when the indicator cannot be extracted; SetIndicators relies on this to leave that
// context as it was.
std::shared_ptr<tzproto::IndiRsp> Split(const tzproto::IndiRsp& answer, tzproto::IndiType type) {
    auto out = std::make_shared<tzproto::IndiRsp>();
    if (!CIndicatorMsg::ExtractIndicator(answer, type, out.get())) return nullptr;
    return out;
}

std::shared_ptr<tzproto::QuoteData> ServiceMinutes(const std::string& obj, bool previousDay) {
    auto d = std::make_shared<tzproto::QuoteData>();
    d->set_obj(obj);
    tzproto::QuoteMin* m = d->mutable_mins();
    if (previousDay)
        Model().FillPrevDayMinutes(obj, m, kNow);
    else
        Model().FillMinutes(obj, false, m, kNow);
    return d;
}

tzproto::StaticCode ServiceStatic(const std::string& exchange) {
    tzproto::StaticCode sc;
    Model().FillStatic(exchange, &sc, kNow);
    return sc;
}

int64_t ServiceDayStart() {
    // The SGE trading day of 2024-03-15 opens at 20:00 of the evening before (UTC+8).
    return kNow - (10 * 3600 + 30 * 60) - 4 * 3600;
}

KlineChart::KlineChart() {
    for (int kind : {0, 2, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 39, 36, 35})
        contexts[kind] = std::make_shared<DrawContext>(static_cast<DrawContext::DataType>(kind));
}

void KlineChart::SetBars(std::shared_ptr<tzproto::QuoteKline> bars, int showCount, int period) {
    DrawDisplayInfo& d = contexts[0]->display;
    d.nShowCount = showCount;
    d.nOffset = 0;
    d.emPeriod = period;
    d.llTotalCount = 0;
    contexts[0]->slot.SetData(std::move(bars));
    contexts[0]->bUpdated = 1;
}

void KlineChart::SetIndicators(const tzproto::IndiRsp& answer) {
    for (int type : answer.types()) {
        // Three types are mapped by name; the others are shifted by 6, so type number 3 goes to
        // kind 9.
        const int kind = type == tzproto::MA     ? 6
                         : type == tzproto::BOLL ? 7
                         : type == tzproto::VOL  ? 8
                                                 : type + 6;
        auto part = Split(answer, static_cast<tzproto::IndiType>(type));
        // The count check comes before the index operator, which would otherwise insert a null
        // context for an unknown kind and then dereference it.
        if (part && contexts.count(kind)) {
            contexts[kind]->slot.SetData(part);
            contexts[kind]->bUpdated = 1;
        }
    }
}

std::vector<std::pair<int, int>> Canvas::InkRuns(RECT within, int blank) const {
    std::vector<std::pair<int, int>> runs;
    int start = -1, last = -1;
    for (int x = within.left; x < within.right; ++x) {
        if (Ink(RECT{x, within.top, x + 1, within.bottom}) == 0) continue;
        // With blank 2, inked columns 5 and 7 stay in one run, while 5 and 8 have two empty
        // columns between them and give [5, 6) and [8, 9).
        if (start >= 0 && x - last > blank) {
            runs.emplace_back(start, last + 1);
            start = -1;
        }
        if (start < 0) start = x;
        last = x;
    }
    if (start >= 0) runs.emplace_back(start, last + 1);
    return runs;
}

// Each lower pane takes a band of equal height, 20 pixels of it a gap, and the main pane gets the
// rest. For height 400 and two panes, lower is 360 / 5 = 72 and mainBottom is 216; the panes span
// 236 to 288 and 308 to 360, and the kind 35 strip runs from 360 to 400.
void KlineChart::Layout(int width, int height, int overlay, const std::vector<int>& panes,
                        unsigned capacity) {
    layout = CDrawMulti(capacity);
    legends = CDrawMulti(capacity);
    const int left = 10, right = width - 80;
    const int paneCount = static_cast<int>(panes.size());
    const int lower = paneCount > 0 ? (height - 40) / (paneCount + 3) : 0;
    const int mainBottom = height - 20 - 20 - lower * paneCount;
    layout.Add(std::make_shared<MultiItem>(MultiItem{{left, 20, right, mainBottom}, 0}));
    layout.Add(std::make_shared<MultiItem>(MultiItem{{left, 20, right, mainBottom}, overlay}));
    legends.Add(std::make_shared<MultiItem>(MultiItem{{left, 3, right, 17}, overlay}));
    int top = mainBottom + 20;
    for (int kind : panes) {
        layout.Add(
            std::make_shared<MultiItem>(MultiItem{{left, top, right, top + lower - 20}, kind}));
        legends.Add(std::make_shared<MultiItem>(MultiItem{{left, top - 14, right, top}, kind}));
        top += lower;
    }
    layout.Add(std::make_shared<MultiItem>(MultiItem{{left, top - 20, right, height}, 35}));
}

MinuteChart::MinuteChart() {
    for (int kind : {1, 2, 37, 38, 21, 22, 40})
        contexts[kind] = std::make_shared<DrawContext>(static_cast<DrawContext::DataType>(kind));
}

// For height 320 the price pane ends at 20 + 300 * 2 / 3 = 220, the kind 37 strip spans 220 to
// 250, the volume read-out 255 to 270, and the volume pane 270 to 318.
void MinuteChart::Layout(int width, int height) {
    layout = CDrawMulti(4);
    strips = CDrawMulti(4);
    const RECT price{73, 20, width - 73, 20 + (height - 20) * 2 / 3};
    layout.Add(std::make_shared<MultiItem>(MultiItem{price, 1}));
    strips.Add(std::make_shared<MultiItem>(MultiItem{{73, 5, width - 73, 20}, 1}));
    strips.Add(std::make_shared<MultiItem>(
        MultiItem{{15, price.bottom + 35, width - 73, price.bottom + 50}, 22}));
    layout.Add(std::make_shared<MultiItem>(MultiItem{price, 21}));
    layout.Add(std::make_shared<MultiItem>(
        MultiItem{{price.left, price.bottom, price.right, price.bottom + 30}, 37}));
    layout.Add(std::make_shared<MultiItem>(
        MultiItem{{price.left, price.bottom + 50, price.right, height - 2}, 22}));
}

// The walk is driven by the contexts, so a pane whose kind has no context stays unpainted. The
// whole map goes to Draw because one kind may need another's context, as the minute time axis
// needs the price context.
void PaintPanes(CDrawEngine& engine, DrawContextMap& contexts, const CDrawMulti& layout, CDC* dc) {
    const bool overlay = layout.Find(6) || layout.Find(7);
    for (auto& [kind, ctx] : contexts) {
        if (!ctx || (kind == 0 && overlay) || !layout.Find(kind)) continue;
        for (CRect rc : layout.GetRectsOfType(kind)) {
            RECT copy = rc;
            engine.Draw(&contexts, &copy, kind, dc);
        }
    }
}

}  // namespace charttest
