#include <tzwin/private/ShapedLine.h>

#include <QPainter>
#include <QTextLayout>
#include <QTransform>

#include <atomic>
#include <cmath>

namespace tzwin {

namespace {

// Qt places text on a grid of 1/64 pixel, cutting toward zero.
qreal ToFixedGrid(qreal v) {
    return std::trunc(v * 64) / 64;
}

bool OnFixedGrid(qreal v) {
    return v * 64 == std::trunc(v * 64);
}

// Characters that QTextLayout treats as line or object breaks, or lays out otherwise than a
// single drawText call does.
bool LaysOutAsOneRun(const QString& text) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || u == 0xAD || u == QChar::LineSeparator ||
            u == QChar::ParagraphSeparator || u == QChar::ObjectReplacementCharacter ||
            c.category() == QChar::Other_Control) {
            return false;
        }
    }
    return true;
}

}  // namespace

void ShapedLine::ShapeGlyphs(const QFont& font, Qt::LayoutDirection direction) const {
    static std::atomic<quint64> shapings{0};
    m_id = ++shapings;
    m_shaped = true;
    m_direction = direction;
    m_runs.clear();
    m_asText = font.underline() || font.strikeOut() || font.overline() || !LaysOutAsOneRun(text);
    if (m_asText || text.isEmpty()) return;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    // As drawText shapes: in the painter's direction, from the pen point rightwards.
    option.setTextDirection(direction);
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) line.setPosition(QPointF(0, 0));
    layout.endLayout();
    if (!line.isValid() || layout.lineCount() != 1) {
        m_asText = true;
        return;
    }
    // Glyph positions from the pen point rather than from the line's top.
    const qreal baseline = line.ascent();
    m_runs = line.glyphRuns();
    for (QGlyphRun& run : m_runs) {
        QList<QPointF> positions = run.positions();
        for (QPointF& p : positions) p.ry() -= baseline;
        run.setPositions(positions);
    }
}

const QList<QGlyphRun>* ShapedLine::Glyphs(QPainter* painter, const QFont& font) const {
    // A line drawn once (a price that changes on the next tick) is not worth shaping: glyphs are
    // made when it is drawn a second time.
    const Qt::LayoutDirection direction = painter->layoutDirection();
    const bool again = m_drawn;
    m_drawn = true;
    if (shape && again && (!m_shaped || m_direction != direction)) ShapeGlyphs(font, direction);
    if (!shape || !m_shaped || m_asText || m_direction != direction) return nullptr;
    return &m_runs;
}

void ShapedLine::Draw(QPainter* painter, const QPointF& origin, const QFont& font) const {
    Draw(painter, origin, font, Glyphs(painter, font));
}

QPointF ShapedLine::PenPoint(const QPointF& origin, const QTransform& t) {
    // drawText puts the pen point at x cut to the grid in the painter's coordinates and at y cut to
    // the grid after the translation; glyph runs add their positions to the point given before the
    // translation, so the point is chosen to land on the same grid positions.
    return QPointF(ToFixedGrid(origin.x()), ToFixedGrid(origin.y() + t.dy()) - t.dy());
}

void ShapedLine::Draw(QPainter* painter, const QPointF& origin, const QFont& font,
                      const QList<QGlyphRun>* glyphs) const {
    const QTransform t = painter->combinedTransform();
    const bool exact =
        glyphs && t.type() <= QTransform::TxTranslate && OnFixedGrid(t.dx()) && OnFixedGrid(t.dy());
    if (!exact) {
        if (painter->font() != font) painter->setFont(font);
        painter->drawText(origin, text);
        return;
    }
    const QPointF at = PenPoint(origin, t);
    for (const QGlyphRun& run : *glyphs) painter->drawGlyphRun(at, run);
}

}  // namespace tzwin
