// GDI+ drawing over a device context (Graphics(HDC) paints through the device's own painter, in
// order with the GDI calls) or over an image, with a painter of its own.
//
// Each call saves the painter's state and restores it afterwards, so the device context's pen,
// brush and clip are untouched. Shapes are aliased unless the smoothing mode asks for
// antialiasing; text is greyscale-antialiased. Lines and outlines are drawn half a pixel down and
// right (GDI+ puts pixel centres on whole coordinates), fills and text are not moved.
#pragma once

#include <tzwin/gdiplus/Bitmap.h>
#include <tzwin/gdiplus/Brush.h>
#include <tzwin/gdiplus/Font.h>
#include <tzwin/gdiplus/GraphicsPath.h>
#include <tzwin/gdiplus/ImageAttributes.h>
#include <tzwin/gdiplus/Pen.h>
#include <tzwin/gdiplus/StringFormat.h>

namespace Gdiplus {

// Names one saved level of the drawing state: Save returns the value and Restore takes it back. It
// is a plain UINT, so the compiler will not notice when some other number is passed instead.
typedef UINT GraphicsState;

namespace detail {
struct GraphicsPrivate;
}

// Every drawing call returns a Status, and GetLastStatus gives access to the stored one later. The
// quality settings are plain members that their getters read back, while the painter, the
// transform, the clip and the saved states live behind d, which keeps their types out of this
// header.
class Graphics {
public:
    // Both constructors are explicit, so a device handle or an image pointer passed by mistake is
    // not silently turned into a temporary Graphics.
    explicit Graphics(HDC hdc);
    explicit Graphics(Image* image);
    ~Graphics();

    // Copying is ruled out because two objects would then answer for one painter and one stack of
    // saved states. Pass a Graphics by reference or pointer.
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // Both factories allocate with new and hand the object to the caller, who must delete it. They
    // run the same constructors as direct construction, so a problem shows in GetLastStatus and
    // not as a null result.
    static Graphics* FromHDC(HDC hdc) { return new Graphics(hdc); }
    static Graphics* FromImage(Image* image) { return new Graphics(image); }

    Status GetLastStatus() const;
    // Hands out the stored handle without locking or flushing anything, and ReleaseHDC is empty to
    // match. Code that brackets its GDI calls with the pair works, and code that forgets the
    // release loses nothing.
    HDC GetHDC() { return m_hdc; }
    void ReleaseHDC(HDC) {}
    void Flush() {}
    // Both resolutions are fixed at 96 dots per inch, the figure CDC::GetDeviceCaps gives for
    // LOGPIXELSX and LOGPIXELSY. A size of 12 points is therefore 12 * 96 / 72 = 16 pixels on
    // either route.
    REAL GetDpiX() const { return 96.0f; }
    REAL GetDpiY() const { return 96.0f; }

    Status SetSmoothingMode(SmoothingMode mode);
    SmoothingMode GetSmoothingMode() const { return m_smoothing; }
    Status SetTextRenderingHint(TextRenderingHint hint);
    TextRenderingHint GetTextRenderingHint() const { return m_textHint; }
    Status SetInterpolationMode(InterpolationMode mode);
    InterpolationMode GetInterpolationMode() const { return m_interpolation; }
    Status SetPixelOffsetMode(PixelOffsetMode mode);
    PixelOffsetMode GetPixelOffsetMode() const { return m_pixelOffset; }
    Status SetCompositingMode(CompositingMode mode);
    CompositingMode GetCompositingMode() const { return m_compositing; }
    Status SetCompositingQuality(CompositingQuality quality);

    // There is no matrix order argument as in GDI+, so callers cannot choose whether a step goes
    // before or after the existing transform. The order of the calls matters: moving and then
    // scaling gives another result than scaling and then moving.
    Status TranslateTransform(REAL dx, REAL dy);
    Status ScaleTransform(REAL sx, REAL sy);
    Status RotateTransform(REAL angle);
    Status ResetTransform();

    // Without a mode the new shape replaces the clip, so an area set up earlier by a caller is
    // lost. Pass CombineModeIntersect or use IntersectClip to narrow what is there.
    Status SetClip(const RectF& rect, CombineMode mode = CombineModeReplace);
    Status SetClip(const Rect& rect, CombineMode mode = CombineModeReplace);
    Status SetClip(const GraphicsPath* path, CombineMode mode = CombineModeReplace);
    Status IntersectClip(const RectF& rect);
    Status IntersectClip(const Rect& rect);
    Status ExcludeClip(const RectF& rect);
    Status ResetClip();
    // The result goes through the pointer and the returned Status tells whether it is valid, so
    // check it before using the rectangle.
    Status GetClipBounds(RectF* rect) const;
    BOOL IsClipEmpty() const;

    // Keep the returned value and give that same one to Restore. Nested helpers should each
    // restore their own value, so that inner changes are undone before outer ones.
    GraphicsState Save();
    Status Restore(GraphicsState state);

    Status Clear(const Color& color);

    // The REAL and INT forms stand side by side, so a call that mixes the two, such as (pen, 0, 0,
    // 10.5f, 0), is ambiguous and does not compile. Give all four coordinates one type.
    Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
    Status DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2);
    Status DrawLine(const Pen* pen, const PointF& pt1, const PointF& pt2);
    Status DrawLine(const Pen* pen, const Point& pt1, const Point& pt2);
    Status DrawLines(const Pen* pen, const PointF* points, INT count);
    Status DrawLines(const Pen* pen, const Point* points, INT count);
    Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
    Status DrawRectangle(const Pen* pen, INT x, INT y, INT width, INT height);
    Status DrawRectangle(const Pen* pen, const RectF& rect);
    Status DrawRectangle(const Pen* pen, const Rect& rect);
    Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
    Status FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height);
    Status FillRectangle(const Brush* brush, const RectF& rect);
    Status FillRectangle(const Brush* brush, const Rect& rect);
    Status DrawEllipse(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
    Status DrawEllipse(const Pen* pen, INT x, INT y, INT width, INT height);
    Status DrawEllipse(const Pen* pen, const RectF& rect);
    Status DrawEllipse(const Pen* pen, const Rect& rect);
    Status FillEllipse(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
    Status FillEllipse(const Brush* brush, INT x, INT y, INT width, INT height);
    Status FillEllipse(const Brush* brush, const RectF& rect);
    Status FillEllipse(const Brush* brush, const Rect& rect);
    // The rectangle bounds the whole ellipse, not the visible piece of it. Angles are in degrees
    // and grow clockwise: start 0 with sweep 90 runs from the rightmost point down to the lowest
    // one.
    Status DrawArc(const Pen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                   REAL sweepAngle);
    Status DrawArc(const Pen* pen, const RectF& rect, REAL startAngle, REAL sweepAngle);
    Status FillPie(const Brush* brush, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                   REAL sweepAngle);
    Status DrawPolygon(const Pen* pen, const PointF* points, INT count);
    Status DrawPolygon(const Pen* pen, const Point* points, INT count);
    // Alternate mode leaves areas enclosed an even number of times empty, so the middle of a
    // five-pointed star drawn in one stroke stays open. Winding mode fills it.
    Status FillPolygon(const Brush* brush, const PointF* points, INT count,
                       FillMode fillMode = FillModeAlternate);
    Status FillPolygon(const Brush* brush, const Point* points, INT count,
                       FillMode fillMode = FillModeAlternate);
    Status DrawPath(const Pen* pen, const GraphicsPath* path);
    Status FillPath(const Brush* brush, const GraphicsPath* path);

    // length -1: up to the terminating zero.
    Status DrawString(const WCHAR* string, INT length, const Font* font, const RectF& layoutRect,
                      const StringFormat* format, const Brush* brush);
    Status DrawString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                      const Brush* brush);
    Status DrawString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                      const StringFormat* format, const Brush* brush);
    // An empty layout rectangle measures without wrapping.
    Status MeasureString(const WCHAR* string, INT length, const Font* font, const RectF& layoutRect,
                         const StringFormat* format, RectF* boundingBox,
                         INT* codepointsFitted = nullptr, INT* linesFilled = nullptr) const;
    Status MeasureString(const WCHAR* string, INT length, const Font* font, const RectF& layoutRect,
                         RectF* boundingBox) const;
    Status MeasureString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                         RectF* boundingBox) const;
    Status MeasureString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                         const StringFormat* format, RectF* boundingBox) const;
    // This form takes and returns sizes, for callers that have no position yet. The two counters
    // are optional and may be left null.
    Status MeasureString(const WCHAR* string, INT length, const Font* font,
                         const SizeF& layoutRectSize, const StringFormat* format, SizeF* size,
                         INT* codepointsFitted = nullptr, INT* linesFilled = nullptr) const;

    Status DrawImage(Image* image, REAL x, REAL y);
    Status DrawImage(Image* image, INT x, INT y);
    Status DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height);
    Status DrawImage(Image* image, INT x, INT y, INT width, INT height);
    Status DrawImage(Image* image, const RectF& rect);
    Status DrawImage(Image* image, const Rect& rect);
    // The source rectangle picks a part of the image, which is fitted into destRect. The callback
    // arguments are untyped and default to null, so ordinary calls can stop after the unit or the
    // attributes.
    Status DrawImage(Image* image, const RectF& destRect, REAL srcx, REAL srcy, REAL srcwidth,
                     REAL srcheight, Unit srcUnit, const ImageAttributes* imageAttributes = nullptr,
                     void* callback = nullptr, void* callbackData = nullptr);
    Status DrawImage(Image* image, const Rect& destRect, INT srcx, INT srcy, INT srcwidth,
                     INT srcheight, Unit srcUnit, const ImageAttributes* imageAttributes = nullptr,
                     void* callback = nullptr, void* callbackData = nullptr);

private:
    friend struct detail::GraphicsPrivate;
    // Const, so that measuring and other const calls can report through it too; this is why
    // m_status is mutable.
    Status Fail(Status status) const;

    // The painter, the world transform, the clip and the saved states.
    tzwin::PrivatePtr<detail::GraphicsPrivate> d;
    // Stays null unless a constructor sets it, so GetHDC can return null, and callers that mix in
    // GDI calls must be ready for that.
    HDC m_hdc = nullptr;
    SmoothingMode m_smoothing = SmoothingModeDefault;
    TextRenderingHint m_textHint = TextRenderingHintSystemDefault;
    InterpolationMode m_interpolation = InterpolationModeDefault;
    PixelOffsetMode m_pixelOffset = PixelOffsetModeDefault;
    // Source-over blends translucent colours with what is already there. Source-copy would replace
    // the pixels, alpha included.
    CompositingMode m_compositing = CompositingModeSourceOver;
    mutable Status m_status = Ok;
};

}  // namespace Gdiplus
