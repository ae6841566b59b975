// The value types, enumerations and start-up calls of the GDI+ subset.
#pragma once

#include <tzbase/GdiplusColor.h>
#include <tzbase/WinTypes.h>

#include <algorithm>

namespace Gdiplus {

// Single precision: whole numbers are exact up to 16777216, and fractions are usually rounded.
typedef float REAL;
typedef WORD LANGID;

// Success is zero, so a status used as a condition is true on failure. Compare with Ok to keep the
// sense clear.
enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20
};

// A length needs its unit to mean anything: at 96 dots per inch, 12 in UnitPoint is 12 * 96 / 72 =
// 16 in UnitPixel. UnitDocument is 1/300 inch.
enum Unit {
    UnitWorld = 0,
    UnitDisplay = 1,
    UnitPixel = 2,
    UnitPoint = 3,
    UnitInch = 4,
    UnitDocument = 5,
    UnitMillimeter = 6
};

// The numbers are names, not a quality scale: SmoothingModeNone (3) is above
// SmoothingModeHighQuality (2), so do not compare with < or >.
enum SmoothingMode {
    SmoothingModeInvalid = -1,
    SmoothingModeDefault = 0,
    SmoothingModeHighSpeed = 1,
    SmoothingModeHighQuality = 2,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4,
    // The same value as SmoothingModeAntiAlias; a switch that lists both does not compile.
    SmoothingModeAntiAlias8x4 = SmoothingModeAntiAlias,
    SmoothingModeAntiAlias8x8 = 5
};

enum TextRenderingHint {
    TextRenderingHintSystemDefault = 0,
    TextRenderingHintSingleBitPerPixelGridFit = 1,
    TextRenderingHintSingleBitPerPixel = 2,
    TextRenderingHintAntiAliasGridFit = 3,
    TextRenderingHintAntiAlias = 4,
    TextRenderingHintClearTypeGridFit = 5
};

enum InterpolationMode {
    InterpolationModeInvalid = -1,
    InterpolationModeDefault = 0,
    InterpolationModeLowQuality = 1,
    InterpolationModeHighQuality = 2,
    InterpolationModeBilinear = 3,
    InterpolationModeBicubic = 4,
    InterpolationModeNearestNeighbor = 5,
    InterpolationModeHighQualityBilinear = 6,
    InterpolationModeHighQualityBicubic = 7
};

// Decides whether whole coordinates fall on pixel centres or, with PixelOffsetModeHalf, on pixel
// corners, which moves the drawing by half a pixel.
enum PixelOffsetMode {
    PixelOffsetModeInvalid = -1,
    PixelOffsetModeDefault = 0,
    PixelOffsetModeHighSpeed = 1,
    PixelOffsetModeHighQuality = 2,
    PixelOffsetModeNone = 3,
    PixelOffsetModeHalf = 4
};

// SourceOver blends by alpha. SourceCopy replaces the destination, alpha included, so drawing a
// transparent colour erases what was there.
enum CompositingMode { CompositingModeSourceOver = 0, CompositingModeSourceCopy = 1 };

enum CompositingQuality {
    CompositingQualityInvalid = -1,
    CompositingQualityDefault = 0,
    CompositingQualityHighSpeed = 1,
    CompositingQualityHighQuality = 2,
    CompositingQualityGammaCorrected = 3,
    CompositingQualityAssumeLinear = 4
};

// The last two are mirror images: Exclude keeps the old region without the new one, Complement
// keeps the new region without the old one.
enum CombineMode {
    CombineModeReplace = 0,
    CombineModeIntersect = 1,
    CombineModeUnion = 2,
    CombineModeXor = 3,
    CombineModeExclude = 4,
    CombineModeComplement = 5
};

// Near and far follow the reading direction: near is the left edge for left-to-right text and the
// right edge for right-to-left text.
enum StringAlignment { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };

// Bits to combine with |: right-to-left text without wrapping is 0x0001 | 0x1000 = 0x1001.
enum StringFormatFlags {
    StringFormatFlagsDirectionRightToLeft = 0x0001,
    StringFormatFlagsDirectionVertical = 0x0002,
    StringFormatFlagsNoFitBlackBox = 0x0004,
    StringFormatFlagsDisplayFormatControl = 0x0020,
    StringFormatFlagsNoFontFallback = 0x0400,
    StringFormatFlagsMeasureTrailingSpaces = 0x0800,
    StringFormatFlagsNoWrap = 0x1000,
    StringFormatFlagsLineLimit = 0x2000,
    StringFormatFlagsNoClip = 0x4000
};

enum StringTrimming {
    StringTrimmingNone = 0,
    StringTrimmingCharacter = 1,
    StringTrimmingWord = 2,
    StringTrimmingEllipsisCharacter = 3,
    StringTrimmingEllipsisWord = 4,
    StringTrimmingEllipsisPath = 5
};

// Also bits, with bold-italic spelled out as 1 | 2 = 3. Combining two of them yields an integer,
// not a FontStyle, which is why the Font constructors take an INT.
enum FontStyle {
    FontStyleRegular = 0,
    FontStyleBold = 1,
    FontStyleItalic = 2,
    FontStyleBoldItalic = 3,
    FontStyleUnderline = 4,
    FontStyleStrikeout = 8
};

enum DashStyle {
    DashStyleSolid = 0,
    DashStyleDash = 1,
    DashStyleDot = 2,
    DashStyleDashDot = 3,
    DashStyleDashDotDot = 4,
    DashStyleCustom = 5
};

enum LineCap { LineCapFlat = 0, LineCapSquare = 1, LineCapRound = 2, LineCapTriangle = 3 };

enum LineJoin { LineJoinMiter = 0, LineJoinBevel = 1, LineJoinRound = 2, LineJoinMiterClipped = 3 };

enum FillMode { FillModeAlternate = 0, FillModeWinding = 1 };

// The flips combine as bits, 1 | 2 = 3 for both axes, but WrapModeClamp is a mode of its own.
enum WrapMode {
    WrapModeTile = 0,
    WrapModeTileFlipX = 1,
    WrapModeTileFlipY = 2,
    WrapModeTileFlipXY = 3,
    WrapModeClamp = 4
};

enum LinearGradientMode {
    LinearGradientModeHorizontal = 0,
    LinearGradientModeVertical = 1,
    LinearGradientModeForwardDiagonal = 2,
    LinearGradientModeBackwardDiagonal = 3
};

enum ColorAdjustType {
    ColorAdjustTypeDefault = 0,
    ColorAdjustTypeBitmap = 1,
    ColorAdjustTypeBrush = 2,
    ColorAdjustTypePen = 3,
    ColorAdjustTypeText = 4
};

typedef int PixelFormat;
// The second-lowest byte holds the bits per pixel: (0x00021808 >> 8) & 0xFF is 0x18, or 24. The
// other three give 0x20, or 32.
constexpr PixelFormat PixelFormat24bppRGB = 0x00021808;
constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;
constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;
// Colours are stored already multiplied by alpha: white at alpha 0x80 has 0x80 in its colour
// channels, not 0xFF. Mixing this up with the plain ARGB format gives wrong brightness at soft
// edges.
constexpr PixelFormat PixelFormat32bppPARGB = 0x000E200B;

class SizeF {
public:
    SizeF() : Width(0), Height(0) {}
    SizeF(REAL width, REAL height) : Width(width), Height(height) {}
    REAL Width;
    REAL Height;
};

class Size {
public:
    Size() : Width(0), Height(0) {}
    Size(INT width, INT height) : Width(width), Height(height) {}
    INT Width;
    INT Height;
};

class PointF {
public:
    PointF() : X(0), Y(0) {}
    PointF(REAL x, REAL y) : X(x), Y(y) {}
    PointF operator+(const PointF& o) const { return PointF(X + o.X, Y + o.Y); }
    PointF operator-(const PointF& o) const { return PointF(X - o.X, Y - o.Y); }
    // Exact comparison, without a tolerance: two points reached by different arithmetic can differ
    // in the last bit and so be unequal.
    BOOL Equals(const PointF& o) const { return X == o.X && Y == o.Y; }
    REAL X;
    REAL Y;
};

class Point {
public:
    Point() : X(0), Y(0) {}
    Point(INT x, INT y) : X(x), Y(y) {}
    Point operator+(const Point& o) const { return Point(X + o.X, Y + o.Y); }
    Point operator-(const Point& o) const { return Point(X - o.X, Y - o.Y); }
    BOOL Equals(const Point& o) const { return X == o.X && Y == o.Y; }
    INT X;
    INT Y;
};

// A rectangle by its corner and size; right = X + Width.
class RectF {
public:
    RectF() : X(0), Y(0), Width(0), Height(0) {}
    RectF(REAL x, REAL y, REAL width, REAL height) : X(x), Y(y), Width(width), Height(height) {}
    RectF(const PointF& location, const SizeF& size)
        : X(location.X), Y(location.Y), Width(size.Width), Height(size.Height) {}

    // The caller owns the copy and must delete it.
    RectF* Clone() const { return new RectF(*this); }
    void GetLocation(PointF* point) const { *point = PointF(X, Y); }
    void GetSize(SizeF* size) const { *size = SizeF(Width, Height); }
    void GetBounds(RectF* rect) const { *rect = *this; }
    REAL GetLeft() const { return X; }
    REAL GetTop() const { return Y; }
    REAL GetRight() const { return X + Width; }
    REAL GetBottom() const { return Y + Height; }
    // A negative size counts as empty too; Intersect relies on this to report rectangles that do
    // not meet.
    BOOL IsEmptyArea() const { return Width <= 0 || Height <= 0; }
    BOOL Equals(const RectF& r) const {
        return X == r.X && Y == r.Y && Width == r.Width && Height == r.Height;
    }
    // The left and top edges belong to the rectangle, the right and bottom ones do not, so a point
    // on the shared edge of two neighbours is in one of them. (0, 0, 10, 10) contains (0, 0) but
    // not (10, 5).
    BOOL Contains(REAL x, REAL y) const {
        return x >= X && x < X + Width && y >= Y && y < Y + Height;
    }
    BOOL Contains(const PointF& pt) const { return Contains(pt.X, pt.Y); }
    // Here the far edges may coincide, so a rectangle contains itself even though it does not
    // contain its own bottom-right corner as a point.
    BOOL Contains(const RectF& r) const {
        return X <= r.X && r.GetRight() <= GetRight() && Y <= r.Y && r.GetBottom() <= GetBottom();
    }
    // Moves the four sides outwards, hence twice the amount on the size: (10, 10, 20, 20) by 5
    // becomes (5, 5, 30, 30). Negative amounts shrink it and are not limited: -15 leaves a width
    // of -10.
    void Inflate(REAL dx, REAL dy) { X -= dx, Y -= dy, Width += 2 * dx, Height += 2 * dy; }
    void Inflate(const PointF& pt) { Inflate(pt.X, pt.Y); }
    void Offset(REAL dx, REAL dy) { X += dx, Y += dy; }
    void Offset(const PointF& pt) { Offset(pt.X, pt.Y); }
    // Passes this object as both target and source. That works because the static version computes
    // the four edges before it writes the result.
    BOOL Intersect(const RectF& r) { return Intersect(*this, *this, r); }
    // Strict comparisons: rectangles that merely touch along an edge do not intersect.
    BOOL IntersectsWith(const RectF& r) const {
        return GetLeft() < r.GetRight() && GetTop() < r.GetBottom() && GetRight() > r.GetLeft() &&
               GetBottom() > r.GetTop();
    }
    // Takes the inner edges: (0, 0, 10, 10) with (5, 5, 10, 10) gives (5, 5, 5, 5). If they do not
    // meet, the result is still written, with a size that is zero or negative: against (20, 0, 10,
    // 10) the width is 10 - 20 = -10. Check the return value before using it.
    static BOOL Intersect(RectF& c, const RectF& a, const RectF& b) {
        REAL right = std::min(a.GetRight(), b.GetRight());
        REAL bottom = std::min(a.GetBottom(), b.GetBottom());
        REAL left = std::max(a.GetLeft(), b.GetLeft());
        REAL top = std::max(a.GetTop(), b.GetTop());
        c = RectF(left, top, right - left, bottom - top);
        return !c.IsEmptyArea();
    }
    // Takes the outer edges and does not skip empty input: a default RectF joined with (5, 5, 10,
    // 10) gives (0, 0, 15, 15). Start a running union from the first real rectangle.
    static BOOL Union(RectF& c, const RectF& a, const RectF& b) {
        REAL right = std::max(a.GetRight(), b.GetRight());
        REAL bottom = std::max(a.GetBottom(), b.GetBottom());
        REAL left = std::min(a.GetLeft(), b.GetLeft());
        REAL top = std::min(a.GetTop(), b.GetTop());
        c = RectF(left, top, right - left, bottom - top);
        return !c.IsEmptyArea();
    }

    REAL X;
    REAL Y;
    REAL Width;
    REAL Height;
};

// The whole-number twin of RectF, with the same edge rules. It has no Intersect or Union; those go
// through RectF, and the result needs a RectF variable because it is taken by reference.
class Rect {
public:
    Rect() : X(0), Y(0), Width(0), Height(0) {}
    Rect(INT x, INT y, INT width, INT height) : X(x), Y(y), Width(width), Height(height) {}
    Rect(const Point& location, const Size& size)
        : X(location.X), Y(location.Y), Width(size.Width), Height(size.Height) {}

    Rect* Clone() const { return new Rect(*this); }
    INT GetLeft() const { return X; }
    INT GetTop() const { return Y; }
    INT GetRight() const { return X + Width; }
    INT GetBottom() const { return Y + Height; }
    BOOL IsEmptyArea() const { return Width <= 0 || Height <= 0; }
    BOOL Equals(const Rect& r) const {
        return X == r.X && Y == r.Y && Width == r.Width && Height == r.Height;
    }
    BOOL Contains(INT x, INT y) const {
        return x >= X && x < X + Width && y >= Y && y < Y + Height;
    }
    BOOL Contains(const Point& pt) const { return Contains(pt.X, pt.Y); }
    void Inflate(INT dx, INT dy) { X -= dx, Y -= dy, Width += 2 * dx, Height += 2 * dy; }
    void Offset(INT dx, INT dy) { X += dx, Y += dy; }
    // Implicit, so a Rect can be passed where a RectF is expected. There is no way back here,
    // which leaves the choice of rounding to the caller.
    operator RectF() const { return RectF((REAL)X, (REAL)Y, (REAL)Width, (REAL)Height); }

    INT X;
    INT Y;
    INT Width;
    INT Height;
};

// Start-up and shut-down have nothing to do; they exist so that the calling code reads as usual.
struct GdiplusStartupInput {
    UINT GdiplusVersion = 1;
    void* DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = FALSE;
    BOOL SuppressExternalCodecs = FALSE;
};
struct GdiplusStartupOutput {
    void* NotificationHook = nullptr;
    void* NotificationUnhook = nullptr;
};
// The token may be null; otherwise it gets a non-zero value, so code that tests it for a
// successful start works. The other two arguments are ignored and the output record is left
// untouched.
inline Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput*, GdiplusStartupOutput*) {
    if (token) *token = 1;
    return Ok;
}
inline void GdiplusShutdown(ULONG_PTR) {}

}  // namespace Gdiplus
