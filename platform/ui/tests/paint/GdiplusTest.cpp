// The GDI+ subset over a device context's painter and over images.
#include "PaintTestSupport.h"

#include <tzwin/CDC.h>
#include <tzwin/Gdiplus.h>
#include <tzwin/private/QtPaint.h>

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

using namespace Gdiplus;
using painttest::MemoryDC;

namespace {

// Draws small pictures with Graphics, brushes, pens, paths, fonts and bitmaps, then checks single
// pixels, ink boxes, measured sizes and status codes. A typical test builds a MemoryDC, makes a
// Graphics from its HDC, draws, and reads the result back from the bitmap under the device
// context. GDI calls on the same device are mixed in to show that both write to one surface in
// call order. Each test builds its own objects; what they share is the application object that
// EnsureApp creates once.
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Pixels that are neither background nor the full colour: the antialiased edge.
int BlendedPixels(const QImage& image, QRgb background, QRgb full) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The mask drops alpha, so a background given as 0xFFFFFFFF matches white pixels
            // whatever their top byte holds.
            QRgb c = image.pixel(x, y) & 0xFFFFFF;
            if (c != (background & 0xFFFFFF) && c != (full & 0xFFFFFF)) ++n;
        }
    }
    return n;
}

// The QBuffer writes into bytes as the image is saved, so the encoded picture never touches the
// disk; format is a Qt format name such as "PNG".
QByteArray Encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

LOGFONTW YaHei(LONG height) {
    LOGFONTW lf{};
    // Callers pass a negative height, which in a LOGFONT asks for the em size rather than the cell
    // height: -12 is a 12 pixel em. The fields not set here stay zero, that is, at their defaults.
    lf.lfHeight = height;
    lf.lfWeight = FW_NORMAL;
    wcscpy(lf.lfFaceName, L"微软雅黑");
    return lf;
}

}  // namespace

TEST(GdiplusGraphics, SharesThePainterWithGdiInOrder) {
    MemoryDC m(40, 40);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 255));
    m.dc.SelectObject(&pen);
    m.dc.FillSolidRect(0, 0, 20, 20, RGB(255, 0, 0));
    {
        // The inner scope ends this Graphics before GDI draws again. The green square covers 10 to
        // 29 in both directions and overlaps the red one, which ends at 19, so the pixel at 10,10
        // shows which call came last.
        Graphics g(m.dc.GetSafeHdc());
        ASSERT_EQ(g.GetLastStatus(), Ok);
        SolidBrush green(Color(255, 0, 255, 0));
        EXPECT_EQ(g.FillRectangle(&green, 10, 10, 20, 20), Ok);
        // Set after the fill, so these two lines do not affect the green square. If the clip
        // leaked into the device, the blue line at row 35 would be cut away and the pixel at 39,35
        // would stay white.
        g.SetClip(Rect(0, 0, 5, 5));
        g.TranslateTransform(100, 100);  // its own state only
    }
    m.dc.MoveTo(0, 35);
    m.dc.LineTo(40, 35);
    EXPECT_EQ(m.Pixel(5, 5), RGB(255, 0, 0));
    EXPECT_EQ(m.Pixel(10, 10), RGB(0, 255, 0));  // over the GDI fill
    EXPECT_EQ(m.Pixel(29, 29), RGB(0, 255, 0));
    EXPECT_EQ(m.Pixel(30, 30), kWhite);
    EXPECT_EQ(m.Pixel(39, 35), RGB(0, 0, 255));  // the device's pen and clip are untouched

    // The device's clip applies to GDI+ drawing on it.
    m.dc.IntersectClipRect(0, 0, 5, 40);
    // The device clip now keeps columns 0 to 4. The black fill asks for the whole bitmap, so
    // column 4 turns black while column 5 keeps the red of the first GDI fill.
    Graphics g(m.dc.GetSafeHdc());
    SolidBrush black(Color(255, 0, 0, 0));
    g.FillRectangle(&black, 0, 0, 40, 40);
    EXPECT_EQ(m.Pixel(4, 30), RGB(0, 0, 0));
    EXPECT_EQ(m.Pixel(5, 12), RGB(255, 0, 0));
}

TEST(GdiplusGraphics, SmoothingModeAntialiasesShapes) {
    const QRgb blue = qRgb(0x1E, 0x91, 0xF5);
    MemoryDC plain(30, 30);
    {
        Graphics g(plain.dc.GetSafeHdc());
        SolidBrush brush(Color(0xFF1E91F5));
        g.FillEllipse(&brush, 3, 3, 20, 20);
    }
    // Without a smoothing mode the edge is hard: each pixel is either exactly the brush colour or
    // exactly the background.
    EXPECT_EQ(BlendedPixels(plain.Image(), 0xFFFFFFFF, blue), 0);

    MemoryDC smooth(30, 30);
    {
        Graphics g(smooth.dc.GetSafeHdc());
        g.SetSmoothingMode(SmoothingModeHighQuality);
        SolidBrush brush(Color(0xFF1E91F5));
        g.FillEllipse(&brush, 3, 3, 20, 20);
        EXPECT_EQ(g.GetSmoothingMode(), SmoothingModeHighQuality);
    }
    EXPECT_GT(BlendedPixels(smooth.Image(), 0xFFFFFFFF, blue), 20);
    EXPECT_EQ(smooth.Pixel(13, 13), RGB(0x1E, 0x91, 0xF5));
    // This is the corner of the ellipse's bounding box, which the curve itself does not reach.
    EXPECT_EQ(smooth.Pixel(3, 3), kWhite);

    // A one-pixel antialiased line on whole coordinates stays one crisp row.
    MemoryDC line(20, 10);
    {
        Graphics g(line.dc.GetSafeHdc());
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        Pen pen(Color(255, 0, 0, 0), 1.0f);
        g.DrawLine(&pen, 2.0f, 5.0f, 15.0f, 5.0f);
    }
    EXPECT_EQ(line.Pixel(8, 5), RGB(0, 0, 0));
    EXPECT_EQ(line.Pixel(8, 4), kWhite);
    EXPECT_EQ(line.Pixel(8, 6), kWhite);

    // Three pixels wide, ARGB colour.
    MemoryDC wide(20, 10);
    {
        Graphics g(wide.dc.GetSafeHdc());
        Pen pen(Color(0xFFCACCD0), 3.0f);
        g.DrawLine(&pen, 0, 5, 20, 5);
    }
    // A pen three wide is centred on its line, so at y 5 it covers rows 4 to 6.
    EXPECT_EQ(painttest::InkBox(wide.Image(), kWhite).height(), 3);
    EXPECT_EQ(wide.Pixel(10, 5), RGB(0xCA, 0xCC, 0xD0));
}

TEST(GdiplusGraphics, GradientAndRoundedPath) {
    MemoryDC m(40, 40);
    {
        Graphics g(m.dc.GetSafeHdc());
        // Black at y 0 runs to white at y 40, so a channel is about 255 * y / 40: near 13 to 16 in
        // row 2 and near 236 to 239 in row 37, which the limits of 30 and 220 leave room for.
        LinearGradientBrush gradient(Point(0, 0), Point(0, 40), Color(255, 0, 0, 0),
                                     Color(255, 255, 255, 255));
        g.FillRectangle(&gradient, 0, 0, 20, 40);
        // A rounded rectangle out of arcs and lines.
        GraphicsPath path;
        // d is the diameter of the corner circles, so the corners have a radius of 4 and the
        // straight part of the top edge runs from x 26 to 34.
        const REAL x = 22, y = 2, w = 16, h = 30, d = 8;
        // Angles run clockwise from the positive x axis, so 180 plus 90 goes from the left side to
        // the top. Only the top edge is added as a line; the right and bottom edges come from the
        // joins between successive arcs, and the left one from CloseFigure.
        path.AddArc(x, y, d, d, 180, 90);
        path.AddLine(x + d / 2, y, x + w - d / 2, y);
        path.AddArc(x + w - d, y, d, d, 270, 90);
        path.AddArc(x + w - d, y + h - d, d, d, 0, 90);
        path.AddArc(x, y + h - d, d, d, 90, 90);
        path.CloseFigure();
        RectF bounds;
        path.GetBounds(&bounds);
        EXPECT_NEAR(bounds.X, x, 0.01);
        EXPECT_NEAR(bounds.Width, w, 0.01);
        EXPECT_NEAR(bounds.Height, h, 0.01);
        SolidBrush red(Color(255, 255, 0, 0));
        g.FillPath(&red, &path);
    }
    EXPECT_LT(GetRValue(m.Pixel(10, 2)), 30);
    EXPECT_GT(GetRValue(m.Pixel(10, 37)), 220);
    EXPECT_EQ(m.Pixel(30, 15), RGB(255, 0, 0));
    EXPECT_EQ(m.Pixel(22, 2), kWhite);  // the corner is cut
    // The shape ends at x 38 and y 32, so this is the last pixel inside its bounds, cut off by the
    // bottom right corner.
    EXPECT_EQ(m.Pixel(37, 31), kWhite);
    EXPECT_EQ(m.Pixel(30, 2), RGB(255, 0, 0));
}

TEST(GdiplusText, DrawStringAlignsAndMeasureStringPads) {
    painttest::EnsureApp();
    MemoryDC m(200, 60);
    LOGFONTW lf = YaHei(-12);
    Font font(m.dc.GetSafeHdc(), &lf);
    ASSERT_EQ(font.GetLastStatus(), Ok);
    Graphics g(m.dc.GetSafeHdc());
    RectF box;
    // A layout of zero width and height sets no limit, so the text is measured as one line; the
    // length -1 means up to the terminating null.
    ASSERT_EQ(g.MeasureString(L"开盘 1234.56", -1, &font, RectF(0, 0, 0, 0), &box), Ok);
    CFont cfont;
    cfont.CreateFontIndirect(&lf);
    m.dc.SelectObject(&cfont);
    // The GDI extent carries no padding. With a 12 pixel em a sixth is 2 pixels, so the default
    // GDI+ width should be 4 more than this.
    CSize gdi = m.dc.GetTextExtent(L"开盘 1234.56", -1);
    // GDI+ pads by a sixth of the em on each side.
    EXPECT_NEAR(box.Width, gdi.cx + 4.0, 1.5);
    EXPECT_NEAR(box.Height, font.GetHeight(&g), 0.01);
    EXPECT_GE(font.GetHeight(&g), 14.0f);
    RectF typographic;
    // The typographic format leaves the side padding out, so this width is compared with the GDI
    // extent itself.
    g.MeasureString(L"开盘 1234.56", -1, &font, PointF(0, 0), StringFormat::GenericTypographic(),
                    &typographic);
    EXPECT_NEAR(typographic.Width, gdi.cx, 1.0);

    StringFormat format;
    format.SetAlignment(StringAlignmentCenter);
    // Far line alignment puts the text at the bottom of the box, so the ink must start within the
    // last line height above y 60, while its centre lies near x 100.
    format.SetLineAlignment(StringAlignmentFar);
    SolidBrush black(Color(255, 0, 0, 0));
    EXPECT_EQ(g.DrawString(L"黄金", -1, &font, RectF(0, 0, 200, 60), &format, &black), Ok);
    QRect ink = painttest::InkBox(m.Image(), kWhite);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LE(std::abs(ink.center().x() - 100), 2);
    EXPECT_GT(ink.top(), 60 - font.GetHeight(&g) - 1);
    EXPECT_GT(painttest::DarkPixels(m.Image(), ink, 3 * 160), 30);

    // Wrapped into lines in a narrow box.
    RectF wrapped;
    INT lines = 0;
    // Height 0 leaves the number of lines open. The eleven Chinese characters take about 11 * 12 =
    // 132 pixels, which cannot fit into two lines of 50.
    g.MeasureString(L"上海黄金交易所 行情 报价", -1, &font, RectF(0, 0, 50, 0), nullptr, &wrapped,
                    nullptr, &lines);
    EXPECT_GE(lines, 3);
    EXPECT_LE(wrapped.Width, 50.0f);

    // The outline of a string has a box of its own.
    GraphicsPath path;
    FontFamily family(L"Microsoft YaHei");
    // The em size is 20, but neither letter goes below the baseline, so the outline is lower than
    // the em.
    path.AddString(L"Au", -1, &family, FontStyleRegular, 20, PointF(0, 0), nullptr);
    RectF outline;
    path.GetBounds(&outline);
    EXPECT_GT(outline.Width, 10);
    EXPECT_LT(outline.Height, 20);

    // At 96 pixels an inch, 9 points are 9 * 96 / 72 = 12 pixels.
    Font pointFont(&family, 9, FontStyleBold);  // points by default: 12 px
    EXPECT_EQ(tzwin::GetQFont(pointFont).pixelSize(), 12);
    EXPECT_TRUE(tzwin::GetQFont(pointFont).bold());
}

TEST(GdiplusText, ClipNoWrapAndEllipsis) {
    MemoryDC m(120, 40);
    LOGFONTW lf = YaHei(-12);
    Font font(m.dc.GetSafeHdc(), &lf);
    Graphics g(m.dc.GetSafeHdc());
    SolidBrush black(Color(255, 0, 0, 0));
    StringFormat noWrap(StringFormatFlagsNoWrap);
    // Eleven characters of 12 pixels need about 132, far more than the 40 of the box. Without
    // wrapping the rest must be clipped at the box, which ends at column 49.
    g.DrawString(L"上海黄金交易所延期合约", -1, &font, RectF(10, 10, 40, 20), &noWrap, &black);
    QRect ink = painttest::InkBox(m.Image(), kWhite);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_TRUE(QRect(10, 10, 40, 20).contains(ink));

    StringFormat ellipsis(StringFormatFlagsNoWrap);
    ellipsis.SetTrimming(StringTrimmingEllipsisCharacter);
    RectF whole, cut;
    g.MeasureString(L"上海黄金交易所延期合约", -1, &font, RectF(0, 0, 0, 0), &noWrap, &whole);
    g.MeasureString(L"上海黄金交易所延期合约", -1, &font, RectF(0, 0, 60, 20), &ellipsis, &cut);
    EXPECT_GT(whole.Width, 100);
    EXPECT_LE(cut.Width, 60);

    // A clip of the graphics applies until it is reset.
    MemoryDC c(20, 20);
    Graphics gc(c.dc.GetSafeHdc());
    gc.SetClip(Rect(0, 0, 10, 10));
    gc.FillRectangle(&black, 0, 0, 20, 20);
    EXPECT_EQ(painttest::InkBox(c.Image(), kWhite), QRect(0, 0, 10, 10));
    gc.ResetClip();
    // This square lies outside the clip just removed, so it shows only if ResetClip took effect.
    gc.FillRectangle(&black, 15, 15, 2, 2);
    EXPECT_EQ(c.Pixel(16, 16), RGB(0, 0, 0));
}

TEST(GdiplusImage, LoadsPngAndJpegFromMemoryAndFiles) {
    painttest::EnsureApp();
    QImage source(8, 4, QImage::Format_ARGB32);
    source.fill(QColor(200, 30, 40));
    // The last column is fully transparent; the format with alpha above is needed to hold it.
    for (int y = 0; y < 4; ++y) source.setPixelColor(7, y, QColor(0, 0, 0, 0));

    QByteArray png = Encode(source, "PNG");
    // FromBytes returns an object that the caller owns, or null when the bytes cannot be decoded.
    std::unique_ptr<Image> image(Image::FromBytes(png.constData(), png.size()));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 8u);
    EXPECT_EQ(image->GetHeight(), 4u);

    // JPEG has no alpha channel, so the source is made opaque first. It is also lossy, hence the
    // tolerance of 12 on the red value.
    QByteArray jpeg = Encode(source.convertToFormat(QImage::Format_RGB32), "JPEG");
    std::unique_ptr<Bitmap> photo(Bitmap::FromBytes(jpeg.constData(), jpeg.size()));
    ASSERT_NE(photo, nullptr);
    Color c;
    ASSERT_EQ(photo->GetPixel(2, 2, &c), Ok);
    EXPECT_NEAR(c.GetR(), 200, 12);

    EXPECT_EQ(Image::FromBytes("not an image", 12), nullptr);
    EXPECT_EQ(ImageFromBytes(nullptr, 0), nullptr);

    // Stretched into a rectangle, the transparent column lets the background through.
    MemoryDC m(40, 20);
    {
        Graphics g(m.dc.GetSafeHdc());
        // The image grows five times, so source column 7 fills columns 35 to 39. Nearest neighbour
        // keeps its edge sharp, with no mixing of transparent and red pixels.
        g.SetInterpolationMode(InterpolationModeNearestNeighbor);
        EXPECT_EQ(g.DrawImage(image.get(), Rect(0, 0, 40, 20)), Ok);
    }
    EXPECT_EQ(m.Pixel(10, 10), RGB(200, 30, 40));
    EXPECT_EQ(m.Pixel(38, 10), kWhite);

    // Files: backslashes are separators; a missing file gives no image.
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/img"));
    ASSERT_TRUE(source.save(dir.path() + "/img/btn.png"));
    std::wstring path = (dir.path() + "\\img\\btn.png").toStdWString();
    std::unique_ptr<Image> file(Image::FromFile(path.c_str()));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetWidth(), 8u);
    std::wstring missing = (dir.path() + "/img/none.png").toStdWString();
    EXPECT_EQ(Image::FromFile(missing.c_str()), nullptr);
    // A constructor cannot return null as FromFile does, so here the failure is reported through
    // the status.
    Image direct(missing.c_str());
    EXPECT_EQ(direct.GetLastStatus(), FileNotFound);
}

TEST(GdiplusImage, GraphicsOnABitmapAndBackToGdi) {
    painttest::EnsureApp();
    Bitmap bitmap(10, 10);
    {
        Graphics g(&bitmap);
        g.Clear(Color(255, 255, 255, 255));
        // Alpha 128 over white leaves red at about 255 * (255 - 128) / 255 = 127, while blue stays
        // 255 and the opaque background keeps alpha at 255.
        SolidBrush half(Color(128, 0, 0, 255));
        g.FillRectangle(&half, 0, 0, 5, 10);
    }
    Color c;
    bitmap.GetPixel(2, 2, &c);
    EXPECT_EQ(c.GetA(), 255);
    EXPECT_NEAR(c.GetR(), 127, 2);
    EXPECT_EQ(c.GetB(), 255);
    HBITMAP hbm = nullptr;
    ASSERT_EQ(bitmap.GetHBITMAP(Color(255, 0, 0, 0), &hbm), Ok);
    CBitmap gdi;
    // Attach hands the handle over to gdi, so nothing here deletes hbm itself.
    gdi.Attach(hbm);
    EXPECT_EQ(gdi.GetBitmapDimension(), CSize(10, 10));
    EXPECT_EQ(tzwin::GetImage(gdi)->pixel(8, 8), 0xFFFFFFFFu);
}

// Copies and clones own their state: changing one leaves the other as it was, and each frees its
// own (AddressSanitizer sees a double free or a use after free).
TEST(GdiplusObjects, CopiesAndClonesOwnTheirState) {
    MemoryDC m(20, 10);
    Graphics g(m.dc.GetSafeHdc());
    Pen red(Color(255, 255, 0, 0));
    Pen blue = red;
    blue.SetColor(Color(255, 0, 0, 255));
    std::unique_ptr<Pen> green(red.Clone());
    green->SetColor(Color(255, 0, 255, 0));
    SolidBrush black(Color(255, 0, 0, 0));
    SolidBrush grey = black;
    grey.SetColor(Color(255, 128, 128, 128));
    // Drawing starts only after all the colours have been changed, so state shared between a copy
    // and its source would show up as a wrong colour in one of the rows.
    g.DrawLine(&red, 0, 1, 19, 1);
    g.DrawLine(&blue, 0, 3, 19, 3);
    g.DrawLine(green.get(), 0, 5, 19, 5);
    g.FillRectangle(&black, 0, 7, 10, 3);
    g.FillRectangle(&grey, 10, 7, 10, 3);
    struct Case {
        int x, y;
        COLORREF colour;
    };
    const Case cases[] = {{10, 1, RGB(255, 0, 0)},
                          {10, 3, RGB(0, 0, 255)},
                          {10, 5, RGB(0, 255, 0)},
                          {5, 8, RGB(0, 0, 0)},
                          {15, 8, RGB(128, 128, 128)}};
    for (const Case& c : cases) EXPECT_EQ(m.Pixel(c.x, c.y), c.colour) << c.x << "," << c.y;

    GraphicsPath path;
    path.AddLine(0, 0, 10, 0);
    GraphicsPath longer(path);
    // The new line starts where the path ends, and that shared point is not stored again: two
    // points become three. The assignment below must then replace the points, not add to them.
    longer.AddLine(10, 0, 10, 10);
    EXPECT_EQ(path.GetPointCount(), 2);
    EXPECT_EQ(longer.GetPointCount(), 3);
    longer = path;
    EXPECT_EQ(longer.GetPointCount(), 2);

    Bitmap original(2, 2);
    original.SetPixel(0, 0, Color(255, 1, 2, 3));
    std::unique_ptr<Image> clone(original.Clone());
    Bitmap copy = original;
    copy.SetPixel(0, 0, Color(255, 9, 9, 9));
    // The clone of a Bitmap is itself a Bitmap, which makes this cast valid. The original is read
    // only after both the clone and the copy have changed.
    static_cast<Bitmap*>(clone.get())->SetPixel(0, 0, Color(255, 7, 7, 7));
    Color px;
    original.GetPixel(0, 0, &px);
    EXPECT_EQ(px.GetValue(), Color(255, 1, 2, 3).GetValue());

    FontFamily family(L"SimSun");
    FontFamily other;
    other = family;
    // A default FontFamily names no font. Resetting family after the assignment shows that other
    // does not depend on it.
    family = FontFamily();
    EXPECT_TRUE(other.IsAvailable());
    EXPECT_FALSE(family.IsAvailable());
    // With UnitPixel the 12 is taken as pixels, without the conversion from points.
    Font font(&other, 12, FontStyleBold, UnitPixel);
    Font same = font;
    EXPECT_EQ(tzwin::GetQFont(same).pixelSize(), 12);
    EXPECT_TRUE(tzwin::GetQFont(same).bold());
}

TEST(GdiplusGallery, MixedPaintingToPng) {
    MemoryDC m(240, 120, RGB(0xFA, 0xF3, 0xF0));
    CPen grid(PS_DOT, 1, RGB(0xCC, 0xC7, 0xC4));
    m.dc.SelectObject(&grid);
    for (int y = 20; y < 120; y += 20) {
        m.dc.MoveTo(0, y);
        m.dc.LineTo(240, y);
    }
    CPen line(PS_SOLID, 1, RGB(0xE0, 0x30, 0x30));
    m.dc.SelectObject(&line);
    POINT pts[] = {{0, 90}, {40, 70}, {80, 80}, {120, 40}, {160, 50}, {200, 30}, {239, 35}};
    m.dc.Polyline(pts, 7);
    LOGFONTW lf = YaHei(-14);
    CFont font;
    font.CreateFontIndirect(&lf);
    m.dc.SelectObject(&font);
    m.dc.SetBkMode(TRANSPARENT);
    m.dc.SetTextColor(RGB(0x20, 0x20, 0x20));
    CRect title(0, 0, 240, 20);
    m.dc.DrawText(L"黄金延期 Au(T+D) 412.35", -1, &title, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    Graphics g(m.dc.GetSafeHdc());
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    SolidBrush dot(Color(0xFF1E91F5));
    // A circle of 6 pixels from 117,37 is centred on 120,40, the fourth point of the polyline.
    g.FillEllipse(&dot, 117, 37, 6, 6);
    GraphicsPath badge;
    // Two half circles, the left one from bottom to top and the right one from top to bottom, are
    // joined by straight edges into a pill. It spans x 170 to 230 and y 88 to 106, the same box
    // that the label is centred in below.
    badge.AddArc(170, 88, 18, 18, 90, 180);
    badge.AddArc(212, 88, 18, 18, 270, 180);
    badge.CloseFigure();
    SolidBrush badgeBrush(Color(200, 40, 160, 80));
    g.FillPath(&badgeBrush, &badge);
    Font small(m.dc.GetSafeHdc(), &lf);
    StringFormat centre;
    centre.SetAlignment(StringAlignmentCenter);
    centre.SetLineAlignment(StringAlignmentCenter);
    SolidBrush white(Color(255, 255, 255, 255));
    g.DrawString(L"涨 1.2%", -1, &small, RectF(170, 88, 60, 18), &centre, &white);
    QString path = painttest::SaveImage(m.Image(), QStringLiteral("gallery-paint.png"));
    EXPECT_TRUE(QFile::exists(path));
    // Rows 0 to 19 lie above the first grid line and the polyline, so the dark pixels counted here
    // belong to the title.
    EXPECT_GT(painttest::DarkPixels(m.Image(), QRect(0, 0, 240, 20), 3 * 140), 60);
}
