/*
 * Draws shapes, text and images onto a QPainter that is either borrowed from a device context or
 * owned for an image. Overloads convert their arguments and narrow down to a few working methods,
 * which hand a lambda to GraphicsPrivate::Run. Run applies the clip, world transform and render
 * modes, calls the lambda and restores the painter, so the setters only record state for the next
 * draw. The clip is mapped to device coordinates when it is set, so later transforms do not move
 * it. DrawString and MeasureString share one layout routine, which keeps measured and drawn text
 * in agreement.
 */
#include <tzwin/gdiplus/Graphics.h>

#include "GdiplusPrivate.h"
#include "DCState.h"

#include <tzwin/CDC.h>
#include <tzwin/private/QtPaint.h>
#include <tzwin/private/TextLayoutCache.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace Gdiplus {

using detail::BrushPrivate;
using detail::FontPrivate;
using detail::GraphicsPathPrivate;
using detail::GraphicsPrivate;
using detail::ImagePrivate;
using detail::PenPrivate;
using detail::ToQColor;
using Kind = GraphicsPrivate::Kind;

namespace {

QString ToQString(const WCHAR* s, INT length) {
    if (!s) return QString();
    // A negative length means the string is null-terminated; otherwise length counts wchar_t units
    // and no terminator is needed.
    return length < 0 ? QString::fromWCharArray(s) : QString::fromWCharArray(s, length);
}

// Reads count entries from points; a count of zero or less gives an empty polygon.
QPolygonF ToPolygon(const PointF* points, INT count) {
    QPolygonF poly;
    for (INT i = 0; i < count; ++i) poly << QPointF(points[i].X, points[i].Y);
    return poly;
}

QPolygonF ToPolygon(const Point* points, INT count) {
    QPolygonF poly;
    for (INT i = 0; i < count; ++i) poly << QPointF(points[i].X, points[i].Y);
    return poly;
}

// Points at a line inside the text block, so it is valid only while the LaidOutText that holds the
// block is alive.
struct LaidOutLine {
    const tzwin::ShapedLine* line;
    QPointF topLeft;
};

// Holds the placed lines together with shared ownership of the block they point into. The
// ownership keeps the line pointers good even if the cache lets go of its entry.
struct LaidOutText {
    std::shared_ptr<const tzwin::TextBlock> block;
    std::vector<LaidOutLine> lines;
    QRectF bounds;
    int codepoints = 0;
    qreal ascent = 0;
};

// A sixth of an em of padding on each side, unless typographic.
qreal Padding(const QFont& font, const StringFormat& f) {
    // Qt reports a pixel size of -1 for a font set in points, so 12 stands in for the em then. A
    // 24 pixel font gets 4 pixels on each side.
    const qreal em = font.pixelSize() > 0 ? font.pixelSize() : 12;
    return f.IsTypographic() ? 0 : em / 6.0;
}

// The lines GDI+ makes of text inside a layout size: wrapped at words inside the layout width, as
// many as fit in the height, cut with an ellipsis where the trimming asks, each measured (without
// trailing spaces unless asked).
tzwin::TextBlock BreakLines(const QString& text, const QFont& font, const QFontMetricsF& fm,
                            const RectF& layout, const StringFormat& f, bool shape) {
    const qreal pad = Padding(font, f);
    const qreal spacing = fm.lineSpacing();
    const int flags = f.GetFormatFlags();
    // A width of zero means no limit, so there is nothing to wrap against.
    const bool wrap = layout.Width > 0 && !(flags & StringFormatFlagsNoWrap);
    // Padding comes off both sides: a width of 100 with a 12 pixel font leaves 96. The floor of 1
    // keeps the width positive when the rectangle is narrower than its padding.
    const qreal available = std::max<qreal>(layout.Width - 2 * pad, 1);
    const bool trailing = flags & StringFormatFlagsMeasureTrailingSpaces;

    QString t = text;
    // Dropping carriage returns lets CR LF and a bare LF both split as one break.
    t.remove(QLatin1Char('\r'));
    const QStringList paragraphs = t.split(QLatin1Char('\n'));
    std::vector<QString> lines;
    for (const QString& paragraph : paragraphs) {
        // An empty paragraph is kept as a blank line, so consecutive line breaks keep their
        // height.
        if (!wrap || paragraph.isEmpty()) {
            lines.push_back(paragraph);
            continue;
        }
        QTextLayout tl(paragraph, font);
        QTextOption option;
        // Breaks at words where it can, and inside a word only when the word alone is wider than
        // the line.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        tl.setTextOption(option);
        tl.beginLayout();
        for (QTextLine line = tl.createLine(); line.isValid(); line = tl.createLine()) {
            // The width must be set before the text range is read, because it decides how many
            // characters the line takes and where the next one starts.
            line.setLineWidth(available);
            lines.push_back(paragraph.mid(line.textStart(), line.textLength()));
        }
        tl.endLayout();
    }

    // Lines that fit in the height: whole lines only with LineLimit, else also a partial one.
    if (layout.Height > 0) {
        // The small addend keeps a height that is an exact multiple of the spacing from being
        // floored one too low by rounding.
        size_t fit = static_cast<size_t>(std::floor(layout.Height / spacing + 1e-6));
        // With a height of 40 and a spacing of 16, two lines fit whole and 32 is less than 40, so
        // a third, partly visible line is kept. With LineLimit the count stays at two.
        if (!(flags & StringFormatFlagsLineLimit) && fit * spacing < layout.Height) ++fit;
        // At least one line stays even when the height is smaller than the spacing.
        fit = std::max<size_t>(fit, 1);
        if (lines.size() > fit) lines.resize(fit);
    }
    const StringTrimming trimming = f.GetTrimming();
    if (layout.Width > 0 &&
        (trimming == StringTrimmingEllipsisCharacter || trimming == StringTrimmingEllipsisWord ||
         trimming == StringTrimmingEllipsisPath)) {
        // Paths lose their middle so that both the start and the file name stay visible; the other
        // two modes cut at the right.
        Qt::TextElideMode mode =
            trimming == StringTrimmingEllipsisPath ? Qt::ElideMiddle : Qt::ElideRight;
        // Each line is tested alone against the available width, and one that fits comes back
        // unchanged. This runs before measuring, so the widths below include the ellipsis.
        for (QString& line : lines) line = fm.elidedText(line, mode, available);
    }

    tzwin::TextBlock block;
    for (const QString& line : lines) {
        // Only the measured copy loses its trailing spaces; the stored text keeps them. "abc  " is
        // thus centred or right-aligned as if it were "abc".
        QString measured = line;
        if (!trailing) {
            while (measured.endsWith(QLatin1Char(' '))) measured.chop(1);
        }
        tzwin::ShapedLine shaped;
        shaped.text = line;
        shaped.width = fm.horizontalAdvance(measured);
        // Passes on the cache's request about shaping; the line breaks and widths do not depend on
        // it.
        shaped.shape = shape;
        block.push_back(std::move(shaped));
    }
    return block;
}

// Lays text out as GDI+ does: the lines of BreakLines spaced by the font's line spacing, aligned
// horizontally and vertically inside the layout rectangle, or around the origin point when the
// rectangle has no size.
LaidOutText LayOut(const QString& text, const QFont& font, const RectF& layout,
                   const StringFormat* format) {
    LaidOutText out;
    QFontMetricsF fm(font);
    // Kept for DrawString, which needs it to get from the top of a line to its baseline.
    out.ascent = fm.ascent();
    const StringFormat& f = format ? *format : *StringFormat::GenericDefault();
    const qreal pad = Padding(font, f);
    const qreal spacing = fm.lineSpacing();
    // What changes the lines: the flags that wrap, fit and measure them, the trimming, the
    // padding, and the layout size.
    const quint32 kind = 0x40000000u | (static_cast<quint32>(f.IsTypographic()) << 20) |
                         (static_cast<quint32>(f.GetTrimming()) << 16) |
                         (static_cast<quint32>(f.GetFormatFlags()) &
                          (StringFormatFlagsNoWrap | StringFormatFlagsLineLimit |
                           StringFormatFlagsMeasureTrailingSpaces));
    // The key has to cover all that BreakLines reads, so a new input there needs a place in the
    // key or stale lines come back. Alignment and the rectangle's position are left out on
    // purpose: they only affect the placing below, and one cached block serves all of them. The
    // lambda captures locals by reference and must not be kept beyond this call.
    out.block = tzwin::TextLayoutCache::Get(
        {text, font, kind, layout.Width, layout.Height},
        [&](bool shape) { return BreakLines(text, font, fm, layout, f, shape); });
    const tzwin::TextBlock& lines = *out.block;

    qreal widest = 0;
    for (const tzwin::ShapedLine& line : lines) {
        widest = std::max(widest, line.width);
        // Sums UTF-16 units of the lines as kept, so removed line breaks and lines dropped for
        // height are not counted.
        out.codepoints += static_cast<int>(line.text.size());
    }
    const qreal blockHeight = spacing * static_cast<qreal>(lines.size());
    qreal top = layout.Y;
    // Two lines of 16 in a height of 100 start (100 - 32) / 2 = 34 below the top edge. Without a
    // height the block is centred on Y itself.
    if (f.GetLineAlignment() == StringAlignmentCenter) {
        top = layout.Height > 0 ? layout.Y + (layout.Height - blockHeight) / 2
                                : layout.Y - blockHeight / 2;
    } else if (f.GetLineAlignment() == StringAlignmentFar) {
        // The bottom of the block meets the bottom of the rectangle, or Y when there is no height.
        // A block taller than the rectangle starts above it.
        top = layout.Height > 0 ? layout.Y + layout.Height - blockHeight : layout.Y - blockHeight;
    }
    // Starts far to the right so that the first line replaces it; the case of no lines is handled
    // after the loop.
    qreal left = 1e9;
    for (size_t i = 0; i < lines.size(); ++i) {
        qreal w = lines[i].width;
        // Near alignment, also the fallback for other values: text starts one padding in from the
        // left edge.
        qreal x = layout.X + pad;
        if (f.GetAlignment() == StringAlignmentCenter) {
            // Padding is equal on both sides and cancels out: a 40 wide line in a width of 100
            // starts 30 in. With no width the line is centred on X.
            x = layout.Width > 0 ? layout.X + (layout.Width - w) / 2 : layout.X - w / 2;
        } else if (f.GetAlignment() == StringAlignmentFar) {
            // Leaves one padding between the end of the line and the right edge, or X when there
            // is no width.
            x = layout.Width > 0 ? layout.X + layout.Width - pad - w : layout.X - pad - w;
        }
        // The address stays good because the block is const and out.block shares its ownership.
        out.lines.push_back({&lines[i], QPointF(x, top + spacing * static_cast<qreal>(i))});
        // The bounds include the padding, so its left edge lies one padding before the leftmost
        // line.
        left = std::min(left, x - pad);
    }
    if (lines.empty()) left = layout.X;
    // Padding is added whenever there is text, even if it measures zero. A widest line of 50 with
    // a padding of 2 gives a box of 54.
    qreal boxWidth = widest > 0 || !text.isEmpty() ? widest + 2 * pad : 0;
    // Lines can be wider than the rectangle, for example unwrapped ones without ellipsis trimming;
    // the reported box is still held to the layout width.
    if (layout.Width > 0) boxWidth = std::min<qreal>(boxWidth, layout.Width);
    // Splitting an empty string yields one blank line, so the zero height for empty text has to be
    // forced here.
    out.bounds = QRectF(left, top, boxWidth, text.isEmpty() ? 0 : blockHeight);
    return out;
}

}  // namespace

// Borrows the painter of the device context and does not own it. An unknown handle or a context
// without a painter sets the status, and later draws fail in Run.
Graphics::Graphics(HDC hdc) : m_hdc(hdc) {
    CDC* dc = CDC::FromHandle(hdc);
    d->painter = dc ? tzwin::GetPainter(dc) : nullptr;
    if (!d->painter) m_status = InvalidParameter;
    // A window's device shows what is drawn through it (the painter is used from here on).
    if (tzwin::detail::DCState* s = d->painter ? tzwin::detail::DCState::Of(dc) : nullptr)
        s->ReadyToDraw();
}

// Paints straight into the image's own pixels, so the image must outlive this object and keep the
// same QImage meanwhile.
Graphics::Graphics(Image* image) {
    QImage* target = image ? &ImagePrivate::Of(*image).image : nullptr;
    if (!target || target->isNull()) {
        m_status = InvalidParameter;
        return;
    }
    d->ownPainter = std::make_unique<QPainter>(target);
    // Drawing code uses only the plain pointer, so it need not know whether the painter is owned.
    d->painter = d->ownPainter.get();
}

Graphics::~Graphics() = default;

// Reading the status also clears it: after a failure the first call returns the error and the
// second returns Ok.
Status Graphics::GetLastStatus() const {
    Status s = m_status;
    m_status = Ok;
    return s;
}

// Records the error and hands it back, so a caller can return it in one step. A later success does
// not clear it; only GetLastStatus does.
Status Graphics::Fail(Status status) const {
    m_status = status;
    return status;
}

// Generates setters that store the value unchecked. The painter is not touched here; Run reads
// these members at each draw.
#define TZ_GRAPHICS_SETTER(Name, Type, member) \
    Status Graphics::Name(Type value) {        \
        member = value;                        \
        return Ok;                             \
    }

TZ_GRAPHICS_SETTER(SetSmoothingMode, SmoothingMode, m_smoothing)
TZ_GRAPHICS_SETTER(SetTextRenderingHint, TextRenderingHint, m_textHint)
TZ_GRAPHICS_SETTER(SetInterpolationMode, InterpolationMode, m_interpolation)
TZ_GRAPHICS_SETTER(SetPixelOffsetMode, PixelOffsetMode, m_pixelOffset)
TZ_GRAPHICS_SETTER(SetCompositingMode, CompositingMode, m_compositing)

#undef TZ_GRAPHICS_SETTER

Status Graphics::SetCompositingQuality(CompositingQuality) {
    // The quality is accepted and has no effect on drawing.
    return Ok;
}

// Qt multiplies row vectors, so a transform placed on the left is applied to points first. After
// TranslateTransform(10, 0) and ScaleTransform(2, 2), the point (1, 0) is scaled to (2, 0) and
// then moved to (12, 0). Scaling and rotating follow the same order.
Status Graphics::TranslateTransform(REAL dx, REAL dy) {
    d->world = QTransform::fromTranslate(dx, dy) * d->world;
    return Ok;
}

Status Graphics::ScaleTransform(REAL sx, REAL sy) {
    d->world = QTransform::fromScale(sx, sy) * d->world;
    return Ok;
}

Status Graphics::RotateTransform(REAL angle) {
    QTransform r;
    // The angle is in degrees and turns clockwise on screen, because y grows downwards.
    r.rotate(angle);
    d->world = r * d->world;
    return Ok;
}

Status Graphics::ResetTransform() {
    // Clears only the world transform; one set on the painter itself still applies when drawing.
    d->world = QTransform();
    return Ok;
}

// Merges a path given in world coordinates into the device clip. Without a painter nothing
// changes, since the mapping to the device is unknown.
void GraphicsPrivate::CombineClip(Graphics& g, const QPainterPath& worldPath, CombineMode mode) {
    GraphicsPrivate& d = *g.d;
    if (!d.painter) return;
    // World first, then the painter's own transform, the same order Run uses for drawing. The clip
    // therefore lines up with shapes drawn under the transform current at this moment.
    QPainterPath device = (d.world * d.painter->transform()).map(worldPath);
    // With no clip yet, the path becomes the clip whatever the mode is. ExcludeClip relies on this
    // being known and puts a full-device clip in place first.
    if (!d.hasClip || mode == CombineModeReplace) {
        d.clip = device;
    } else {
        switch (mode) {
            case CombineModeIntersect:
                d.clip = d.clip.intersected(device);
                break;
            case CombineModeUnion:
                d.clip = d.clip.united(device);
                break;
            case CombineModeXor:
                // What either area covers, less what both cover.
                d.clip = d.clip.united(device).subtracted(d.clip.intersected(device));
                break;
            case CombineModeExclude:
                d.clip = d.clip.subtracted(device);
                break;
            case CombineModeComplement:
                // The reverse of exclude: the part of the new area that lies outside the old clip.
                d.clip = device.subtracted(d.clip);
                break;
            default:
                d.clip = device;
                break;
        }
    }
    // Set even when the result is an empty path, so an empty intersection blocks drawing instead
    // of meaning no clip.
    d.hasClip = true;
}

Status Graphics::SetClip(const RectF& rect, CombineMode mode) {
    QPainterPath p;
    p.addRect(rect.X, rect.Y, rect.Width, rect.Height);
    GraphicsPrivate::CombineClip(*this, p, mode);
    return Ok;
}

Status Graphics::SetClip(const Rect& rect, CombineMode mode) {
    return SetClip(RectF(rect), mode);
}

Status Graphics::SetClip(const GraphicsPath* path, CombineMode mode) {
    // A null path is reported and the current clip stays as it was.
    if (!path) return Fail(InvalidParameter);
    // The path brings its fill mode along, which decides whether overlapping figures leave holes
    // in the clip.
    GraphicsPrivate::CombineClip(*this, GraphicsPathPrivate::QPathOf(*path), mode);
    return Ok;
}

Status Graphics::IntersectClip(const RectF& rect) {
    return SetClip(rect, CombineModeIntersect);
}

Status Graphics::IntersectClip(const Rect& rect) {
    return SetClip(rect, CombineModeIntersect);
}

Status Graphics::ExcludeClip(const RectF& rect) {
    // Something can only be cut out of a finite area, so a missing clip is first replaced by the
    // whole device. The rectangle is already in device coordinates and is stored directly, without
    // going through the world transform.
    if (!d->hasClip && d->painter && d->painter->device()) {
        QPainterPath all;
        all.addRect(0, 0, d->painter->device()->width(), d->painter->device()->height());
        d->clip = all;
        d->hasClip = true;
    }
    return SetClip(rect, CombineModeExclude);
}

// Removes only the clip held here; a clip set on the painter itself still limits drawing.
Status Graphics::ResetClip() {
    d->hasClip = false;
    d->clip = QPainterPath();
    return Ok;
}

Status Graphics::GetClipBounds(RectF* rect) const {
    if (!rect || !d->painter) return Fail(InvalidParameter);
    // Starts from the whole device and narrows it by the painter's clip and then by the one held
    // here, all in device coordinates.
    QRectF device = d->painter->device() ? QRectF(0, 0, d->painter->device()->width(),
                                                  d->painter->device()->height())
                                         : QRectF();
    if (d->painter->hasClipping()) {
        // QPainter returns its clip path in logical coordinates, so it must be mapped to the
        // device before it is intersected.
        device &= d->painter->transform().map(d->painter->clipPath()).boundingRect();
    }
    // Only the bounding box of the clip counts, so the result can be larger than an irregular
    // clip.
    if (d->hasClip) device &= d->clip.boundingRect();
    // Back to world coordinates: under a scale of 2, a 200 by 100 device is reported as 100 by 50.
    // Under rotation this is the box around the turned rectangle.
    QRectF world = (d->world * d->painter->transform()).inverted().mapRect(device);
    *rect = RectF((REAL)world.x(), (REAL)world.y(), (REAL)world.width(), (REAL)world.height());
    return Ok;
}

BOOL Graphics::IsClipEmpty() const {
    RectF r;
    // A failure to get the bounds counts as empty, and it also leaves its error in the last
    // status.
    return GetClipBounds(&r) != Ok || r.IsEmptyArea();
}

GraphicsState Graphics::Save() {
    d->saved.push_back({d->world, d->hasClip, d->clip, m_smoothing, m_pixelOffset, m_interpolation,
                        m_compositing});
    // The token is the depth after the push, so the first one is 1 and zero can stand for no
    // state.
    return static_cast<GraphicsState>(d->saved.size());
}

// Goes back to the given state and discards it along with those saved after it. With tokens 1, 2
// and 3 out, Restore(2) leaves only 1 valid, and the next Save hands out 2 again.
Status Graphics::Restore(GraphicsState state) {
    if (state == 0 || state > d->saved.size()) return Fail(InvalidParameter);
    // Refers to an element of the vector, so the vector may only be shortened after the last field
    // has been copied.
    const GraphicsPrivate::SavedState& s = d->saved[state - 1];
    d->world = s.world;
    d->hasClip = s.hasClip;
    d->clip = s.clip;
    m_smoothing = s.smoothing;
    m_pixelOffset = s.pixelOffset;
    m_interpolation = s.interpolation;
    m_compositing = s.compositing;
    d->saved.resize(state - 1);
    return Ok;
}

Status GraphicsPrivate::Run(const Graphics& g, Kind kind,
                            const std::function<void(QPainter*)>& draw) {
    const GraphicsPrivate& d = *g.d;
    if (!d.painter || !d.painter->isActive()) return g.Fail(InvalidParameter);
    QPainter* p = d.painter;
    // Saves pen, font, clip, transform and hints in one go, so the draw callbacks can change them
    // freely.
    p->save();
    if (d.hasClip) {
        // The clip is in device coordinates, so it is set under an identity transform, and the
        // painter's own transform is put back before the world transform joins it.
        QTransform current = p->transform();
        p->setTransform(QTransform());
        // An existing painter clip is intersected, not replaced, so drawing stays inside the
        // limits already set on the device context.
        p->setClipPath(d.clip, p->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        p->setTransform(current);
    }
    QTransform world = d.world;
    const bool halfPixel =
        g.m_pixelOffset != PixelOffsetModeHalf && g.m_pixelOffset != PixelOffsetModeHighQuality;
    // Qt puts whole coordinates on pixel corners, so strokes move half a pixel to run through
    // pixel centres. The shift comes after the world transform and is not scaled by it: under a
    // scale of 3 it is still 0.5 and not 1.5. Fills, text and images are not shifted.
    if (kind == Kind::Stroke && halfPixel) world = world * QTransform::fromTranslate(0.5, 0.5);
    // Combining instead of replacing keeps the painter's own transform in force after the world
    // transform.
    p->setTransform(world, true);
    const bool smooth = g.m_smoothing == SmoothingModeAntiAlias ||
                        g.m_smoothing == SmoothingModeAntiAlias8x8 ||
                        g.m_smoothing == SmoothingModeHighQuality;
    // Smoothing modes other than the three above draw without antialiasing.
    p->setRenderHint(QPainter::Antialiasing, smooth);
    const bool aliasedText = g.m_textHint == TextRenderingHintSingleBitPerPixel ||
                             g.m_textHint == TextRenderingHintSingleBitPerPixelGridFit;
    // Text has its own hint, so the smoothing mode does not affect it; only the two single-bit
    // hints turn antialiasing off.
    p->setRenderHint(QPainter::TextAntialiasing, !aliasedText);
    p->setRenderHint(QPainter::SmoothPixmapTransform,
                     g.m_interpolation != InterpolationModeNearestNeighbor);
    // Source copy overwrites the destination including its alpha, where source over blends.
    p->setCompositionMode(g.m_compositing == CompositingModeSourceCopy
                              ? QPainter::CompositionMode_Source
                              : QPainter::CompositionMode_SourceOver);
    // The callback has finished by the time Run returns, which is why callers may capture their
    // locals by reference.
    draw(p);
    p->restore();
    return Ok;
}

Status Graphics::Clear(const Color& color) {
    if (!d->painter || !d->painter->device()) return Fail(InvalidParameter);
    QPaintDevice* device = d->painter->device();
    return GraphicsPrivate::Run(*this, Kind::Fill, [&](QPainter* p) {
        // Overrides the mode set by Run, so a transparent colour replaces the old pixels instead
        // of blending into nothing.
        p->setCompositionMode(QPainter::CompositionMode_Source);
        // Drops both transforms so that the rectangle covers the whole device. The clip set by Run
        // still holds, so only the clipped area is cleared.
        p->resetTransform();
        p->fillRect(QRect(0, 0, device->width(), device->height()), ToQColor(color));
    });
}

// Common end of the outline methods that build a path. It checks the pen, so those callers can
// pass theirs on unchecked.
Status GraphicsPrivate::StrokePath(Graphics& g, const Pen* pen, const QPainterPath& path) {
    if (!pen) return g.Fail(InvalidParameter);
    QPen qpen = PenPrivate::QPenOf(*pen);
    return Run(g, Kind::Stroke, [&](QPainter* p) {
        p->setPen(qpen);
        // drawPath also fills with the painter's current brush, so the brush is switched off to
        // leave only the outline.
        p->setBrush(Qt::NoBrush);
        p->drawPath(path);
    });
}

// Counterpart of StrokePath for filled shapes: it checks the brush and draws no outline. The
// path's fill rule decides about overlapping parts.
Status GraphicsPrivate::FillPath(Graphics& g, const Brush* brush, const QPainterPath& path) {
    if (!brush) return g.Fail(InvalidParameter);
    return Run(g, Kind::Fill,
               [&](QPainter* p) { p->fillPath(path, BrushPrivate::Of(*brush).brush); });
}

Status Graphics::DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
    if (!pen) return Fail(InvalidParameter);
    QPen qpen = PenPrivate::QPenOf(*pen);
    return GraphicsPrivate::Run(*this, Kind::Stroke, [&](QPainter* p) {
        p->setPen(qpen);
        p->drawLine(QPointF(x1, y1), QPointF(x2, y2));
    });
}

Status Graphics::DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2) {
    return DrawLine(pen, (REAL)x1, (REAL)y1, (REAL)x2, (REAL)y2);
}

Status Graphics::DrawLine(const Pen* pen, const PointF& a, const PointF& b) {
    return DrawLine(pen, a.X, a.Y, b.X, b.Y);
}

Status Graphics::DrawLine(const Pen* pen, const Point& a, const Point& b) {
    return DrawLine(pen, a.X, a.Y, b.X, b.Y);
}

Status Graphics::DrawLines(const Pen* pen, const PointF* points, INT count) {
    // One point makes no line, so fewer than two are rejected.
    if (!pen || !points || count < 2) return Fail(InvalidParameter);
    QPen qpen = PenPrivate::QPenOf(*pen);
    QPolygonF poly = ToPolygon(points, count);
    return GraphicsPrivate::Run(*this, Kind::Stroke, [&](QPainter* p) {
        p->setPen(qpen);
        // The polyline stays open: the last point is not joined to the first, unlike in
        // DrawPolygon.
        p->drawPolyline(poly);
    });
}

Status Graphics::DrawLines(const Pen* pen, const Point* points, INT count) {
    if (!pen || !points || count < 2) return Fail(InvalidParameter);
    QPen qpen = PenPrivate::QPenOf(*pen);
    QPolygonF poly = ToPolygon(points, count);
    return GraphicsPrivate::Run(*this, Kind::Stroke, [&](QPainter* p) {
        p->setPen(qpen);
        p->drawPolyline(poly);
    });
}

Status Graphics::DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height) {
    QPainterPath path;
    // The outline runs along x and x + width. With a one pixel pen, no scaling and the half-pixel
    // shift, x = 0 and width = 10 touch columns 0 to 10, eleven in all.
    path.addRect(x, y, width, height);
    return GraphicsPrivate::StrokePath(*this, pen, path);
}

Status Graphics::DrawRectangle(const Pen* pen, INT x, INT y, INT width, INT height) {
    return DrawRectangle(pen, (REAL)x, (REAL)y, (REAL)width, (REAL)height);
}

Status Graphics::DrawRectangle(const Pen* pen, const RectF& r) {
    return DrawRectangle(pen, r.X, r.Y, r.Width, r.Height);
}

Status Graphics::DrawRectangle(const Pen* pen, const Rect& r) {
    return DrawRectangle(pen, r.X, r.Y, r.Width, r.Height);
}

// Fills from x up to but not including x + width, with no shift: x = 0 and width = 10 cover
// columns 0 to 9, one less than the outline of the same rectangle.
Status Graphics::FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height) {
    if (!brush) return Fail(InvalidParameter);
    return GraphicsPrivate::Run(*this, Kind::Fill, [&](QPainter* p) {
        p->fillRect(QRectF(x, y, width, height), BrushPrivate::Of(*brush).brush);
    });
}

Status Graphics::FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height) {
    return FillRectangle(brush, (REAL)x, (REAL)y, (REAL)width, (REAL)height);
}

Status Graphics::FillRectangle(const Brush* brush, const RectF& r) {
    return FillRectangle(brush, r.X, r.Y, r.Width, r.Height);
}

Status Graphics::FillRectangle(const Brush* brush, const Rect& r) {
    return FillRectangle(brush, r.X, r.Y, r.Width, r.Height);
}

Status Graphics::DrawEllipse(const Pen* pen, REAL x, REAL y, REAL width, REAL height) {
    QPainterPath path;
    // The rectangle is the bounding box of the ellipse, not its centre and radii.
    path.addEllipse(x, y, width, height);
    return GraphicsPrivate::StrokePath(*this, pen, path);
}

Status Graphics::DrawEllipse(const Pen* pen, INT x, INT y, INT width, INT height) {
    return DrawEllipse(pen, (REAL)x, (REAL)y, (REAL)width, (REAL)height);
}

Status Graphics::DrawEllipse(const Pen* pen, const RectF& r) {
    return DrawEllipse(pen, r.X, r.Y, r.Width, r.Height);
}

Status Graphics::DrawEllipse(const Pen* pen, const Rect& r) {
    return DrawEllipse(pen, r.X, r.Y, r.Width, r.Height);
}

Status Graphics::FillEllipse(const Brush* brush, REAL x, REAL y, REAL width, REAL height) {
    QPainterPath path;
    path.addEllipse(x, y, width, height);
    return GraphicsPrivate::FillPath(*this, brush, path);
}

Status Graphics::FillEllipse(const Brush* brush, INT x, INT y, INT width, INT height) {
    return FillEllipse(brush, (REAL)x, (REAL)y, (REAL)width, (REAL)height);
}

Status Graphics::FillEllipse(const Brush* brush, const RectF& r) {
    return FillEllipse(brush, r.X, r.Y, r.Width, r.Height);
}

Status Graphics::FillEllipse(const Brush* brush, const Rect& r) {
    return FillEllipse(brush, r.X, r.Y, r.Width, r.Height);
}

Status Graphics::DrawArc(const Pen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                         REAL sweepAngle) {
    // Built through GraphicsPath so that an arc drawn directly matches one added to a path; an arc
    // it refuses is reported as a bad parameter.
    GraphicsPath path;
    if (path.AddArc(x, y, width, height, startAngle, sweepAngle) != Ok) {
        return Fail(InvalidParameter);
    }
    return GraphicsPrivate::StrokePath(*this, pen, GraphicsPathPrivate::QPathOf(path));
}

Status Graphics::DrawArc(const Pen* pen, const RectF& r, REAL startAngle, REAL sweepAngle) {
    return DrawArc(pen, r.X, r.Y, r.Width, r.Height, startAngle, sweepAngle);
}

Status Graphics::FillPie(const Brush* brush, REAL x, REAL y, REAL width, REAL height,
                         REAL startAngle, REAL sweepAngle) {
    QRectF r(x, y, width, height);
    // Starting at the centre makes arcTo draw the first straight edge to the start of the arc;
    // closing the subpath adds the second one back.
    QPainterPath path(r.center());
    // Qt counts angles counter-clockwise and GDI+ clockwise, hence both signs are flipped. A start
    // of 0 and a sweep of 90 fill the lower right quarter.
    path.arcTo(r, -startAngle, -sweepAngle);
    path.closeSubpath();
    return GraphicsPrivate::FillPath(*this, brush, path);
}

Status Graphics::DrawPolygon(const Pen* pen, const PointF* points, INT count) {
    if (!points || count < 2) return Fail(InvalidParameter);
    QPainterPath path;
    path.addPolygon(ToPolygon(points, count));
    // addPolygon leaves the figure open, so this adds the edge from the last point to the first
    // and gives that corner a proper join.
    path.closeSubpath();
    return GraphicsPrivate::StrokePath(*this, pen, path);
}

Status Graphics::DrawPolygon(const Pen* pen, const Point* points, INT count) {
    if (!points || count < 2) return Fail(InvalidParameter);
    QPainterPath path;
    path.addPolygon(ToPolygon(points, count));
    path.closeSubpath();
    return GraphicsPrivate::StrokePath(*this, pen, path);
}

Status Graphics::FillPolygon(const Brush* brush, const PointF* points, INT count,
                             FillMode fillMode) {
    // Fewer than three points enclose no area, while DrawPolygon accepts two.
    if (!points || count < 3) return Fail(InvalidParameter);
    QPainterPath path;
    path.addPolygon(ToPolygon(points, count));
    path.closeSubpath();
    // Matters where the outline crosses itself: in a five-pointed star drawn in one stroke,
    // winding fills the middle and the other rule leaves it open.
    path.setFillRule(fillMode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
    return GraphicsPrivate::FillPath(*this, brush, path);
}

Status Graphics::FillPolygon(const Brush* brush, const Point* points, INT count,
                             FillMode fillMode) {
    if (!points || count < 3) return Fail(InvalidParameter);
    QPainterPath path;
    path.addPolygon(ToPolygon(points, count));
    path.closeSubpath();
    path.setFillRule(fillMode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
    return GraphicsPrivate::FillPath(*this, brush, path);
}

Status Graphics::DrawPath(const Pen* pen, const GraphicsPath* path) {
    // The path is checked here because it is dereferenced below; StrokePath checks the pen.
    if (!path) return Fail(InvalidParameter);
    return GraphicsPrivate::StrokePath(*this, pen, GraphicsPathPrivate::QPathOf(*path));
}

Status Graphics::FillPath(const Brush* brush, const GraphicsPath* path) {
    if (!path) return Fail(InvalidParameter);
    return GraphicsPrivate::FillPath(*this, brush, GraphicsPathPrivate::QPathOf(*path));
}

Status Graphics::DrawString(const WCHAR* string, INT length, const Font* font,
                            const RectF& layoutRect, const StringFormat* format,
                            const Brush* brush) {
    if (!string || !font || !brush) return Fail(InvalidParameter);
    const QString text = ToQString(string, length);
    const QFont& qfont = FontPrivate::Of(*font).font;
    // Layout needs no painter, so it is done before Run and uses the same routine as
    // MeasureString.
    LaidOutText laid = LayOut(text, qfont, layoutRect, format);
    const int flags = format ? format->GetFormatFlags() : 0;
    // A rectangle without width or height is an anchor or an open-ended area, and clipping to it
    // would hide the text.
    const bool clip =
        layoutRect.Width > 0 && layoutRect.Height > 0 && !(flags & StringFormatFlagsNoClip);
    return GraphicsPrivate::Run(*this, Kind::Text, [&](QPainter* p) {
        if (clip) {
            // Set after Run has applied the world transform, so the rectangle turns and scales
            // with the text. It narrows an active clip and does not replace it.
            p->setClipRect(QRectF(layoutRect.X, layoutRect.Y, layoutRect.Width, layoutRect.Height),
                           p->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        }
        p->setFont(qfont);
        // Qt draws text with the pen, so the brush is wrapped in one; this lets a gradient or
        // texture brush colour the glyphs.
        p->setPen(QPen(BrushPrivate::Of(*brush).brush, 0));
        for (const LaidOutLine& line : laid.lines) {
            // The layout gives the top of each line, and adding the ascent gives the baseline: a
            // top of 10 and an ascent of 12 put it at 22.
            line.line->Draw(p, QPointF(line.topLeft.x(), line.topLeft.y() + laid.ascent), qfont);
        }
    });
}

Status Graphics::DrawString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                            const Brush* brush) {
    // The zero size turns off wrapping, the height limit and clipping, and makes alignment work
    // around the origin.
    return DrawString(string, length, font, RectF(origin.X, origin.Y, 0, 0), nullptr, brush);
}

Status Graphics::DrawString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                            const StringFormat* format, const Brush* brush) {
    return DrawString(string, length, font, RectF(origin.X, origin.Y, 0, 0), format, brush);
}

// The box includes the side padding unless the format is typographic, so it is usually wider than
// the glyphs. No painter is needed, and the two counts are optional.
Status Graphics::MeasureString(const WCHAR* string, INT length, const Font* font,
                               const RectF& layoutRect, const StringFormat* format,
                               RectF* boundingBox, INT* codepointsFitted, INT* linesFilled) const {
    if (!string || !font || !boundingBox) return Fail(InvalidParameter);
    LaidOutText laid =
        LayOut(ToQString(string, length), FontPrivate::Of(*font).font, layoutRect, format);
    *boundingBox = RectF((REAL)laid.bounds.x(), (REAL)laid.bounds.y(), (REAL)laid.bounds.width(),
                         (REAL)laid.bounds.height());
    if (codepointsFitted) *codepointsFitted = laid.codepoints;
    // Counts lines after wrapping and after the cut to the layout height.
    if (linesFilled) *linesFilled = static_cast<INT>(laid.lines.size());
    return Ok;
}

Status Graphics::MeasureString(const WCHAR* string, INT length, const Font* font,
                               const RectF& layoutRect, RectF* boundingBox) const {
    return MeasureString(string, length, font, layoutRect, nullptr, boundingBox);
}

Status Graphics::MeasureString(const WCHAR* string, INT length, const Font* font,
                               const PointF& origin, RectF* boundingBox) const {
    return MeasureString(string, length, font, RectF(origin.X, origin.Y, 0, 0), nullptr,
                         boundingBox);
}

Status Graphics::MeasureString(const WCHAR* string, INT length, const Font* font,
                               const PointF& origin, const StringFormat* format,
                               RectF* boundingBox) const {
    return MeasureString(string, length, font, RectF(origin.X, origin.Y, 0, 0), format,
                         boundingBox);
}

Status Graphics::MeasureString(const WCHAR* string, INT length, const Font* font,
                               const SizeF& layoutRectSize, const StringFormat* format, SizeF* size,
                               INT* codepointsFitted, INT* linesFilled) const {
    // Checked here because the call below only sees the local box and could not notice a null
    // size.
    if (!size) return Fail(InvalidParameter);
    RectF box;
    Status s = MeasureString(string, length, font,
                             RectF(0, 0, layoutRectSize.Width, layoutRectSize.Height), format, &box,
                             codepointsFitted, linesFilled);
    // The position of the box is dropped, and on failure the caller's size is left untouched.
    if (s == Ok) *size = SizeF(box.Width, box.Height);
    return s;
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y) {
    if (!image) return Fail(InvalidParameter);
    // Uses one unit per image pixel; the world transform may still scale the result.
    return DrawImage(image, x, y, (REAL)image->GetWidth(), (REAL)image->GetHeight());
}

Status Graphics::DrawImage(Image* image, INT x, INT y) {
    return DrawImage(image, (REAL)x, (REAL)y);
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height) {
    if (!image) return Fail(InvalidParameter);
    // Takes the whole image as the source, so a destination of another size stretches it.
    return DrawImage(image, RectF(x, y, width, height), 0, 0, (REAL)image->GetWidth(),
                     (REAL)image->GetHeight(), UnitPixel);
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT width, INT height) {
    return DrawImage(image, (REAL)x, (REAL)y, (REAL)width, (REAL)height);
}

Status Graphics::DrawImage(Image* image, const RectF& r) {
    return DrawImage(image, r.X, r.Y, r.Width, r.Height);
}

Status Graphics::DrawImage(Image* image, const Rect& r) {
    return DrawImage(image, r.X, r.Y, r.Width, r.Height);
}

// The other image overloads end here. The source rectangle is read as image pixels, and the
// unnamed parameters have no effect.
Status Graphics::DrawImage(Image* image, const RectF& destRect, REAL srcx, REAL srcy, REAL srcwidth,
                           REAL srcheight, Unit, const ImageAttributes*, void*, void*) {
    // Checks for an image object without pixels as well as for a null pointer, since either leaves
    // nothing to draw.
    if (!image || ImagePrivate::Of(*image).image.isNull()) return Fail(InvalidParameter);
    const QImage& source = ImagePrivate::Of(*image).image;
    return GraphicsPrivate::Run(*this, Kind::Image, [&](QPainter* p) {
        // Scales the source part to fill the destination: a 10 by 10 part drawn to 20 by 20
        // doubles in size, smoothed unless the interpolation mode is nearest neighbour.
        p->drawImage(QRectF(destRect.X, destRect.Y, destRect.Width, destRect.Height), source,
                     QRectF(srcx, srcy, srcwidth, srcheight));
    });
}

Status Graphics::DrawImage(Image* image, const Rect& destRect, INT srcx, INT srcy, INT srcwidth,
                           INT srcheight, Unit srcUnit, const ImageAttributes* imageAttributes,
                           void* callback, void* callbackData) {
    return DrawImage(image, RectF(destRect), (REAL)srcx, (REAL)srcy, (REAL)srcwidth,
                     (REAL)srcheight, srcUnit, imageAttributes, callback, callbackData);
}

}  // namespace Gdiplus
