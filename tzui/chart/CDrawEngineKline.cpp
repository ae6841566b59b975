// The K-line main panes (kinds 0, 6, 7), the candle painter, the volume pane and the date axis.
#include "CDrawEngine.h"

#include "CChartViewport.h"
#include "CColumnRuns.h"
#include "ChartColors.h"
#include "ChartFormats.h"
#include "ChartPaint.h"

#include "indicator.pb.h"
#include "quote.pb.h"

#include <tzwin/Gdiplus.h>

#include <algorithm>
#include <optional>
#include <utility>

using chartpaint::AddLinePoint;
using chartpaint::Px;

namespace {

// y of a value in a price area; a range of zero height maps every value to the bottom.
float MapY(double v, double min, double max, double bottom, double height) {
    if (!(max > min)) return static_cast<float>(bottom);
    return static_cast<float>(bottom - (v - min) / (max - min) * height);
}

int GridRows(float h) {
    if (h > 0 && h < 200) return 4;
    if (h >= 200 && h < 400) return 6;  // a pane of exactly 200 px gets 6 rows
    return 9;
}

// A series laid over the newest candles: values k - m ... k - 1 belong to the last m candles.
struct Alignment {
    int k = 0;
    int m = 0;
};

Alignment Align(int count, int offset, int showCount) {
    Alignment a;
    a.k = std::max(1, count + offset);
    a.k = std::min(a.k, count);
    a.m = std::min(a.k, showCount);
    return a;
}

template <typename Series>
void Widen(const Series& s, const Alignment& a, double* max, double* min) {
    for (int v = a.k - 1; v >= a.k - a.m && v >= 0; --v) {
        const double x = static_cast<double>(s.Get(v));
        if (x > *max) *max = x;
        if (x < *min) *min = x;
    }
}

}  // namespace

bool CDrawEngine::DrawKlinePane(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc) {
    return DrawKlineMain(contexts, pane, kind, dc);
}

bool CDrawEngine::DrawKlineMaPane(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc) {
    return DrawKlineMain(contexts, pane, kind, dc);
}

bool CDrawEngine::DrawKlineBollPane(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc) {
    return DrawKlineMain(contexts, pane, kind, dc);
}

bool CDrawEngine::DrawKlineMain(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc) {
    if (!pane || !dc || CRect(*pane).IsRectEmpty()) return false;
    RECT& R = *pane;
    const int rows = GridRows(static_cast<float>(R.bottom - R.top));
    DrawKlineFrame(pPen, R, dc, rows);

    std::shared_ptr<DrawContext> ctx = chartpaint::FindContext(contexts, DrawContext::Kline);
    if (!ctx) return false;
    auto bars = std::dynamic_pointer_cast<tzproto::QuoteKline>(ctx->slot.GetData());
    if (!bars) return false;
    const int n = bars->id_size();
    // Every series read below must hold a value for every bar.
    if (n < 1 || bars->high_size() < n || bars->low_size() < n || bars->open_size() < n ||
        bars->close_size() < n || bars->time_size() < n)
        return false;
    DrawDisplayInfo& d = ctx->display;
    std::shared_ptr<tzproto::IndiRsp> overlayRsp;

    // Visible range.
    const CChartViewport::Fit fit =
        CChartViewport(d).FitTo(n, static_cast<float>(R.right - R.left));
    const int s = fit.first;
    const float w = fit.barWidth;

    // Extremes. A missing low (0 or less) stands in as the current minimum for this paint only:
    // the bar series is shared and is never written.
    double max = bars->high(s);
    double min = bars->low(s) > 0 ? bars->low(s) : bars->high(s);
    int highBar = s, lowBar = s, highPos = 0, lowPos = 0;
    std::vector<double> lows;
    lows.reserve(static_cast<size_t>(d.nShowCount));
    for (int i = s, j = 0; i < n && j < d.nShowCount; ++i, ++j) {
        if (bars->high(i) >= max) {
            max = bars->high(i);
            highBar = i;
            highPos = j;
        }
        double low = bars->low(i);
        if (low <= 0) low = min;
        lows.push_back(low);
        if (low <= min) {
            min = low;
            lowBar = i;
            lowPos = j;
        }
    }
    const double highPrice = max, lowPrice = min;
    // A body outside its own wick (a forming bar whose high or low has not caught up with its
    // latest price) widens the range too, so that no candle is drawn past the price area.
    for (int i = s, j = 0; i < n && j < d.nShowCount; ++i, ++j) {
        for (double v : {bars->open(i), bars->close(i)}) {
            if (v <= 0) continue;
            max = std::max(max, v);
            min = std::min(min, v);
        }
    }

    // Overlay lines widen the price range before anything is mapped: the candles, the price scale
    // and the lines then share one scale, so a line reads off the price axis at its own value.
    struct Line {
        const google::protobuf::RepeatedField<double>* values;
        Alignment a;
        COLORREF clr;
    };
    std::vector<Line> lines;
    bool overlayOk = false;
    if (kind == DrawContext::KlineMa || kind == DrawContext::KlineBoll) {
        std::shared_ptr<DrawContext> overlay = chartpaint::FindContext(contexts, kind);
        auto rsp = overlay ? std::dynamic_pointer_cast<tzproto::IndiRsp>(overlay->slot.GetData())
                           : nullptr;
        // Held for the paint: the lines point into it. A result of an earlier bar series (another
        // period or instrument) neither widens the range nor is drawn over these candles.
        if (rsp) {
            const auto* times = kind == DrawContext::KlineMa
                                    ? (rsp->ma_size() ? &rsp->ma(0).time() : nullptr)
                                    : (rsp->boll_size() ? &rsp->boll(0).time() : nullptr);
            if (times && !chartpaint::ResultMatchesBars(*times, bars.get())) rsp.reset();
        }
        overlayRsp = rsp;
        if (rsp && kind == DrawContext::KlineMa && rsp->ma_size() >= 3) {
            const COLORREF colors[3] = {GetChartColorK10(), GetChartColorK9(), GetChartColorK11()};
            overlayOk = true;
            for (int i = 0; i < 3; ++i) {
                const auto& series = rsp->ma(i).ma();
                if (series.size() < 1) overlayOk = false;
                lines.push_back(
                    {&series, Align(series.size(), d.nOffset, d.nShowCount), colors[i]});
            }
            if (overlayOk)
                for (const Line& l : lines) Widen(*l.values, l.a, &max, &min);
        } else if (rsp && kind == DrawContext::KlineBoll && rsp->boll_size() >= 1) {
            const tzproto::BollRsp& b = rsp->boll(0);
            if (b.boll_size() >= 1 && b.ub_size() >= 1 && b.lb_size() >= 1) {
                overlayOk = true;
                const Alignment mid = Align(b.boll_size(), d.nOffset, d.nShowCount);
                lines.push_back({&b.boll(), mid, GetChartColorK10()});
                lines.push_back(
                    {&b.ub(), Align(b.ub_size(), d.nOffset, d.nShowCount), GetChartColorK9()});
                lines.push_back(
                    {&b.lb(), Align(b.lb_size(), d.nOffset, d.nShowCount), GetChartColorK11()});
                Alignment widenUp = mid, widenLow = mid;
                widenUp.k = std::min(mid.k, b.ub_size());
                widenUp.m = std::min(widenUp.m, widenUp.k);
                widenLow.k = std::min(mid.k, b.lb_size());
                widenLow.m = std::min(widenLow.m, widenLow.k);
                double ignore = min;
                Widen(b.ub(), widenUp, &max, &ignore);
                ignore = max;
                Widen(b.lb(), widenLow, &ignore, &min);
            }
        }
        if (!overlayOk) lines.clear();
    }
    double rangeMin = min;
    if (max == rangeMin) rangeMin = max - 0.1;

    // Candle item.
    auto candles = std::make_shared<CDrawItem>(CDrawItem::KindBars);
    candles->fBarWidth = 0.6f * w;
    R.top += 18;
    R.bottom -= 18;
    const double bottom = R.bottom;
    const double H = R.bottom - R.top;
    candles->vecBars.reserve(lows.size());
    ChartPointF highPoint, lowPoint;
    for (int j = 0; j < static_cast<int>(lows.size()); ++j) {
        const int i = s + j;
        const float x = static_cast<float>(j) * w + static_cast<float>(R.left) + 0.5f * w;
        CandleRecord rec;
        rec.ptHigh = {x, MapY(bars->high(i), rangeMin, max, bottom, H)};
        rec.ptLow = {x, MapY(lows[static_cast<size_t>(j)], rangeMin, max, bottom, H)};
        rec.ptOpen = {x, MapY(bars->open(i), rangeMin, max, bottom, H)};
        rec.ptClose = {x, MapY(bars->close(i), rangeMin, max, bottom, H)};
        rec.llTime = bars->time(i);
        if (i == highBar) highPoint = rec.ptHigh;
        if (i == lowBar) lowPoint = rec.ptLow;
        candles->vecBars.push_back(rec);
    }
    candles->clrRise = ChartArgb(GetChartColorK7());
    candles->clrFall = ChartArgb(GetChartColorK8());

    // Text item: the price scale, then the highest and the lowest price.
    auto texts = std::make_shared<CDrawItem>(CDrawItem::KindTexts);
    AddPriceScaleLabels(texts, R, static_cast<float>(max), static_cast<float>(rangeMin), rows);
    const float t = 92.0f / w;
    auto extreme = [&](double price, int pos, float barX, float y) {
        TextItemSpec spec = chartpaint::MakeText(FormatPriceOfCurObj(price, "fmt_price"),
                                                 GetChartColorT1(), 0, y, 80, 12);
        if (static_cast<float>(pos) <= t) {
            spec.rcText.x = barX + 12;
            spec.nAlign = 0;
        } else {
            spec.rcText.x = barX - 12 - 80;
            spec.nAlign = 2;
        }
        texts->textGroup.vecLabels.push_back(spec);
    };
    extreme(highPrice, highPos, highPoint.x, highPoint.y - 18);
    extreme(lowPrice, lowPos, lowPoint.x, lowPoint.y + 18 - 12);

    d.dMaxPrice = max;
    d.dMinPrice = rangeMin;
    d.dBarWidth = w;
    ctx->spItemMain = candles;
    ctx->spItemText = texts;

    // Paint.
    DrawCandles(dc, candles);
    const std::vector<TextItemSpec>& labels = texts->textGroup.vecLabels;
    chartpaint::PaintTexts(dc, labels, chartpaint::Shift::HalfAndSixth, labels.size() - 2);
    const std::vector<Gdiplus::Image*>& marks = MarkImages(d);
    if (marks.size() >= 4) {
        Gdiplus::Graphics g(dc->GetSafeHdc());
        auto mark = [&](Gdiplus::Image* near, Gdiplus::Image* far, int pos, ChartPointF pt,
                        bool high) {
            Gdiplus::Image* img = static_cast<float>(pos) <= t ? near : far;
            if (!img) return;
            const float iw = static_cast<float>(img->GetWidth());
            const float ih = static_cast<float>(img->GetHeight());
            const float x = static_cast<float>(pos) <= t ? pt.x : pt.x - iw;
            const float y = high ? pt.y - ih : pt.y;
            g.DrawImage(img, Gdiplus::RectF(x, y, iw - 1, ih));
        };
        mark(marks[3], marks[2], highPos, highPoint, true);
        mark(marks[0], marks[1], lowPos, lowPoint, false);
    }
    if (kind == DrawContext::Kline) return true;

    // Overlay lines, on the range their values widened.
    if (!overlayOk) return false;
    const int N = static_cast<int>(candles->vecBars.size());
    const double omin = rangeMin, omax = max;
    std::vector<POINT> points;
    points.reserve(static_cast<size_t>(N));
    for (const Line& l : lines) {
        // Segments from the newest candle backwards, as one polyline.
        points.clear();
        for (int t2 = 1; t2 < l.a.m && N - t2 - 1 >= 0; ++t2) {
            const CandleRecord& a = candles->vecBars[static_cast<size_t>(N - t2)];
            if (points.empty())
                AddLinePoint(&points, {Px(a.ptLow.x),
                                       Px(MapY(l.values->Get(l.a.k - t2), omin, omax, bottom, H))});
            const CandleRecord& b = candles->vecBars[static_cast<size_t>(N - t2 - 1)];
            AddLinePoint(&points, {Px(b.ptLow.x),
                                   Px(MapY(l.values->Get(l.a.k - t2 - 1), omin, omax, bottom, H))});
        }
        BeginPen(dc, PS_SOLID, l.clr);
        if (points.size() >= 2) dc->Polyline(points.data(), static_cast<int>(points.size()));
        EndPen(dc);
    }
    return true;
}

void CDrawEngine::DrawCandles(CDC* dc, const std::shared_ptr<CDrawItem>& item) {
    if (!dc || !item) return;
    const float w = item->fBarWidth;
    const int half = static_cast<int>(w * 0.5f);
    if (half == 0 && pFallBrush && CColumnRuns::Usable(dc)) {
        // Every candle is one pixel column: its wick, the frame of a rising body and the fill of a
        // falling one are runs of that column, and bars sharing a column are written together.
        const COLORREF rise = GetChartColorK7(), fall = GetChartColorK8();
        LOGBRUSH fallBody{};
        pFallBrush->GetLogBrush(&fallBody);
        CColumnRuns runs(dc);
        POINT end{};
        for (const CandleRecord& r : item->vecBars) {
            const int x = Px(r.ptClose.x);
            const int hy = Px(r.ptHigh.y), ly = Px(r.ptLow.y);
            const int oy = Px(r.ptOpen.y), cy = Px(r.ptClose.y);
            if (r.ptOpen.y > r.ptClose.y) {
                const int bottom = cy + std::max(1, oy - cy);
                runs.AddSegment(x, hy, cy, rise);
                runs.Add(x, std::min(cy, bottom), std::max(cy, bottom), rise);
                runs.AddSegment(x, oy, ly, rise);
                end = {x, ly};
            } else if (r.ptOpen.y < r.ptClose.y) {
                runs.AddSegment(x, hy, ly, fall);
                runs.Add(x, oy, oy + std::max(1, cy - oy), fallBody.lbColor);
                end = {x, ly};
            } else {
                // The body of a doji is a line from x to x: no pixel.
                runs.AddSegment(x, hy, ly, rise);
                end = {x, oy};
            }
        }
        if (!item->vecBars.empty()) dc->MoveTo(end);
        return;
    }
    // One pen per colour for the whole item; a bar selects the one it needs.
    CPen rise(PS_SOLID, 1, GetChartColorK7());
    CPen fall(PS_SOLID, 1, GetChartColorK8());
    CPen* const previous = dc->SelectObject(&rise);
    CPen* current = &rise;
    auto use = [&](CPen* pen) {
        if (current != pen) dc->SelectObject(pen);
        current = pen;
    };
    for (const CandleRecord& r : item->vecBars) {
        const int x = Px(r.ptClose.x);
        const int hy = Px(r.ptHigh.y), ly = Px(r.ptLow.y);
        const int oy = Px(r.ptOpen.y), cy = Px(r.ptClose.y);
        if (r.ptOpen.y > r.ptClose.y) {
            use(&rise);
            pOldBrush = dc->SelectObject(pNullBrush);
            dc->MoveTo(x, hy);
            dc->LineTo(x, cy);
            dc->Rectangle(x - half, cy, x + half + 1, cy + std::max(1, oy - cy));
            dc->MoveTo(x, oy);
            dc->LineTo(x, ly);
            dc->SelectObject(pOldBrush);
        } else if (r.ptOpen.y < r.ptClose.y) {
            use(&fall);
            dc->MoveTo(x, hy);
            dc->LineTo(x, ly);
            CRect body(x - half, oy, x + half + 1, oy + std::max(1, cy - oy));
            dc->FillRect(&body, pFallBrush);
        } else {
            use(&rise);
            dc->MoveTo(x, hy);
            dc->LineTo(x, ly);
            dc->MoveTo(x - half, oy);
            dc->LineTo(x + half, oy);
        }
    }
    dc->SelectObject(previous);
}

bool CDrawEngine::DrawVolPane(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc) {
    if (!pane || !dc || CRect(*pane).IsRectEmpty()) return false;
    RECT& R = *pane;
    DrawIndicatorFrame(pPen, R, dc);
    if (!CurObjUsesDefaultLayout()) return false;
    std::shared_ptr<DrawContext> ctx0 = chartpaint::FindContext(contexts, DrawContext::Kline);
    std::shared_ptr<DrawContext> own = chartpaint::FindContext(contexts, kind);
    if (!ctx0 || !own) return false;
    std::shared_ptr<CDrawItem> candles = ctx0->spItemMain;
    auto rsp = std::dynamic_pointer_cast<tzproto::IndiRsp>(own->slot.GetData());
    if (!candles || !rsp || rsp->vol_size() < 1) return false;
    R.top += 5;
    const double bottom = R.bottom;
    const double H = R.bottom - R.top;
    // The answer is held by rsp for the paint and never changed once stored.
    const tzproto::VolRsp& vol = rsp->vol(0);
    const int c = vol.vol_size();
    if (c < 1) return false;
    // Volumes of an earlier bar series (another period or instrument) are not drawn under these
    // candles.
    if (!chartpaint::ResultMatchesBars(
            vol.time(), std::dynamic_pointer_cast<tzproto::QuoteKline>(ctx0->slot.GetData()).get()))
        return false;
    const int show = ctx0->display.nShowCount;
    const int offset = std::min(0, ctx0->display.nOffset);
    const int s = std::max(0, c - show + offset);

    double max = static_cast<double>(vol.vol(s)), min = 0;
    for (int i = s, taken = 0; i < c && taken < show; ++i, ++taken) {
        const double v = static_cast<double>(vol.vol(i));
        if (v > max) max = v;
        if (v < min) min = v;
    }
    // The averages widen the range before the bars are mapped: bars, lines and value labels
    // share one scale.
    const bool averages = vol.ma1_size() >= 1 && vol.ma2_size() >= 1 && vol.ma3_size() >= 1;
    const google::protobuf::RepeatedField<double>* series[3] = {&vol.ma1(), &vol.ma2(), &vol.ma3()};
    const COLORREF colors[3] = {GetChartColorK10(), GetChartColorK9(), GetChartColorK11()};
    Alignment a[3];
    if (averages) {
        for (int i = 0; i < 3; ++i) {
            a[i] = Align(series[i]->size(), offset, show);
            Widen(*series[i], a[i], &max, &min);
        }
    }
    // All visible volumes 0: no bar has a height.
    if (max > min) {
        const int half = static_cast<int>(candles->fBarWidth) / 2;
        const size_t records = candles->vecBars.size();
        // The newest volume stands under the newest candle: an answer shorter than the bars (the
        // server leaves out the first bars, before its averages have values) starts further right.
        const int visible = std::min(c - s, show);
        const int first = std::max(0, static_cast<int>(records) - visible);
        // Bars one pixel wide are runs of their column, written a column at a time.
        std::optional<CColumnRuns> runs;
        LOGBRUSH riseBar{}, fallBar{};
        if (half == 0 && pRiseBrush && pFallBrush && CColumnRuns::Usable(dc)) {
            runs.emplace(dc);
            pRiseBrush->GetLogBrush(&riseBar);
            pFallBrush->GetLogBrush(&fallBar);
        }
        for (int i = s, j = first; i < c && j < first + show && static_cast<size_t>(j) < records;
             ++i, ++j) {
            const CandleRecord& r = candles->vecBars[static_cast<size_t>(j)];
            const int x = Px(r.ptClose.x);
            const int y = Px(MapY(static_cast<double>(vol.vol(i)), min, max, bottom, H));
            const bool rising = r.ptOpen.y >= r.ptClose.y;
            if (runs) {
                runs->Add(x, y, R.bottom, rising ? riseBar.lbColor : fallBar.lbColor);
                continue;
            }
            CRect bar(x - half, y, x + half + 1, R.bottom);
            dc->FillRect(&bar, rising ? pRiseBrush : pFallBrush);
        }
    }
    if (!averages) return false;
    const int N = static_cast<int>(candles->vecBars.size());
    std::vector<POINT> points;
    points.reserve(static_cast<size_t>(N));
    for (int i = 0; i < 3; ++i) {
        points.clear();
        for (int t = 1; t < a[i].m && N - t - 1 >= 0; ++t) {
            const CandleRecord& p = candles->vecBars[static_cast<size_t>(N - t)];
            if (points.empty())
                AddLinePoint(&points, {Px(p.ptLow.x),
                                       Px(MapY(series[i]->Get(a[i].k - t), min, max, bottom, H))});
            const CandleRecord& q = candles->vecBars[static_cast<size_t>(N - t - 1)];
            AddLinePoint(&points, {Px(q.ptLow.x),
                                   Px(MapY(series[i]->Get(a[i].k - t - 1), min, max, bottom, H))});
        }
        BeginPen(dc, PS_SOLID, colors[i]);
        if (points.size() >= 2) dc->Polyline(points.data(), static_cast<int>(points.size()));
        EndPen(dc);
    }
    DrawValueLabels(R, dc, max, min);
    own->display.dMaxPrice = max;
    own->display.dMinPrice = min;
    return true;
}

std::vector<TextItemSpec> DateAxisLabels(DrawContextMap* contexts, const RECT& R) {
    std::vector<TextItemSpec> labels;
    std::shared_ptr<DrawContext> ctx = chartpaint::FindContext(contexts, DrawContext::Kline);
    if (!ctx || !ctx->spItemMain || ctx->spItemMain->vecBars.empty()) return labels;
    const std::vector<CandleRecord>& bars = ctx->spItemMain->vecBars;
    const int N = static_cast<int>(bars.size());
    const float w = ctx->spItemMain->fBarWidth;
    const int step = 1 + (w > 0 ? std::min(Px(50.0f / w), N) : N);
    const float x0 = bars.front().ptLow.x;
    const int labelSlots = Px(static_cast<float>(R.right - R.left) - x0) / 50 + 2;
    const int period = ctx->display.emPeriod;
    const bool minutes = (period >= 1 && period <= 8) || period == 15;

    int64_t p = bars.front().llTime;
    for (int i = 0; i < labelSlots; ++i) {
        const int b = step * i;
        if (b >= N) break;
        const int64_t t = bars[static_cast<size_t>(b)].llTime;
        const int d = p <= t ? CompareDates(t, p) : -1;
        std::wstring text;
        if (minutes) {
            text = d == 2 ? FormatMonthDay(t) : FormatTimeHM(t);
        } else if (period == 9) {
            if (N <= 200)
                text = d == 1 ? FormatMonthDay(t) : FormatDay(t);
            else if (N <= 600)
                text = d == 0 ? FormatYearMonth(t) : FormatMonthDay(t);
            else
                text = FormatYearMonth(t);
        } else if (period >= 10 && period <= 14) {
            text = FormatYearMonth(t);
        } else {
            text = FormatDateYMD(t);
        }
        const float x = bars[static_cast<size_t>(b)].ptLow.x;
        labels.push_back(chartpaint::MakeText(text, GetChartColorT1(), i == 0 ? x : x - 50 + 2,
                                              static_cast<float>(R.bottom - 25), 100, 20,
                                              i == 0 ? 0 : 1, 1));
        p = t;
    }
    return labels;
}

bool CDrawEngine::DrawDateAxis(DrawContextMap* contexts, RECT* pane, CDC* dc) {
    if (!pane || !dc) return false;
    const std::vector<TextItemSpec> labels = DateAxisLabels(contexts, *pane);
    if (labels.empty()) return false;
    // A label that repeats the one before it (weekly bars of one month) or would cover a label
    // already drawn is left out; the first label, at the first bar, is kept.
    std::vector<chartpaint::RowLabel> row;
    const std::wstring* previous = nullptr;
    for (size_t i = 0; i < labels.size(); ++i) {
        const TextItemSpec& t = labels[i];
        if (previous && t.strText == *previous) continue;
        previous = &t.strText;
        float w = 0;
        if (!chartpaint::MeasureWidth(dc, t.strText, t.font, &w)) w = t.rcText.width;
        chartpaint::RowLabel l{t, i == 0 ? 0 : 1};
        // The row places labels by their centres: the first one starts at its bar.
        l.label.rcText.x = t.nAlign == 0 ? t.rcText.x + w / 2 : t.rcText.x + t.rcText.width / 2;
        l.label.nAlign = 1;
        row.push_back(l);
    }
    const std::vector<TextItemSpec> texts = chartpaint::FitLabelRow(dc, std::move(row), 6);
    chartpaint::PaintTexts(dc, texts, chartpaint::Shift::None);
    chartpaint::KeepAxisLabels(contexts, DrawContext::DateAxis, texts);
    return true;
}
