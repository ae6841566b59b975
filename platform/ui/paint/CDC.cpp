/*
 * Implements GDI device contexts on top of QPainter. A handle is the address of a DCState kept in
 * a registry of live devices; a memory device opens its own painter on the selected bitmap, an
 * attached device borrows one between AttachPainter and DetachPainter. Drawing calls first prepare
 * the painter, then try to write straight into the image's pixels and fall back to the painter
 * when the clip, transform or format rules that out. The cached pens, brushes, metrics and direct
 * clip derive from the selected attributes, so changes to those must be followed by the matching
 * update.
 */
#include <tzwin/CDC.h>

#include <tzwin/private/QtFontMapper.h>
#include <tzwin/private/QtPaint.h>
#include <tzwin/private/TextLayoutCache.h>
#include <tzwin/private/TextPixelCache.h>

#include "DCState.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_set>

namespace tzwin::detail {

namespace {

// A static inside the function is created on first use, and safely so across threads, so devices
// made during program start-up find it ready.
std::mutex& DCMutex() {
    static std::mutex m;
    return m;
}

// Holds plain pointers and owns nothing. Hold DCMutex for every access; Create, Lookup, Destroy
// and AttachedTo all do.
std::unordered_set<DCState*>& DCRegistry() {
    static std::unordered_set<DCState*> live;
    return live;
}

// The 1 x 1 bitmap of a fresh memory device (kept apart from the public stock ids).
constexpr int kDefaultBitmap = 9;

}  // namespace

// The stock pen, brush and font go in before UpdateTools, which dereferences all three without a
// check. Registration comes last, so another thread cannot look up a half-built device.
DCState* DCState::Create(bool memory) {
    auto* s = new DCState(memory);
    s->a.pen = GdiRef(GdiObjectData::Stock(BLACK_PEN));
    s->a.brush = GdiRef(GdiObjectData::Stock(WHITE_BRUSH));
    s->a.font = GdiRef(GdiObjectData::Stock(SYSTEM_FONT));
    if (memory) s->a.bitmap = GdiRef(GdiObjectData::Stock(kDefaultBitmap));
    s->UpdateTools();
    std::lock_guard<std::mutex> lock(DCMutex());
    DCRegistry().insert(s);
    return s;
}

// The handle is cast but not dereferenced until the registry confirms it, so the handle of a
// deleted device gives null instead of a crash. The lock covers the look-up only; the state itself
// is not guarded while the caller uses it.
DCState* DCState::Lookup(HDC handle) {
    if (!handle) return nullptr;
    auto* s = reinterpret_cast<DCState*>(handle);
    std::lock_guard<std::mutex> lock(DCMutex());
    return DCRegistry().count(s) ? s : nullptr;
}

// Taken out of the registry first, so that no look-up can return a device that is being torn down.
// The deletion runs outside the lock because the destructor ends painters and deletes CDC objects,
// and the mutex is not recursive.
void DCState::Destroy(DCState* s) {
    if (!s) return;
    {
        std::lock_guard<std::mutex> lock(DCMutex());
        DCRegistry().erase(s);
    }
    delete s;
}

// The wrapper's handle is cleared before it is deleted, so its destructor finds no device and does
// not come back here. The owner is only told that its handle is void; it is not deleted. A
// borrowed painter gets the restore that matches the save of AttachPainter, while an own painter
// is simply ended.
DCState::~DCState() {
    if (wrapper) {
        wrapper->m_hDC = nullptr;
        wrapper->m_hAttribDC = nullptr;
        delete wrapper;
    }
    if (owner) {
        owner->m_hDC = nullptr;
        owner->m_hAttribDC = nullptr;
    }
    if (painter && !ownPainter && painter->isActive()) painter->restore();
    ownPainter.reset();
    // Gives the bitmap free, so that another memory device may select it.
    if (boundBitmap.get()) boundBitmap->paintedBy = nullptr;
}

// Moves a memory device's painter to the bitmap now selected. Any path that returns early leaves
// the device without painter and target, so nothing is drawn until a usable bitmap is selected.
void DCState::BindBitmap() {
    if (!memory) return;
    fast = fastRegion = false;
    // The painter has to end before boundBitmap is released below: that may be the last reference
    // to the image, and a QPainter must not outlive what it paints on.
    ownPainter.reset();
    painter = nullptr;
    target = nullptr;
    if (boundBitmap.get()) boundBitmap->paintedBy = nullptr;
    boundBitmap = GdiRef();
    // The stock 1 x 1 bitmap of a fresh device is shared by all of them: nothing paints into it.
    GdiObjectData* bitmap = a.bitmap.get();
    if (!bitmap || bitmap->stock || bitmap->image.isNull()) return;
    // Qt allows one active painter per image. While another device is painting into this bitmap,
    // this one stays without a painter.
    if (bitmap->paintedBy && bitmap->paintedBy != this) return;
    bitmap->paintedBy = this;
    boundBitmap = a.bitmap;
    target = &bitmap->image;
    ownPainter = std::make_unique<QPainter>(target);
    painter = ownPainter.get();
    base = QTransform();
    baseHasClip = false;
    baseClip = QRegion();
    ApplyClipAndTransform();
}

// Derives the painter's clip and transform, and the limits of the direct path, from the device's
// attributes. Run it after every change of origin, clip, base or target; otherwise painter and
// direct writes would disagree about where things go. Both fast flags start as false, so each
// early return leaves drawing to the painter.
void DCState::ApplyClipAndTransform() {
    fast = fastRegion = false;
    if (!Ready()) return;
    // Clip regions are kept in the coordinates of the base transform, without the GDI origins.
    // They must be applied while only the base is set; with the final transform they would be
    // moved by the origins as well.
    painter->setTransform(base);
    if (baseHasClip) {
        painter->setClipRegion(baseClip);
        // Intersected, so the device's own clip can narrow the area its painter's owner allowed
        // but cannot widen it.
        if (a.hasClip) painter->setClipRegion(a.clip, Qt::IntersectClip);
    } else if (a.hasClip) {
        painter->setClipRegion(a.clip);
    } else {
        // Clipping switched off cannot be switched on again reliably in Qt 6.4's raster engine, so
        // "no clip" is a clip to the whole device.
        painter->setClipRect(DeviceBounds());
    }
    QPoint off = Offset();
    // The GDI offset is applied first and the base after it. With an offset of (5, 0) and a base
    // that moves by (10, 0), logical x 0 lands on image x 15.
    painter->setTransform(QTransform::fromTranslate(off.x(), off.y()) * base);

    // The direct path: an image of 32-bit pixels, a painter that moves by whole pixels only, and
    // a clip that is one rectangle (or none).
    const QImage::Format format = target ? target->format() : QImage::Format_Invalid;
    // Direct writes need one logical pixel to be exactly one image pixel. Scaling, rotation, a
    // fractional shift or a pixel ratio other than 1 breaks that, as does a format whose pixels
    // are not plain 32-bit values.
    if (!target || target->devicePixelRatio() != 1.0 ||
        (format != QImage::Format_ARGB32_Premultiplied && format != QImage::Format_RGB32 &&
         format != QImage::Format_ARGB32) ||
        base.type() > QTransform::TxTranslate || base.dx() != std::floor(base.dx()) ||
        base.dy() != std::floor(base.dy())) {
        return;
    }
    const QPoint shift(static_cast<int>(base.dx()), static_cast<int>(base.dy()));
    const QRect bounds(QPoint(0, 0), target->size());
    // Takes logical coordinates straight to image pixels: the GDI offset plus the whole-pixel
    // shift of the base.
    fastOffset = off + shift;
    if ((baseHasClip && baseClip.rectCount() > 1) || (a.hasClip && a.clip.rectCount() > 1)) {
        // Text alone is written directly into a clip of several rectangles (a grid's changed
        // rows), one rectangle at a time.
        QRegion region(bounds);
        // The clips are in base coordinates, so they are shifted into image pixels before they
        // meet the image bounds. Intersecting with the bounds keeps later writes inside the pixel
        // buffer.
        if (baseHasClip) region &= baseClip.translated(shift);
        if (a.hasClip) region &= a.clip.translated(shift);
        fastRects.assign(region.begin(), region.end());
        fastRegion = true;
        return;
    }
    QRect clip = bounds;
    if (baseHasClip) clip &= baseClip.boundingRect().translated(shift);
    if (a.hasClip) clip &= a.clip.boundingRect().translated(shift);
    // May be empty. The direct path stays on in that case, and each fill is then clipped away
    // without going to the painter.
    fastClip = clip;
    fast = true;
}

// Returns false when the painter must do the work, and true when the fill is done. QRect edges are
// inclusive here: a 10 pixel wide bar at x 0 with offset 5 and a clip ending at 7 gives left 5 and
// right min(14, 7) = 7, so three pixels per row.
bool DCState::FastFill(const QRect& r, QRgb opaque) {
    if (!DirectWrites()) return false;
    // Clipped by hand: these run once per bar and line, and QRect's operators are calls.
    const int left = std::max(r.left() + fastOffset.x(), fastClip.left());
    const int right = std::min(r.right() + fastOffset.x(), fastClip.right());
    const int top = std::max(r.top() + fastOffset.y(), fastClip.top());
    const int bottom = std::min(r.bottom() + fastOffset.y(), fastClip.bottom());
    // Wholly outside the clip counts as done. Returning false would send the caller to the painter
    // for a fill that shows nothing.
    if (left > right || top > bottom) return true;
    const QRect d(QPoint(left, top), QPoint(right, bottom));
    // The painter draws into the same pixels without a copy; so do these writes.
    uchar* bits = const_cast<uchar*>(target->constBits());
    const qsizetype stride = target->bytesPerLine();
    // The alpha byte is forced to 255, so the stored value is valid in all three accepted formats.
    const QRgb pixel = opaque | 0xFF000000u;
    // The first row is filled pixel by pixel, the others are copies of it (a wide copy is
    // several times faster than a loop of 32-bit stores).
    const QRgb* first = reinterpret_cast<QRgb*>(bits + stride * d.top()) + d.left();
    std::fill_n(const_cast<QRgb*>(first), d.width(), pixel);
    const size_t bytes = sizeof(QRgb) * static_cast<size_t>(d.width());
    for (int y = d.top() + 1; y <= d.bottom(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(bits + stride * y) + d.left();
        if (bytes == sizeof(QRgb)) {
            *row = pixel;
        } else {
            std::memcpy(row, first, bytes);
        }
    }
    return true;
}

// Draws a one pixel wide slanted line with both end points included, in the same pixels the
// painter would choose. From (0, 0) to (4, 2) it sets (0, 0), (1, 0), (2, 1), (3, 1) and (4, 2). A
// false result means nothing was written and the painter has to draw the line.
bool DCState::FastLine(QPoint a, QPoint b, QRgb opaque) {
    if (!DirectWrites()) return false;
    a += fastOffset;
    b += fastOffset;
    const int left = fastClip.left(), right = fastClip.right();
    const int top = fastClip.top(), bottom = fastClip.bottom();
    auto inside = [&](int x, int y) { return x >= left && x <= right && y >= top && y <= bottom; };
    // The line is taken only if both ends lie in the clip. One that enters or leaves it would need
    // the engine's own clipping to end on the same pixels.
    if (!inside(a.x(), a.y()) || !inside(b.x(), b.y())) return false;
    uchar* bits = const_cast<uchar*>(target->constBits());
    const qsizetype stride = target->bytesPerLine();
    const QRgb pixel = opaque | 0xFF000000u;
    auto put = [&](int x, int y) {
        if (inside(x, y)) reinterpret_cast<QRgb*>(bits + stride * y)[x] = pixel;
    };
    // The engine steps along the major axis (x when the extents are equal) from the end with the
    // smaller coordinate, in 26.6 fixed point with the minor coordinate in 16.16: the square caps
    // move the start back by half a pixel, and the minor coordinate by half a step.
    const bool alongX = std::abs(b.x() - a.x()) >= std::abs(b.y() - a.y());
    // Walking from the smaller coordinate makes the line from a to b cover the same pixels as the
    // line from b to a.
    if (alongX ? a.x() > b.x() : a.y() > b.y()) std::swap(a, b);
    const int major1 = (alongX ? a.x() : a.y()) * 64;
    const int major2 = (alongX ? b.x() : b.y()) * 64;
    const int minor1 = (alongX ? a.y() : a.x()) * 64;
    const int minor2 = (alongX ? b.y() : b.x()) * 64;
    // With equal ends there is no direction and the division below would be by zero. Nothing is
    // drawn; DrawSegment deals with single pixels before it comes here.
    if (major1 == major2) return true;
    // The slope in 16.16: for (0, 0) to (4, 2) it is 128 * 65536 / 256 = 32768, half a pixel per
    // step. The product is taken in 64 bits because it passes the int range from a minor extent of
    // 512 pixels.
    const int inc =
        static_cast<int>(static_cast<qint64>(minor2 - minor1) * 65536 / (major2 - major1));
    const int start = major1 - 32;
    int minor = minor1 * 1024 - (inc >> 1);
    int step = (start + 32) >> 6;
    const int end = (major2 + 32 + 32) >> 6;
    const int round = inc > 0 ? 32 : 0;
    // Moves the minor coordinate from the shifted start to the first pixel drawn. In the (4, 2)
    // example it goes from -16384 to 16384, a quarter of a pixel, which gives the rows 0, 0, 1, 1,
    // 2.
    minor += ((step * 64) + round - start) * inc >> 6;
    for (; step < end; ++step, minor += inc) {
        if (alongX) {
            put(step, minor >> 16);
        } else {
            put(minor >> 16, step);
        }
    }
    return true;
}

// Hands a line of shaped text to the pixel cache, to be written straight into the image. False
// means that the caller must draw the line through the painter. All the tests come before any
// pixel is touched, and PrepareText must have run first, since the ink is read from the painter's
// pen.
bool DCState::FastText(const ShapedLine& line, const QList<QGlyphRun>& glyphs,
                       const QPointF& origin, const QRect* clip) {
    // Qt draws glyphs larger than its glyph cache takes as outlines, not always the same way.
    constexpr int kLargestCachedGlyph = 64;
    if (!(fast || fastRegion) || !OpaqueSourceOver() || fontPixels > kLargestCachedGlyph ||
        !TextPixelCache::Enabled() || !TextLayoutCache::InUse()) {
        return false;
    }
    // The painter's transform may have been changed since the direct path was set up. If it is no
    // longer exactly the known whole-pixel shift, the cached offset would put the text in the
    // wrong place.
    const QTransform t = painter->combinedTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != fastOffset.x() ||
        t.dy() != fastOffset.y()) {
        return false;
    }
    const QPen& pen = painter->pen();
    if (pen.style() != Qt::SolidLine || pen.brush().style() != Qt::SolidPattern ||
        pen.color().alpha() != 255) {
        return false;
    }
    // The areas the painter's clip lets through, in image pixels.
    QRect one[1];
    // One rectangle in the simple case, or the list made for a clip of several. Both are already
    // limited to the image.
    const QRect* areas = fast ? one : fastRects.data();
    const int count = fast ? 1 : static_cast<int>(fastRects.size());
    std::vector<QRect> narrowed;
    if (fast) one[0] = fastClip;
    // The caller narrowed the painter's clip, but fastClip and fastRects do not know about that.
    // The limit is applied here once more, or the glyphs would run over the caller's rectangle.
    if (clip) {
        const QRect limit = clip->translated(fastOffset);
        narrowed.reserve(count);
        for (int i = 0; i < count; ++i) narrowed.push_back(areas[i] & limit);
        areas = narrowed.data();
    }
    TextPixelCache::Line text;
    text.id = line.GlyphsId();
    text.handle = &line.pixels;
    text.glyphs = &glyphs;
    // The pen position is worked out in logical coordinates and then moved by the transform's
    // shift, because the cache works in image pixels.
    text.pen = ShapedLine::PenPoint(origin, t) + QPointF(t.dx(), t.dy());
    text.ink = pen.color().rgb();
    text.ascent = fontAscent;
    text.height = fontHeight;
    text.width = static_cast<int>(std::ceil(line.width));
    text.hints = painter->renderHints();
    return TextPixelCache::Draw(target, areas, count, text);
}

void DCState::UpdateTools() {
    UpdatePen();
    UpdateBrush();
    UpdateFont();
}

// Turns the selected LOGPEN into a QPen and the flags the line code tests. A width of 0 or 1 gives
// a cosmetic pen, one pixel wide under any transform, with square caps and mitred joins; wider
// pens get round caps and joins. Setting a dash pattern also switches the pen's style to a custom
// dash, which the code below relies on.
void DCState::UpdatePen() {
    const LOGPEN& lp = a.pen->pen;
    QColor penColor(GetRValue(lp.lopnColor), GetGValue(lp.lopnColor), GetBValue(lp.lopnColor));
    int width = lp.lopnWidth.x;
    penNull = lp.lopnStyle == PS_NULL;
    penCosmetic = width <= 1;
    penInk = penColor.rgb();
    qpen = QPen(penColor, penCosmetic ? 1 : width);
    qpen.setCosmetic(penCosmetic);
    qpen.setCapStyle(penCosmetic ? Qt::SquareCap : Qt::RoundCap);
    qpen.setJoinStyle(penCosmetic ? Qt::MiterJoin : Qt::RoundJoin);
    switch (lp.lopnStyle) {
        case PS_DASH:
            qpen.setDashPattern({6, 2});
            break;
        case PS_DOT:
            qpen.setDashPattern({1, 1});
            break;
        case PS_DASHDOT:
            qpen.setDashPattern({6, 2, 1, 2});
            break;
        case PS_DASHDOTDOT:
            qpen.setDashPattern({6, 2, 1, 2, 1, 2});
            break;
        default:
            break;
    }
    // Dashes along rows and columns, drawn from prepared strips.
    dashes.reset();
    const QList<qreal> pattern =
        qpen.style() == Qt::CustomDashLine ? qpen.dashPattern() : QList<qreal>();
    if (penCosmetic && !pattern.isEmpty()) {
        std::vector<bool> on;
        // Even entries of the pattern are drawn and odd ones are gaps. {6, 2, 1, 2} becomes 11
        // flags: six on, two off, one on, two off.
        for (qsizetype i = 0; i < pattern.size(); ++i) {
            for (int k = 0; k < static_cast<int>(pattern[i]); ++k) on.push_back(i % 2 == 0);
        }
        dashes = DashStrips::Get(on, penColor.rgba());
    }
}

// Styles other than solid and hatched end as no brush, which the shape calls take as not filled.
void DCState::UpdateBrush() {
    const LOGBRUSH& lb = a.brush->brush;
    QColor brushColor(GetRValue(lb.lbColor), GetGValue(lb.lbColor), GetBValue(lb.lbColor));
    switch (lb.lbStyle) {
        case BS_SOLID:
            qbrush = QBrush(brushColor);
            break;
        case BS_HATCHED: {
            static const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,
                                                     Qt::FDiagPattern, Qt::BDiagPattern,
                                                     Qt::CrossPattern, Qt::DiagCrossPattern};
            // The index is capped at 5, the last of the six table entries, so an odd value in the
            // record cannot read past the table.
            qbrush = QBrush(brushColor, hatches[std::min<ULONG_PTR>(lb.lbHatch, 5)]);
            break;
        }
        default:
            qbrush = QBrush(Qt::NoBrush);
            break;
    }
}

// Metrics are costly to build and fonts are often reselected, so they are rebuilt only when the
// font really differs. Measuring and drawing both use this one object, which keeps text widths and
// positions in agreement.
void DCState::UpdateFont() {
    if (!metrics || qfont != a.font->font) {
        qfont = a.font->font;
        metrics = std::make_unique<QFontMetrics>(qfont);
        fontAscent = metrics->ascent();
        fontHeight = metrics->height();
        fontPixels = QFontInfo(qfont).pixelSize();
    }
}

// Returns prepared strips for one dash pattern and colour, shared by all devices that use the
// pair. At most 32 pairs are kept and the oldest goes first; a device that still holds a dropped
// entry keeps it alive through its shared pointer.
std::shared_ptr<const DashStrips> DashStrips::Get(const std::vector<bool>& on, QRgb ink) {
    static std::mutex mutex;
    static std::vector<std::pair<std::pair<std::vector<bool>, QRgb>, std::shared_ptr<DashStrips>>>
        cache;
    std::lock_guard<std::mutex> lock(mutex);
    for (const auto& entry : cache) {
        if (entry.first.first == on && entry.first.second == ink) return entry.second;
    }
    auto strips = std::make_shared<DashStrips>();
    const int period = static_cast<int>(on.size());
    strips->period = period;
    // One period longer than a chunk, so that a full chunk can be copied from any starting phase.
    // With a period of 8 the last possible start is 7, and 7 + kChunk is still inside.
    const int length = kChunk + period;
    strips->forwardRow = QImage(length, 1, QImage::Format_ARGB32_Premultiplied);
    strips->backwardRow = QImage(length, 1, QImage::Format_ARGB32_Premultiplied);
    for (int j = 0; j < length; ++j) {
        strips->forwardRow.setPixel(j, 0, on[j % period] ? ink : 0);
        // The pattern walked the other way. With six on and two off, positions 0, 1, 2 and 3 take
        // the flags 0, 7, 6 and 5: on, off, off, on.
        strips->backwardRow.setPixel(j, 0, on[(period - j % period) % period] ? ink : 0);
    }
    QTransform turn(0, 1, 1, 0, 0, 0);  // rows to columns
    strips->forwardColumn = strips->forwardRow.transformed(turn);
    strips->backwardColumn = strips->backwardRow.transformed(turn);
    if (cache.size() >= 32) cache.erase(cache.begin());
    cache.emplace_back(std::make_pair(on, ink), strips);
    return strips;
}

// The drawable area in base coordinates, the ones the clip regions use. On a 100 pixel wide image
// whose base moves right by 10, it spans x from -10 to 89. Without target or painter it is empty.
QRect DCState::DeviceBounds() const {
    if (target) return base.inverted().mapRect(QRect(QPoint(0, 0), target->size()));
    if (painter && painter->device()) {
        QRect dev(0, 0, painter->device()->width(), painter->device()->height());
        return base.inverted().mapRect(dev);
    }
    return QRect(0, 0, 0, 0);
}

}  // namespace tzwin::detail

using tzwin::ShapedLine;
using tzwin::TextBlock;
using tzwin::TextLayoutCache;
using tzwin::detail::DashStrips;
using tzwin::detail::DCAttributes;
using tzwin::detail::DCState;
using tzwin::detail::GdiObjectData;
using tzwin::detail::GdiRef;

namespace {

inline QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The opaque pixel of a colour.
inline QRgb ToQRgb(COLORREF c) {
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

inline COLORREF FromQRgb(QRgb c) {
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

// The rectangle of GDI coordinates (right and bottom outside); empty when inverted.
inline QRect ToQRect(int l, int t, int r, int b) {
    return QRect(l, t, r - l, b - t);
}

// Accepts corners in any order: (10, 0) and (4, 3) give x 4 with width 6. ToQRect does not swap
// them, so calls that use it treat an inverted rectangle as empty.
inline QRect NormalRect(int l, int t, int r, int b) {
    return QRect(std::min(l, r), std::min(t, b), std::abs(r - l), std::abs(b - t));
}

int RegionKind(const QRegion& r) {
    if (r.isEmpty()) return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Only the modes that need a raster operation are listed. Black, white and no-op also end at the
// default; PrepareShape replaces the colour for the first two, and ShapeDrawable stops the third
// before anything is drawn.
QPainter::CompositionMode Rop2Mode(int rop2) {
    switch (rop2) {
        case R2_NOT:
            return QPainter::RasterOp_NotDestination;
        case R2_XORPEN:
            return QPainter::RasterOp_SourceXorDestination;
        case R2_NOTXORPEN:
            return QPainter::RasterOp_NotSourceXorDestination;
        case R2_MASKPEN:
            return QPainter::RasterOp_SourceAndDestination;
        case R2_MERGEPEN:
            return QPainter::RasterOp_SourceOrDestination;
        case R2_NOTCOPYPEN:
            return QPainter::RasterOp_NotSource;
        case R2_NOTMASKPEN:
            return QPainter::RasterOp_NotSourceOrNotDestination;
        case R2_NOTMERGEPEN:
            return QPainter::RasterOp_NotSourceAndNotDestination;
        case R2_MASKPENNOT:
            return QPainter::RasterOp_SourceAndNotDestination;
        case R2_MASKNOTPEN:
            return QPainter::RasterOp_NotSourceAndDestination;
        case R2_MERGENOTPEN:
            return QPainter::RasterOp_NotSourceOrDestination;
        case R2_MERGEPENNOT:
            return QPainter::RasterOp_SourceOrNotDestination;
        default:
            return QPainter::CompositionMode_SourceOver;
    }
}

// Text of a wide buffer; nCount < 0 means up to the terminating zero.
QString ToQString(LPCTSTR s, int nCount) {
    if (!s) return QString();
    if (nCount < 0) return QString::fromWCharArray(s);
    return QString::fromWCharArray(s, nCount);
}

// Removes '&' prefixes ("&&" is a literal '&'); the index of the underlined character or -1.
QString StripPrefixes(const QString& text, int* underline) {
    // "Save &As" becomes "Save As" with index 5, and "R&&D" becomes "R&D" with -1. With several
    // prefixes the last one counts, and a single '&' at the very end is dropped. The index refers
    // to the resulting text, not to the input.
    QString out;
    out.reserve(text.size());
    *underline = -1;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
            if (text[i] != QLatin1Char('&')) *underline = static_cast<int>(out.size());
        } else if (text[i] == QLatin1Char('&')) {
            continue;
        }
        out += text[i];
    }
    return out;
}

// Tabs go to the next multiple of eight characters, so "ab\tc" gets six spaces and a tab at column
// 8 gets eight. Without the expand flag they are removed. Columns count characters, not pixels.
QString ExpandTabs(const QString& text, bool expand) {
    if (!text.contains(QLatin1Char('\t'))) return text;
    QString out;
    for (QChar c : text) {
        if (c == QLatin1Char('\t')) {
            if (expand) {
                int n = 8 - static_cast<int>(out.size() % 8);
                out += QString(n, QLatin1Char(' '));
            }
        } else {
            out += c;
        }
    }
    return out;
}

// Cuts text so that text + "..." fits in width (only "..." when nothing else fits).
QString ElideEnd(const QString& text, const QFontMetrics& fm, int width) {
    // Searches by halves for the longest start that still fits together with the dots, which keeps
    // the number of measurements low for long texts.
    if (fm.horizontalAdvance(text) <= width) return text;
    const QString dots = QStringLiteral("...");
    int lo = 0;
    int hi = static_cast<int>(text.size());
    while (lo < hi) {
        // Rounded up on purpose: with lo 3 and hi 4 a midpoint of 3 would set lo to 3 again, and
        // the loop would not end.
        int mid = (lo + hi + 1) / 2;
        if (fm.horizontalAdvance(text.left(mid) + dots) <= width) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    // A cut between the two halves of a surrogate pair would leave a broken character before the
    // dots, so the first half is dropped as well.
    if (lo > 0 && text[lo - 1].isHighSurrogate()) --lo;
    return text.left(lo) + dots;
}

// Keeps the last part of a path ("\\" or "/") and cuts before it.
QString ElidePath(const QString& text, const QFontMetrics& fm, int width) {
    if (fm.horizontalAdvance(text) <= width) return text;
    qsizetype cut =
        std::max(text.lastIndexOf(QLatin1Char('\\')), text.lastIndexOf(QLatin1Char('/')));
    // Without a separator, or with one only at the very start, there is no head to shorten, and
    // the text is cut at its end instead.
    if (cut <= 0) return ElideEnd(text, fm, width);
    QString tail = text.mid(cut);
    QString head = text.left(cut);
    const QString dots = QStringLiteral("...");
    while (!head.isEmpty() && fm.horizontalAdvance(head + dots + tail) > width) head.chop(1);
    // Even the dots and the last part alone may be too wide. The result is then shortened from the
    // end like any other text.
    if (head.isEmpty()) return ElideEnd(dots + tail, fm, width);
    return head + dots + tail;
}

// The image a device paints into, with the painter's transform (which takes logical coordinates
// to image pixels), for reading.
const QImage* SourceImage(DCState* s, QTransform* toImage) {
    // Gives null when the device does not paint into an image, for example when it is attached to
    // a printer's painter. The painter's own transform is preferred because it is the one in
    // force; without an active painter the same product is put together from the offset and the
    // base.
    if (!s || !s->target) return nullptr;
    if (s->painter && s->painter->isActive()) {
        *toImage = s->painter->transform();
    } else {
        QPoint off = s->Offset();
        *toImage = QTransform::fromTranslate(off.x(), off.y()) * s->base;
    }
    return s->target;
}

}  // namespace

// --- Construction and handles. -------------------------------------------------------------------

CDC::CDC() : m_hDC(nullptr), m_hAttribDC(nullptr), m_ownsState(false) {}

// A CDC that owns its state destroys it. One that was merely attached clears the back pointer, so
// that FromHandle does not return a dead object. The device may be gone by then, which is why it
// is looked up instead of used directly.
CDC::~CDC() {
    if (m_ownsState) {
        DeleteDC();
    } else if (DCState* s = DCState::Lookup(m_hDC)) {
        if (s->owner == this) s->owner = nullptr;
    }
}

// A plain cast without a registry look-up, since nearly every method goes through it. It relies on
// the device's destructor clearing the handle in its owner and its wrapper.
DCState* CDC::State() const {
    return reinterpret_cast<DCState*>(m_hDC);
}

// The same device gives the same object on each call: its owner if there is one, otherwise a
// wrapper made on first use. The wrapper lives until the device is destroyed, so callers must not
// delete it.
CDC* CDC::FromHandle(HDC hDC) {
    DCState* s = DCState::Lookup(hDC);
    if (!s) return nullptr;
    if (s->owner) return s->owner;
    if (!s->wrapper) {
        s->wrapper = new CDC;
        s->wrapper->m_hDC = s->wrapper->m_hAttribDC = hDC;
    }
    return s->wrapper;
}

// Attaching does not transfer ownership: destroying this object leaves the device alive. It fails
// when the object already has a device, and an existing owner keeps its place.
BOOL CDC::Attach(HDC hDC) {
    DCState* s = DCState::Lookup(hDC);
    if (!s || m_hDC) return FALSE;
    m_hDC = m_hAttribDC = hDC;
    m_ownsState = false;
    if (!s->owner) s->owner = this;
    return TRUE;
}

// Releases the device without destroying it. When this object owned the state, the caller now has
// to see to the returned handle.
HDC CDC::Detach() {
    HDC h = m_hDC;
    if (DCState* s = DCState::Lookup(h)) {
        if (s->owner == this) s->owner = nullptr;
    }
    m_hDC = m_hAttribDC = nullptr;
    m_ownsState = false;
    return h;
}

namespace tzwin::detail {

// Lets a CDC draw through a painter that belongs to someone else. The device state is created on
// the first call and kept afterwards, so colours and selected objects carry over from one painter
// to the next. Memory devices are refused because their painter follows the selected bitmap.
BOOL DCState::AttachPainter(CDC* dc, QPainter* painter, tzwin::DrawNotice* notice) {
    if (!dc || !painter || !painter->isActive()) return FALSE;
    DCState* s = Of(dc);
    if (s && s->memory) return FALSE;
    if (!s) {
        s = DCState::Create(false);
        s->owner = dc;
        dc->m_hDC = dc->m_hAttribDC = s->Handle();
        dc->m_ownsState = true;
    }
    // Gives the earlier painter its restore first; overwriting the pointer would leave that
    // painter with an unmatched save.
    if (s->painter) tzwin::DetachPainter(dc);
    // Saved before anything is changed. DetachPainter does the matching restore, so the painter
    // goes back to its owner in the state it came in.
    painter->save();
    s->painter = painter;
    s->notice = notice;
    // The owner's transform and clip become the base that all GDI origins and clips are added to,
    // so a device attached to a shifted painter still has its logical zero at the shifted place.
    s->base = painter->transform();
    s->baseHasClip = painter->hasClipping();
    s->baseClip = s->baseHasClip ? painter->clipRegion() : QRegion();
    QPaintDevice* device = painter->device();
    // The cast is valid only because the device type was checked. For other devices the target is
    // null, which switches off direct writes and pixel reading.
    s->target =
        device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
    s->ApplyClipAndTransform();
    return TRUE;
}

std::vector<DCState*> DCState::AttachedTo(QPainter* painter) {
    std::vector<DCState*> attached;
    std::lock_guard<std::mutex> lock(DCMutex());
    for (DCState* s : DCRegistry())
        if (!s->memory && s->painter == painter) attached.push_back(s);
    return attached;
}

// Puts devices back on a painter after SuspendAttachedDevices released it and the owner changed
// its state. It must be called while the painter holds the owner's state, as that is read as the
// new base of every device.
void DCState::ResumeAttached(QPainter* painter) {
    if (!painter || !painter->isActive()) return;
    const std::vector<DCState*> attached = AttachedTo(painter);
    if (attached.empty()) return;
    // The painter's fresh state is the owner's: every device's base.
    const QTransform base = painter->transform();
    const bool baseHasClip = painter->hasClipping();
    const QRegion baseClip = baseHasClip ? painter->clipRegion() : QRegion();
    QPaintDevice* device = painter->device();
    QImage* target =
        device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
    // All the saves are taken before any device applies its clip and transform. In a single loop
    // the second save would record the first device's settings, and the restores would not lead
    // back to the owner's state.
    for (DCState* s : attached) {
        painter->save();
        s->base = base;
        s->baseHasClip = baseHasClip;
        s->baseClip = baseClip;
        s->target = target;
    }
    for (DCState* s : attached) s->ApplyClipAndTransform();
}

}  // namespace tzwin::detail

BOOL tzwin::AttachPainter(CDC* dc, QPainter* painter, DrawNotice* notice) {
    return DCState::AttachPainter(dc, painter, notice);
}

// Each attached device holds one save on the painter, so one restore per device brings back the
// owner's state. The devices stay attached but must not draw until ResumeAttachedDevices has run.
void tzwin::SuspendAttachedDevices(QPainter* painter) {
    if (!painter || !painter->isActive()) return;
    for (size_t n = DCState::AttachedTo(painter).size(); n > 0; --n) painter->restore();
}

void tzwin::ResumeAttachedDevices(QPainter* painter) {
    DCState::ResumeAttached(painter);
}

// Returns the painter still open, for its owner to go on with. Only attached devices can be
// detached. A painter that was already ended is not restored, and the direct path is switched off
// together with the target it wrote to.
QPainter* tzwin::DetachPainter(CDC* dc) {
    DCState* s = DCState::Of(dc);
    if (!s || s->memory || !s->painter) return nullptr;
    QPainter* p = s->painter;
    if (p->isActive()) p->restore();
    s->painter = nullptr;
    s->notice = nullptr;
    s->target = nullptr;
    s->fast = s->fastRegion = false;
    return p;
}

// Like DetachPainter, but without touching the painter, so it can be used when the painter no
// longer exists and a restore would read freed memory.
void CDC::ForgetPainter() {
    DCState* s = State();
    if (!s || s->memory) return;
    s->painter = nullptr;
    s->notice = nullptr;
    s->target = nullptr;
    s->fast = s->fastRegion = false;
}

QPainter* tzwin::GetPainter(const CDC* dc) {
    DCState* s = DCState::Of(dc);
    return s ? s->painter : nullptr;
}

QImage* tzwin::GetTargetImage(const CDC* dc) {
    DCState* s = DCState::Of(dc);
    return s ? s->target : nullptr;
}

// The argument does not matter, as memory devices all work with 32-bit images. A fresh device
// holds the shared 1 x 1 bitmap, which BindBitmap does not paint into, so it draws nothing until a
// bitmap is selected.
BOOL CDC::CreateCompatibleDC(CDC*) {
    if (m_hDC) return FALSE;
    DCState* s = DCState::Create(true);
    s->owner = this;
    m_hDC = m_hAttribDC = s->Handle();
    m_ownsState = true;
    s->BindBitmap();
    return TRUE;
}

// Destroys only a device this object owns; otherwise it lets go of the handle and returns FALSE.
// The owner pointer is cleared before Destroy, so the device's destructor does not write back into
// this object.
BOOL CDC::DeleteDC() {
    if (!m_hDC) return FALSE;
    DCState* s = State();
    if (!m_ownsState) {
        Detach();
        return FALSE;
    }
    if (s->painter && !s->memory) tzwin::DetachPainter(this);
    s->owner = nullptr;
    m_hDC = m_hAttribDC = nullptr;
    m_ownsState = false;
    DCState::Destroy(s);
    return TRUE;
}

// The size falls back to 1920 x 1080 when the device has no real area, as with a fresh memory
// device, so layout code does not divide by zero or one. A colour count of -1 is GDI's answer for
// more colours than a palette holds.
int CDC::GetDeviceCaps(int nIndex) const {
    DCState* s = State();
    QRect b = s ? s->DeviceBounds() : QRect();
    switch (nIndex) {
        case LOGPIXELSX:
        case LOGPIXELSY:
            return 96;
        case HORZRES:
            return b.width() > 1 ? b.width() : 1920;
        case VERTRES:
            return b.height() > 1 ? b.height() : 1080;
        case BITSPIXEL:
            return 32;
        case PLANES:
            return 1;
        case NUMCOLORS:
            return -1;
        default:
            return 0;
    }
}

// --- Objects. ------------------------------------------------------------------------------------

HGDIOBJ CDC::SelectObject(HGDIOBJ hObject) {
    // Finds the attribute slot for the kind of object, swaps the reference and rebuilds only what
    // depends on it. The object that was selected before is returned, so callers can put it back
    // when they are done. Null means that the device or the object is unknown, or that the object
    // cannot be selected here.
    DCState* s = State();
    GdiObjectData* d = GdiObjectData::Lookup(hObject);
    if (!s || !d) return nullptr;
    GdiRef* slot = nullptr;
    switch (d->type) {
        case OBJ_PEN:
            slot = &s->a.pen;
            break;
        case OBJ_BRUSH:
            slot = &s->a.brush;
            break;
        case OBJ_FONT:
            slot = &s->a.font;
            break;
        case OBJ_BITMAP:
            // Only into a memory device, and not while another device paints into it.
            if (!s->memory || (d->paintedBy && d->paintedBy != s)) return nullptr;
            slot = &s->a.bitmap;
            break;
        case OBJ_REGION: {
            CRgn* rgn = CRgn::FromHandle(static_cast<HRGN>(hObject));
            // Regions are copied into the clip and not kept as selected objects. As in GDI, the
            // result is therefore the kind of region, squeezed into a handle, and must not be used
            // as one.
            return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(SelectClipRgn(rgn)));
        }
        default:
            return nullptr;
    }
    if (slot->get() == d && d->type != OBJ_BITMAP && !d->IsDeleted()) {
        // Selecting what is already selected changes nothing; only its tools would be rebuilt.
        return d->Handle();
    }
    // This extra reference keeps the former object alive through the swap, so its handle can still
    // be returned. If it was deleted while selected and this is the last reference, it goes away
    // on return and the caller gets null.
    GdiRef old = *slot;
    *slot = GdiRef(d);
    switch (d->type) {
        case OBJ_BITMAP:
            // Bitmaps skip the shortcut above and are bound each time, so selecting the same
            // bitmap again starts a fresh painter on it.
            s->BindBitmap();
            break;
        case OBJ_PEN:
            s->UpdatePen();
            break;
        case OBJ_BRUSH:
            s->UpdateBrush();
            break;
        default:
            s->UpdateFont();
            break;
    }
    // An object deleted while selected goes away now; there is nothing to give back.
    if (!old.get() || (old->IsDeleted() && old->RefCount() == 1)) return nullptr;
    return old->Handle();
}

CGdiObject* CDC::SelectObject(CGdiObject* pObject) {
    if (!pObject) return nullptr;
    return CGdiObject::FromHandle(SelectObject(pObject->m_hObject));
}

CPen* CDC::SelectObject(CPen* pPen) {
    return pPen ? CPen::FromHandle(static_cast<HPEN>(SelectObject(pPen->m_hObject))) : nullptr;
}

CBrush* CDC::SelectObject(CBrush* pBrush) {
    return pBrush ? CBrush::FromHandle(static_cast<HBRUSH>(SelectObject(pBrush->m_hObject)))
                  : nullptr;
}

CFont* CDC::SelectObject(CFont* pFont) {
    return pFont ? CFont::FromHandle(static_cast<HFONT>(SelectObject(pFont->m_hObject))) : nullptr;
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap) {
    return pBitmap ? CBitmap::FromHandle(static_cast<HBITMAP>(SelectObject(pBitmap->m_hObject)))
                   : nullptr;
}

// Returns the kind of the resulting clip, not a former region, so the usual pattern of putting the
// old object back does not work for regions. Use SaveDC and RestoreDC for that.
int CDC::SelectObject(CRgn* pRgn) {
    return SelectClipRgn(pRgn);
}

CGdiObject* CDC::SelectStockObject(int nIndex) {
    HGDIOBJ h = GetStockObject(nIndex);
    return h ? CGdiObject::FromHandle(SelectObject(h)) : nullptr;
}

// The pen slot is filled when the device is created and selecting replaces it with another object,
// so it can be dereferenced without a check. GetCurrentBitmap does need one, because an attached
// device has no bitmap.
CPen* CDC::GetCurrentPen() const {
    DCState* s = State();
    return s ? CPen::FromHandle(static_cast<HPEN>(s->a.pen->Handle())) : nullptr;
}

CBrush* CDC::GetCurrentBrush() const {
    DCState* s = State();
    return s ? CBrush::FromHandle(static_cast<HBRUSH>(s->a.brush->Handle())) : nullptr;
}

CFont* CDC::GetCurrentFont() const {
    DCState* s = State();
    return s ? CFont::FromHandle(static_cast<HFONT>(s->a.font->Handle())) : nullptr;
}

CBitmap* CDC::GetCurrentBitmap() const {
    DCState* s = State();
    return s && s->a.bitmap.get() ? CBitmap::FromHandle(static_cast<HBITMAP>(s->a.bitmap->Handle()))
                                  : nullptr;
}

// --- Attributes. ---------------------------------------------------------------------------------

#define TZ_DC_ATTRIBUTE(Type, Setter, Getter, field, fallback) \
    Type CDC::Setter(Type value) {                             \
        DCState* s = State();                                  \
        if (!s) return fallback;                               \
        Type old = s->a.field;                                 \
        s->a.field = value;                                    \
        return old;                                            \
    }                                                          \
    Type CDC::Getter() const {                                 \
        DCState* s = State();                                  \
        return s ? s->a.field : fallback;                      \
    }

// These values are read when something is drawn, so the setters just store them and no painter
// update is needed. Each setter returns the previous value for the caller to restore, or the last
// argument when there is no device.
TZ_DC_ATTRIBUTE(COLORREF, SetTextColor, GetTextColor, textColor, CLR_INVALID)
TZ_DC_ATTRIBUTE(COLORREF, SetBkColor, GetBkColor, bkColor, CLR_INVALID)
TZ_DC_ATTRIBUTE(int, SetBkMode, GetBkMode, bkMode, 0)
TZ_DC_ATTRIBUTE(int, SetROP2, GetROP2, rop2, 0)
TZ_DC_ATTRIBUTE(UINT, SetTextAlign, GetTextAlign, textAlign, 0)
TZ_DC_ATTRIBUTE(int, SetPolyFillMode, GetPolyFillMode, polyFillMode, 0)
TZ_DC_ATTRIBUTE(int, SetStretchBltMode, GetStretchBltMode, stretchMode, 0)

#undef TZ_DC_ATTRIBUTE

// --- Coordinates. --------------------------------------------------------------------------------

CPoint CDC::SetViewportOrg(int x, int y) {
    // The painter's transform contains the origin, so it is rebuilt at once. The clip stays where
    // it is on the device, since it is stored without the origins.
    DCState* s = State();
    if (!s) return CPoint();
    QPoint old = s->a.viewportOrg;
    s->a.viewportOrg = QPoint(x, y);
    s->ApplyClipAndTransform();
    return CPoint(old.x(), old.y());
}

CPoint CDC::SetViewportOrg(POINT point) {
    return SetViewportOrg(point.x, point.y);
}

CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight) {
    CPoint old = GetViewportOrg();
    SetViewportOrg(old.x + nWidth, old.y + nHeight);
    return old;
}

CPoint CDC::GetViewportOrg() const {
    DCState* s = State();
    return s ? CPoint(s->a.viewportOrg.x(), s->a.viewportOrg.y()) : CPoint();
}

CPoint CDC::SetWindowOrg(int x, int y) {
    DCState* s = State();
    if (!s) return CPoint();
    // Window and viewport origin are stored apart and restored apart, but take effect together
    // through Offset.
    QPoint old = s->a.windowOrg;
    s->a.windowOrg = QPoint(x, y);
    s->ApplyClipAndTransform();
    return CPoint(old.x(), old.y());
}

CPoint CDC::SetWindowOrg(POINT point) {
    return SetWindowOrg(point.x, point.y);
}

CPoint CDC::OffsetWindowOrg(int nWidth, int nHeight) {
    CPoint old = GetWindowOrg();
    SetWindowOrg(old.x + nWidth, old.y + nHeight);
    return old;
}

CPoint CDC::GetWindowOrg() const {
    DCState* s = State();
    return s ? CPoint(s->a.windowOrg.x(), s->a.windowOrg.y()) : CPoint();
}

// Only the origins are added; there is no scaling. Device coordinates here are relative to the
// painter's base, so on an attached device they are not image pixels when the base is shifted.
void CDC::LPtoDP(LPPOINT lpPoints, int nCount) const {
    DCState* s = State();
    if (!s || !lpPoints) return;
    QPoint off = s->Offset();
    for (int i = 0; i < nCount; ++i) lpPoints[i].x += off.x(), lpPoints[i].y += off.y();
}

void CDC::LPtoDP(LPRECT lpRect) const {
    // A RECT is laid out like two POINTs, left and top followed by right and bottom, so it is
    // converted as an array of two.
    LPtoDP(reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CDC::DPtoLP(LPPOINT lpPoints, int nCount) const {
    DCState* s = State();
    if (!s || !lpPoints) return;
    QPoint off = s->Offset();
    for (int i = 0; i < nCount; ++i) lpPoints[i].x -= off.x(), lpPoints[i].y -= off.y();
}

void CDC::DPtoLP(LPRECT lpRect) const {
    DPtoLP(reinterpret_cast<LPPOINT>(lpRect), 2);
}

// --- Clipping. -----------------------------------------------------------------------------------

int CDC::SelectClipRgn(CRgn* pRgn) {
    return SelectClipRgn(pRgn, RGN_COPY);
}

// The region is taken in device coordinates and is not moved by the origins, unlike the rectangles
// of IntersectClipRect. A null region removes the clip in copy mode and is an error in the others.
// An unknown mode returns before anything has changed.
int CDC::SelectClipRgn(CRgn* pRgn, int nMode) {
    DCState* s = State();
    if (!s) return ERROR;
    const QRegion all(s->DeviceBounds());
    // Without a clip the whole device counts as the current one, so RGN_DIFF on a fresh 100 x 100
    // device leaves all of it but the region.
    const QRegion current = s->a.hasClip ? s->a.clip : all;
    if (!pRgn || !pRgn->m_hObject) {
        if (nMode != RGN_COPY) return ERROR;
        s->a.hasClip = false;
        s->a.clip = QRegion();
    } else {
        const QRegion& r = tzwin::GetRegion(*pRgn);
        switch (nMode) {
            case RGN_COPY:
                s->a.clip = r;
                break;
            case RGN_AND:
                s->a.clip = current & r;
                break;
            case RGN_OR:
                s->a.clip = current | r;
                break;
            case RGN_XOR:
                s->a.clip = current ^ r;
                break;
            case RGN_DIFF:
                s->a.clip = current - r;
                break;
            default:
                return ERROR;
        }
        s->a.hasClip = true;
    }
    s->ApplyClipAndTransform();
    return RegionKind(s->a.hasClip ? s->a.clip : all);
}

int CDC::IntersectClipRect(int x1, int y1, int x2, int y2) {
    DCState* s = State();
    if (!s) return ERROR;
    // The logical rectangle is moved to device coordinates before it is stored, so a later change
    // of origin does not move the clip. An inverted rectangle is empty and leaves nothing visible.
    QRect r = ToQRect(x1, y1, x2, y2).translated(s->Offset());
    s->a.clip = (s->a.hasClip ? s->a.clip : QRegion(s->DeviceBounds())) & QRegion(r);
    s->a.hasClip = true;
    s->ApplyClipAndTransform();
    return RegionKind(s->a.clip);
}

int CDC::IntersectClipRect(LPCRECT lpRect) {
    return lpRect ? IntersectClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom)
                  : ERROR;
}

int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2) {
    DCState* s = State();
    if (!s) return ERROR;
    // An inverted rectangle is empty and takes nothing away. Several exclusions usually leave a
    // region of many rectangles, which rules out direct fills and lines but still allows direct
    // text.
    QRect r = ToQRect(x1, y1, x2, y2).translated(s->Offset());
    s->a.clip = (s->a.hasClip ? s->a.clip : QRegion(s->DeviceBounds())) - QRegion(r);
    s->a.hasClip = true;
    s->ApplyClipAndTransform();
    return RegionKind(s->a.clip);
}

int CDC::ExcludeClipRect(LPCRECT lpRect) {
    return lpRect ? ExcludeClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom)
                  : ERROR;
}

namespace {

// The device's area, the painter owner's clip and the device's own clip share base coordinates and
// can be intersected as they are. The result has to be moved back by the offset for logical
// coordinates.
QRegion VisibleRegion(DCState* s) {
    QRegion visible(s->DeviceBounds());
    if (s->baseHasClip) visible &= s->baseClip;
    if (s->a.hasClip) visible &= s->a.clip;
    return visible;
}

}  // namespace

int CDC::GetClipBox(LPRECT lpRect) const {
    DCState* s = State();
    if (!s || !lpRect) return ERROR;
    QRegion visible = VisibleRegion(s);
    // Moved back to logical coordinates for the caller. An empty region is answered with zeros
    // below, as its bounding box would otherwise come out shifted by the origins. Right and bottom
    // lie one past the last visible pixel, as GDI rectangles do.
    QRect b = visible.boundingRect().translated(-s->Offset());
    if (visible.isEmpty()) {
        *lpRect = RECT{0, 0, 0, 0};
    } else {
        *lpRect = RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
    }
    return RegionKind(visible);
}

BOOL CDC::PtVisible(int x, int y) const {
    DCState* s = State();
    return s && VisibleRegion(s).contains(QPoint(x, y) + s->Offset());
}

BOOL CDC::RectVisible(LPCRECT lpRect) const {
    DCState* s = State();
    if (!s || !lpRect) return FALSE;
    // Corners in any order are accepted, but a rectangle without area is not visible. Touching the
    // visible region anywhere is enough; the rectangle need not lie wholly inside.
    QRect r = NormalRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    return !r.isEmpty() && VisibleRegion(s).intersects(r.translated(s->Offset()));
}

// --- State. --------------------------------------------------------------------------------------

int CDC::SaveDC() {
    // Stores all attributes, selected objects included, and returns the level counted from 1. Zero
    // is left to mean failure. The references in the copy keep selected objects alive even if they
    // are replaced in the meantime.
    DCState* s = State();
    if (!s) return 0;
    s->saved.push_back(s->a);
    return static_cast<int>(s->saved.size());
}

BOOL CDC::RestoreDC(int nSavedDC) {
    DCState* s = State();
    if (!s || nSavedDC == 0) return FALSE;
    int count = static_cast<int>(s->saved.size());
    // Positive numbers name a level, negative ones count back from the latest. With three levels
    // saved, -1 gives index 2, and 1 gives index 0 and drops all three.
    int index = nSavedDC > 0 ? nSavedDC - 1 : count + nSavedDC;
    if (index < 0 || index >= count) return FALSE;
    // Compared before the attributes are overwritten. Binding anew ends the painter and starts
    // another, which is worth avoiding when the bitmap stays the same.
    bool bitmapChanged = s->saved[index].bitmap.get() != s->a.bitmap.get();
    s->a = s->saved[index];
    // The restored level goes too, together with all later ones, so each saved level can be used
    // once.
    s->saved.resize(index);
    s->UpdateTools();
    if (bitmapChanged) {
        s->BindBitmap();
    } else {
        s->ApplyClipAndTransform();
    }
    return TRUE;
}

// --- Lines and shapes. ---------------------------------------------------------------------------

namespace {

// Whether a GDI shape draws anything on this device.
bool ShapeDrawable(DCState* s) {
    return s && s->a.rop2 != R2_NOP && s->ReadyToDraw();
}

// Sets the painter up for an aliased GDI shape; false when nothing is to be drawn.
bool PrepareShape(DCState* s) {
    // Call this before using the painter for a shape. Later shape code reads pen and brush back
    // from the painter, as they may differ from the cached tools in the black and white modes.
    if (!ShapeDrawable(s)) return false;
    QPainter* p = s->painter;
    // Lines and fills come in long runs with the same tools: the painter is told only what
    // changed, as each change costs it a state update.
    if (p->testRenderHint(QPainter::Antialiasing)) p->setRenderHint(QPainter::Antialiasing, false);
    const QPainter::CompositionMode mode = Rop2Mode(s->a.rop2);
    if (p->compositionMode() != mode) p->setCompositionMode(mode);
    if (s->a.rop2 == R2_BLACK || s->a.rop2 == R2_WHITE) {
        // Works on copies, so the cached tools keep their real colours for the next raster mode. A
        // missing brush stays missing: giving it a colour must not turn it into a fill.
        QPen pen = s->qpen;
        QBrush brush = s->qbrush;
        QColor c = s->a.rop2 == R2_BLACK ? QColor(0, 0, 0) : QColor(255, 255, 255);
        pen.setColor(c);
        if (brush.style() != Qt::NoBrush) brush.setColor(c);
        p->setPen(s->penNull ? QPen(Qt::NoPen) : pen);
        p->setBrush(brush);
        return true;
    }
    if (s->penNull) {
        if (p->pen().style() != Qt::NoPen) p->setPen(Qt::NoPen);
    } else if (p->pen() != s->qpen) {
        p->setPen(s->qpen);
    }
    if (p->brush() != s->qbrush) p->setBrush(s->qbrush);
    return true;
}

// One GDI line from a to b without the end point. Lines written directly need none of the
// painter's tools: the painter is set up (`prepared`) only before its first use.
void DrawSegment(DCState* s, QPoint a, QPoint b, bool& prepared) {
    // Leaves out the end point as GDI does, so a segment of no length draws nothing. Cases are
    // tried from cheapest to dearest: a straight solid run as a fill, a straight dashed run from
    // strips, and any other line pixel by pixel or through the painter.
    if (a == b || s->penNull) return;
    auto painter = [s, &prepared] {
        if (!prepared) prepared = PrepareShape(s);
        return s->painter;
    };
    const bool solid = s->qpen.style() == Qt::SolidLine;
    if (!s->penCosmetic) {
        // A wide pen is drawn to its full end. Its round cap covers the end point anyway, so
        // shortening the line by a pixel would gain nothing.
        painter()->drawLine(a, b);
        return;
    }
    // The start point belongs to the run and the end point does not, in either direction. From x 2
    // to 6 the pixels are 2 to 5; from 6 to 2 they are 3 to 6, hence the + 1 in the reversed
    // cases.
    if (solid && s->a.rop2 == R2_COPYPEN && (a.y() == b.y() || a.x() == b.x())) {
        // Horizontal and vertical runs, exactly and fast.
        QRect run = a.y() == b.y() ? (a.x() < b.x() ? QRect(a.x(), a.y(), b.x() - a.x(), 1)
                                                    : QRect(b.x() + 1, a.y(), a.x() - b.x(), 1))
                                   : (a.y() < b.y() ? QRect(a.x(), a.y(), 1, b.y() - a.y())
                                                    : QRect(a.x(), b.y() + 1, 1, a.y() - b.y()));
        if (!s->FastFill(run, s->penInk)) painter()->fillRect(run, s->qpen.color());
        return;
    }
    if (s->dashes && s->a.rop2 == R2_COPYPEN && (a.y() == b.y() || a.x() == b.x())) {
        // Dashed rows and columns: the pattern starts at a.
        const DashStrips& d = *s->dashes;
        const bool vertical = a.x() == b.x();
        const int from = vertical ? a.y() : a.x();
        const int to = vertical ? b.y() : b.x();
        const bool backwards = to < from;
        const int low = backwards ? to + 1 : from;
        const int high = backwards ? from : to - 1;
        // The backward strips hold the pattern mirrored, because the pixels are still copied from
        // low to high coordinates while the dashes count from the start of the line.
        const QImage& strip = vertical ? (backwards ? d.backwardColumn : d.forwardColumn)
                                       : (backwards ? d.backwardRow : d.forwardRow);
        QPainter* p = painter();
        for (int start = low; start <= high; start += DashStrips::kChunk) {
            const int len = std::min(DashStrips::kChunk, high - start + 1);
            // The distance from the start of the line gives the phase. From x 10 to 0 with period
            // 8, low is 1 and (1 - 10) % 8 is -1, corrected to 7. Entry 7 of the backward strip is
            // flag 1 of the pattern, and x 1 is indeed 9 steps from the start, 9 % 8 = 1.
            int off = (start - from) % d.period;
            if (off < 0) off += d.period;
            if (vertical) {
                p->drawImage(QPoint(a.x(), start), strip, QRect(0, off, 1, len));
            } else {
                p->drawImage(QPoint(start, a.y()), strip, QRect(off, 0, len, 1));
            }
        }
        return;
    }
    // Stop one step short of b along the major axis; the square cap then covers the rest.
    int dx = b.x() - a.x();
    int dy = b.y() - a.y();
    QPoint last;
    // From (0, 0) to (4, 2), x stops at 3 and y is 1.5 rounded to 2, so the line is drawn to (3,
    // 2). Stopping along the longer axis removes one pixel; shortening the shorter axis could
    // remove several.
    if (std::abs(dx) >= std::abs(dy)) {
        int x = b.x() - (dx > 0 ? 1 : -1);
        double t = static_cast<double>(x - a.x()) / dx;
        last = QPoint(x, static_cast<int>(std::lround(a.y() + t * dy)));
    } else {
        int y = b.y() - (dy > 0 ? 1 : -1);
        double t = static_cast<double>(y - a.y()) / dy;
        last = QPoint(static_cast<int>(std::lround(a.x() + t * dx)), y);
    }
    const bool direct = solid && s->a.rop2 == R2_COPYPEN;
    // Neighbouring points leave a single pixel. It is handled apart because FastLine draws nothing
    // when both ends are equal.
    if (last == a) {
        if (!(direct && s->FastFill(QRect(a, a), s->penInk))) painter()->drawPoint(a);
    } else if (!(direct && s->FastLine(a, last, s->penInk))) {
        painter()->drawLine(a, last);
    }
}

// Coordinates stay logical; the painter's transform adds the origins when the polygon is drawn.
QPolygon ToPolygon(const POINT* pts, int n) {
    QPolygon poly(n);
    for (int i = 0; i < n; ++i) poly.setPoint(i, pts[i].x, pts[i].y);
    return poly;
}

}  // namespace

// The position is kept in logical coordinates, so it is not adjusted when an origin changes. It is
// part of the attributes and comes back with RestoreDC.
CPoint CDC::MoveTo(int x, int y) {
    DCState* s = State();
    if (!s) return CPoint();
    QPoint old = s->a.position;
    s->a.position = QPoint(x, y);
    return CPoint(old.x(), old.y());
}

CPoint CDC::MoveTo(POINT point) {
    return MoveTo(point.x, point.y);
}

BOOL CDC::LineTo(int x, int y) {
    DCState* s = State();
    if (!s) return FALSE;
    // The position moves even when the device cannot draw at the moment, so a chain of LineTo
    // calls keeps its shape once drawing is possible again.
    QPoint from = s->a.position;
    s->a.position = QPoint(x, y);
    bool prepared = false;
    if (ShapeDrawable(s)) DrawSegment(s, from, QPoint(x, y), prepared);
    return TRUE;
}

BOOL CDC::LineTo(POINT point) {
    return LineTo(point.x, point.y);
}

CPoint CDC::GetCurrentPosition() const {
    DCState* s = State();
    return s ? CPoint(s->a.position.x(), s->a.position.y()) : CPoint();
}

// Neither reads nor moves the current position, unlike PolylineTo. Each segment leaves out its
// end, and the next one starts with that pixel, so corners are painted once and the very last
// point is not painted. The flag is shared by all segments, so the painter is set up once at most.
BOOL CDC::Polyline(const POINT* lpPoints, int nCount) {
    DCState* s = State();
    if (!s || !lpPoints || nCount < 2) return FALSE;
    bool prepared = false;
    if (ShapeDrawable(s)) {
        for (int i = 1; i < nCount; ++i) {
            DrawSegment(s, QPoint(lpPoints[i - 1].x, lpPoints[i - 1].y),
                        QPoint(lpPoints[i].x, lpPoints[i].y), prepared);
        }
    }
    return TRUE;
}

BOOL CDC::PolylineTo(const POINT* lpPoints, int nCount) {
    if (!lpPoints || nCount < 1) return FALSE;
    for (int i = 0; i < nCount; ++i) LineTo(lpPoints[i].x, lpPoints[i].y);
    return TRUE;
}

// Filled and outlined in two passes. For the fill the pen is taken off and then put back from the
// painter, not from the cached tools, since PrepareShape may have recoloured it. The polygon is
// closed without repeating the first point.
BOOL CDC::Polygon(const POINT* lpPoints, int nCount) {
    DCState* s = State();
    if (!s || !lpPoints || nCount < 2) return FALSE;
    if (!PrepareShape(s)) return TRUE;
    QPolygon poly = ToPolygon(lpPoints, nCount);
    Qt::FillRule rule = s->a.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
    if (s->qbrush.style() != Qt::NoBrush) {
        QPen pen = s->painter->pen();
        s->painter->setPen(Qt::NoPen);
        s->painter->drawPolygon(poly, rule);
        s->painter->setPen(pen);
    }
    if (!s->penNull) {
        s->painter->setBrush(Qt::NoBrush);
        s->painter->drawPolygon(poly, rule);
    }
    return TRUE;
}

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) {
    DCState* s = State();
    if (!s) return FALSE;
    if (!PrepareShape(s)) return TRUE;
    QRect r = NormalRect(x1, y1, x2, y2);
    if (r.width() < 1 || r.height() < 1) return TRUE;
    QPainter* p = s->painter;
    if (s->qbrush.style() != Qt::NoBrush) {
        // Without a pen the filled area is one pixel smaller on the right and at the bottom.
        QRect fill = s->penNull ? r.adjusted(0, 0, -1, -1) : r;
        // Read from the painter because the black and white raster modes put a recoloured brush
        // there; the cached one would fill in the wrong colour.
        const QBrush& b = p->brush();
        if (b.style() != Qt::SolidPattern || b.color().alpha() != 255 ||
            !s->FastFill(fill, b.color().rgb()))
            p->fillRect(fill, b);
    }
    if (s->penNull) return TRUE;
    if (s->penCosmetic && s->qpen.style() == Qt::SolidLine && s->a.rop2 == R2_COPYPEN) {
        // The frame's four sides, each a run of pixels.
        const QRgb ink = s->penInk;
        const QRect sides[] = {
            QRect(r.left(), r.top(), r.width(), 1), QRect(r.left(), r.bottom(), r.width(), 1),
            QRect(r.left(), r.top(), 1, r.height()), QRect(r.right(), r.top(), 1, r.height())};
        // Whether direct fills are possible does not depend on the rectangle, so the answer for
        // the first side holds for the other three, and their results need no check.
        if (s->FastFill(sides[0], ink)) {
            for (int i = 1; i < 4; ++i) s->FastFill(sides[i], ink);
            return TRUE;
        }
    }
    p->setBrush(Qt::NoBrush);
    if (s->penCosmetic) {
        // Qt's outline with a one pixel pen reaches one pixel further than the rectangle's size.
        // Rectangle(0, 0, 10, 10) is passed as 9 x 9 and covers pixels 0 to 9, as in GDI.
        p->drawRect(QRect(r.x(), r.y(), r.width() - 1, r.height() - 1));
    } else {
        int w = s->qpen.width();
        // A wide pen is centred on the outline, so the outline moves inwards by half its width. A
        // 20 pixel side with a pen of 4 starts at 2 and is 16 long, and the stroke fills exactly 0
        // to 20.
        QRectF inner(r.x() + w / 2.0, r.y() + w / 2.0, r.width() - w, r.height() - w);
        p->drawRect(inner);
    }
    return TRUE;
}

BOOL CDC::Rectangle(LPCRECT lpRect) {
    return lpRect && Rectangle(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
    DCState* s = State();
    if (!s) return FALSE;
    if (!PrepareShape(s)) return TRUE;
    QRect r = NormalRect(x1, y1, x2, y2);
    if (r.width() < 2 || r.height() < 2) return TRUE;
    // The last two arguments of the call are the width and height of the corner ellipse, whereas
    // Qt wants radii, hence the halves. The size is reduced by one for the same reason as in
    // Rectangle.
    s->painter->drawRoundedRect(QRect(r.x(), r.y(), r.width() - 1, r.height() - 1), x3 / 2.0,
                                y3 / 2.0);
    return TRUE;
}

BOOL CDC::RoundRect(LPCRECT lpRect, POINT point) {
    return lpRect &&
           RoundRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom, point.x, point.y);
}

BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) {
    DCState* s = State();
    if (!s) return FALSE;
    if (!PrepareShape(s)) return TRUE;
    // Corners may come in any order. Below two pixels on a side nothing is drawn, since the size
    // is reduced by one and would reach zero.
    QRect r = NormalRect(x1, y1, x2, y2);
    if (r.width() < 2 || r.height() < 2) return TRUE;
    s->painter->drawEllipse(QRect(r.x(), r.y(), r.width() - 1, r.height() - 1));
    return TRUE;
}

BOOL CDC::Ellipse(LPCRECT lpRect) {
    return lpRect && Ellipse(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

// --- Fills. --------------------------------------------------------------------------------------

namespace {

// Makes a Qt brush for a brush passed to a call rather than selected. A null pointer, a dead
// handle and a null brush all give no brush, which callers take as nothing to paint.
QBrush BrushOf(CBrush* pBrush) {
    GdiObjectData* d = pBrush ? GdiObjectData::Lookup(pBrush->m_hObject, OBJ_BRUSH) : nullptr;
    if (!d || d->brush.lbStyle == BS_NULL) return QBrush(Qt::NoBrush);
    QColor c = ToQColor(d->brush.lbColor);
    if (d->brush.lbStyle == BS_HATCHED) {
        static const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,
                                                 Qt::FDiagPattern, Qt::BDiagPattern,
                                                 Qt::CrossPattern, Qt::DiagCrossPattern};
        return QBrush(c, hatches[std::min<ULONG_PTR>(d->brush.lbHatch, 5)]);
    }
    return QBrush(c);
}

// For fills that ignore the selected pen, brush and raster mode. It resets only what shapes or
// text may have left on the painter, and does so only where needed, because these calls come in
// long runs.
bool PrepareFill(DCState* s) {
    if (!s || !s->ReadyToDraw()) return false;
    QPainter* p = s->painter;
    if (p->testRenderHint(QPainter::Antialiasing)) p->setRenderHint(QPainter::Antialiasing, false);
    if (p->compositionMode() != QPainter::CompositionMode_SourceOver)
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    return true;
}

}  // namespace

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush) {
    DCState* s = State();
    if (!lpRect || !PrepareFill(s)) return;
    QRect r = ToQRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    // The rectangle is used as given, so one whose right lies left of its left edge paints
    // nothing.
    if (r.isEmpty()) return;
    GdiObjectData* d = pBrush ? GdiObjectData::Lookup(pBrush->m_hObject, OBJ_BRUSH) : nullptr;
    if (d && d->brush.lbStyle == BS_SOLID) {
        // A solid brush fills with its colour, without making a brush for the call.
        const COLORREF c = d->brush.lbColor;
        if (!s->FastFill(r, ToQRgb(c))) s->painter->fillRect(r, ToQColor(c));
        return;
    }
    QBrush brush = BrushOf(pBrush);
    if (r.isEmpty() || brush.style() == Qt::NoBrush) return;
    s->painter->fillRect(r, brush);
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
    if (lpRect) {
        FillSolidRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left,
                      lpRect->bottom - lpRect->top, clr);
    }
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
    DCState* s = State();
    if (!s) return;
    // Sets the background colour as a lasting side effect, as in MFC, and does so even when
    // nothing can be painted. Text drawn later in opaque mode uses this colour.
    s->a.bkColor = clr & 0x00FFFFFF;
    if (!PrepareFill(s)) return;
    // Negative sizes extend to the other side: x 10 with width -4 fills pixels 6 to 9.
    QRect r = NormalRect(x, y, x + cx, y + cy);
    if (r.isEmpty()) return;
    if (!s->FastFill(r, ToQRgb(clr))) s->painter->fillRect(r, ToQColor(clr));
}

void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush) {
    DCState* s = State();
    if (!lpRect || !PrepareFill(s)) return;
    QRect r = ToQRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    QBrush brush = BrushOf(pBrush);
    if (r.isEmpty() || brush.style() == Qt::NoBrush) return;
    QPainter* p = s->painter;
    // QRect's bottom and right are the last pixels inside, so the frame lies wholly within the
    // rectangle. The corners are painted twice, which does no harm with an opaque brush.
    p->fillRect(QRect(r.left(), r.top(), r.width(), 1), brush);
    p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), brush);
    p->fillRect(QRect(r.left(), r.top(), 1, r.height()), brush);
    p->fillRect(QRect(r.right(), r.top(), 1, r.height()), brush);
}

void CDC::InvertRect(LPCRECT lpRect) {
    DCState* s = State();
    if (!lpRect || !PrepareFill(s)) return;
    QRect r = ToQRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    if (r.isEmpty()) return;
    // The operation looks only at the destination, so the black passed to the fill has no effect.
    // A second call over the same area brings the old picture back. The mode is reset afterwards,
    // so later drawing does not invert.
    s->painter->setCompositionMode(QPainter::RasterOp_NotDestination);
    s->painter->fillRect(r, Qt::black);
    s->painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight) {
    if (lpRect) {
        Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left,
                   lpRect->bottom - lpRect->top, clrTopLeft, clrBottomRight);
    }
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight) {
    // Top and left in the first colour; right and bottom, with the two far corners, in the second.
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    // In a 10 x 5 box the first colour covers x 0 to 8 of the top row and y 0 to 3 of the left
    // column, and the second covers the full right column and bottom row. As it goes through
    // FillSolidRect, the background colour ends as clrBottomRight.
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    FillSolidRect(x + cx - 1, y, 1, cy, clrBottomRight);
    FillSolidRect(x, y + cy - 1, cx, 1, clrBottomRight);
}

void CDC::DrawFocusRect(LPCRECT lpRect) {
    DCState* s = State();
    if (!lpRect || !PrepareFill(s)) return;
    QRect r = ToQRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    if (r.isEmpty()) return;
    QPainter* p = s->painter;
    // Inverting lets a second call with the same rectangle remove the frame, so callers show and
    // hide it in pairs.
    p->setCompositionMode(QPainter::RasterOp_NotDestination);
    // Every other pixel of the frame, inverted.
    for (int x = r.left(); x <= r.right(); x += 2) {
        p->fillRect(QRect(x, r.top(), 1, 1), Qt::black);
        // In a frame one pixel high, top and bottom are the same row; inverting it twice would
        // leave no trace.
        if (r.bottom() != r.top()) p->fillRect(QRect(x, r.bottom(), 1, 1), Qt::black);
    }
    // Starts two rows down because the corner pixel was inverted with the top row already, and a
    // second time would undo it.
    for (int y = r.top() + 2; y < r.bottom(); y += 2) {
        p->fillRect(QRect(r.left(), y, 1, 1), Qt::black);
        if (r.right() != r.left()) p->fillRect(QRect(r.right(), y, 1, 1), Qt::black);
    }
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

BOOL CDC::FillRgn(CRgn* pRgn, CBrush* pBrush) {
    DCState* s = State();
    if (!pRgn || !PrepareFill(s)) return FALSE;
    QBrush brush = BrushOf(pBrush);
    if (brush.style() == Qt::NoBrush) return TRUE;
    // The region is painted through the painter's transform and so counts as logical coordinates
    // here, while SelectClipRgn takes the same kind of region as device coordinates. With origins
    // at zero the two agree.
    for (const QRect& r : tzwin::GetRegion(*pRgn)) s->painter->fillRect(r, brush);
    return TRUE;
}

BOOL CDC::PaintRgn(CRgn* pRgn) {
    DCState* s = State();
    if (!pRgn || !PrepareFill(s)) return FALSE;
    if (s->qbrush.style() == Qt::NoBrush) return TRUE;
    for (const QRect& r : tzwin::GetRegion(*pRgn)) s->painter->fillRect(r, s->qbrush);
    return TRUE;
}

// Runs the raster operations that need no source, and StretchBlt forwards to it for them. Negative
// sizes are allowed. An unknown operation returns FALSE before the mode is touched; after the
// others the mode is set back to normal painting.
BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop) {
    DCState* s = State();
    if (!PrepareFill(s)) return FALSE;
    QRect r = NormalRect(x, y, x + nWidth, y + nHeight);
    if (r.isEmpty()) return TRUE;
    QPainter* p = s->painter;
    switch (dwRop) {
        case PATCOPY:
            // With a null brush selected there is nothing to paint with, and the call still counts
            // as done.
            if (s->qbrush.style() != Qt::NoBrush) p->fillRect(r, s->qbrush);
            break;
        case PATINVERT:
            p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            if (s->qbrush.style() != Qt::NoBrush) p->fillRect(r, s->qbrush);
            break;
        case DSTINVERT:
            p->setCompositionMode(QPainter::RasterOp_NotDestination);
            p->fillRect(r, Qt::black);
            break;
        case BLACKNESS:
            p->fillRect(r, QColor(0, 0, 0));
            break;
        case WHITENESS:
            p->fillRect(r, QColor(255, 255, 255));
            break;
        default:
            return FALSE;
    }
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    return TRUE;
}

COLORREF CDC::SetPixel(int x, int y, COLORREF crColor) {
    DCState* s = State();
    if (!PrepareFill(s)) return CLR_INVALID;
    // Goes through fillRect and not drawPoint, so the selected pen plays no part. The colour is
    // returned even when the pixel lies outside the clip.
    s->painter->fillRect(QRect(x, y, 1, 1), ToQColor(crColor));
    return crColor & 0x00FFFFFF;
}

COLORREF CDC::SetPixel(POINT point, COLORREF crColor) {
    return SetPixel(point.x, point.y, crColor);
}

BOOL CDC::SetPixelV(int x, int y, COLORREF crColor) {
    return SetPixel(x, y, crColor) != CLR_INVALID;
}

// Reads from the target image, so it works only on devices that paint into one. A point outside
// the image or the clip gives CLR_INVALID, as in GDI. The region is built only if there is a clip,
// since reading loops call this for every pixel.
COLORREF CDC::GetPixel(int x, int y) const {
    QTransform toImage;
    const QImage* image = SourceImage(State(), &toImage);
    if (!image) return CLR_INVALID;
    QPoint d = toImage.map(QPoint(x, y));
    if (!image->rect().contains(d)) return CLR_INVALID;
    DCState* s = State();
    if (s->a.hasClip || s->baseHasClip) {
        if (!VisibleRegion(s).contains(QPoint(x, y) + s->Offset())) return CLR_INVALID;
    }
    return FromQRgb(image->pixel(d));
}

COLORREF CDC::GetPixel(POINT point) const {
    return GetPixel(point.x, point.y);
}

BOOL CDC::DrawIcon(int, int, HICON) {
    return TRUE;
}

// --- Text. ---------------------------------------------------------------------------------------

namespace {

// Sets the painter up for text, without regard to the raster mode. It has to run before DrawLine,
// because FastText takes both the ink and the render hints from the painter.
bool PrepareText(DCState* s) {
    if (!s || !s->ReadyToDraw()) return false;
    QPainter* p = s->painter;
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->setRenderHint(QPainter::TextAntialiasing, true);
    p->setRenderHint(QPainter::Antialiasing, false);
    if (p->font() != s->qfont) p->setFont(s->qfont);
    p->setPen(ToQColor(s->a.textColor));
    p->setBrush(Qt::NoBrush);
    return true;
}

// One line of text with its top-left corner at (x, y), its background filled in opaque mode and the
// prefixed character underlined (unless hidden).
// clip (logical, or null) is what the caller narrowed the painter's clip to.
void DrawLine(DCState* s, const QFontMetrics& fm, int x, int y, const ShapedLine& line,
              bool underline, const QRect* clip) {
    QPainter* p = s->painter;
    if (s->a.bkMode == OPAQUE) {
        const QRect back(x, y, static_cast<int>(line.width), fm.height());
        // A direct fill does not see the painter's narrowed clip, so the rectangle is cut by hand
        // first. The fallback needs no cut, as the painter clips for itself.
        if (!s->FastFill(clip ? back & *clip : back, ToQRgb(s->a.bkColor)))
            p->fillRect(back, ToQColor(s->a.bkColor));
    }
    // Callers give the top of the line while glyphs are placed on the baseline, which lies one
    // ascent lower.
    const QPointF origin(x, y + fm.ascent());
    const QList<QGlyphRun>* glyphs = line.Glyphs(p, s->qfont);
    // The glyphs are fetched once and used by both ways of drawing, so the fallback does not shape
    // the text a second time.
    if (!(glyphs && s->FastText(line, *glyphs, origin, clip)))
        line.Draw(p, origin, s->qfont, glyphs);
    if (underline && line.underline >= 0) {
        // At least one pixel below the baseline and one pixel thick, so the mark stays visible
        // with small fonts whose metrics round to zero.
        int uy = y + fm.ascent() + std::max(1, fm.underlinePos());
        p->fillRect(
            QRect(x + line.underlineX, uy, line.underlineWidth, std::max(1, fm.lineWidth())),
            ToQColor(s->a.textColor));
    }
}

// The text as one line, measured (TextOut, ExtTextOut and GetTextExtent).
constexpr quint32 kOneLine = 0x80000000u;
// The DrawText flags that change the lines (the rest only place them).
constexpr UINT kLayoutFlags = DT_SINGLELINE | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS |
                              DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS;

// Returns a block of exactly one line, so callers can take front() without a check. The kOneLine
// bit keeps its cache key apart from those of DrawText, which hold only layout flags. Tabs,
// prefixes and line ends are not treated here.
std::shared_ptr<const TextBlock> OneLine(DCState* s, const QString& text) {
    return TextLayoutCache::Get({text, s->qfont, kOneLine, 0, 0}, [&](bool shape) {
        ShapedLine line;
        line.text = text;
        line.width = s->metrics->horizontalAdvance(text);
        line.shape = shape;
        return TextBlock{line};
    });
}

// The lines DrawText makes of text: paragraphs at line ends, words wrapped at the box edge, tabs,
// prefixes and ellipses applied, each line measured.
TextBlock LayOutLines(const QString& text, const QFont& font, const QFontMetrics& fm, UINT nFormat,
                      int boxWidth, bool shape) {
    const bool single = nFormat & DT_SINGLELINE;
    const bool prefixes = !(nFormat & DT_NOPREFIX);
    TextBlock lines;
    QStringList paragraphs;
    if (single) {
        QString one = text;
        // Line ends do not break a single line: a carriage return vanishes and a line feed becomes
        // a space.
        one.remove(QLatin1Char('\r'));
        one.replace(QLatin1Char('\n'), QLatin1Char(' '));
        paragraphs << one;
    } else {
        QString t = text;
        // The pair is replaced before the lone carriage return; in the other order each "\r\n"
        // would give two line breaks.
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        paragraphs = t.split(QLatin1Char('\n'));
    }
    for (const QString& paragraph : paragraphs) {
        ShapedLine whole;
        // Tabs are expanded before the prefixes are removed, so the underline index is taken from
        // the final text. The other way round, a tab in front of the marked character would leave
        // the index too small.
        whole.text = ExpandTabs(paragraph, nFormat & DT_EXPANDTABS);
        if (prefixes) whole.text = StripPrefixes(whole.text, &whole.underline);
        if (!(nFormat & DT_WORDBREAK) || single || whole.text.isEmpty()) {
            lines.push_back(whole);
            continue;
        }
        QTextLayout layout(whole.text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // A box of zero or negative width is treated as one pixel, so the layout still gets a
            // positive width to break lines with.
            line.setLineWidth(std::max(boxWidth, 1));
            ShapedLine part;
            // Spaces at the break are cut off. They would count in the width and push centred or
            // right-aligned lines to the left.
            part.text = whole.text.mid(line.textStart(), line.textLength());
            while (part.text.endsWith(QLatin1Char(' '))) part.text.chop(1);
            // The index counts from the start of the paragraph, so it is given to the one line
            // that contains the character, counted from the start of that line.
            if (whole.underline >= line.textStart() &&
                whole.underline < line.textStart() + line.textLength()) {
                part.underline = whole.underline - line.textStart();
            }
            lines.push_back(part);
        }
        layout.endLayout();
    }
    if (lines.empty()) lines.push_back(ShapedLine());

    if (nFormat & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) {
        for (ShapedLine& line : lines) {
            QString cut = (nFormat & DT_PATH_ELLIPSIS) ? ElidePath(line.text, fm, boxWidth)
                                                       : ElideEnd(line.text, fm, boxWidth);
            // After a cut the marked character may be gone or have moved, so the underline is
            // dropped rather than put under the wrong character.
            if (cut != line.text) {
                line.text = cut;
                line.underline = -1;
            }
        }
    }
    // Measured last, after wrapping and cutting, so widths and underline positions belong to the
    // text that is really drawn. An index left past the end by the trimming of spaces is cleared
    // first.
    for (ShapedLine& line : lines) {
        line.width = fm.horizontalAdvance(line.text);
        line.shape = shape;
        if (line.underline >= line.text.size()) line.underline = -1;
        if (line.underline >= 0) {
            line.underlineX = fm.horizontalAdvance(line.text.left(line.underline));
            line.underlineWidth = fm.horizontalAdvance(line.text.mid(line.underline, 1));
        }
    }
    return lines;
}

// TextOut, with the painter's clip narrowed to clip (logical) by the caller where given.
BOOL TextOutClipped(DCState* s, int x, int y, LPCTSTR lpszString, int nCount, const QRect* clip) {
    // A negative count is refused here, while DrawText takes it to mean up to the terminating
    // zero. The text is measured before the painter is prepared, since alignment and the current
    // position need its width even when nothing can be drawn.
    if (!s || !lpszString || nCount < 0) return FALSE;
    std::shared_ptr<const TextBlock> block = OneLine(s, ToQString(lpszString, nCount));
    const ShapedLine& line = block->front();
    const QFontMetrics& fm = *s->metrics;
    int width = static_cast<int>(line.width);
    UINT align = s->a.textAlign;
    if (align & TA_UPDATECP) x = s->a.position.x(), y = s->a.position.y();
    int left = x;
    // The centre value contains the bit of TA_RIGHT, so all its bits are compared and it is tested
    // first. With x 100 and width 40, centring starts the text at 80 and right alignment at 60.
    if ((align & TA_CENTER) == TA_CENTER) {
        left = x - width / 2;
    } else if (align & TA_RIGHT) {
        left = x - width;
    }
    int top = y;
    // The baseline value contains the bit of TA_BOTTOM in the same way. For baseline alignment y
    // is where the letters stand, so the top lies one ascent higher.
    if ((align & TA_BASELINE) == TA_BASELINE) {
        top = y - fm.ascent();
    } else if (align & TA_BOTTOM) {
        top = y - fm.height();
    }
    // The next text continues where this one ended: the position moves on by the width, back by it
    // for right-aligned text, and stays in place for centred text.
    if (align & TA_UPDATECP) {
        int advance = (align & TA_CENTER) == TA_CENTER ? 0 : width;
        s->a.position.setX(
            x + ((align & TA_RIGHT) && (align & TA_CENTER) != TA_CENTER ? -advance : advance));
    }
    if (PrepareText(s)) DrawLine(s, fm, left, top, line, false, clip);
    return TRUE;
}

}  // namespace

BOOL CDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount) {
    return TextOutClipped(State(), x, y, lpszString, nCount, nullptr);
}

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount,
                     LPINT) {
    DCState* s = State();
    if (!s) return FALSE;
    // The rectangle is filled even without any text, which makes the call a common way of filling
    // an area with the background colour.
    if (lpRect && (nOptions & ETO_OPAQUE) && PrepareFill(s)) {
        QRect r = ToQRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
        if (!r.isEmpty()) s->painter->fillRect(r, ToQColor(s->a.bkColor));
    }
    if (!lpszString || nCount == 0) return TRUE;
    bool clipped = lpRect && (nOptions & ETO_CLIPPED) && s->Ready();
    const QRect clip =
        lpRect ? ToQRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom) : QRect();
    if (clipped) {
        // The save also covers what PrepareText changes, so the restore at the end takes back the
        // clip and those settings together. The clip cannot be widened again otherwise.
        s->painter->save();
        s->painter->setClipRect(clip, Qt::IntersectClip);
    }
    int mode = s->a.bkMode;
    // The rectangle already has its background. A second one behind the text could reach outside
    // the rectangle, so opaque mode is suspended for the call and put back right after it.
    if (lpRect && (nOptions & ETO_OPAQUE)) s->a.bkMode = TRANSPARENT;
    BOOL ok =
        TextOutClipped(s, x, y, lpszString, static_cast<int>(nCount), clipped ? &clip : nullptr);
    s->a.bkMode = mode;
    if (clipped) s->painter->restore();
    return ok;
}

// Lays the text out, then measures or draws it line by line. The layout comes from a shared cache
// keyed by text, font, the flags that change the lines and, where it matters, the box width, so
// repainting the same label does not lay it out again.
int CDC::DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) {
    DCState* s = State();
    if (!s || !lpszString || !lpRect) return 0;
    const QFontMetrics& fm = *s->metrics;
    const int lineHeight = fm.height() + ((nFormat & DT_EXTERNALLEADING) ? fm.leading() : 0);
    const int boxWidth = lpRect->right - lpRect->left;
    const bool single = nFormat & DT_SINGLELINE;
    // The box width changes the lines only where they wrap or are cut.
    const bool boxed = (!single && (nFormat & DT_WORDBREAK)) ||
                       (nFormat & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS));
    const QString text = ToQString(lpszString, nCount);
    std::shared_ptr<const TextBlock> block = TextLayoutCache::Get(
        {text, s->qfont, nFormat & kLayoutFlags, boxed ? static_cast<qreal>(boxWidth) : 0, 0},
        [&](bool shape) { return LayOutLines(text, s->qfont, fm, nFormat, boxWidth, shape); });
    const TextBlock& lines = *block;

    int widest = 0;
    for (const ShapedLine& line : lines) widest = std::max(widest, static_cast<int>(line.width));
    const int total = lineHeight * static_cast<int>(lines.size());

    // Only measures: the rectangle is resized, nothing is drawn and no painter is needed. Wrapped
    // text keeps at least the given width and grows if a word is wider; other text shrinks or
    // grows to its widest line.
    if (nFormat & DT_CALCRECT) {
        if (single || !(nFormat & DT_WORDBREAK)) {
            lpRect->right = lpRect->left + widest;
        } else {
            lpRect->right = lpRect->left + std::max(boxWidth, widest);
        }
        lpRect->bottom = lpRect->top + total;
        return total;
    }

    int y = lpRect->top;
    if (single && (nFormat & DT_VCENTER)) {
        // With a box from 0 to 20 and a line height of 16, the line starts at 2. Vertical
        // placement applies to single lines only; other text starts at the top.
        y = (lpRect->top + lpRect->bottom - lineHeight) / 2;
    } else if (single && (nFormat & DT_BOTTOM)) {
        y = lpRect->bottom - lineHeight;
    }
    if (!PrepareText(s)) return total;
    QPainter* p = s->painter;
    // Clipping costs; it is needed only when the text reaches outside the rectangle.
    const bool clip = !(nFormat & DT_NOCLIP) &&
                      (widest > boxWidth || y < lpRect->top || y + total > lpRect->bottom);
    const QRect box = ToQRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    if (clip) {
        p->save();
        p->setClipRect(box, Qt::IntersectClip);
    }
    const int top = y;
    for (const ShapedLine& line : lines) {
        int w = static_cast<int>(line.width);
        int x = lpRect->left;
        if (nFormat & DT_CENTER) {
            // When the line is wider than the box the difference is negative, so the text sticks
            // out on both sides and the clip cuts it there.
            x = lpRect->left + (boxWidth - w) / 2;
        } else if (nFormat & DT_RIGHT) {
            x = lpRect->right - w;
        }
        DrawLine(s, fm, x, y, line, !(nFormat & DT_HIDEPREFIX), clip ? &box : nullptr);
        y += lineHeight;
    }
    if (clip) p->restore();
    // The distance from the rectangle's top to the bottom of the last line. With the line of 16
    // centred in 20 it is 16 + 2 = 18, while the early return without a painter gives just the
    // text height.
    return y - top + (top - lpRect->top);
}

CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const {
    DCState* s = State();
    if (!s || !lpszString) return CSize();
    // Uses the same cached line as TextOut, so the size measured here is the one the text takes
    // when drawn. The height is that of the font, even for an empty string, and no painter is
    // needed.
    std::shared_ptr<const TextBlock> block = OneLine(s, ToQString(lpszString, nCount));
    return CSize(static_cast<int>(block->front().width), s->metrics->height());
}

BOOL CDC::TextOut(int x, int y, const CString& str) {
    return TextOut(x, y, str.GetString(), str.GetLength());
}

int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat) {
    return DrawText(str.GetString(), str.GetLength(), lpRect, nFormat);
}

CSize CDC::GetTextExtent(const CString& str) const {
    return GetTextExtent(str.GetString(), str.GetLength());
}

CSize CDC::GetOutputTextExtent(const CString& str) const {
    return GetTextExtent(str.GetString(), str.GetLength());
}

CSize CDC::GetOutputTextExtent(LPCTSTR lpszString, int nCount) const {
    return GetTextExtent(lpszString, nCount);
}

BOOL CDC::GetTextExtentPoint32(LPCTSTR lpszString, int nCount, LPSIZE lpSize) const {
    if (!lpSize || !State()) return FALSE;
    *lpSize = GetTextExtent(lpszString, nCount);
    return TRUE;
}

// Sizes come from the metrics of the font Qt really uses, while weight, style and character set
// come from the LOGFONT asked for, so after a font substitution the two may describe different
// fonts.
BOOL CDC::GetTextMetrics(LPTEXTMETRICW tm) const {
    DCState* s = State();
    if (!s || !tm) return FALSE;
    const QFontMetrics& fm = *s->metrics;
    const LOGFONTW& lf = s->a.font->logFont;
    *tm = TEXTMETRICW{};
    tm->tmAscent = fm.ascent();
    tm->tmDescent = fm.descent();
    tm->tmHeight = fm.ascent() + fm.descent();
    int em =
        s->qfont.pixelSize() > 0 ? s->qfont.pixelSize() : tzwin::QtFontMapper::kDefaultPixelSize;
    // The part of the height beyond the em size: a height of 19 with a 16 pixel font gives 3. It
    // is kept from going negative for fonts shorter than their em.
    tm->tmInternalLeading = std::max(0, static_cast<int>(tm->tmHeight) - em);
    tm->tmExternalLeading = std::max(0, fm.leading());
    tm->tmAveCharWidth = fm.averageCharWidth();
    tm->tmMaxCharWidth = fm.maxWidth();
    tm->tmWeight = lf.lfWeight > 0 ? lf.lfWeight : FW_NORMAL;
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFFFC;
    tm->tmDefaultChar = L'?';
    tm->tmBreakChar = L' ';
    tm->tmItalic = lf.lfItalic;
    tm->tmUnderlined = lf.lfUnderline;
    tm->tmStruckOut = lf.lfStrikeOut;
    // Scalable outline font; the low bit set means variable pitch.
    tm->tmPitchAndFamily = static_cast<BYTE>(0x06 | (s->qfont.fixedPitch() ? 0 : 1));
    tm->tmCharSet = lf.lfCharSet;
    return TRUE;
}

int CDC::GetTextFace(int nCount, LPTSTR lpszFacename) const {
    DCState* s = State();
    if (!s || !lpszFacename || nCount <= 0) return 0;
    const LOGFONTW& lf = s->a.font->logFont;
    int n = 0;
    // One place is kept for the terminating zero, so a buffer of 8 takes at most 7 characters. The
    // result counts the characters without that zero. The name is the one asked for, not that of a
    // substitute.
    while (n < LF_FACESIZE && lf.lfFaceName[n] && n < nCount - 1) {
        lpszFacename[n] = lf.lfFaceName[n];
        ++n;
    }
    lpszFacename[n] = L'\0';
    return n;
}

// --- Blits. --------------------------------------------------------------------------------------

namespace {

// The source pixels of a blit as an image of their own (a copy), or a null image.
QImage SourcePixels(CDC* pSrcDC, int x, int y, int w, int h) {
    // A copy makes overlapping blits within one bitmap safe to draw, as the destination can no
    // longer change what is still to be read. The handle is looked up first, so a source whose
    // device is gone gives a null image.
    DCState* src = pSrcDC ? DCState::Lookup(pSrcDC->m_hDC) : nullptr;
    QTransform toImage;
    const QImage* image = SourceImage(src, &toImage);
    if (!image || w <= 0 || h <= 0) return QImage();
    QRect r = toImage.mapRect(QRect(x, y, w, h));
    // Pixels outside the source read as black, as a blit from outside a bitmap does.
    QImage out(r.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(0xFF000000);
    // The part that really exists in the source. Reading 10 columns from x -2 leaves the first two
    // black and places the copied part at offset 2.
    QRect inside = r & image->rect();
    if (!inside.isEmpty()) {
        QImage part = image->copy(inside).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter p(&out);
        // Source mode replaces the black filling, alpha included. Blending would darken
        // translucent pixels and lose the alpha that AlphaBlend needs.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(inside.topLeft() - r.topLeft(), part);
    }
    return out;
}

// The source image itself and the rectangle of it a blit reads, when the blit can read it in
// place: the rectangle lies wholly inside the image, maps without scaling, and the image is not
// the one being painted. Otherwise null, and the caller takes a copy (SourcePixels).
const QImage* SourceInPlace(CDC* pSrcDC, const DCState* dest, int x, int y, int w, int h,
                            QRect* rect) {
    // Painting an image onto itself is ruled out by comparing the source with the destination's
    // target, because rows could be overwritten before they are read.
    DCState* src = pSrcDC ? DCState::Lookup(pSrcDC->m_hDC) : nullptr;
    QTransform toImage;
    const QImage* image = SourceImage(src, &toImage);
    if (!image || w <= 0 || h <= 0 || image == dest->target) return nullptr;
    if (toImage.type() > QTransform::TxTranslate) return nullptr;
    QRect r = toImage.mapRect(QRect(x, y, w, h));
    if (!image->rect().contains(r)) return nullptr;
    *rect = r;
    return image;
}

// Reports an unsupported operation through ok, since every enumerator is a possible result. Plain
// copying uses Source and not SourceOver, so alpha bytes are carried over rather than blended.
QPainter::CompositionMode BlitMode(DWORD rop, bool* ok) {
    *ok = true;
    switch (rop) {
        case SRCCOPY:
            return QPainter::CompositionMode_Source;
        case SRCPAINT:
            return QPainter::RasterOp_SourceOrDestination;
        case SRCAND:
            return QPainter::RasterOp_SourceAndDestination;
        case SRCINVERT:
            return QPainter::RasterOp_SourceXorDestination;
        case NOTSRCCOPY:
            return QPainter::RasterOp_NotSource;
        default:
            *ok = false;
            return QPainter::CompositionMode_Source;
    }
}

}  // namespace

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                 DWORD dwRop) {
    // A blit without scaling is a stretch with equal sizes, which StretchBlt recognises and reads
    // in place where it can.
    return StretchBlt(x, y, nWidth, nHeight, pSrcDC, xSrc, ySrc, nWidth, nHeight, dwRop);
}

BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                     int nSrcWidth, int nSrcHeight, DWORD dwRop) {
    DCState* s = State();
    if (!s || !s->ReadyToDraw()) return FALSE;
    // These operations use no source, so they go to PatBlt before the source is looked at, and
    // pSrcDC may be null for them.
    switch (dwRop) {
        case PATCOPY:
        case PATINVERT:
        case DSTINVERT:
        case BLACKNESS:
        case WHITENESS:
            return PatBlt(x, y, nWidth, nHeight, dwRop);
        default:
            break;
    }
    bool ok = false;
    QPainter::CompositionMode mode = BlitMode(dwRop, &ok);
    // Mirroring through negative sizes is not supported here: such calls fail and draw nothing,
    // while the pattern operations above do accept them.
    if (!ok || nWidth <= 0 || nHeight <= 0 || nSrcWidth <= 0 || nSrcHeight <= 0) return FALSE;
    QPainter* p = s->painter;
    if (nSrcWidth == nWidth && nSrcHeight == nHeight) {
        // A one-to-one blit reads its source in place.
        QRect from;
        if (const QImage* image = SourceInPlace(pSrcDC, s, xSrc, ySrc, nWidth, nHeight, &from)) {
            p->setCompositionMode(mode);
            p->drawImage(QRect(x, y, nWidth, nHeight), *image, from);
            p->setCompositionMode(QPainter::CompositionMode_SourceOver);
            return TRUE;
        }
    }
    QImage pixels = SourcePixels(pSrcDC, xSrc, ySrc, nSrcWidth, nSrcHeight);
    if (pixels.isNull()) return FALSE;
    p->setCompositionMode(mode);
    // Pixels are averaged only in HALFTONE mode; otherwise the nearest ones are repeated or
    // skipped, which keeps hard edges. The hint is cleared afterwards so that it does not affect
    // later images.
    p->setRenderHint(QPainter::SmoothPixmapTransform, s->a.stretchMode == HALFTONE);
    p->drawImage(QRect(x, y, nWidth, nHeight), pixels);
    p->setRenderHint(QPainter::SmoothPixmapTransform, false);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    return TRUE;
}

BOOL CDC::TransparentBlt(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC,
                         int xSrc, int ySrc, int nSrcWidth, int nSrcHeight, UINT crTransparent) {
    DCState* s = State();
    if (!s || nDestWidth <= 0 || nDestHeight <= 0 || !s->ReadyToDraw()) return FALSE;
    // The key compares with the stored colour bytes, and every other pixel is copied opaque.
    const QRgb key =
        qRgb(GetRValue(crTransparent), GetGValue(crTransparent), GetBValue(crTransparent)) &
        0x00FFFFFF;
    auto keyOut = [key](const QRgb* from, QRgb* to, int n) {
        for (int col = 0; col < n; ++col) {
            const QRgb c = from[col];
            // The comparison ignores the alpha byte, as stored pixels may have any value there. A
            // matching pixel becomes fully transparent. Each pixel is read before it is written,
            // so the routine also works with from and to on the same row.
            to[col] = (c & 0x00FFFFFF) == key ? 0 : (c | 0xFF000000);
        }
    };
    QImage pixels;
    QRect from;
    const QImage* image = nullptr;
    // Scaling needs a copy to work on, so the source is read in place only when both sizes agree.
    if (nSrcWidth == nDestWidth && nSrcHeight == nDestHeight)
        image = SourceInPlace(pSrcDC, s, xSrc, ySrc, nSrcWidth, nSrcHeight, &from);
    if (image && (image->format() == QImage::Format_ARGB32_Premultiplied ||
                  image->format() == QImage::Format_RGB32)) {
        // One pass over the source's scan lines straight into the keyed image.
        pixels = QImage(from.size(), QImage::Format_ARGB32_Premultiplied);
        const int w = from.width();
        for (int row = 0; row < from.height(); ++row) {
            const auto* src = reinterpret_cast<const QRgb*>(image->constScanLine(from.y() + row));
            keyOut(src + from.x(), reinterpret_cast<QRgb*>(pixels.scanLine(row)), w);
        }
    } else {
        pixels = SourcePixels(pSrcDC, xSrc, ySrc, nSrcWidth, nSrcHeight);
        if (pixels.isNull()) return FALSE;
        if (pixels.width() != nDestWidth || pixels.height() != nDestHeight) {
            // Scaled before the key is applied, without smoothing. Smoothing would mix the key
            // colour into its neighbours, and the mixed pixels would no longer match it and leave
            // a coloured fringe.
            pixels = pixels.scaled(nDestWidth, nDestHeight, Qt::IgnoreAspectRatio,
                                   Qt::FastTransformation);
        }
        const int w = pixels.width();
        for (int row = 0; row < pixels.height(); ++row) {
            auto* px = reinterpret_cast<QRgb*>(pixels.scanLine(row));
            keyOut(px, px, w);
        }
    }
    QPainter* p = s->painter;
    // Blending draws the transparent pixels as nothing and the opaque ones unchanged. Source mode
    // would punch holes into the destination.
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->drawImage(QPoint(xDest, yDest), pixels);
    return TRUE;
}

BOOL CDC::AlphaBlend(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc,
                     int ySrc, int nSrcWidth, int nSrcHeight, BLENDFUNCTION blend) {
    DCState* s = State();
    if (!s || nDestWidth <= 0 || nDestHeight <= 0 || !s->ReadyToDraw()) return FALSE;
    // Source-over is the one blend operation accepted; any other value fails before the source is
    // copied.
    if (blend.BlendOp != AC_SRC_OVER) return FALSE;
    QImage pixels = SourcePixels(pSrcDC, xSrc, ySrc, nSrcWidth, nSrcHeight);
    if (pixels.isNull()) return FALSE;
    // Without the flag the alpha bytes of the source have no meaning and may well be zero, so they
    // are set to opaque and the constant alpha alone decides.
    if (!(blend.AlphaFormat & AC_SRC_ALPHA)) {
        for (int row = 0; row < pixels.height(); ++row) {
            auto* px = reinterpret_cast<QRgb*>(pixels.scanLine(row));
            for (int col = 0; col < pixels.width(); ++col) px[col] |= 0xFF000000;
        }
    }
    QPainter* p = s->painter;
    p->save();
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // A constant of 128 gives about 0.5, and it multiplies the alpha each pixel already has.
    // Opacity and smoothing are not reset by the other drawing calls, so the save and restore
    // around this keep them from leaking.
    p->setOpacity(blend.SourceConstantAlpha / 255.0);
    p->setRenderHint(QPainter::SmoothPixmapTransform, true);
    p->drawImage(QRect(xDest, yDest, nDestWidth, nDestHeight), pixels);
    p->restore();
    return TRUE;
}

// --- Handle forms. -------------------------------------------------------------------------------

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ hObject) {
    // The handle functions find the CDC of the device and call its method, so both forms share one
    // set of attributes. An unknown handle gives the failure value of the method instead of a
    // crash.
    CDC* dc = CDC::FromHandle(hdc);
    return dc ? dc->SelectObject(hObject) : nullptr;
}

COLORREF SetTextColor(HDC hdc, COLORREF crColor) {
    CDC* dc = CDC::FromHandle(hdc);
    return dc ? dc->SetTextColor(crColor) : CLR_INVALID;
}

COLORREF SetBkColor(HDC hdc, COLORREF crColor) {
    CDC* dc = CDC::FromHandle(hdc);
    return dc ? dc->SetBkColor(crColor) : CLR_INVALID;
}

int SetBkMode(HDC hdc, int nBkMode) {
    CDC* dc = CDC::FromHandle(hdc);
    return dc ? dc->SetBkMode(nBkMode) : 0;
}

BOOL BitBlt(HDC hdcDest, int x, int y, int nWidth, int nHeight, HDC hdcSrc, int xSrc, int ySrc,
            DWORD dwRop) {
    CDC* dc = CDC::FromHandle(hdcDest);
    // An unknown source handle arrives as a null device. That is fine for operations without a
    // source; the others fail when no pixels can be read.
    return dc && dc->BitBlt(x, y, nWidth, nHeight, CDC::FromHandle(hdcSrc), xSrc, ySrc, dwRop);
}

BOOL StretchBlt(HDC hdcDest, int x, int y, int nWidth, int nHeight, HDC hdcSrc, int xSrc, int ySrc,
                int nSrcWidth, int nSrcHeight, DWORD dwRop) {
    CDC* dc = CDC::FromHandle(hdcDest);
    return dc && dc->StretchBlt(x, y, nWidth, nHeight, CDC::FromHandle(hdcSrc), xSrc, ySrc,
                                nSrcWidth, nSrcHeight, dwRop);
}

BOOL TransparentBlt(HDC hdcDest, int xDest, int yDest, int nDestWidth, int nDestHeight, HDC hdcSrc,
                    int xSrc, int ySrc, int nSrcWidth, int nSrcHeight, UINT crTransparent) {
    CDC* dc = CDC::FromHandle(hdcDest);
    return dc && dc->TransparentBlt(xDest, yDest, nDestWidth, nDestHeight, CDC::FromHandle(hdcSrc),
                                    xSrc, ySrc, nSrcWidth, nSrcHeight, crTransparent);
}

BOOL AlphaBlend(HDC hdcDest, int xDest, int yDest, int nDestWidth, int nDestHeight, HDC hdcSrc,
                int xSrc, int ySrc, int nSrcWidth, int nSrcHeight, BLENDFUNCTION blend) {
    CDC* dc = CDC::FromHandle(hdcDest);
    return dc && dc->AlphaBlend(xDest, yDest, nDestWidth, nDestHeight, CDC::FromHandle(hdcSrc),
                                xSrc, ySrc, nSrcWidth, nSrcHeight, blend);
}

// A handle needs a CDC to own its state, so one is put on the heap and noted in the device as
// heapOwner. The caller must end it with DeleteDC, or both stay allocated.
HDC CreateCompatibleDC(HDC hdc) {
    auto* dc = new CDC;
    if (!dc->CreateCompatibleDC(CDC::FromHandle(hdc))) {
        delete dc;
        return nullptr;
    }
    DCState::Lookup(dc->m_hDC)->heapOwner = dc;
    return dc->m_hDC;
}

// Deletes only devices made by the handle form above; one that belongs to a CDC object elsewhere
// is refused, as that object will destroy it. Deleting the owner runs its destructor, which
// destroys the state as well, so s must not be used afterwards.
BOOL DeleteDC(HDC hdc) {
    DCState* s = DCState::Lookup(hdc);
    if (!s || !s->heapOwner) return FALSE;
    delete s->heapOwner;
    return TRUE;
}

int GetDeviceCaps(HDC hdc, int nIndex) {
    CDC* dc = CDC::FromHandle(hdc);
    return dc ? dc->GetDeviceCaps(nIndex) : 0;
}

// A null or unknown brush paints nothing but still returns 1, because only the device and the
// rectangle are checked here.
int FillRect(HDC hdc, const RECT* lprc, HBRUSH hbr) {
    CDC* dc = CDC::FromHandle(hdc);
    CBrush* brush = CBrush::FromHandle(hbr);
    if (!dc || !lprc) return 0;
    dc->FillRect(lprc, brush);
    return 1;
}
