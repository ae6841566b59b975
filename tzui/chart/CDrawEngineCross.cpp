// Cross-hairs of K-line and minute charts and their axis tags.
#include "CDrawEngine.h"

#include "ChartKinds.h"
#include "ChartColors.h"
#include "ChartCrossInfo.h"
#include "ChartFormats.h"
#include "ChartLegends.h"
#include "ChartPaint.h"

#include "quote.pb.h"

#include <tzwin/Gdiplus.h>

#include <algorithm>
#include <cmath>

using chartpaint::FindContext;
using chartpaint::Px;

namespace {

// The result points into the message and owns nothing, so it is valid only while something else
// keeps that message alive. A null message, another message type and a quote without minutes all
// give null, which the callers treat as a day that is absent.
const tzproto::QuoteMin* MinutesOf(const std::shared_ptr<google::protobuf::Message>& msg) {
    auto* data = dynamic_cast<const tzproto::QuoteData*>(msg.get());
    return data && data->has_mins() ? &data->mins() : nullptr;
}

// Periods accepted here get a date with clock time on the axis tag and a wider minimum box; the
// others get the date alone.
bool IsIntraday(int period) {
    return (period >= 1 && period <= 8) || period == 15;
}

// A tag: a bordered box with a text in it.
void Tag(CDC* dc, float x, float y, float w, const std::wstring& text, float textX, float textW,
         int align) {
    // The box is 18 high to match the height the two hiding helpers assume for a tag. The text has
    // its own x and width, so a caller can inset it from the frame without moving the box.
    Gdiplus::Graphics g(dc->GetSafeHdc());
    Gdiplus::SolidBrush brush{Gdiplus::Color(ChartArgb(GetChartColorFill()))};
    FillBorderedBox(&g, &brush, ChartArgb(GetChartColorFill()), ChartArgb(GetChartColorOutline()),
                    x, y, w, 18);
    // An empty text still leaves the filled box on screen, because the frame is painted before
    // this test.
    if (text.empty()) return;
    std::vector<TextItemSpec> items = {
        chartpaint::MakeText(text, GetChartColorTextT4(), textX, y, textW, 18, align, 1)};
    chartpaint::PaintTexts(dc, items, chartpaint::Shift::None);
}

// Scale labels that a tag box cuts through are hidden under the background of the panes' layer:
// the half of a price left beside the tag would read as another one. `count` labels of `texts`
// are scale labels, painted moved up by half their font height and a `part`-th of it.
void HideCoveredLabels(CDC* dc, const std::shared_ptr<CDrawItem>& texts, size_t count, float part,
                       float x, float y, float w) {
    // Must run before the tag is painted, since the background fill would otherwise wipe out part
    // of the tag. Whole labels are covered, not just the part under the box.
    if (!dc || !texts) return;
    const std::vector<TextItemSpec>& labels = texts->textGroup.vecLabels;
    Gdiplus::Graphics g(dc->GetSafeHdc());
    Gdiplus::SolidBrush background{Gdiplus::Color(ChartArgb(GetChartColorBg8()))};
    for (size_t i = 0; i < std::min(count, labels.size()); ++i) {
        const TextItemSpec& t = labels[i];
        // Horizontal test with open edges: a label that merely touches the side of the tag stays.
        // This also lets a caller pass the labels of both price scales and have just the side of
        // its tag affected.
        if (t.strText.empty() || t.rcText.x >= x + w || t.rcText.x + t.rcText.width <= x) continue;
        const Gdiplus::Font font(dc->GetSafeHdc(), &t.font);
        const float h = font.GetHeight(&g);
        // Repeats the upward shift used when the label was painted, so the fill lands on the
        // visible glyphs. With y 100, box height 18, font height 12 and part 6 the middle is 100 -
        // 6 - 2 + 9 = 101, and the fill runs from 94 to 108; a tag starting at 105 hides that
        // label.
        const float middle = t.rcText.y - h / 2 - h / part + t.rcText.height / 2;
        const float top = middle - h / 2 - 1, bottom = middle + h / 2 + 1;
        if (bottom <= y || top >= y + 18) continue;
        g.FillRectangle(&background, t.rcText.x, top, t.rcText.width, bottom - top);
    }
}

// The same for the labels an axis kept (their boxes are the measured texts, vertically centred)
// under a time or date tag whose box starts at `y`, 18 high.
void HideCoveredAxisLabels(CDC* dc, const std::shared_ptr<DrawContext>& axis, float x, float y,
                           float w) {
    if (!dc || !axis || !axis->spItemText) return;
    Gdiplus::Graphics g(dc->GetSafeHdc());
    Gdiplus::SolidBrush background{Gdiplus::Color(ChartArgb(GetChartColorBg8()))};
    for (const TextItemSpec& t : axis->spItemText->textGroup.vecLabels) {
        if (t.strText.empty() || t.rcText.x >= x + w || t.rcText.x + t.rcText.width <= x) continue;
        const Gdiplus::Font font(dc->GetSafeHdc(), &t.font);
        const float h = font.GetHeight(&g);
        // Axis labels are painted without the upward shift, so the centre of the box is the centre
        // of the text.
        const float middle = t.rcText.y + t.rcText.height / 2;
        const float top = middle - h / 2 - 1, bottom = middle + h / 2 + 1;
        if (bottom <= y || top >= y + 18) continue;
        // One extra pixel on each side, because this box is as narrow as the measured text and
        // glyph edges may reach past it.
        g.FillRectangle(&background, t.rcText.x - 1, top, t.rcText.width + 2, bottom - top);
    }
}

// The two lines of a cross-hair through (x, y) over the area, with the pen selected. They run
// over the panes only: not through the legend or read-out strips above them.
void DrawCrossLines(CDC* dc, const RECT& area, int x, int y, const CDrawMulti* strips) {
    // Strips are kept as top and bottom pairs, limited to those whose columns contain x; a strip
    // beside the vertical line must not cut it.
    std::vector<std::pair<int, int>> rows;
    if (strips)
        for (const CDrawMulti::ItemPtr& strip : strips->Items())
            if (strip && x >= strip->rc.left && x <= strip->rc.right)
                rows.emplace_back(strip->rc.top, strip->rc.bottom);
    // The walk below moves downwards once, so the strips have to be in order of their top edge.
    std::sort(rows.begin(), rows.end());
    const bool inStrip = std::any_of(rows.begin(), rows.end(),
                                     [y](const auto& r) { return y >= r.first && y < r.second; });
    // With y inside a strip the horizontal line is left out entirely, while the vertical one is
    // still drawn in the gaps. The bottom edge of a strip already counts as pane.
    if (!inStrip) {
        dc->MoveTo(area.left, y);
        dc->LineTo(area.right, y);
    }
    // `from` is the top of the part not yet drawn. For an area from 0 to 300 with strips at 0 to
    // 18 and 200 to 218, the segments are 18 to 200 and 218 to 300.
    int from = area.top;
    for (const auto& [top, bottom] : rows) {
        if (bottom <= from || top >= area.bottom) continue;
        if (top > from) {
            dc->MoveTo(x, from);
            dc->LineTo(x, top);
        }
        // Taking the larger value keeps overlapping or nested strips from moving the start back up
        // into a strip already passed.
        from = std::max(from, bottom);
    }
    if (from < area.bottom) {
        dc->MoveTo(x, from);
        dc->LineTo(x, area.bottom);
    }
}

// The value at a height of a pane whose last paint covered [min, max].
float ValueAt(float y, float top, float bottom, double max, double min) {
    // A range without height would divide by zero, so it answers the minimum. Otherwise the scale
    // is linear with the maximum at the top: for top 100, bottom 300, values 10 to 20 and y 150
    // the result is 150 * 10 / 200 + 10 = 17.5. Heights outside the range are extrapolated, not
    // clamped.
    if (!(bottom > top)) return static_cast<float>(min);
    return static_cast<float>((bottom - y) * (max - min) / (bottom - top) + min);
}

}  // namespace

// Finds the bar under the mouse or the key position, stores it in the K-line context, and
// refreshes the legends from it. DrawKlineCrossLabels reads that stored index in keyboard mode, so
// this has to run first. Legends are painted even when `show` is false; only the lines and the
// data sent to the cross info depend on it.
bool CDrawEngine::DrawKlineCross(DrawContextMap* contexts, RECT* pane, int reserved, CDC* lineDc,
                                 bool show, CDrawMulti* layout, CDC* legendDc, bool keyboard) {
    (void)reserved;
    if (!pane || CRect(*pane).IsRectEmpty()) return false;
    std::shared_ptr<DrawContext> ctx0 = FindContext(contexts, DrawContext::Kline);
    std::shared_ptr<DrawContext> cross = FindContext(contexts, DrawContext::KlineCross);
    if (!ctx0 || !cross) return false;
    auto legend = std::make_shared<CDrawItem>(CDrawItem::KindTexts);
    std::shared_ptr<CDrawItem> candles = ctx0->spItemMain;
    DrawDisplayInfo& d = ctx0->display;
    // Before a candle item exists the legend strips still get their titles, and this counts as
    // success.
    if (!candles) {
        DrawKlineLegendTitles(contexts, layout, legendDc, d.emPeriod, legend);
        DrawTextItems(legendDc, legend);
        return true;
    }
    auto bars = std::dynamic_pointer_cast<tzproto::QuoteKline>(ctx0->slot.GetData());
    if (!bars || candles->vecBars.empty()) return false;
    const int n = static_cast<int>(candles->vecBars.size());
    const int total = bars->id_size();
    const float width = static_cast<float>(pane->right - pane->left);
    // The mouse position is scaled by the number of slots laid out, not by the number of bars
    // present, so it can point past the last candle; the clamp to n - 1 below brings it back.
    int u = keyboard ? d.nCrossIndex
                     : Px((cross->fCrossX - static_cast<float>(pane->left)) *
                          static_cast<float>(d.nShowCount) / (width > 0 ? width : 1));
    int i = u;
    ChartPointF snap;
    if (u >= 0) {
        u = std::min(u, n - 1);
        snap = candles->vecBars[static_cast<size_t>(u)].ptClose;
        d.nCrossIndex = u;
        // Turns a visible slot into an index of the whole series. With 500 bars, 100 shown and
        // offset 0, slot 99 becomes 99 - 100 + 500 = 499, the newest bar. The clamp keeps the
        // index inside the message.
        i = std::clamp(u + d.nOffset - d.nShowCount + total, 0, std::max(0, total - 1));
        if (show) SendBarToCrossInfo(bars.get(), i, total, ctx0);
    }
    DrawKlineLegends(contexts, layout, legendDc, d.emPeriod, legend, show, total, i);
    DrawTextItems(legendDc, legend);
    if (show && lineDc) {
        BeginPen(lineDc, PS_SOLID, GetChartColorCrossline());
        // Keys snap both lines to the close point of the chosen bar; the mouse lines follow the
        // pointer freely, even though the legend shows the bar beneath it.
        const int x = keyboard ? Px(snap.x) : Px(cross->fCrossX);
        const int y = keyboard ? Px(snap.y) : Px(cross->fCrossY);
        DrawCrossLines(lineDc, *pane, x, y, layout);
        EndPen(lineDc);
    }
    return true;
}

// Turns the pointer or key position into a slot, the slot into a minute of one of up to two days,
// and shows that minute in the read-outs. The slot finally chosen goes back into nCrossIndex,
// counted over the full pane width, which is where the next keyboard paint and DrawMinCrossLabels
// pick it up.
bool CDrawEngine::DrawMinCross(DrawContextMap* contexts, RECT* pane, int reserved, CDC* lineDc,
                               bool show, CDrawMulti* layout, CDC* readoutDc, bool keyboard) {
    (void)reserved;
    if (!pane || CRect(*pane).IsRectEmpty()) return false;
    std::shared_ptr<DrawContext> cross = FindContext(contexts, DrawContext::MinCross);
    std::shared_ptr<DrawContext> ctx1 = FindContext(contexts, DrawContext::MinPrice);
    if (!cross || !ctx1) return false;
    if (!ctx1->spItemMain && !ctx1->spItemSecond) {
        auto item = std::make_shared<CDrawItem>(CDrawItem::KindTexts);
        DrawMinuteReadoutsEmpty(layout, readoutDc, item, ctx1);
        DrawTextItems(readoutDc, item);
        return false;
    }
    DrawDisplayInfo& d = ctx1->display;
    const int n = EffectiveSlotCount(d.nSlotCount);
    if (n <= 0) return false;
    const float width = static_cast<float>(pane->right - pane->left);
    const float w = width / static_cast<float>(n);
    int s = 0;
    float lineX = cross->fCrossX;
    if (keyboard) {
        s = d.nCrossIndex;
        // The line stands on the right edge of its slot: at 2 px per slot, slot 9 puts it 20 px
        // from the left edge.
        lineX = static_cast<float>(pane->left) + static_cast<float>(s + 1) * w;
    } else {
        s = Px((cross->fCrossX - static_cast<float>(pane->left)) * static_cast<float>(n) / width);
    }
    if (s < 0) return false;

    const tzproto::QuoteMin* today = MinutesOf(ctx1->slot.GetData());
    const tzproto::QuoteMin* other = MinutesOf(ctx1->slot.GetAuxData());
    // In mode 1 the pane is split in two: the other day fills slots up to h and today's slots are
    // counted from h. With 750 slots, pane slot 400 is slot 25 of today.
    const int f = d.nFirstSlot, f2 = d.nOtherFirstSlot, h = n / 2;
    const int c = today ? today->id_size() : 0;
    const int c2 = other ? other->id_size() : 0;
    // The minute of a day under slot s and the slot it stands on: by the slots the price pane
    // placed the minutes on, else counted on from the day's first slot.
    auto pick = [](const std::vector<int>& slots, int first, int count, int s, int* slot) {
        // Without stored slots the minutes are taken as consecutive. For first slot 5 and 10
        // minutes, slot 20 is held at 14 and gives minute 9, while slot 2 is raised to 5 and gives
        // minute 0.
        if (slots.empty()) {
            *slot = std::max(std::min(s, count + first - 1), first);
            return *slot - first;
        }
        // MinuteAtSlot answers -1 only for an empty list, which has been handled above, so k can
        // index the list directly.
        const int k = MinuteAtSlot(slots, s);
        *slot = slots[static_cast<size_t>(k)];
        return k;
    };
    const tzproto::QuoteMin* series = nullptr;
    int k = -1;
    bool readout = true;
    if (d.nMode == 0) {
        if (!today) {
            readout = false;
        } else {
            if (c <= 0) return false;
            k = pick(d.vecSlots, f, c, s, &d.nCrossIndex);
            series = today;
        }
    } else if (d.nMode == 1) {
        auto otherDay = [&]() {
            // A position in the right half is passed as n, beyond the other day's half, so the
            // search settles on that day's last minute.
            k = pick(d.vecOtherSlots, f2, c2, s <= h ? s : n, &d.nCrossIndex);
            series = other;
        };
        auto todayDay = [&]() {
            int slot = 0;
            k = pick(d.vecSlots, f, c, s - h, &slot);
            // The slot found is relative to today's half; adding h restores the pane-wide count
            // that nCrossIndex uses.
            d.nCrossIndex = h + slot;
            series = today;
        };
        if (other && !today) {
            if (c2 <= 0) return false;
            otherDay();
        } else if (other && today) {
            if (c <= 0 || c2 <= 0) return false;
            // Without the cross-hair the read-outs show the latest minute, today's.
            if (s <= h && show)
                otherDay();
            else
                todayDay();
        } else if (today) {
            if (c <= 0) return false;
            if (s > h) {
                todayDay();
            } else {
                // Today is alone and the position is in the empty left half, so the cross index
                // jumps to today's first minute.
                d.nCrossIndex = h + (d.vecSlots.empty() ? f : d.vecSlots.front());
                k = 0;
                series = today;
            }
        } else {
            readout = false;
        }
    } else {
        // In other modes, and when no day has data, the read-outs are left alone but the
        // cross-hair lines are still drawn.
        readout = false;
    }
    if (readout) {
        if (k < 0 || !series) return false;
        auto item = std::make_shared<CDrawItem>(CDrawItem::KindTexts);
        if (show) SendMinuteToCrossInfo(series, k, d.dRefPrice);
        DrawMinuteReadouts(layout, readoutDc, show, k, series, item, ctx1);
        DrawTextItems(readoutDc, item);
    }
    if (show && lineDc) {
        BeginPen(lineDc, PS_SOLID, GetChartColorCrossline());
        DrawCrossLines(lineDc, *pane, Px(lineX), Px(cross->fCrossY), layout);
        EndPen(lineDc);
    }
    return true;
}

// Paints outside the pane it is given: the date tag directly below its bottom edge and the value
// tag directly right of it. It changes no context. In keyboard mode it depends on the index
// DrawKlineCross stored.
bool DrawKlineCrossLabels(DrawContextMap* contexts, RECT* pane, int reserved, CDC* tagDc,
                          bool keyboard) {
    (void)reserved;
    if (!pane || !tagDc || CRect(*pane).IsRectEmpty()) return false;
    std::shared_ptr<DrawContext> ctx0 = FindContext(contexts, DrawContext::Kline);
    std::shared_ptr<DrawContext> tag = FindContext(contexts, DrawContext::KlineCrossTag);
    if (!ctx0 || !tag || !ctx0->spItemMain) return false;
    auto bars = std::dynamic_pointer_cast<tzproto::QuoteKline>(ctx0->slot.GetData());
    const std::vector<CandleRecord>& recs = ctx0->spItemMain->vecBars;
    if (!bars || recs.empty()) return false;
    const DrawDisplayInfo& d = ctx0->display;
    const int n = static_cast<int>(recs.size());
    int m = 0;
    ChartPointF snap;
    if (keyboard) {
        m = d.nCrossIndex;
        // An index outside the records is refused here rather than clamped, so no tag appears.
        if (m < 0 || m >= n) return false;
        snap = recs[static_cast<size_t>(m)].ptClose;
    }
    const bool intraday = IsIntraday(d.emPeriod);
    auto format = [&](int64_t t) { return intraday ? FormatDateTimeYMDHM(t) : FormatDateYMD(t); };
    std::wstring text;
    float x = keyboard ? snap.x : tag->fTagX;
    if (keyboard) {
        int64_t t = recs[static_cast<size_t>(m)].llTime;
        if (!intraday && m == bars->id_size() - 1) {
            const int64_t day = TradingDayToTime(d.strTradingDay);
            if (day > 0) t = day;
        }
        text = format(t);
    } else {
        const float half = ctx0->spItemMain->fBarWidth / 2;
        for (int j = 0; j < n; ++j) {
            const bool last = j == n - 1;
            // Each bar owns the column from half a bar width left of its close point to the same
            // edge of the next bar. The last bar has no right limit, and a pointer left of the
            // first bar finds nothing and leaves the text empty.
            if (x >= recs[static_cast<size_t>(j)].ptClose.x - half &&
                (last || x < recs[static_cast<size_t>(j + 1)].ptClose.x - half)) {
                const int r = j + std::max(0, d.nOffset + n - d.nShowCount);
                if (r < n) text = format(recs[static_cast<size_t>(r)].llTime);
                break;
            }
        }
    }
    // The tag holds its whole text and stays under the chart: at either end it stops at the
    // chart's edge instead of centring on the line.
    float tagW = intraday ? 103.0f : 73.0f;
    // The width grows only when the measured text needs it: a text 110.2 wide gives 111 + 8 = 119.
    // If measuring fails, the minimum width stays.
    if (!text.empty()) {
        TextItemSpec measured =
            chartpaint::MakeText(text, GetChartColorTextT4(), 0, 0, 0, 18, 1, 1);
        Gdiplus::RectF box;
        if (MeasureChartText(measured.strText, &box, measured.font, tagDc))
            tagW = std::max(tagW, std::ceil(box.Width) + 8);
    }
    const float left = static_cast<float>(pane->left), right = static_cast<float>(pane->right);
    // For a chart from 0 to 600, a 73 wide tag at x 590 would start at 553.5 and is held at 527.
    // The left edge is applied last, so it wins when the tag is wider than the chart.
    const float tagX = std::max(left, std::min(x - tagW / 2, right - tagW));
    HideCoveredAxisLabels(tagDc, FindContext(contexts, DrawContext::DateAxis), tagX,
                          static_cast<float>(pane->bottom), tagW);
    Tag(tagDc, tagX, static_cast<float>(pane->bottom), tagW, text, tagX, tagW, 1);

    // The keys read their tag against the pane they left in the K-line context (the price pane);
    // the area handed over may hold the indicator panes below it too. Without one, the area.
    const bool keyPane = keyboard && !CRect(ctx0->rcCrossPane).IsRectEmpty();
    const int type = keyPane ? ctx0->nCrossPaneType : tag->nCrossPaneType;
    const RECT& range = keyboard ? (keyPane ? ctx0->rcCrossPane : *pane) : tag->rcCrossPane;
    std::shared_ptr<DrawContext> paneCtx = FindContext(contexts, type);
    // Over a pane of any other kind the date tag is the only one painted.
    if ((type == DrawContext::Kline || chartkind::IsKlineIndicator(type)) && paneCtx) {
        const float y = keyboard ? snap.y : tag->fTagY;
        float top = static_cast<float>(range.top);
        float bottom = static_cast<float>(range.bottom);
        // The pane's range covers its price or value area, inside the margins its painter left:
        // 18 px above and below the candles, 5 px above an indicator's lines.
        if (type == DrawContext::Kline) {
            top += 18;
            bottom -= 18;
        } else {
            top += 5;
        }
        // Uses the limits the pane stored in its own context when it was painted, so the number
        // agrees with the scale on screen.
        const float v =
            ValueAt(y, top, bottom, paneCtx->display.dMaxPrice, paneCtx->display.dMinPrice);
        // Indicator values keep their decimals; volumes are whole numbers.
        std::wstring value = type == DrawContext::Kline ? FormatPriceOfCurObj(v, "fmt_price")
                             : type == DrawContext::Vol ? FormatInt64(static_cast<int64_t>(v))
                                                        : FormatFloat2(v);
        // The candles' scale labels come before the two extreme prices in their text item.
        const std::shared_ptr<CDrawItem>& scale = paneCtx->spItemText;
        // The size test protects the unsigned subtraction, which would wrap to a huge count with
        // fewer than two labels.
        if (type == DrawContext::Kline && scale && scale->textGroup.vecLabels.size() >= 2)
            HideCoveredLabels(tagDc, scale, scale->textGroup.vecLabels.size() - 2, 6,
                              static_cast<float>(pane->right), y - 9, 73);
        // Starting 9 px above y centres the 18 px box on the horizontal line.
        Tag(tagDc, static_cast<float>(pane->right), y - 9, 73, value,
            static_cast<float>(pane->right + 10), 73, 0);
    }
    return true;
}

// The time tag goes below the pane; over the price or volume pane a value tag goes left of it, and
// over the price pane a change percentage may go right. The slot layout comes from the price
// context, so the tags line up with the minutes drawn there.
bool DrawMinCrossLabels(DrawContextMap* contexts, RECT* pane, int reserved, CDC* tagDc,
                        bool keyboard) {
    (void)reserved;
    if (!pane || !tagDc || CRect(*pane).IsRectEmpty()) return false;
    std::shared_ptr<DrawContext> ctx1 = FindContext(contexts, DrawContext::MinPrice);
    std::shared_ptr<DrawContext> tag = FindContext(contexts, DrawContext::MinCrossTag);
    if (!ctx1 || !tag) return false;
    const DrawDisplayInfo& d = ctx1->display;
    // Mouse and keyboard use the slot count the price pane lays out.
    const int n = EffectiveSlotCount(d.nSlotCount);
    if (n <= 0) return false;
    const float width = static_cast<float>(pane->right - pane->left);
    int s = 0;
    float x = tag->fTagX;
    if (keyboard) {
        s = d.nCrossIndex;
        if (s < 0) return false;
        x = static_cast<float>(pane->left) +
            static_cast<float>(s + 1) * width / static_cast<float>(n);
    } else {
        s = Px((x - static_cast<float>(pane->left)) * static_cast<float>(n) / width);
    }
    CString time;
    // Takes the slot count as stored, not the reduced n that is used to place the slot on the
    // pane.
    FormatSlotTime(time, d.nSlotCount, d.llStartTime, s);
    // At either end of the axis the tag stops at the chart's edge.
    const float timeX = std::max(static_cast<float>(pane->left),
                                 std::min(x - 36, static_cast<float>(pane->right) - 73));
    HideCoveredAxisLabels(tagDc, FindContext(contexts, DrawContext::MinTimeAxis), timeX,
                          static_cast<float>(pane->bottom), 73);
    Tag(tagDc, timeX, static_cast<float>(pane->bottom), 73, std::wstring(time.GetString()), timeX,
        73, 1);

    const int type = tag->nCrossPaneType;
    std::shared_ptr<DrawContext> paneCtx = FindContext(contexts, type);
    if ((type == DrawContext::MinPrice || type == DrawContext::MinVol) && paneCtx) {
        const float y = tag->fTagY;
        // Here the value range spans the full pane height, without the margins the K-line panes
        // take off.
        const float v = ValueAt(y, static_cast<float>(tag->rcCrossPane.top),
                                static_cast<float>(tag->rcCrossPane.bottom),
                                paneCtx->display.dMaxPrice, paneCtx->display.dMinPrice);
        const std::wstring value = type == DrawContext::MinPrice
                                       ? FormatPriceOfCurObj(v, "fmt_price")
                                       : FormatInt64(static_cast<int64_t>(v));
        const std::shared_ptr<CDrawItem>& scales = ctx1->spItemText;
        const size_t labels = scales ? scales->textGroup.vecLabels.size() : 0;
        if (type == DrawContext::MinPrice)
            HideCoveredLabels(tagDc, scales, labels, 7, static_cast<float>(pane->left - 73), y - 9,
                              73);
        // The text area is 10 px narrower than the box, leaving a gap between the number and the
        // chart's edge.
        Tag(tagDc, static_cast<float>(pane->left - 73), y - 9, 73, value,
            static_cast<float>(pane->left - 73), 63, 2);
        // The percentage is measured against the reference price, so without a positive one there
        // is no right-hand tag.
        if (type == DrawContext::MinPrice && d.dRefPrice > 0) {
            HideCoveredLabels(tagDc, scales, labels, 7, static_cast<float>(pane->right), y - 9, 73);
            CString pct;
            FormatChangePercentW(pct, v, static_cast<float>(d.dRefPrice));
            Tag(tagDc, static_cast<float>(pane->right), y - 9, 73, std::wstring(pct.GetString()),
                static_cast<float>(pane->right + 10), 73, 0);
        }
    }
    return true;
}
