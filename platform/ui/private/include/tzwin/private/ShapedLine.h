// One line of text as the text calls of CDC and GDI+ lay it out, with the glyphs shaped once and
// drawn again without shaping.
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QString>

#include <vector>

class QPainter;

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

private:
    void ShapeGlyphs(const QFont& font, Qt::LayoutDirection direction) const;

    // Filled by the second Draw (on the UI thread, which alone shares cached lines).
    mutable bool m_drawn = false;
    mutable bool m_shaped = false;
    mutable bool m_asText = false;
    mutable Qt::LayoutDirection m_direction = Qt::LayoutDirectionAuto;
    mutable QList<QGlyphRun> m_runs;
};

// The lines one text call made of one text.
using TextBlock = std::vector<ShapedLine>;

}  // namespace tzwin
