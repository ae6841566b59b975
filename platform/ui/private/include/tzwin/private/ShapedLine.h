// One line of text as the text calls of CDC and GDI+ lay it out, with the glyphs shaped once and
// drawn again without shaping.
#pragma once

#include <tzwin/private/TextPixelCache.h>

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QString>

#include <vector>

class QPainter;
class QTransform;

namespace tzwin {

struct ShapedLine {
    // The text of the line as drawn (tabs expanded, prefixes taken out, cut with an ellipsis).
    QString text;
    // The advance the call measured (an integer for GDI, the trimmed advance for GDI+).
    qreal width = 0;
    // The character underlined for a '&' prefix (-1 none), with its left edge from the pen point
    // and its width.
    int underline = -1;
    int underlineX = 0;
    int underlineWidth = 0;
    // Whether Draw may shape the text into glyph runs and keep them (a line kept in the cache),
    // which it does when the line is drawn a second time; otherwise it draws the text through
    // QPainter::drawText every time.
    bool shape = false;

    // Draws the line in font with its pen point (left end of the baseline) at origin: the same
    // pixels as QPainter::drawText(origin, text). Glyph runs are used where they give exactly those
    // pixels (a translated painter, plain text, no underline or strike-out); elsewhere the text is
    // drawn through drawText.
    void Draw(QPainter* painter, const QPointF& origin, const QFont& font) const;

    // Draw in two steps, for callers that may put the glyphs' pixels on the target themselves.
    // Glyphs counts a drawing and gives the glyph runs that draw the line in painter's direction
    // (shaped on the second drawing), or null while the line is drawn through drawText.
    const QList<QGlyphRun>* Glyphs(QPainter* painter, const QFont& font) const;
    // Draws with the glyphs Glyphs gave (null: through drawText).
    void Draw(QPainter* painter, const QPointF& origin, const QFont& font,
              const QList<QGlyphRun>* glyphs) const;
    // The point glyph runs are drawn from under the translation t so that they land where
    // drawText(origin) puts the glyphs; on Qt's 1/64 pixel grid where t's translation is.
    static QPointF PenPoint(const QPointF& origin, const QTransform& t);
    // Tells one shaping of the glyphs from every other (0 before the first).
    quint64 GlyphsId() const { return m_id; }
    // Where TextPixelCache keeps the line's pixels (UI thread).
    mutable TextPixelCache::Handle pixels;

private:
    void ShapeGlyphs(const QFont& font, Qt::LayoutDirection direction) const;

    // Filled by the second Draw (on the UI thread, which alone shares cached lines).
    mutable bool m_drawn = false;
    mutable bool m_shaped = false;
    mutable bool m_asText = false;
    mutable Qt::LayoutDirection m_direction = Qt::LayoutDirectionAuto;
    mutable QList<QGlyphRun> m_runs;
    mutable quint64 m_id = 0;
};

// The lines one text call made of one text.
using TextBlock = std::vector<ShapedLine>;

}  // namespace tzwin
