// Helpers shared by the chart renderers (not part of the engine's interface).
#pragma once

#include "CDrawItem.h"
#include "DrawContext.h"

#include <tzwin/CDC.h>

#include <google/protobuf/repeated_field.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace chartpaint {

std::shared_ptr<DrawContext> FindContext(DrawContextMap* contexts, int kind);

// How far a text is moved up before it is drawn, in parts of the GDI+ font height.
enum class Shift { None, HalfAndSixth, HalfAndSeventh };

// Draws texts with GDI+: a font from each item's LOGFONTW, its alignments, its colour. The first
// shiftedCount items are moved up by the shift; later ones are drawn where they stand.
void PaintTexts(CDC* dc, const std::vector<TextItemSpec>& items, Shift shift,
                size_t shiftedCount = static_cast<size_t>(-1));

// The GDI+ bounding box width of a text in a font; false for an empty text.
bool MeasureWidth(CDC* dc, const std::wstring& text, const LOGFONTW& font, float* width);

// A row of axis labels, each at its centre x with its measured width, drawn so that none covers
// another: labels are placed by rank (lower first, then left to right), each where it stands when
// it keeps `gap` pixels from every label placed before; otherwise its shorter text is tried (when
// `shorten` gives one), else it is left out. The labels kept are returned in their order.
struct RowLabel {
    TextItemSpec label;  // rcText.x: the centre; rcText.width is set to the measured width
    int rank = 0;
};
std::vector<TextItemSpec> FitLabelRow(CDC* dc, std::vector<RowLabel> labels, float gap,
                                      std::wstring (*shorten)(const std::wstring&) = nullptr);

// Keeps the labels an axis painted in its context's text item (when the map has that context),
// so that a cross-hair tag drawn over the axis later can tell which labels it cuts through.
void KeepAxisLabels(DrawContextMap* contexts, int kind, const std::vector<TextItemSpec>& labels);

// Of a value scale's rows, `step` pixels apart, every k-th is labelled: k is the smallest that
// keeps two labels of the font from standing closer than its height.
int ScaleRowStep(float step, const LOGFONTW& font);

// A kind-8 text record: chart font, near/centre alignment, the colour as opaque ARGB.
TextItemSpec MakeText(const std::wstring& text, COLORREF clr, float x, float y, float width,
                      float height, int align = 0, int lineAlign = 1);

// A float pixel truncated toward zero; values outside the int range are pinned.
inline int Px(double v) {
    if (!(v == v)) return 0;
    if (v > std::numeric_limits<int>::max() / 2) return std::numeric_limits<int>::max() / 2;
    if (v < std::numeric_limits<int>::min() / 2) return std::numeric_limits<int>::min() / 2;
    return static_cast<int>(v);
}

// Appends a point to a polyline of a solid one-pixel pen, leaving out what the line draws the
// same without: a point repeated (its segment has no length), and the middle point of a
// horizontal or vertical run that goes one way (each segment leaves out its end point, so the two
// segments are the one), which the new point then replaces.
inline void AddLinePoint(std::vector<POINT>* points, POINT p) {
    std::vector<POINT>& v = *points;
    const size_t n = v.size();
    if (n >= 1) {
        const POINT b = v[n - 1];
        if (p.x == b.x && p.y == b.y) return;
        if (n >= 2) {
            const POINT a = v[n - 2];
            if ((a.x == b.x && b.x == p.x && (a.y < b.y) == (b.y < p.y)) ||
                (a.y == b.y && b.y == p.y && (a.x < b.x) == (b.x < p.x))) {
                v[n - 1] = p;
                return;
            }
        }
    }
    v.push_back(p);
}

}  // namespace chartpaint

namespace tzproto {
class QuoteKline;
}

namespace chartpaint {

// Whether an indicator result was computed over these bars: its newest time is a bar of the
// series and, when it has two, the one before is the bar before. A result without times passes.
bool ResultMatchesBars(const google::protobuf::RepeatedField<int64_t>& times,
                       const tzproto::QuoteKline* bars);

}  // namespace chartpaint
