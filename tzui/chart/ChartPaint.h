// Helpers shared by the chart renderers (not part of the engine's interface).
#pragma once

#include "CDrawItem.h"
#include "DrawContext.h"

#include <tzwin/CDC.h>

#include <google/protobuf/repeated_field.h>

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

// The GDI+ bounding box width of a GBK text in a font; false when the text does not convert.
bool MeasureWidth(CDC* dc, const std::string& text, const LOGFONTW& font, float* width);

// A kind-8 text record: chart font, near/centre alignment, the colour as opaque ARGB.
TextItemSpec MakeText(const std::string& text, COLORREF clr, float x, float y, float width,
                      float height, int align = 0, int lineAlign = 1);

// Wide text of a UTF-8 literal in the ANSI code page (the engine keeps its texts in GBK).
std::string Ansi(const wchar_t* text);

// A float pixel truncated toward zero; values outside the int range are pinned.
int Px(double v);

// Leaves out the points a polyline of a solid one-pixel pen draws the same without: a point
// repeated (its segment has no length) and a point inside a horizontal or vertical run that goes
// one way (each segment leaves out its end point, so the two segments are the one).
void DropRedundantPoints(std::vector<POINT>* points);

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
