/*
 * Holds the GDI+ text output and the label layout that the chart renderers share. A text travels
 * as a TextItemSpec: MakeText fills it with font and colour, FitLabelRow may move, shorten or drop
 * it, and PaintTexts draws it. KeepAxisLabels stores painted labels in the context map for later
 * use. ResultMatchesBars stands apart and compares the times of an indicator result with those of
 * the bars.
 */
#include "ChartPaint.h"

#include "ChartFormats.h"

#include <tzwin/Gdiplus.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace chartpaint {

std::shared_ptr<DrawContext> FindContext(DrawContextMap* contexts, int kind) {
    if (!contexts) return nullptr;
    // Uses find rather than operator[], so looking up a missing kind does not insert an empty
    // entry.
    auto it = contexts->find(kind);
    return it == contexts->end() ? nullptr : it->second;
}

void PaintTexts(CDC* dc, const std::vector<TextItemSpec>& items, Shift shift, size_t shiftedCount) {
    if (!dc || items.empty()) return;
    Gdiplus::Graphics g(dc->GetSafeHdc());
    // The texts of a chart mostly share one font: it is made again only when an item's differs.
    std::unique_ptr<Gdiplus::Font> made;
    LOGFONTW madeFrom{};
    for (size_t i = 0; i < items.size(); ++i) {
        const TextItemSpec& t = items[i];
        const std::wstring& text = t.strText;
        if (text.empty()) continue;
        // The comparison covers the whole structure, so bytes behind the face name's terminator
        // count too; a difference there merely costs a new font.
        if (!made || std::memcmp(&madeFrom, &t.font, sizeof madeFrom) != 0) {
            made = std::make_unique<Gdiplus::Font>(dc->GetSafeHdc(), &t.font);
            madeFrom = t.font;
        }
        Gdiplus::Font& font = *made;
        // Chart texts are single lines: a narrow box never wraps them.
        Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsNoWrap);
        format.SetAlignment(static_cast<Gdiplus::StringAlignment>(t.nAlign));
        format.SetLineAlignment(static_cast<Gdiplus::StringAlignment>(t.nLineAlign));
        Gdiplus::SolidBrush brush{Gdiplus::Color(t.clrText)};
        float dy = 0;
        // The count refers to positions in the list, so skipped empty texts use it up as well.
        // With a font height of 12, HalfAndSixth moves the text up by 6 + 2 = 8 pixels.
        if (i < shiftedCount && shift != Shift::None) {
            const float h = font.GetHeight(&g);
            dy = h / 2 + (shift == Shift::HalfAndSixth ? h / 6 : h / 7);
        }
        Gdiplus::RectF rc(t.rcText.x, t.rcText.y - dy, t.rcText.width, t.rcText.height);
        g.DrawString(text.c_str(), static_cast<INT>(text.size()), &font, rc, &format, &brush);
    }
}

bool MeasureWidth(CDC* dc, const std::wstring& wide, const LOGFONTW& font, float* width) {
    if (!dc || wide.empty()) return false;
    Gdiplus::Graphics g(dc->GetSafeHdc());
    Gdiplus::Font f(dc->GetSafeHdc(), &font);
    Gdiplus::RectF box;
    g.MeasureString(wide.c_str(), static_cast<INT>(wide.size()), &f, Gdiplus::RectF(), &box);
    *width = box.Width;
    return true;
}

std::vector<TextItemSpec> FitLabelRow(CDC* dc, std::vector<RowLabel> labels, float gap,
                                      std::wstring (*shorten)(const std::wstring&)) {
    std::vector<size_t> order(labels.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // The stable sort keeps input order within a rank, so equal ranks are placed left to right
    // only if the caller lists them that way.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return labels[a].rank < labels[b].rank; });
    std::vector<std::pair<float, float>> taken;
    std::vector<bool> kept(labels.size(), false);
    auto fits = [&](float l, float r) {
        // With a label at 100 to 140 and a gap of 8, a new one must end at 92 or before, or start
        // at 148 or after.
        for (const auto& t : taken)
            if (l < t.second + gap && r + gap > t.first) return false;
        return true;
    };
    for (size_t i : order) {
        TextItemSpec& t = labels[i].label;
        const float centre = t.rcText.x;
        std::wstring text = t.strText;
        // The first attempt uses the full text, the second the shortened one. Without a shorten
        // function the text becomes empty and the loop ends, leaving the label out.
        for (int attempt = 0; attempt < 2 && !text.empty(); ++attempt) {
            float w = 0;
            if (!MeasureWidth(dc, text, t.font, &w)) w = t.rcText.width;
            if (fits(centre - w / 2, centre + w / 2)) {
                taken.emplace_back(centre - w / 2, centre + w / 2);
                t.strText = text;
                // From here on x is the left edge instead of the centre.
                t.rcText.x = centre - w / 2;
                t.rcText.width = w;
                kept[i] = true;
                break;
            }
            const std::wstring shorter = shorten ? shorten(text) : std::wstring();
            if (shorter == text) break;
            text = shorter;
        }
    }
    std::vector<TextItemSpec> out;
    for (size_t i = 0; i < labels.size(); ++i)
        if (kept[i]) out.push_back(labels[i].label);
    return out;
}

void KeepAxisLabels(DrawContextMap* contexts, int kind, const std::vector<TextItemSpec>& labels) {
    std::shared_ptr<DrawContext> ctx = FindContext(contexts, kind);
    if (!ctx) return;
    // A fresh item replaces the former one, so labels of an earlier paint do not pile up.
    auto item = std::make_shared<CDrawItem>(CDrawItem::KindTexts);
    item->textGroup.vecLabels = labels;
    ctx->spItemText = item;
}

int ScaleRowStep(float step, const LOGFONTW& font) {
    // A LOGFONT height may be negative, so its magnitude counts; zero falls back to 12. For height
    // 12 and rows 5 pixels apart the need is 14, and k becomes 3. The search stops at 64 even if
    // the rows are still too close.
    const float height = static_cast<float>(font.lfHeight < 0 ? -font.lfHeight : font.lfHeight);
    const float need = (height > 0 ? height : 12) + 2;
    if (!(step > 0)) return 1;
    int k = 1;
    while (step * static_cast<float>(k) < need && k < 64) ++k;
    return k;
}

TextItemSpec MakeText(const std::wstring& text, COLORREF clr, float x, float y, float width,
                      float height, int align, int lineAlign) {
    TextItemSpec t;
    t.strText = text;
    // Converted here because PaintTexts passes clrText to GDI+ as it stands.
    t.clrText = ChartArgb(clr);
    t.rcText = {x, y, width, height};
    LoadChartFont(&t.font);
    t.nAlign = align;
    t.nLineAlign = lineAlign;
    return t;
}

}  // namespace chartpaint

#include "quote.pb.h"

#include <algorithm>

namespace chartpaint {

bool ResultMatchesBars(const google::protobuf::RepeatedField<int64_t>& times,
                       const tzproto::QuoteKline* bars) {
    if (times.empty() || !bars) return true;
    const auto& barTimes = bars->time();
    // The binary search relies on bar times in ascending order. With bars 10, 20, 30, 40, a result
    // ending in 20, 40 fails because the bar before 40 is 30, while one ending in 20, 30 passes
    // although a newer bar exists.
    auto it = std::lower_bound(barTimes.begin(), barTimes.end(), times.Get(times.size() - 1));
    if (it == barTimes.end() || *it != times.Get(times.size() - 1)) return false;
    if (times.size() < 2) return true;
    return it != barTimes.begin() && *(it - 1) == times.Get(times.size() - 2);
}

}  // namespace chartpaint
