// The Qt state of the GDI+ objects, kept out of their public headers. Each holder reaches the data
// of its object through Of().
#pragma once

#include <tzwin/gdiplus/Graphics.h>

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QString>
#include <QTransform>

#include <functional>
#include <memory>
#include <vector>

namespace Gdiplus::detail {

inline QColor ToQColor(const Color& c) {
    return QColor(c.GetR(), c.GetG(), c.GetB(), c.GetA());
}

struct BrushPrivate {
    QBrush brush;

    static BrushPrivate& Of(const Brush& b) { return *b.d; }
};

struct PenPrivate {
    QBrush brush;

    static PenPrivate& Of(const Pen& p) { return *p.d; }
    // What the pen strokes with.
    static QPen QPenOf(const Pen& pen);
};

struct FontFamilyPrivate {
    QString name;

    static FontFamilyPrivate& Of(const FontFamily& f) { return *f.d; }
};

struct FontPrivate {
    QFont font;
    QString family;

    static FontPrivate& Of(const Font& f) { return *f.d; }
};

struct ImagePrivate {
    QImage image;

    static ImagePrivate& Of(const Image& i) { return *i.d; }
    // Takes a copy of source in the image format; a null source leaves the image failed.
    static void Adopt(Image& target, const QImage& source);
};

struct GraphicsPathPrivate {
    QPainterPath path;

    static GraphicsPathPrivate& Of(const GraphicsPath& p) { return *p.d; }
    // The figures with the path's fill mode.
    static QPainterPath QPathOf(const GraphicsPath& path);
    // A line from the last point to p, unless a new figure starts at p.
    static void ConnectTo(GraphicsPath& path, const QPointF& p);
};

struct GraphicsPrivate {
    struct SavedState {
        QTransform world;
        bool hasClip;
        QPainterPath clip;
        SmoothingMode smoothing;
        PixelOffsetMode pixelOffset;
        InterpolationMode interpolation;
        CompositingMode compositing;
    };
    enum class Kind { Stroke, Fill, Text, Image };

    static GraphicsPrivate& Of(const Graphics& g) { return *g.d; }

    // Runs draw on the painter set up for g's state: clip, world transform, smoothing, the half
    // pixel of strokes; the painter's own state is restored afterwards.
    static Status Run(const Graphics& g, Kind kind, const std::function<void(QPainter*)>& draw);
    static Status StrokePath(Graphics& g, const Pen* pen, const QPainterPath& path);
    static Status FillPath(Graphics& g, const Brush* brush, const QPainterPath& path);
    static void CombineClip(Graphics& g, const QPainterPath& worldPath, CombineMode mode);

    QPainter* painter = nullptr;
    std::unique_ptr<QPainter> ownPainter;
    QTransform world;
    // In device coordinates.
    bool hasClip = false;
    QPainterPath clip;
    std::vector<SavedState> saved;
};

}  // namespace Gdiplus::detail
