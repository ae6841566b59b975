// The minute chart: price pane (kind 1), average-price line (21) and volume pane (22).
#include "CDrawEngine.h"

#include "ChartColors.h"
#include "ChartFormats.h"
#include "ChartPaint.h"
#include "SessionSlots.h"
#include "TzCfg.h"
#include "TzGlobal.h"

#include "quote.pb.h"

#include <tzwin/Gdiplus.h>

#include <algorithm>
#include <cmath>
#include <utility>

using chartpaint::Px;

namespace {

// The same blue as the volume bars' RGB(57, 133, 230), written as ARGB with full alpha.
constexpr Gdiplus::ARGB kPriceLine = 0xFF3985E6;

// A null message, a message of another type and a quote without minutes all give null. The result
// points into the message and does not keep it alive.
const tzproto::QuoteMin* MinutesOf(const std::shared_ptr<google::protobuf::Message>& msg) {
    auto* data = dynamic_cast<const tzproto::QuoteData*>(msg.get());
    return data && data->has_mins() ? &data->mins() : nullptr;
}

// A day's minutes as the pane lays them out: c minutes, minute j in slot slots[j] (first < 0:
// no line).
struct DayLine {
    // PlaceDay sets this even when it places nothing, so callers test first >= 0 as well before
    // they use the line.
    const tzproto::QuoteMin* mins = nullptr;
    int count = 0;
    int first = -1;
    std::vector<int> slots;
};

// Whole minutes from the start to the day's first minute: a first minute 150 seconds after the
// start goes to slot 2. A start later than t0 would give a negative distance, so that case goes to
// MinutesSinceTimeOfDay.
int FirstSlot(int64_t start, int64_t t0) {
    if (start <= t0) return static_cast<int>((t0 - start) / 60);
    return MinutesSinceTimeOfDay(start, t0);
}

// Places the first count minutes of a day on `limit` slots. With the day's sessions known each
// minute stands by its own time (one outside them on its neighbour's place); without them the
// minutes run on from the first one's slot. Minutes beyond the last slot are left out.
void PlaceDay(DayLine& l, const tzproto::QuoteMin* mins, int count, const SessionSlots& sessions,
              int firstWithoutSessions, int limit) {
    l.mins = mins;
    l.slots.clear();
    l.first = -1;
    l.count = 0;
    // The loops below index time(), so a count taken from the ids and prices is cut to the times
    // that are present.
    count = std::min(count, mins->time_size());
    if (sessions.Empty()) {
        if (firstWithoutSessions < 0) return;
        // With a first slot of 2 and a limit of 225, at most 223 minutes are placed.
        for (int j = 0; j < count && firstWithoutSessions + j < limit; ++j)
            l.slots.push_back(firstWithoutSessions + j);
    } else {
        // The slot of the latest minute that fell in a session; -1 until there is one, so leading
        // minutes outside the sessions are pushed as -1 for now.
        int known = -1;
        for (int j = 0; j < count; ++j) {
            int slot = sessions.SlotOf(mins->time(j));
            if (slot < 0) slot = known;
            // Ends the day here instead of skipping one minute, so slots[j] keeps belonging to
            // minute j.
            if (slot >= limit) break;
            l.slots.push_back(slot);
            if (slot >= 0) known = slot;
        }
        // No minute fell in a session: the line stays empty, with first at -1. Past this test at
        // least one slot is not negative, which is what ends the search below.
        if (known < 0) {
            l.slots.clear();
            return;
        }
        // Minutes before the first one in a session stand on its place.
        int firstKnown = 0;
        while (l.slots[static_cast<size_t>(firstKnown)] < 0) ++firstKnown;
        // Slots -1, -1, 0, 1 become 0, 0, 0, 1, so no negative slot reaches the x calculation.
        for (int j = 0; j < firstKnown; ++j)
            l.slots[static_cast<size_t>(j)] = l.slots[static_cast<size_t>(firstKnown)];
    }
    l.count = static_cast<int>(l.slots.size());
    if (l.count > 0) l.first = l.slots.front();
}

// Joins each minute to the next, so count minutes give count - 1 segments and a single minute
// gives none. Segment k starts at minute k and ends at minute k + 1; the average line and the
// volume bars rely on this when they index the segments by minute.
void BuildSegments(CDrawItem& item, const DayLine& d, float originX, float w, double refPrice,
                   double top, double bottom, const RECT& pane) {
    for (int j = 0; j + 1 < d.count; ++j) {
        LineSegRecord seg;
        const double p1 = d.mins->price(j), p2 = d.mins->price(j + 1);
        // Maps bottom to the pane's lower edge and top to its upper edge: with a range of 90 to
        // 110 and a pane from y 0 to 200, a price of 105 lies at 200 - 15 / 20 * 200 = 50. An
        // empty range puts everything on the lower edge instead of dividing by zero.
        auto y = [&](double p) {
            if (!(top > bottom)) return static_cast<float>(pane.bottom);
            return static_cast<float>(pane.bottom -
                                      (p - bottom) / (top - bottom) * (pane.bottom - pane.top));
        };
        seg.x1 = originX + static_cast<float>(d.slots[static_cast<size_t>(j)]) * w;
        seg.x2 = originX + static_cast<float>(d.slots[static_cast<size_t>(j) + 1]) * w;
        seg.y1 = y(p1);
        seg.y2 = y(p2);
        seg.clr = kPriceLine;
        seg.nDashStyle = 0;
        // Signed distance of the segment's starting price from the reference price.
        seg.dValue = p1 - refPrice;
        item.vecLines.push_back(seg);
    }
}

// Every how many rows of a scale `row` pixels apart carry a label of the chart font.
int ScaleStep(float row) {
    LOGFONTW font;
    LoadChartFont(&font);
    return chartpaint::ScaleRowStep(row, font);
}

// A trading unit that is not positive (an instrument without the field) counts as 1.
int64_t UnitOf(int unit) {
    return unit > 0 ? unit : 1;
}

}  // namespace

// Has to run before DrawMinAverageLine and DrawMinVolume, which take their segments, and the
// average line also its range and trading unit, from the context filled here. The early false
// returns leave the range and items of the last full paint in place, though the grids may already
// be drawn.
bool CDrawEngine::DrawMinPricePane(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc) {
    if (!pane || !dc || CRect(*pane).IsRectEmpty()) return false;
    std::shared_ptr<DrawContext> ctx = chartpaint::FindContext(contexts, kind);
    if (!ctx) return false;
    const RECT P = *pane;
    auto mainMsg = ctx->slot.GetData();
    auto auxMsg = ctx->slot.GetAuxData();
    DrawDisplayInfo& d = ctx->display;

    // Reference price and instrument.
    double R = -0.1;
    std::string exchange;
    for (const tzproto::InstrumentInfo& info : ctx->staticCode.instruments()) {
        // The object id has the form instrument id, dot, exchange id; the first instrument that
        // matches ends the search.
        if (info.instrumentid() + "." + ctx->staticCode.exchangeid() != ctx->strObjId) continue;
        // The previous settlement price takes precedence over the previous close.
        if (info.has_presettlementprice())
            R = info.presettlementprice();
        else if (info.has_precloseprice())
            R = info.precloseprice();
        if (&info != &ctx->instrument) ctx->instrument.CopyFrom(info);
        ctx->strObjName =
            TzCfg::UTF8toUNICODE(TzGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurObjName()));
        exchange = ctx->staticCode.exchangeid();
        break;
    }

    const int N = d.nSlotCount;
    // N selects the grid layout while n sets the slot width: with N = 376 the pane is divided by
    // 375, so a pane 750 pixels wide has slots of 2 pixels.
    const int n = EffectiveSlotCount(N);
    if (N <= 0) return false;
    const float w = static_cast<float>(P.right - P.left) / static_cast<float>(n);
    DrawSessionGrid(pPen, P, dc, N, w);
    DrawHGrid(pPen, P, dc, 10);
    // R is still -0.1 when no instrument matched or the match has neither price. Without a
    // reference there is no scale, so the pane keeps just its grids.
    if (R < 0) return false;

    int unit = 1;
    if (exchange == "SGE")
        unit = ctx->instrument.sgeinfo().tradingunit();
    else if (exchange == "SHFE" || exchange == "DCE" || exchange == "CZCE")
        unit = ctx->instrument.ctpinfo().tradingunit();
    // Stored as received, even if zero; UnitOf turns such a value into 1 when the average line
    // divides by it.
    ctx->nTradingUnit = unit;

    // The empty scale of a chart without data.
    auto emptyScale = [&]() {
        std::vector<TextItemSpec> texts;
        const std::wstring price = FormatPriceOfCurObj(R, "fmt_price");
        const float row = (static_cast<float>(P.bottom - P.top) - 10) / 10 + 1;
        const int k = ScaleStep(row);
        for (int i = 0; i < 10; ++i) {
            // Counting from row 5 keeps the reference row labelled for every step: a step of 2
            // labels rows 1, 3, 5, 7 and 9, a step of 3 labels rows 2, 5 and 8.
            if ((i - 5) % k != 0) continue;
            const float y = static_cast<float>(P.top) + row * static_cast<float>(10 - i);
            texts.push_back(chartpaint::MakeText(price, GetChartColorT1(),
                                                 static_cast<float>(P.left - 73), y, 63, 20, 2));
            TextItemSpec pct = chartpaint::MakeText(L"0.0%", RGB(255, 0, 0),
                                                    static_cast<float>(P.right + 10), y, 73, 20);
            texts.push_back(pct);
        }
        chartpaint::PaintTexts(dc, texts, chartpaint::Shift::HalfAndSixth);
        return false;
    };

    const tzproto::QuoteMin* today = MinutesOf(mainMsg);
    const tzproto::QuoteMin* other = MinutesOf(auxMsg);
    const int64_t start = d.llStartTime;
    const SessionSlots sessions(d.vecSessions);
    DayLine lineToday, lineOther;
    // Set when there is no minute data to scale; top and bottom then both stay 0 and no line is
    // built.
    bool zeroRange = false;
    // Mode 0 spreads one day over all n slots. A missing message gets the empty scale, while a
    // message without minutes goes on with a zero range.
    if (d.nMode == 0) {
        if (!mainMsg) return emptyScale();
        if (!today) {
            zeroRange = true;
        } else {
            const int count = std::min(today->id_size(), today->price_size());
            if (count <= 0 || today->time_size() < 1) return false;
            // Minutes beyond the last slot are not drawn over the percentage scale.
            PlaceDay(lineToday, today, count, sessions, FirstSlot(start, today->time(0)), n);
        }
    } else if (d.nMode == 1) {
        // Mode 1 shows two days side by side, each limited to half of the slots: 225 each for N =
        // 450.
        const int h = N / 2;
        const int todayCount = today ? std::min(today->id_size(), today->price_size()) : 0;
        const int otherCount = other ? std::min(other->id_size(), other->price_size()) : 0;
        // One day may be missing or empty as long as the other day's minutes are there; a lone day
        // without any minute ends the paint.
        if (!today && !other) return false;
        if (today && !other && todayCount < 1) return false;
        if (other && !today && otherCount < 1) return false;
        if (other && otherCount > 0 && other->time_size() > 0)
            PlaceDay(lineOther, other, otherCount, sessions,
                     MinutesSinceTimeOfDay(start, other->time(0)), h);
        if (today && todayCount > 0 && today->time_size() > 0)
            PlaceDay(lineToday, today, todayCount, sessions, FirstSlot(start, today->time(0)), h);
    } else {
        zeroRange = true;
    }

    double top = 0, bottom = 0;
    if (!zeroRange) {
        double W = 0;
        for (const DayLine* l : {&lineToday, &lineOther}) {
            if (!l->mins) continue;
            // The largest distance from R on either day sets both ends of the range, which keeps R
            // in the middle, on row 5.
            for (int j = 0; j < l->count; ++j) W = std::max(W, std::fabs(l->mins->price(j) - R));
        }
        // Adds a margin of 5 percent. With R = 100 and prices from 98 to 103, W is 3 * 1.05 = 3.15
        // and the range runs from 96.85 to 103.15.
        W *= 1.05;
        // These fields hold the range stored by an earlier paint, so with an unchanged R the scale
        // can widen but not shrink between paints. The comparison comes after the margin; before
        // it, the stored range would grow by 5 percent on every paint.
        if (d.dMaxPrice > 0 && d.dMinPrice > 0)
            W = std::max({W, std::fabs(d.dMaxPrice - R), std::fabs(d.dMinPrice - R)});
        top = R + W;
        bottom = R - W;
        // When no price differs from R the range would be empty and the segments could not be
        // scaled; R = 100 then gives 99.9 to 100.
        if (top == bottom) bottom = R - W - 0.1;
    }

    auto itemToday = std::make_shared<CDrawItem>(CDrawItem::KindPriceLine);
    auto itemOther = std::make_shared<CDrawItem>(CDrawItem::KindPriceLine);
    // Emptied when a day has no line, so that slots of an earlier paint do not remain beside new
    // segments.
    d.vecSlots = lineToday.first >= 0 ? lineToday.slots : std::vector<int>();
    d.vecOtherSlots = lineOther.first >= 0 ? lineOther.slots : std::vector<int>();
    if (lineToday.mins && lineToday.first >= 0) {
        d.nFirstSlot = lineToday.first;
        // In mode 1 today starts at the middle of the pane and the other day fills the left half.
        // Slots count from 0 within each day, so the origin alone separates them.
        const float origin = d.nMode == 1 ? static_cast<float>(P.left + (P.right - P.left) / 2)
                                          : static_cast<float>(P.left);
        BuildSegments(*itemToday, lineToday, origin, w, R, top, bottom, P);
    }
    if (lineOther.mins && lineOther.first >= 0) {
        d.nOtherFirstSlot = lineOther.first;
        BuildSegments(*itemOther, lineOther, static_cast<float>(P.left), w, R, top, bottom, P);
    }

    auto texts = std::make_shared<CDrawItem>(CDrawItem::KindTexts);
    const float row = (static_cast<float>(P.bottom - P.top) - 10) / 10 + 1;
    // Rows too close for their labels are labelled every k-th, the reference row always.
    const int rowStep = ScaleStep(row);
    for (int i = 0; i < 10; ++i) {
        if ((i - 5) % rowStep != 0) continue;
        // Row 0 is the bottom of the range and each row adds a tenth of it: from 96.85 to 103.15,
        // row 7 reads 101.26. Row 5 takes R itself, free of rounding.
        const float v =
            i == 5 ? static_cast<float>(R) : static_cast<float>((top - bottom) / 10 * i + bottom);
        const float y = static_cast<float>(P.top) + row * static_cast<float>(10 - i);
        const COLORREF clr = i > 5    ? GetChartColorT3()
                             : i == 5 ? GetChartColorT1()
                                      : GetChartColorT2();
        texts->textGroup.vecLabels.push_back(
            chartpaint::MakeText(FormatPriceOfCurObj(v, "fmt_price"), clr,
                                 static_cast<float>(P.left - 73), y, 63, 20, 2));
        texts->textGroup.vecLabels.push_back(chartpaint::MakeText(
            i == 5 ? std::wstring(L"0.0%") : FormatChangePercent(v, static_cast<float>(R)), clr,
            static_cast<float>(P.right + 10), y, 90, 20));
    }

    // Publishes the range and items for the panes drawn next and for this pane's next paint. Both
    // line items are non-null even without segments, so readers have to check vecLines too.
    d.dMaxPrice = top;
    d.dMinPrice = bottom;
    d.dBarWidth = w;
    d.dRefPrice = R;
    ctx->spItemMain = itemToday;
    ctx->spItemSecond = itemOther;
    ctx->spItemText = texts;

    chartpaint::PaintTexts(dc, texts->textGroup.vecLabels, chartpaint::Shift::HalfAndSeventh);
    if (d.nMode == 0 || d.nMode == 1) {
        Gdiplus::Graphics g(dc->GetSafeHdc());
        g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        const float base = static_cast<float>(P.bottom);
        // Fades from opaque pale blue to fully transparent at the lower edge. The gradient begins
        // 2 pixels above the pane, so a fill reaching the upper edge stays inside it and does not
        // wrap round to the other end colour.
        Gdiplus::LinearGradientBrush fill(
            Gdiplus::PointF(0, static_cast<float>(P.top) - 2), Gdiplus::PointF(0, base),
            Gdiplus::Color(255, 196, 218, 247), Gdiplus::Color(0, 255, 255, 255));
        for (const std::shared_ptr<CDrawItem>& item : {itemToday, itemOther}) {
            const std::vector<LineSegRecord>& segs = item->vecLines;
            if (segs.empty()) continue;
            std::vector<Gdiplus::PointF> poly;
            poly.reserve(segs.size() * 2 + 3);
            // The polygon starts and ends on the lower edge, which closes the area under the line.
            poly.emplace_back(segs.front().x1, base);
            for (const LineSegRecord& s : segs) {
                Gdiplus::Pen pen{Gdiplus::Color(s.clr), 1.0f};
                g.DrawLine(&pen, s.x1, s.y1, s.x2, s.y2);
                // The fill is painted after the line, so its edge runs 1 pixel lower to leave the
                // line visible.
                poly.emplace_back(s.x1, s.y1 + 1);
                poly.emplace_back(s.x2, s.y2 + 1);
            }
            poly.emplace_back(segs.back().x2, base);
            g.FillPolygon(&fill, poly.data(), static_cast<INT>(poly.size()));
        }
    }
    return true;
}

// Draws on the scale and at the x positions of the price line, so the price pane must have been
// painted first. Today's line ends where its volumes end.
bool CDrawEngine::DrawMinAverageLine(DrawContextMap* contexts, RECT* pane, CDC* dc) {
    if (!pane || !dc) return false;
    std::shared_ptr<DrawContext> ctx = chartpaint::FindContext(contexts, DrawContext::MinPrice);
    if (!ctx || (!ctx->spItemMain && !ctx->spItemSecond)) return false;
    const double top = ctx->display.dMaxPrice, bottom = ctx->display.dMinPrice;
    const int64_t unit = UnitOf(ctx->nTradingUnit);
    const RECT P = *pane;
    auto yOf = [&](const tzproto::QuoteMin& m, int k) {
        // A minute without volume or amount has no average; it goes to the lower edge, which also
        // avoids a division by zero.
        if (k >= m.volume_size() || k >= m.amount_size() || m.volume(k) == 0 || m.amount(k) == 0)
            return static_cast<float>(P.bottom);
        // An amount of 1,000,000 at a volume of 1,000 and a unit of 10 gives an average of 100.
        const double a = m.amount(k) / static_cast<double>(unit * m.volume(k));
        float y =
            top > bottom
                ? static_cast<float>(P.bottom - (a - bottom) / (top - bottom) * (P.bottom - P.top))
                : static_cast<float>(P.bottom);
        // An average outside the price range is held at the pane's edge, so the line does not run
        // into the neighbouring panes.
        if (y > static_cast<float>(P.bottom)) y = static_cast<float>(P.bottom);
        if (y < static_cast<float>(P.top)) y = static_cast<float>(P.top + 1);
        return y;
    };
    BeginPen(dc, PS_SOLID, RGB(209, 109, 18));
    const tzproto::QuoteMin* other = MinutesOf(ctx->slot.GetAuxData());
    if (ctx->display.nMode == 1 && ctx->spItemSecond && other) {
        const auto& segs = ctx->spItemSecond->vecLines;
        // Minute k stands at the end of price segment k, where its volume bar stands too. Five
        // minutes give four price segments, hence four average points and three strokes.
        for (int k = 0; k + 1 < static_cast<int>(segs.size()); ++k) {
            DrawSegment(segs[k].x2, yOf(*other, k), segs[k + 1].x2, yOf(*other, k + 1), dc);
        }
    }
    const tzproto::QuoteMin* today = MinutesOf(ctx->slot.GetData());
    if (ctx->spItemMain && today) {
        const auto& segs = ctx->spItemMain->vecLines;
        if (today->id_size() < 1 || segs.empty()) {
            // The pen begun above has to be ended on this path as well.
            EndPen(dc);
            return false;
        }
        for (int k = 0; k + 1 < static_cast<int>(segs.size()) && k + 1 < today->volume_size();
             ++k) {
            DrawSegment(segs[k].x2, yOf(*today, k), segs[k + 1].x2, yOf(*today, k + 1), dc);
        }
    }
    EndPen(dc);
    return true;
}

// Takes minutes and x positions from the price context, while kind names the context that receives
// this pane's own range. The grids remain even when there is nothing to plot and false is
// returned.
bool CDrawEngine::DrawMinVolume(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc) {
    if (!pane || !dc || CRect(*pane).IsRectEmpty()) return false;
    std::shared_ptr<DrawContext> ctx = chartpaint::FindContext(contexts, DrawContext::MinPrice);
    if (!ctx) return false;
    const int N = ctx->display.nSlotCount;
    const int n = EffectiveSlotCount(N);
    if (n <= 0) return false;
    const RECT P = *pane;
    DrawSessionGrid(pPen, P, dc, N, static_cast<float>(P.right - P.left) / static_cast<float>(n));
    DrawHGrid(pPen, P, dc, 4);
    std::shared_ptr<DrawContext> own = chartpaint::FindContext(contexts, kind);
    if (!CurObjUsesDefaultLayout() || !own) return false;

    std::vector<double> volumes;
    auto collect = [&volumes](const tzproto::QuoteMin& m) {
        const int count = std::min(m.id_size(), m.volume_size());
        for (int k = 0; k < count; ++k) {
            // The volumes are running totals, so a bar is the difference from the minute before
            // and the first minute counts in full. Totals of 100, 150 and 140 give 100, 50 and 0,
            // since a falling total counts as 0.
            const int64_t v = k == 0 ? m.volume(0) : m.volume(k) - m.volume(k - 1);
            volumes.push_back(v < 0 ? 0.0 : static_cast<double>(v));
        }
        return count;
    };
    const tzproto::QuoteMin* other = MinutesOf(ctx->slot.GetAuxData());
    const tzproto::QuoteMin* today = MinutesOf(ctx->slot.GetData());
    const bool useOther = ctx->display.nMode == 1 && ctx->spItemSecond && other;
    const bool useToday = ctx->spItemMain && today;
    // The other day must be collected first: today's values follow it in volumes and are read from
    // index otherCount on.
    const int otherCount = useOther ? collect(*other) : 0;
    const int todayCount = useToday ? collect(*today) : 0;
    if (volumes.empty()) return false;
    // The bars that are drawn and their values: each minute at the end of its segment, so the last
    // minute of a day (still forming on today's) has none. The scale is set by these bars alone.
    std::vector<std::pair<float, double>> bars;
    if (useOther) {
        const auto& segs = ctx->spItemSecond->vecLines;
        for (int k = 0; k < otherCount && k < static_cast<int>(segs.size()); ++k)
            bars.emplace_back(segs[k].x2, volumes[static_cast<size_t>(k)]);
    }
    if (useToday && todayCount > 0) {
        const auto& segs = ctx->spItemMain->vecLines;
        for (int k = 0; k < todayCount && k < static_cast<int>(segs.size()); ++k)
            bars.emplace_back(segs[k].x2, volumes[static_cast<size_t>(otherCount + k)]);
    }
    double top = 0;
    for (const auto& b : bars) top = std::max(top, b.second);
    // Leaves 5 percent of the scale free above the tallest bar.
    top *= 1.05;
    const double bottom = 0;

    // A pane whose minutes all have volume 0 draws no bars.
    if (top > bottom) {
        BeginPen(dc, PS_SOLID, RGB(57, 133, 230));
        for (const auto& b : bars) {
            const float y = static_cast<float>(P.bottom - (b.second - bottom) / (top - bottom) *
                                                              (P.bottom - P.top));
            DrawSegment(b.first, y, b.first, static_cast<float>(P.bottom), dc);
        }
        EndPen(dc);
    }

    std::vector<TextItemSpec> texts;
    const int rowStep = ScaleStep(static_cast<float>(P.bottom - P.top - 4) * 0.25f + 1);
    for (int i = 1; i <= 3; ++i) {
        // Counts from row 3, so the highest label is kept for every step; a step of 2 labels rows
        // 3 and 1.
        if ((3 - i) % rowStep != 0) continue;
        // Labels stand at quarters of the scale: a tallest bar of 1,000 gives a top of 1,050 and
        // labels 262, 525 and 787, with fractions cut off.
        const double v = (top - bottom) * 0.25 * i + bottom;
        const float y =
            static_cast<float>(P.top) +
            (static_cast<float>(P.bottom - P.top - 4) * 0.25f + 1) * static_cast<float>(4 - i);
        texts.push_back(chartpaint::MakeText(FormatInt64(static_cast<int64_t>(v)),
                                             GetChartColorT1(), static_cast<float>(P.left - 73), y,
                                             63, 20, 2));
    }
    own->display.dMaxPrice = top;
    own->display.dMinPrice = bottom;
    chartpaint::PaintTexts(dc, texts, chartpaint::Shift::HalfAndSixth);
    return true;
}
