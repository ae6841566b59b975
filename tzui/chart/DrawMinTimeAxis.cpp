// The clock labels under the minute price pane, by the slot count of the chart.
#include "CDrawEngine.h"

#include "ChartColors.h"
#include "ChartFormats.h"
#include "ChartPaint.h"

#include <tzwin/Gdiplus.h>

#include <utility>
#include <vector>

namespace {

struct Join {
    int slot;       // slot of the day at which a session ends
    int64_t pause;  // seconds until the next session opens
};

struct DayLayout {
    int length = 0;
    int64_t clockOffset = 0;  // the first slot's time after the trading day's start
    std::vector<Join> joins;
};

bool DayOf(int oneDayCount, DayLayout* d) {
    switch (oneDayCount) {
        case 225:
            *d = {225, 12 * 3600, {{75, 900}, {135, 7200}}};
            return true;
        case 345:
            *d = {345, 0, {{120, 36000}, {195, 900}, {255, 7200}}};
            return true;
        case 375:
            *d = {375, 0, {{150, 34200}, {225, 900}, {285, 7200}}};
            return true;
        case 376:
            *d = {376, 0, {{150, 34200}, {225, 900}, {285, 7200}}};
            return true;
        case 465:
            *d = {465, 0, {{240, 28800}, {315, 900}, {375, 7200}}};
            return true;
        case 555:
            *d = {555, 0, {{330, 23400}, {405, 900}, {465, 7200}}};
            return true;
        case 660:
            *d = {660, 0, {{390, 23400}, {540, 7200}}};
            return true;
        case 1080:
            *d = {1080, 0, {}};
            return true;
        case 1440:
            *d = {1440, 0, {}};
            return true;
        default:
            return false;
    }
}

enum class LabelKind { Plain, Both, EndOnly, NextOnly };

struct AxisLabel {
    int slot;
    LabelKind kind;
    int64_t pause;
};

// The clock time of a slot of one day: the pauses of the joins before it are added.
int64_t DayClock(const DayLayout& d, int64_t start, int daySlot) {
    int64_t t = start + d.clockOffset + 60 * static_cast<int64_t>(daySlot);
    for (const Join& j : d.joins) {
        if (daySlot > j.slot) t += j.pause;
    }
    return t;
}

void AddEvery(std::vector<AxisLabel>& out, int from, int to, int step) {
    for (int i = from; i <= to; i += step) out.push_back({i, LabelKind::Plain, 0});
}

void AddJoins(std::vector<AxisLabel>& out, const DayLayout& d, int shift, int width, int mode) {
    for (size_t k = 0; k < d.joins.size(); ++k) {
        LabelKind kind = LabelKind::Both;
        if (mode == 1 && k > 0 && width <= 1200) kind = LabelKind::EndOnly;  // 750, 752, 930
        if (mode == 2) kind = LabelKind::NextOnly;                           // 1110
        out.push_back({d.joins[k].slot + shift, kind, d.joins[k].pause});
    }
}

// The clock marks of a slot count, before the session joins; false for a count with no layout.
bool MarksOf(int n, int width, std::vector<AxisLabel>& out) {
    switch (n) {
        case 225:
            out = {{0, LabelKind::Plain, 0},
                   {165, LabelKind::Plain, 0},
                   {225, LabelKind::Plain, 0},
                   {225, LabelKind::Plain, 0}};
            return true;
        case 345:
            AddEvery(out, 0, 60, 60);
            AddEvery(out, 315, 315, 1);
            AddEvery(out, 345, 345, 1);
            return true;
        case 375:
            AddEvery(out, 0, 120, 60);
            AddEvery(out, 315, 375, 60);
            AddEvery(out, 375, 375, 1);
            return true;
        case 376:
            AddEvery(out, 0, 0, 1);
            AddEvery(out, 315, 375, 60);
            AddEvery(out, 376, 376, 1);
            return true;
        case 465:
            AddEvery(out, 0, 180, 60);
            AddEvery(out, 465, 465, 1);
            return true;
        case 555:
            AddEvery(out, 0, 240, 60);
            AddEvery(out, 555, 555, 1);
            return true;
        case 660:
            if (width < 600) {
                AddEvery(out, 0, 0, 1);
            } else {
                AddEvery(out, 0, 300, 60);
                AddEvery(out, 450, 450, 1);
                AddEvery(out, 600, 600, 1);
            }
            AddEvery(out, 660, 660, 1);
            return true;
        case 1080:
        case 1440:
        case 2160:
        case 2880:
            AddEvery(out, 0, n, 180);
            return true;
        case 450:
            AddEvery(out, 0, 0, 1);
            AddEvery(out, 225, 225, 1);
            AddEvery(out, 450, 450, 1);
            return true;
        case 690:
            out = {{0, LabelKind::Plain, 0},   {60, LabelKind::Plain, 0},
                   {300, LabelKind::Plain, 0}, {345, LabelKind::Plain, 0},
                   {405, LabelKind::Plain, 0}, {645, LabelKind::Plain, 0},
                   {690, LabelKind::Plain, 0}};
            return true;
        case 750:
            out = {{0, LabelKind::Plain, 0},
                   {330, LabelKind::Plain, 0},
                   {375, LabelKind::Plain, 0},
                   {705, LabelKind::Plain, 0},
                   {750, LabelKind::Plain, 0}};
            return true;
        case 752:
            out = {{0, LabelKind::Plain, 0},
                   {330, LabelKind::Plain, 0},
                   {376, LabelKind::Plain, 0},
                   {705, LabelKind::Plain, 0},
                   {750, LabelKind::Plain, 0}};
            return true;
        case 930:
            out = {
                {0, LabelKind::Plain, 0}, {465, LabelKind::Plain, 0}, {930, LabelKind::Plain, 0}};
            return true;
        case 1110:
            out = {
                {0, LabelKind::Plain, 0}, {555, LabelKind::Plain, 0}, {1110, LabelKind::Plain, 0}};
            return true;
        case 1320:
            if (width < 1200) {
                AddEvery(out, 0, 0, 1);
                AddEvery(out, 660, 660, 1);
            } else {
                for (int shift : {0, 660}) {
                    AddEvery(out, shift, shift + 300, 60);
                    AddEvery(out, shift + 450, shift + 450, 1);
                    AddEvery(out, shift + 600, shift + 600, 1);
                }
            }
            AddEvery(out, 1320, 1320, 1);
            return true;
        default:
            return false;
    }
}

// How the joins of a slot count are labelled (see AddJoins).
int JoinModeOf(int n) {
    switch (n) {
        case 750:
        case 752:
        case 930:
            return 1;
        case 1110:
            return 2;
        default:
            return 0;
    }
}

// The labels of a slot count, with h the first slot of the second day (N + 1 for one-day charts):
// the clock marks, then the joins of each day. A count that is no day's is two of half as many.
bool LabelsOf(int n, int width, std::vector<AxisLabel>& out, int* h, DayLayout* day) {
    out.clear();
    const bool twoDays = !DayOf(n, day);
    if (twoDays && !DayOf(n / 2, day)) return false;
    if (!MarksOf(n, width, out)) return false;
    *h = twoDays ? n / 2 : n + 1;
    const int mode = JoinModeOf(n);
    AddJoins(out, *day, 0, width, mode);
    if (twoDays) AddJoins(out, *day, *h, width, mode);
    return true;
}

}  // namespace

std::vector<TextItemSpec> MinTimeAxisLabels(DrawContextMap* contexts, const RECT& axis) {
    std::vector<TextItemSpec> texts;
    std::shared_ptr<DrawContext> ctx = chartpaint::FindContext(contexts, DrawContext::MinPrice);
    if (!ctx) return texts;
    const int n = ctx->display.nSlotCount;
    const int64_t start = ctx->display.llStartTime;
    const int width = axis.right - axis.left;
    std::vector<AxisLabel> labels;
    int h = 0;
    DayLayout day;
    if (n <= 0 || !LabelsOf(n, width, labels, &h, &day)) return texts;
    // The slots are spaced as the price pane lays them out (375 for 376, 750 for 752), so that
    // the labels stand under the price line they name.
    const float w = static_cast<float>(width) / static_cast<float>(EffectiveSlotCount(n));
    for (const AxisLabel& l : labels) {
        const int daySlot = l.slot >= h ? l.slot - h : l.slot;
        const int64_t t = DayClock(day, start, daySlot);
        std::wstring text;
        switch (l.kind) {
            case LabelKind::Plain:
                text = FormatTimeHM(t);
                break;
            case LabelKind::Both:
                text = FormatTimeHM(t) + L"/" + FormatTimeHM(t + l.pause);
                break;
            case LabelKind::EndOnly:
                text = FormatTimeHM(t);
                break;
            case LabelKind::NextOnly:
                text = FormatTimeHM(t + l.pause);
                break;
        }
        const float x = static_cast<float>(axis.left) + static_cast<float>(l.slot) * w;
        texts.push_back(chartpaint::MakeText(text, GetChartColorT1(), x,
                                             static_cast<float>(axis.bottom - 25), 100, 20, 1, 1));
    }
    return texts;
}

bool DrawMinTimeAxis(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc) {
    (void)kind;
    if (!pane || !dc || CRect(*pane).IsRectEmpty()) return false;
    if (!chartpaint::FindContext(contexts, DrawContext::MinPrice)) return false;
    // Each label is centred on its slot. Labels that would cover one another are left out: the
    // opening and the closing time first, then the session joins (shortened to the time the
    // session ends where both times do not fit), then the hour marks.
    std::vector<TextItemSpec> labels = MinTimeAxisLabels(contexts, *pane);
    float first = 0, last = 0;
    for (size_t i = 0; i < labels.size(); ++i) {
        if (i == 0 || labels[i].rcText.x < first) first = labels[i].rcText.x;
        if (i == 0 || labels[i].rcText.x > last) last = labels[i].rcText.x;
    }
    std::vector<chartpaint::RowLabel> row;
    for (const TextItemSpec& t : labels) {
        const bool join = t.strText.find(L'/') != std::wstring::npos;
        const bool end = t.rcText.x == first || t.rcText.x == last;
        row.push_back({t, end ? 0 : join ? 1 : 2});
    }
    std::vector<TextItemSpec> texts =
        chartpaint::FitLabelRow(dc, std::move(row), 6, [](const std::wstring& text) {
            const size_t slash = text.find(L'/');
            return slash == std::wstring::npos ? text : text.substr(0, slash);
        });
    chartpaint::PaintTexts(dc, texts, chartpaint::Shift::None);
    chartpaint::KeepAxisLabels(contexts, DrawContext::MinTimeAxis, texts);
    return true;
}
