/*
 * Builds the text lines at the top of the K-line panes from the indicator results held in the
 * window's context map. DrawKlineLegends walks the panes, takes the stored result for each pane's
 * kind and hands it to the painter of that kind; DrawKlineLegendTitles makes the same walk without
 * values. There are two output paths: the instrument and period title is drawn on the device at
 * once, while indicator titles and values are only appended to the shared legend item and appear
 * when DrawTextItems paints it. Within a pane, each value is placed from the right edge returned
 * for the one before.
 */
#include "ChartLegends.h"

#include "ChartKinds.h"
#include "ChartColors.h"
#include "ChartFormats.h"
#include "ChartPaint.h"
#include "IndicatorSeries.h"
#include "TzCfg.h"
#include "TzGlobal.h"

#include "indicator.pb.h"

#include <tzwin/Gdiplus.h>

#include <algorithm>
#include <limits>

namespace {

// The price or value column right of a pane.
constexpr int kValueColumn = 72;

// The element of a series that belongs to the cross-hair bar (the newest without cross-hair).
template <typename Series>
int LegendIndex(const Series& s, bool crossActive, int barCount, int crossIndex) {
    // Series are lined up with the bars at their newest end, since a series may hold fewer values
    // than there are bars. With 100 bars, cross-hair bar 97 and 95 values, back is 3 and the index
    // 92. A bar older than the first value yields index 0, and a cross index beyond the bars is
    // pinned to the last element. An empty series gives -1, so callers test for emptiness first.
    const int size = s.size();
    if (!crossActive) return size - 1;
    const int back = barCount - crossIndex;
    const int index = back < size ? size - back : 0;
    return std::min(std::max(index, 0), size - 1);
}

// Appends a text at x, measured for its width; returns its right edge. A value that would run
// past the pane's value column (into the next chart of a grid, or out of the window) is left
// out, and so is every value after it: the result is then past any limit.
float Append(const LegendItem& legend, CDC* dc, const std::wstring& text, COLORREF clr, float x,
             const MultiItem& pane, bool title = false) {
    // The width of 100 is a placeholder that stays only when the text cannot be measured, as with
    // a null device or an empty text.
    TextItemSpec t = chartpaint::MakeText(text, clr, x, static_cast<float>(pane.rc.top), 100, 12);
    Gdiplus::RectF box;
    if (MeasureChartText(text, &box, t.font, dc)) t.rcText.width = box.Width;
    // The negated comparison also catches an x of infinity: adding a gap or a width leaves it
    // infinite, so once one value is dropped the later ones fail here too. Titles skip the test
    // and are kept even in a narrow pane.
    if (!title && !(x + t.rcText.width <= static_cast<float>(pane.rc.right + kValueColumn)))
        return std::numeric_limits<float>::infinity();
    legend->textGroup.vecLabels.push_back(t);
    return x + t.rcText.width;
}

struct LegendTitle {
    int kind;
    const wchar_t* title;
};

// Keyed by the DrawContext kinds Macd (9) to Dmi (20), so the numbers must stay in step with that
// enum. VOL is absent because DrawVolLegend supplies its own title.
const LegendTitle kTitles[] = {
    {9, L"指数平滑异同平均线MACD"},
    {10, L"随机指数KDJ"},
    {11, L"相对强弱指标RSI"},
    {12, L"能量指标CR"},
    {13, L"心理线PSY"},
    {14, L"威廉指数WR"},
    {15, L"平均线差DMA"},
    {16, L"三重指数平均线TRIX"},
    {17, L"乖离率BIAS"},
    {18, L"人气意愿指数ARBR"},
    {19, L"顺势指标CCI"},
    {20, L"趋向指数DMI"},
};

// Serves the indicators whose legend is a title followed by label and value pairs in the order
// IndicatorSeriesOf lists them. The title is appended before data is tested, so a pane without a
// result still shows its name.
void IndicatorLegend(int kind, const LegendItem& legend, const tzproto::IndiRsp* data, CDC* dc,
                     const MultiItem& pane, bool crossActive, int barCount, int crossIndex) {
    if (!legend) return;
    const wchar_t* title = L"";
    for (const LegendTitle& t : kTitles) {
        if (t.kind == kind) title = t.title;
    }
    float x = Append(legend, dc, std::wstring(title), GetChartColorT1(),
                     static_cast<float>(pane.rc.left + 5), pane, true);
    if (!data) return;
    const IndicatorSeries series = IndicatorSeriesOf(*data, kind);
    bool first = true;
    for (const IndicatorLine& l : series.lines) {
        // The flag is cleared before the empty test, so the gap follows the position in the list:
        // if the first series is empty, the second still uses 20.
        const float gap = first ? 30.0f : 20.0f;
        first = false;
        if (l.values->empty()) continue;
        const double v = l.values->Get(LegendIndex(*l.values, crossActive, barCount, crossIndex));
        x = Append(legend, dc, std::wstring(l.label) + FormatFloat2(static_cast<float>(v)),
                   GetChartColorByKey(l.colorKey), x + gap, pane);
    }
}

}  // namespace

std::wstring PeriodLabel(int period) {
    // Indexed by the period code, which is not ordered by length: 9 is the daily chart and 15 the
    // three-minute one. The range test below must change with the table.
    static const wchar_t* const labels[] = {L"",          L"[1分钟]",  L"[5分钟]",   L"[15分钟]",
                                            L"[30分钟]",  L"[60分钟]", L"[120分钟]", L"[180分钟]",
                                            L"[240分钟]", L"[日K]",    L"[周K]",     L"[月K]",
                                            L"[季度线]",  L"[半年线]", L"[年线]",    L"[3分钟]"};
    if (period < 1 || period > 15) return std::wstring();
    return labels[period];
}

// The width returned leaves out the 5 pixel left margin, so a caller that adds a gap of 30 to the
// pane's left plus this width really leaves 25 pixels after the title's box. A null device or an
// empty title gives 0.
float DrawPeriodTitle(CDC* dc, const MultiItem& pane, int period) {
    if (!dc) return 0;
    std::wstring text =
        TzCfg::UTF8toUNICODE(TzGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurObjName()));
    text += PeriodLabel(period);
    if (text.empty()) return 0;
    LOGFONTW lf;
    LoadChartFont(&lf);
    Gdiplus::Graphics g(dc->GetSafeHdc());
    Gdiplus::Font font(dc->GetSafeHdc(), &lf);
    Gdiplus::SolidBrush brush{Gdiplus::Color(ChartArgb(GetChartColorT1()))};
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentNear);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    Gdiplus::RectF box;
    g.MeasureString(text.c_str(), static_cast<INT>(text.size()), &font, Gdiplus::RectF(), &format,
                    &box);
    g.DrawString(text.c_str(), static_cast<INT>(text.size()), &font,
                 Gdiplus::RectF(static_cast<float>(pane.rc.left + 5),
                                static_cast<float>(pane.rc.top), box.Width, 12),
                 &format, &brush);
    return box.Width;
}

bool MeasureChartText(const std::wstring& wide, Gdiplus::RectF* out, const LOGFONTW& font,
                      CDC* dc) {
    // On false the output box is left untouched, which is why Append keeps its preset width.
    if (!out || !dc || wide.empty()) return false;
    Gdiplus::Graphics g(dc->GetSafeHdc());
    Gdiplus::Font f(dc->GetSafeHdc(), &font);
    g.MeasureString(wide.c_str(), static_cast<INT>(wide.size()), &f, Gdiplus::RectF(), out);
    return true;
}

void DrawTextItems(CDC* dc, const std::shared_ptr<CDrawItem>& item) {
    if (!dc || !item) return;
    // Axis texts are painted before labels, so a label lies on top where both overlap.
    chartpaint::PaintTexts(dc, item->textGroup.vecAxisTexts, chartpaint::Shift::None);
    chartpaint::PaintTexts(dc, item->textGroup.vecLabels, chartpaint::Shift::None);
}

void DrawMaLegend(const LegendItem& legend, const tzproto::IndiRsp* data, CDC* dc,
                  const MultiItem& pane, int period, bool crossActive, int barCount,
                  int crossIndex) {
    // A null legend suppresses the title as well, although the title is not stored in it; null
    // data leaves the title alone on the line.
    if (!legend) return;
    const int W = static_cast<int>(DrawPeriodTitle(dc, pane, period));
    if (!data) return;
    const wchar_t* labels[3] = {L"MA5: ", L"MA10: ", L"MA20: "};
    const COLORREF colors[3] = {GetChartColorK10(), GetChartColorK9(), GetChartColorK11()};
    float x = static_cast<float>(pane.rc.left + W);
    float gap = 30;
    // Only the results the answer holds are shown.
    for (int i = 0; i < 3 && i < data->ma_size(); ++i) {
        const auto& s = data->ma(i).ma();
        if (s.empty()) continue;
        const double v = s.Get(LegendIndex(s, crossActive, barCount, crossIndex));
        x = Append(legend, dc, labels[i] + FormatPriceOfCurObj(v, "fmt_price"), colors[i], x + gap,
                   pane);
        // Shrinks only after a value was handled, so a skipped empty series does not use up the
        // wide first gap, unlike in IndicatorLegend.
        gap = 20;
    }
}

void DrawBollLegend(const LegendItem& legend, const tzproto::IndiRsp* data, CDC* dc,
                    const MultiItem& pane, int period, bool crossActive, int barCount,
                    int crossIndex) {
    if (!legend) return;
    const int W = static_cast<int>(DrawPeriodTitle(dc, pane, period));
    // Only the first band result is shown; the title has already been drawn when there is none.
    if (!data || data->boll_size() < 1) return;
    const tzproto::BollRsp& b = data->boll(0);
    const google::protobuf::RepeatedField<double>* series[3] = {&b.boll(), &b.ub(), &b.lb()};
    const wchar_t* labels[3] = {L"MID: ", L"UPPER: ", L"LOWER: "};
    const COLORREF colors[3] = {GetChartColorK10(), GetChartColorK9(), GetChartColorK11()};
    float x = static_cast<float>(pane.rc.left + W);
    float gap = 30;
    for (int i = 0; i < 3; ++i) {
        if (series[i]->empty()) continue;
        const double v = series[i]->Get(LegendIndex(*series[i], crossActive, barCount, crossIndex));
        x = Append(legend, dc, labels[i] + FormatPriceOfCurObj(v, "fmt_price"), colors[i], x + gap,
                   pane);
        gap = 20;
    }
}

void DrawVolLegend(const LegendItem& legend, const tzproto::IndiRsp* data, CDC* dc,
                   const MultiItem& pane, bool crossActive, int barCount, int crossIndex) {
    if (!legend) return;
    float x = Append(legend, dc, std::wstring(L"成交量VOL "), GetChartColorT1(),
                     static_cast<float>(pane.rc.left + 5), pane, true);
    // An instrument outside the default layout gets the title without any values.
    if (!data || data->vol_size() < 1 || !CurObjUsesDefaultLayout()) return;
    const tzproto::VolRsp& v = data->vol(0);
    float gap = 30;
    if (!v.vol().empty()) {
        // Volumes are 64-bit and printed whole.
        const int64_t vol = v.vol(LegendIndex(v.vol(), crossActive, barCount, crossIndex));
        x = Append(legend, dc, L"VOL: " + FormatInt64(vol), GetChartColorT1(), x + gap, pane);
    }
    gap = 20;
    const google::protobuf::RepeatedField<double>* series[3] = {&v.ma1(), &v.ma2(), &v.ma3()};
    const wchar_t* labels[3] = {L"MA1: ", L"MA2: ", L"MA3: "};
    const COLORREF colors[3] = {GetChartColorK10(), GetChartColorK9(), GetChartColorK11()};
    for (int i = 0; i < 3; ++i) {
        if (series[i]->empty()) continue;
        const double a = series[i]->Get(LegendIndex(*series[i], crossActive, barCount, crossIndex));
        // The averages are doubles; the cast drops the fraction, so 1234.9 is shown as 1234.
        x = Append(legend, dc, labels[i] + FormatInt64(static_cast<int64_t>(a)), colors[i], x + gap,
                   pane);
    }
}

// Generates the public painters that differ only in their kind. The header's macro of the same
// name takes one parameter and is undefined there, which allows this two-parameter one.
#define TZ_LEGEND(Name, Kind)                                                                \
    void Draw##Name##Legend(const LegendItem& legend, const tzproto::IndiRsp* data, CDC* dc, \
                            const MultiItem& pane, bool crossActive, int barCount,           \
                            int crossIndex) {                                                \
        IndicatorLegend(Kind, legend, data, dc, pane, crossActive, barCount, crossIndex);    \
    }
TZ_LEGEND(Macd, 9)
TZ_LEGEND(Kdj, 10)
TZ_LEGEND(Rsi, 11)
TZ_LEGEND(Cr, 12)
TZ_LEGEND(Psy, 13)
TZ_LEGEND(Wr, 14)
TZ_LEGEND(Dma, 15)
TZ_LEGEND(Trix, 16)
TZ_LEGEND(Bias, 17)
TZ_LEGEND(Brar, 18)
TZ_LEGEND(Cci, 19)
TZ_LEGEND(Dmi, 20)
#undef TZ_LEGEND

namespace {

// Kinds 6, 7 and 8 are KlineMa, KlineBoll and Vol, which need their own layout; Macd to Dmi share
// IndicatorLegend. Any other type adds nothing, the bars-only pane included.
void LegendOf(int type, const LegendItem& legend, const tzproto::IndiRsp* data, CDC* dc,
              const MultiItem& pane, int period, bool active, int barCount, int crossIndex) {
    switch (type) {
        case 6:
            DrawMaLegend(legend, data, dc, pane, period, active, barCount, crossIndex);
            break;
        case 7:
            DrawBollLegend(legend, data, dc, pane, period, active, barCount, crossIndex);
            break;
        case 8:
            DrawVolLegend(legend, data, dc, pane, active, barCount, crossIndex);
            break;
        default:
            if (type >= DrawContext::Macd && type <= DrawContext::Dmi)
                IndicatorLegend(type, legend, data, dc, pane, active, barCount, crossIndex);
            break;
    }
}

}  // namespace

// The legend item is only appended to, never emptied, so texts already in a reused item would be
// painted again.
void DrawKlineLegends(DrawContextMap* contexts, CDrawMulti* panes, CDC* dc, int period,
                      const LegendItem& legend, bool crossActive, int barCount, int crossIndex) {
    if (!panes) return;
    for (const CDrawMulti::ItemPtr& pane : panes->Items()) {
        if (pane->nType == chartkind::kBarsOnly) DrawPeriodTitle(dc, *pane, period);
        std::shared_ptr<DrawContext> ctx = chartpaint::FindContext(contexts, pane->nType);
        if (!ctx) continue;
        // The shared pointer keeps the message alive while it is read, even if the slot is given
        // another one meanwhile. A message of another type casts to null, which leaves just the
        // title.
        auto data = std::dynamic_pointer_cast<tzproto::IndiRsp>(ctx->slot.GetData());
        LegendOf(pane->nType, legend, data.get(), dc, *pane, period, crossActive, barCount,
                 crossIndex);
    }
}

void DrawKlineLegendTitles(DrawContextMap* contexts, CDrawMulti* panes, CDC* dc, int period,
                           const LegendItem& legend) {
    if (!panes) return;
    for (const CDrawMulti::ItemPtr& pane : panes->Items()) {
        if (pane->nType == chartkind::kBarsOnly) DrawPeriodTitle(dc, *pane, period);
        if (!chartpaint::FindContext(contexts, pane->nType)) continue;
        // These two kinds draw their title directly and need no legend item; the indicator kinds
        // pass null data, so their painters stop after the title and the cross-hair arguments go
        // unused.
        if (pane->nType == DrawContext::KlineMa || pane->nType == DrawContext::KlineBoll)
            DrawPeriodTitle(dc, *pane, period);
        else if (chartkind::IsKlineIndicator(pane->nType))
            LegendOf(pane->nType, legend, nullptr, dc, *pane, period, false, 0, 0);
    }
}
