// The indicator panes on the bar scale (kinds 9 to 20) and on the minute scale (23 to 34).
#include "CDrawEngine.h"

#include "CColumnRuns.h"
#include "ChartColors.h"
#include "ChartPaint.h"
#include "IndicatorSeries.h"

#include "indicator.pb.h"
#include "quote.pb.h"

#include <algorithm>
#include <cmath>

using chartpaint::Px;

namespace {

// Draws technical indicator panes as lines, plus vertical sticks for MACD, on either the candle
// scale or the minute scale. The small Draw…Pane wrappers made by the macro at the end pass an
// indicator number to DrawIndicator or DrawMinIndicator. Both take their x positions from the main
// item of a price context and their values from the pane's own context, so the price pane has to
// have been laid out first. They find one value range over the indicator's series, map values to
// pixels with YOf, paint, and store the range in the pane's context.
int YOf(double v, double bottomValue, double topValue, double plotTop, double plotBottom) {
    // The negated test also catches NaN bounds, and it keeps the division below from running with
    // a zero range.
    if (!(topValue > bottomValue)) return Px((plotTop + plotBottom) / 2);  // flat range: middle
    // Linear and inverted, because y grows downwards: with values 0 to 10 on pixels 100 to 200,
    // 2.5 gives 200 - 0.25 * 100 = 175.
    return Px(static_cast<float>(plotBottom - (v - bottomValue) / (topValue - bottomValue) *
                                                  (plotBottom - plotTop)));
}

// The times of the indicator's first result, for the check against the bars.
const google::protobuf::RepeatedField<int64_t>* ResultTimes(const tzproto::IndiRsp& r, int kind) {
    // The cases use the same numbers as the pane list at the end. Null means there is no result or
    // no such kind, and the caller then skips the time check. The pointer refers into r, so r must
    // outlive it.
    switch (kind) {
        case 9:
            return r.macd_size() ? &r.macd(0).time() : nullptr;
        case 10:
            return r.kdj_size() ? &r.kdj(0).time() : nullptr;
        case 11:
            return r.rsi_size() ? &r.rsi(0).time() : nullptr;
        case 12:
            return r.cr_size() ? &r.cr(0).time() : nullptr;
        case 13:
            return r.psy_size() ? &r.psy(0).time() : nullptr;
        case 14:
            return r.wr_size() ? &r.wr(0).time() : nullptr;
        case 15:
            return r.dma_size() ? &r.dma(0).time() : nullptr;
        case 16:
            return r.trix_size() ? &r.trix(0).time() : nullptr;
        case 17:
            return r.bias_size() ? &r.bias(0).time() : nullptr;
        case 18:
            return r.brar_size() ? &r.brar(0).time() : nullptr;
        case 19:
            return r.cci_size() ? &r.cci(0).time() : nullptr;
        case 20:
            return r.dmi_size() ? &r.dmi(0).time() : nullptr;
        default:
            return nullptr;
    }
}

// The window of one series covers the indices last - count to last - 1. It is kept per series
// because their lengths can differ.
struct Visible {
    int last = 0;  // index after the newest visible value
    int count = 0;
};

}  // namespace

// kind finds the pane's context, while indicator selects the series inside its answer. The frame
// is painted before any data is looked up, so a pane without data still shows its frame although
// the result is false.
bool CDrawEngine::DrawIndicator(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc,
                                int indicator) {
    if (!pane || !dc || CRect(*pane).IsRectEmpty()) return false;
    DrawIndicatorFrame(pPen, *pane, dc);
    std::shared_ptr<DrawContext> ctx0 = chartpaint::FindContext(contexts, DrawContext::Kline);
    std::shared_ptr<DrawContext> own = chartpaint::FindContext(contexts, kind);
    if (!ctx0 || !own) return false;
    std::shared_ptr<CDrawItem> candles = ctx0->spItemMain;
    if (!candles) return false;
    auto rsp = std::dynamic_pointer_cast<tzproto::IndiRsp>(own->slot.GetData());
    if (!rsp) return false;
    // This moves the caller's rectangle, and the change stays even when a later check returns
    // false. The plot area and the value labels both use the lowered top.
    pane->top += 5;
    const IndicatorSeries series = IndicatorSeriesOf(*rsp, indicator);
    if (!series.present) return false;
    // One empty series rejects the whole pane. The range search below reads index last - 1, which
    // would be -1 for an empty series.
    for (const IndicatorLine& l : series.lines) {
        if (l.values->empty()) return false;
    }
    // A result of an earlier bar series (another period or instrument) is not drawn over these
    // candles.
    auto bars = std::dynamic_pointer_cast<tzproto::QuoteKline>(ctx0->slot.GetData());
    const auto* times = ResultTimes(*rsp, indicator);
    if (times && !chartpaint::ResultMatchesBars(*times, bars.get())) return false;

    const bool macd = indicator == DrawContext::Macd;
    const int e = ctx0->display.nShowCount;
    // The offset counts back from the newest value, so a positive one is treated as 0.
    const int o = std::min(0, ctx0->display.nOffset);
    std::vector<Visible> vis;
    for (const IndicatorLine& l : series.lines) {
        Visible v;
        // With 100 values, offset -20 and 30 shown, last is 80 and count is 30: indices 50 to 79.
        // With only 10 values and the same offset, last becomes 1, and the first value alone is
        // shown unless this is MACD.
        const int len = l.values->size();
        // No value lies outside a series: the newest visible index is at least the first one.
        v.last = std::min(len, std::max(1, len + o));
        v.count = std::max(0, std::min(v.last, e));
        // MACD: a series that the scroll position lies wholly before shows no value.
        if (macd && len + o < 1) v.count = 0;
        vis.push_back(v);
    }

    // last is at least 1 here, so the read is valid even where MACD has set count to 0; the range
    // then starts from the first value of the series.
    double top = series.lines[0].values->Get(vis[0].last - 1);
    double bottom = top;
    // The series share one range, the MACD sticks included, so heights can be compared between
    // them.
    for (size_t s = 0; s < series.lines.size(); ++s) {
        for (int k = 0; k < vis[s].count; ++k) {
            const double v = series.lines[s].values->Get(vis[s].last - 1 - k);
            if (v > top) top = v;
            if (v < bottom) bottom = v;
        }
    }
    // MACD gets a range symmetric about zero: extremes of 3 and -1 become 3 and -3. Zero then
    // falls in the middle of the plot, where the sticks have their base.
    if (macd) {
        const double a = std::max(std::fabs(top), std::fabs(bottom));
        top = a;
        bottom = -a;
    }
    const double plotTop = pane->top;
    const double plotBottom = pane->bottom;
    const int m = static_cast<int>(candles->vecBars.size());
    // k counts back from the newest candle, as it does for the values, so the two are aligned at
    // the right edge even when their numbers differ. k must stay below m.
    auto barX = [&](int k) { return Px(candles->vecBars[static_cast<size_t>(m - 1 - k)].ptLow.x); };

    // For MACD the first two series are lines and the third, index 2, is drawn as sticks further
    // down.
    const size_t lineCount = macd ? 2 : series.lines.size();
    std::vector<POINT> points;
    points.reserve(static_cast<size_t>(m));
    for (size_t s = 0; s < lineCount; ++s) {
        const IndicatorLine& l = series.lines[s];
        // The segments from the newest value back, as one polyline.
        points.clear();
        // Both ends of a segment need a value and a candle: 5 values over 3 candles give 2
        // segments, hence 3 points. A single value or none gives no line.
        const int segments = std::min(vis[s].count - 1, m - 1);
        for (int k = 0; k <= segments && segments > 0; ++k)
            chartpaint::AddLinePoint(&points, {barX(k), YOf(l.values->Get(vis[s].last - 1 - k),
                                                            bottom, top, plotTop, plotBottom)});
        BeginPen(dc, PS_SOLID, GetChartColorByKey(l.colorKey));
        // Polyline needs at least two points and leaves the current position alone, which is why
        // it is set separately afterwards.
        if (points.size() >= 2) dc->Polyline(points.data(), static_cast<int>(points.size()));
        EndPen(dc);
        // Where the segments drawn one by one left the current position.
        if (!points.empty()) dc->MoveTo(points.back());
    }
    if (macd) {
        const IndicatorLine& sticks = series.lines[2];
        // The half height is an integer division: a plot from 105 to 200 is 95 high, half is 47,
        // and the base lies at 153.
        const int mid = Px(plotBottom - static_cast<int>(plotBottom - plotTop) / 2);
        const int count = std::min(vis[2].count, m);
        const COLORREF rise = GetChartColorK7(), fall = GetChartColorK8();
        if (CColumnRuns::Usable(dc)) {
            // Each stick is a run of its column; sticks sharing a column are written together.
            CColumnRuns runs(dc);
            for (int k = 0; k < count; ++k) {
                const double v = sticks.values->Get(vis[2].last - 1 - k);
                runs.AddSegment(barX(k), YOf(v, bottom, top, plotTop, plotBottom), mid,
                                v >= 0 ? rise : fall);
            }
            // Leaves the current position where the last LineTo of the other branch would leave
            // it.
            if (count > 0) dc->MoveTo(barX(count - 1), mid);
        } else {
            // The pen changes only where the sign of the sticks does.
            int penSign = 0;
            for (int k = 0; k < count; ++k) {
                const double v = sticks.values->Get(vis[2].last - 1 - k);
                const int sign = v >= 0 ? 1 : -1;
                // Zero counts as rising. Values 2, 1, -1 therefore need two pens, and the open one
                // is ended before the next begins so that the calls stay paired.
                if (sign != penSign) {
                    if (penSign) EndPen(dc);
                    BeginPen(dc, PS_SOLID, sign > 0 ? rise : fall);
                    penSign = sign;
                }
                dc->MoveTo(barX(k), YOf(v, bottom, top, plotTop, plotBottom));
                dc->LineTo(barX(k), mid);
            }
            // With no sticks no pen was begun, so there is none to end.
            if (penSign) EndPen(dc);
        }
    }
    DrawValueLabels(*pane, dc, top, bottom);
    // Reached only after a full paint; the early returns leave the earlier range in place. For
    // MACD this is the symmetric range, matching the labels.
    own->display.dMaxPrice = top;
    own->display.dMinPrice = bottom;
    return true;
}

// Unlike the bar version, this one has no scroll offset, does not compare times with the price
// series and leaves the caller's rectangle unchanged.
bool CDrawEngine::DrawMinIndicator(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc,
                                   int indicator) {
    if (!pane || !dc || CRect(*pane).IsRectEmpty()) return false;
    std::shared_ptr<DrawContext> ctx1 = chartpaint::FindContext(contexts, DrawContext::MinPrice);
    if (!ctx1) return false;
    const int slotCount = ctx1->display.nSlotCount;
    const float width = static_cast<float>(pane->right - pane->left);
    // Without slots the width is passed as 0 instead of dividing by zero. The grid is still
    // painted, and the slot check below then ends the call.
    DrawSessionGrid(pPen, *pane, dc, slotCount,
                    slotCount > 0 ? width / static_cast<float>(slotCount) : 0);
    DrawHGrid(pPen, *pane, dc, 2);
    std::shared_ptr<DrawContext> own = chartpaint::FindContext(contexts, kind);
    if (!own || slotCount < 1) return false;
    std::shared_ptr<CDrawItem> line = ctx1->spItemMain;
    if (!line) return false;
    auto rsp = std::dynamic_pointer_cast<tzproto::IndiRsp>(own->slot.GetData());
    if (!rsp) return false;
    const IndicatorSeries series = IndicatorSeriesOf(*rsp, indicator);
    if (!series.present) return false;
    for (const IndicatorLine& l : series.lines) {
        if (l.values->empty()) return false;
    }
    const bool macd = indicator == DrawContext::Macd;
    // Values fill the session from its start, so those beyond the last slot are ignored: 245
    // values in 240 slots use indices 0 to 239. Each count is at least 1, since empty series and a
    // slot count below 1 were rejected above.
    std::vector<int> counts;
    for (const IndicatorLine& l : series.lines)
        counts.push_back(std::min(l.values->size(), slotCount));
    double top = series.lines[0].values->Get(counts[0] - 1), bottom = top;
    for (size_t s = 0; s < series.lines.size(); ++s) {
        for (int i = 0; i < counts[s]; ++i) {
            const double v = series.lines[s].values->Get(i);
            top = std::max(top, v);
            bottom = std::min(bottom, v);
        }
    }
    const double plotTop = pane->top, plotBottom = pane->bottom;
    const int m = static_cast<int>(line->vecLines.size());
    // The x positions are the end points of the price line's segments, again counted back from the
    // newest, so k must stay below m.
    auto xOf = [&](int k) { return Px(line->vecLines[static_cast<size_t>(m - 1 - k)].x2); };
    const size_t lineCount = macd ? 2 : series.lines.size();
    for (size_t s = 0; s < lineCount; ++s) {
        const IndicatorLine& l = series.lines[s];
        BeginPen(dc, PS_SOLID, GetChartColorByKey(l.colorKey));
        // The limit of count - 1 keeps the older end of the last segment at index 0 or above: 4
        // values give 3 segments, the last from index 1 to index 0.
        const int segments = std::min(counts[s] - 1, m - 1);
        for (int k = 0; k < segments; ++k) {
            dc->MoveTo(xOf(k),
                       YOf(l.values->Get(counts[s] - 1 - k), bottom, top, plotTop, plotBottom));
            dc->LineTo(xOf(k + 1),
                       YOf(l.values->Get(counts[s] - 2 - k), bottom, top, plotTop, plotBottom));
        }
        EndPen(dc);
    }
    if (macd) {
        const int mid = Px(plotBottom - static_cast<int>(plotBottom - plotTop) / 2);
        // The sticks have their own count, cut to the price segments available, because each needs
        // an x position from one of them.
        const int count = std::min(counts[2], m);
        for (int k = 0; k < count; ++k) {
            const double v = series.lines[2].values->Get(counts[2] - 1 - k);
            BeginPen(dc, PS_SOLID, v >= 0 ? GetChartColorK7() : GetChartColorK8());
            dc->MoveTo(xOf(k), YOf(v, bottom, top, plotTop, plotBottom));
            dc->LineTo(xOf(k), mid);
            EndPen(dc);
        }
    }
    DrawValueLabels(*pane, dc, top, bottom);
    own->display.dMaxPrice = top;
    own->display.dMinPrice = bottom;
    return true;
}

// Generates the bar and the minute method of one indicator. Both pass the same fixed Kind to
// choose the series, while the caller's kind goes through unchanged to find the context.
#define TZ_INDICATOR_PANES(Name, Kind)                                                            \
    bool CDrawEngine::Draw##Name##Pane(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc) { \
        return DrawIndicator(contexts, pane, kind, dc, Kind);                                     \
    }                                                                                             \
    bool CDrawEngine::DrawMin##Name##Pane(DrawContextMap* contexts, RECT* pane, int kind,         \
                                          CDC* dc) {                                              \
        return DrawMinIndicator(contexts, pane, kind, dc, Kind);                                  \
    }

// A number here must agree with its case in ResultTimes; a number without a case there would draw
// bar panes without the time check.
TZ_INDICATOR_PANES(Macd, 9)
TZ_INDICATOR_PANES(Kdj, 10)
TZ_INDICATOR_PANES(Rsi, 11)
TZ_INDICATOR_PANES(Cr, 12)
TZ_INDICATOR_PANES(Psy, 13)
TZ_INDICATOR_PANES(Wr, 14)
TZ_INDICATOR_PANES(Dma, 15)
TZ_INDICATOR_PANES(Trix, 16)
TZ_INDICATOR_PANES(Bias, 17)
TZ_INDICATOR_PANES(Brar, 18)
TZ_INDICATOR_PANES(Cci, 19)
TZ_INDICATOR_PANES(Dmi, 20)
