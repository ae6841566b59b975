// Lines of text kept as the pixels the raster engine gave them on a plain background, so that a
// cell drawn again on the same background is copied rather than blended glyph by glyph.
//
// Why it gives the engine's pixels: the engine blends each glyph into each pixel by a function of
// that pixel alone (the glyph's coverage, the ink and the pixel's old value, gamma-corrected), and
// the coverage moves with the pen point by whole pixels. So a line drawn once by the engine into a
// scratch image filled with a colour holds exactly the pixels the engine would write into any
// image of the same format where every pixel the glyphs cover has that colour. A copy is made only
// there, and only inside the clip's rectangles; elsewhere the caller draws through the painter.
// Which pixels the glyphs cover is found once per line by drawing it white on black (the least
// coverage still lifts black).
//
// Bound: kMaxBytes of pixels; the least recently used line goes first. A line keeps its pixels in
// up to kMaxLooks inks and backgrounds (a grid's two row colours, the selection and the hover).
//
// Threads: UI thread only (the caller checks TextLayoutCache::InUse). Emptied with the text layout
// cache.
#pragma once

#include <QGlyphRun>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPointF>
#include <QRect>

#include <cstddef>

namespace tzwin {

class TextPixelCache {
public:
    static constexpr std::size_t kMaxBytes = std::size_t(16) << 20;
    static constexpr int kMaxLooks = 6;

    // Where a line's pixels are kept, held by the line so that the next drawing finds them at
    // once (a handle to pixels that went since is told apart).
    struct Handle {
        quint32 slot = 0;
        quint64 serial = 0;
    };

    struct Line {
        // ShapedLine::GlyphsId of the glyph runs.
        quint64 id = 0;
        // The line's own handle, or null.
        Handle* handle = nullptr;
        const QList<QGlyphRun>* glyphs = nullptr;
        // The pen point in image pixels (lines at a fraction of a pixel are left to the painter).
        QPointF pen;
        // Opaque.
        QRgb ink = 0xFF000000u;
        // The font's ascent and height and the line's advance: the scratch image must hold every
        // glyph with room to spare.
        int ascent = 0;
        int height = 0;
        int width = 0;
        // The painter's render hints, which choose how glyphs are rasterised.
        QPainter::RenderHints hints;
    };

    // Draws line into target (32 bits a pixel, device pixel ratio 1) inside the clip, count
    // rectangles that do not overlap (image pixels, within the image), with the pixels the raster
    // engine would give it; false, with nothing drawn, when the pixels under the glyphs are not of
    // one colour or the line cannot be kept.
    static bool Draw(QImage* target, const QRect* clip, int count, const Line& line);

    // Off, lines are drawn by the painter from their glyph runs (tests compare the two); on by
    // default.
    static void SetEnabled(bool enabled);
    static bool Enabled();
    static void Clear();
    // Bytes of pixels held.
    static std::size_t Bytes();
};

}  // namespace tzwin
