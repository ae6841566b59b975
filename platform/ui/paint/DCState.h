// What a device-context handle points to: the painter, the selected objects and the attributes,
// with the stack of saved states.
#pragma once

#include <tzwin/CDC.h>

#include "GdiObjectData.h"

#include <tzwin/private/QtPaint.h>
#include <tzwin/private/ShapedLine.h>

#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QRegion>
#include <QTransform>

#include <memory>
#include <vector>

namespace tzwin::detail {

// A dash pattern drawn out along a row and a column, forwards (strip pixel j is pattern step
// j mod period) and backwards (step -j mod period).
struct DashStrips {
    static constexpr int kChunk = 2048;
    int period = 0;
    QImage forwardRow, backwardRow, forwardColumn, backwardColumn;
    // Shared per pattern and colour.
    static std::shared_ptr<const DashStrips> Get(const std::vector<bool>& on, QRgb ink);
};

struct DCAttributes {
    GdiRef pen;
    GdiRef brush;
    GdiRef font;
    GdiRef bitmap;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    UINT textAlign = TA_LEFT | TA_TOP;
    int polyFillMode = ALTERNATE;
    int stretchMode = BLACKONWHITE;
    QPoint viewportOrg;
    QPoint windowOrg;
    QPoint position;
    // The device's own clip region, in device coordinates.
    bool hasClip = false;
    QRegion clip;
};

class DCState {
public:
    static DCState* Create(bool memory);
    static DCState* Lookup(HDC handle);
    static void Destroy(DCState* state);
    // The state dc names (null for none).
    static DCState* Of(const CDC* dc) { return dc ? dc->State() : nullptr; }
    // Binds dc to a painter owned elsewhere (tzwin::AttachPainter).
    static BOOL AttachPainter(CDC* dc, QPainter* painter, tzwin::DrawNotice* notice);
    // The devices (not memory ones) attached to the painter.
    static std::vector<DCState*> AttachedTo(QPainter* painter);
    static void ResumeAttached(QPainter* painter);

    HDC Handle() { return reinterpret_cast<HDC>(this); }

    // Points the painter at the image of the selected bitmap (memory devices).
    void BindBitmap();
    // Brings the painter's clip and transform in line with the attributes.
    void ApplyClipAndTransform();
    // Recomputes the Qt pen and brush from the selected objects.
    void UpdateTools();
    // Each rebuilds the painter's tool for one selected object.
    void UpdatePen();
    void UpdateBrush();
    void UpdateFont();
    // The device's bounds in device coordinates.
    QRect DeviceBounds() const;
    QPoint Offset() const { return a.viewportOrg - a.windowOrg; }
    bool Ready() const { return painter && painter->isActive(); }
    // Ready, and the window told that the device draws now.
    bool ReadyToDraw() {
        if (!Ready()) return false;
        if (notice) notice->Drawing();
        return true;
    }

    CDC* owner = nullptr;
    CDC* wrapper = nullptr;
    // A CDC created by CreateCompatibleDC(HDC), deleted by DeleteDC(HDC).
    CDC* heapOwner = nullptr;
    const bool memory;

    QPainter* painter = nullptr;
    std::unique_ptr<QPainter> ownPainter;
    // The bitmap the own painter paints into.
    GdiRef boundBitmap;
    QImage* target = nullptr;
    // Told of the drawing on a lent window painter (null for none).
    tzwin::DrawNotice* notice = nullptr;
    // The lent painter's transform and clip when it was attached.
    QTransform base;
    bool baseHasClip = false;
    QRegion baseClip;

    DCAttributes a;
    std::vector<DCAttributes> saved;

    QPen qpen;
    bool penNull = false;
    bool penCosmetic = true;
    // The pen's colour as a pixel.
    QRgb penInk = 0xFF000000u;
    QBrush qbrush;
    QFont qfont;
    std::unique_ptr<QFontMetrics> metrics;
    // The metrics' ascent and height and the font's pixel size, read once per font.
    int fontAscent = 0;
    int fontHeight = 0;
    int fontPixels = 0;
    // A dashed cosmetic pen's pattern, ready for rows and columns.
    std::shared_ptr<const DashStrips> dashes;

    // Opaque solid fills write the target image's pixels directly when the painter only moves
    // by whole pixels and clips to one rectangle (set by ApplyClipAndTransform): `fastClip` in
    // image pixels, `fastOffset` from logical coordinates to image pixels.
    bool fast = false;
    QRect fastClip;
    QPoint fastOffset;
    // Where the clip has several rectangles, fast is false and fastRects holds them (image pixels)
    // for text, which alone is written directly there.
    bool fastRegion = false;
    std::vector<QRect> fastRects;
    // Fills the logical rectangle r with an opaque colour; false when the painter must do it.
    bool FastFill(const QRect& r, QRgb opaque);
    // Draws the aliased one-pixel line from a to b, both ends included, in an opaque colour, with
    // the pixels the raster engine's cosmetic square-capped line has; false when the painter must
    // do it (a line that leaves the clip is cut by the engine, which moves its steps).
    bool FastLine(QPoint a, QPoint b, QRgb opaque);

    // Draws a line of text from its glyph runs (ShapedLine::Glyphs) in the painter's pen colour by
    // copying what TextPixelCache kept of it, with its pen point at origin (logical) and clipped
    // also by clip (logical) where given; false when the painter must draw it. Also where the
    // clip has several rectangles.
    bool FastText(const tzwin::ShapedLine& line, const QList<QGlyphRun>& glyphs,
                  const QPointF& origin, const QRect* clip);

private:
    // Whether the painter's opacity and composition let an opaque colour be written directly.
    bool DirectWrites() const { return fast && OpaqueSourceOver(); }
    bool OpaqueSourceOver() const {
        if (painter->opacity() != 1.0) return false;
        const QPainter::CompositionMode mode = painter->compositionMode();
        return mode == QPainter::CompositionMode_SourceOver ||
               mode == QPainter::CompositionMode_Source;
    }

    explicit DCState(bool isMemory) : memory(isMemory) {}
    ~DCState();
};

}  // namespace tzwin::detail
