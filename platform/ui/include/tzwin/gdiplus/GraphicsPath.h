// A path of figures made of lines, arcs, rectangles, ellipses and text outlines. Angles are in
// degrees, clockwise on the screen, from the positive x axis.
#pragma once

#include <tzwin/PrivatePtr.h>
#include <tzwin/gdiplus/GdiplusTypes.h>

namespace Gdiplus {

// Declarations are enough here because these types are used only through pointers. A caller that
// passes real objects includes their headers itself.
class FontFamily;
class StringFormat;
class Pen;
class Matrix;

namespace detail {
struct GraphicsPathPrivate;
}

class GraphicsPath {
public:
    explicit GraphicsPath(FillMode fillMode = FillModeAlternate);
    GraphicsPath(const GraphicsPath& other);
    GraphicsPath& operator=(const GraphicsPath& other);
    ~GraphicsPath();
    // The copy comes from new and belongs to the caller.
    GraphicsPath* Clone() const { return new GraphicsPath(*this); }

    Status AddLine(REAL x1, REAL y1, REAL x2, REAL y2);
    Status AddLine(INT x1, INT y1, INT x2, INT y2);
    Status AddLine(const PointF& pt1, const PointF& pt2);
    Status AddLine(const Point& pt1, const Point& pt2);
    Status AddLines(const PointF* points, INT count);
    Status AddLines(const Point* points, INT count);
    // The angles count clockwise from the positive x axis, so start 270 with sweep 90 runs from
    // the top of the ellipse to its rightmost point: the upper right corner of a rounded
    // rectangle.
    Status AddArc(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    Status AddArc(INT x, INT y, INT width, INT height, REAL startAngle, REAL sweepAngle);
    Status AddArc(const RectF& rect, REAL startAngle, REAL sweepAngle);
    Status AddArc(const Rect& rect, REAL startAngle, REAL sweepAngle);
    Status AddBezier(const PointF& pt1, const PointF& pt2, const PointF& pt3, const PointF& pt4);
    Status AddRectangle(const RectF& rect);
    Status AddRectangle(const Rect& rect);
    Status AddEllipse(const RectF& rect);
    Status AddEllipse(REAL x, REAL y, REAL width, REAL height);
    Status AddPolygon(const PointF* points, INT count);
    Status AddPolygon(const Point* points, INT count);
    // emSize in world units (pixels); the text's top-left corner at origin.
    Status AddString(const WCHAR* string, INT length, const FontFamily* family, INT style,
                     REAL emSize, const PointF& origin, const StringFormat* format);
    Status AddString(const WCHAR* string, INT length, const FontFamily* family, INT style,
                     REAL emSize, const RectF& layoutRect, const StringFormat* format);
    // Figures let one path hold separate outlines. Closing a figure joins its end to its start,
    // which matters when the path is stroked: without it the last side is missing and the ends get
    // caps instead of a join.
    Status StartFigure();
    Status CloseFigure();
    Status CloseAllFigures();
    Status Reset();
    Status SetFillMode(FillMode fillMode);
    FillMode GetFillMode() const { return m_fillMode; }
    // Both extras are optional. The matrix stands for a transform of the path, and the pen for the
    // width a stroke would add around it.
    Status GetBounds(RectF* bounds, const Matrix* matrix = nullptr, const Pen* pen = nullptr) const;
    Status GetBounds(Rect* bounds, const Matrix* matrix = nullptr, const Pen* pen = nullptr) const;
    INT GetPointCount() const;
    Status GetLastPoint(PointF* lastPoint) const;
    BOOL IsVisible(REAL x, REAL y) const;
    Status GetLastStatus() const { return m_status; }

private:
    friend struct detail::GraphicsPathPrivate;
    // The figures.
    tzwin::PrivatePtr<detail::GraphicsPathPrivate> d;
    // Has no initial value here, so each constructor must set it, or GetFillMode would read an
    // undefined value.
    FillMode m_fillMode;
    // A new path starts with no figure under way. Calls that begin, extend or close figures must
    // keep this in step with the figures behind d.
    bool m_figureOpen = false;
    Status m_status = Ok;
};

}  // namespace Gdiplus
