// Blits between memory device contexts.
#include "PaintTestSupport.h"

#include <tzwin/CDC.h>

#include <QPainter>

#include <gtest/gtest.h>

using painttest::MemoryDC;

namespace {
// Close to white but not equal to it, so a keyed pixel can be told from the plain white that the
// other checks expect.
constexpr COLORREF kKey = RGB(253, 253, 253);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
}  // namespace

TEST(Blit, BitBltCopiesPixels) {
    MemoryDC src(10, 10, kBlue);
    src.dc.FillSolidRect(2, 2, 3, 3, kRed);
    MemoryDC dst(20, 20);
    // Source (1, 1) lands on (10, 10), so the red square at source 2..4 shows at 11..13. The blit
    // covers 10..14: pixel 14 reads source 5, which is blue again, and 9 and 15 stay white.
    EXPECT_TRUE(dst.dc.BitBlt(10, 10, 5, 5, &src.dc, 1, 1, SRCCOPY));
    EXPECT_EQ(dst.Pixel(10, 10), kBlue);
    EXPECT_EQ(dst.Pixel(11, 11), kRed);
    EXPECT_EQ(dst.Pixel(13, 13), kRed);
    EXPECT_EQ(dst.Pixel(14, 14), kBlue);
    EXPECT_EQ(dst.Pixel(15, 15), kWhite);
    EXPECT_EQ(dst.Pixel(9, 9), kWhite);

    // Within one device (scrolling) the source is read before it is overwritten.
    MemoryDC self(10, 1);
    // Each pixel gets its own red value, so the shift by one can be traced: pixel 9 must end with
    // old pixel 8, 8 * 20 = 160. A left-to-right copy that read what it had just written would
    // smear pixel 0 over the row and leave 0 there.
    for (int x = 0; x < 10; ++x) self.dc.SetPixel(x, 0, RGB(x * 20, 0, 0));
    self.dc.BitBlt(1, 0, 9, 1, &self.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(self.Pixel(1, 0), RGB(0, 0, 0));
    EXPECT_EQ(self.Pixel(9, 0), RGB(160, 0, 0));
}

TEST(Blit, TransparentBltSkipsExactlyTheKey) {
    MemoryDC layer(10, 10, kKey);
    layer.dc.FillSolidRect(3, 3, 4, 4, kRed);
    layer.dc.SetPixel(0, 0, RGB(253, 253, 252));  // near the key: copied
    MemoryDC dst(10, 10, kBlue);
    EXPECT_TRUE(dst.dc.TransparentBlt(0, 0, 10, 10, &layer.dc, 0, 0, 10, 10, kKey));
    EXPECT_EQ(dst.Pixel(1, 1), kBlue);
    EXPECT_EQ(dst.Pixel(3, 3), kRed);
    EXPECT_EQ(dst.Pixel(6, 6), kRed);
    EXPECT_EQ(dst.Pixel(7, 7), kBlue);
    EXPECT_EQ(dst.Pixel(0, 0), RGB(253, 253, 252));
    // Pixels copied past the key must stay opaque; comparing colours alone would not show a lost
    // alpha.
    EXPECT_EQ(qAlpha(dst.Image().pixel(3, 3)), 255);

    // Stretched two times.
    MemoryDC big(20, 20, kBlue);
    // Red at 3..6 in the layer doubles to 6..13. Pixel 14 comes from layer pixel 7, which holds
    // the key, so the blue beneath survives; a key blended with its neighbours while scaling would
    // no longer match.
    big.dc.TransparentBlt(0, 0, 20, 20, &layer.dc, 0, 0, 10, 10, kKey);
    EXPECT_EQ(big.Pixel(6, 6), kRed);
    EXPECT_EQ(big.Pixel(13, 13), kRed);
    EXPECT_EQ(big.Pixel(14, 14), kBlue);
}

TEST(Blit, StretchAndAlphaBlend) {
    MemoryDC src(2, 1);
    src.dc.SetPixel(0, 0, kRed);
    src.dc.SetPixel(1, 0, kBlue);
    MemoryDC dst(8, 4);
    // This mode drops or repeats pixels instead of averaging them, so the edge is sharp: each
    // source pixel becomes 4 x 4, red at x 0..3 and blue from 4.
    dst.dc.SetStretchBltMode(COLORONCOLOR);
    EXPECT_TRUE(dst.dc.StretchBlt(0, 0, 8, 4, &src.dc, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(dst.Pixel(0, 0), kRed);
    EXPECT_EQ(dst.Pixel(3, 3), kRed);
    EXPECT_EQ(dst.Pixel(4, 0), kBlue);

    MemoryDC black(4, 4, RGB(0, 0, 0));
    MemoryDC white(4, 4, kWhite);
    // A constant alpha of 128 with no per-pixel alpha. Black over white leaves 255 * (255 - 128) /
    // 255 = 127, and the check allows 2 either way for rounding.
    BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
    EXPECT_TRUE(white.dc.AlphaBlend(0, 0, 4, 4, &black.dc, 0, 0, 4, 4, half));
    EXPECT_NEAR(GetRValue(white.Pixel(1, 1)), 127, 2);

    // A blit with an unknown raster operation fails without drawing.
    EXPECT_FALSE(dst.dc.BitBlt(0, 0, 2, 2, &src.dc, 0, 0, 0x00123456));
    // So does one from a device without pixels.
    CDC empty;
    EXPECT_FALSE(dst.dc.BitBlt(0, 0, 2, 2, &empty, 0, 0, SRCCOPY));
}

TEST(Blit, RasterOperations) {
    MemoryDC m(4, 1, RGB(0x0F, 0xF0, 0x55));
    m.dc.SetROP2(R2_XORPEN);
    // XOR with an all-ones pen inverts each channel: 0x0F becomes 0xF0 and 0x55 becomes 0xAA. The
    // line covers x 0 and 1 only, since LineTo leaves out its end point.
    CPen pen(PS_SOLID, 1, RGB(0xFF, 0xFF, 0xFF));
    m.dc.SelectObject(&pen);
    m.dc.MoveTo(0, 0);
    m.dc.LineTo(2, 0);
    EXPECT_EQ(m.Pixel(0, 0), RGB(0xF0, 0x0F, 0xAA));
    EXPECT_EQ(m.Pixel(2, 0), RGB(0x0F, 0xF0, 0x55));
    m.dc.SetROP2(R2_COPYPEN);
    CRect r(0, 0, 4, 1);
    m.dc.InvertRect(&r);
    // The line never reached pixel 3, so one inversion of the starting colour is expected here;
    // pixels 0 and 1 have been inverted twice by now.
    EXPECT_EQ(m.Pixel(3, 0), RGB(0xF0, 0x0F, 0xAA));
}

TEST(Blit, DoubleBufferOverAWindowPainter) {
    painttest::EnsureApp();
    // A window's surface lent as a painter clipped to its invalid area.
    QImage surface(50, 30, QImage::Format_RGB32);
    surface.fill(Qt::white);
    QPainter painter(&surface);
    painter.setClipRect(0, 0, 40, 30);
    CDC window;
    ASSERT_TRUE(tzwin::AttachPainter(&window, &painter));
    CRect clip;
    window.GetClipBox(&clip);
    EXPECT_EQ(clip, CRect(0, 0, 40, 30));
    {
        // Paint off-screen over the clip box, then copy back in one blit.
        CDC mem;
        mem.CreateCompatibleDC(&window);
        CBitmap bmp;
        bmp.CreateCompatibleBitmap(&window, clip.Width(), clip.Height());
        CBitmap* old = mem.SelectObject(&bmp);
        mem.FillSolidRect(0, 0, clip.Width(), clip.Height(), RGB(0xE6, 0xDC, 0xD8));
        mem.FillSolidRect(5, 5, 10, 10, kRed);
        window.BitBlt(0, 0, clip.Width(), clip.Height(), &mem, 0, 0, SRCCOPY);
        // The bitmap is destroyed before the memory device, being declared after it, so it is
        // taken out of the device first.
        mem.SelectObject(old);
    }
    // The device context only borrows the painter, so it lets go before the painter ends; the
    // surface is read after that.
    tzwin::DetachPainter(&window);
    painter.end();
    EXPECT_EQ(surface.pixel(0, 0), qRgb(0xE6, 0xDC, 0xD8));
    EXPECT_EQ(surface.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(surface.pixel(45, 5), qRgb(255, 255, 255));  // outside the clip
}

TEST(Blit, ABitmapIsSelectedIntoOneDeviceAtATime) {
    MemoryDC a(4, 4);
    CDC other;
    other.CreateCompatibleDC(nullptr);
    // The bitmap is still selected in the first device, so the selection is refused with null and
    // this device gains no pixels.
    EXPECT_EQ(other.SelectObject(&a.bitmap), nullptr);
    // A fresh memory device paints nowhere until a bitmap is selected.
    other.FillSolidRect(0, 0, 4, 4, kRed);
    EXPECT_EQ(other.GetPixel(0, 0), CLR_INVALID);
    EXPECT_EQ(a.Pixel(0, 0), kWhite);
    CBitmap own;
    own.CreateCompatibleBitmap(&other, 2, 2);
    // A successful first selection returns a previous bitmap that is not null, although the device
    // had no pixels to read until now; null would mean failure.
    ASSERT_NE(other.SelectObject(&own), nullptr);
    other.FillSolidRect(0, 0, 2, 2, kRed);
    EXPECT_EQ(other.GetPixel(1, 1), kRed);
}

TEST(Blit, OneToOneBlitsMatchPixelByPixel) {
    // A source of many colours (the key among them) with a moved origin; each blit is checked
    // against what reading the source pixel by pixel gives, whether it reads the source in place
    // (wholly inside, not scaled) or takes a copy (partly outside: black, or scaled).
    MemoryDC src(16, 12);
    // The channels derived from x and y reach at most 225 and 220, so no ordinary pixel can equal
    // the key by accident. The origin is moved only after this loop, so x and y are still image
    // pixels here.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            src.dc.SetPixel(x, y, (x + y) % 5 == 0 ? kKey : RGB(x * 15, y * 20, (x * y) % 256));
    src.dc.SetViewportOrg(2, 1);  // logical (0, 0) reads pixel (2, 1)
    struct Case {
        const char* name;
        bool transparent;
        int xSrc, ySrc, w, h;
        int srcW, srcH;
    };
    // The offset cases end exactly on the source's last pixel: 3 + 2 + 10 = 15 across and 2 + 1 +
    // 8 = 11 down. The outside cases run past it, with only the first 9 columns and 7 rows inside.
    const Case cases[] = {
        {"copy inside", false, 0, 0, 10, 8, 10, 8},
        {"copy at an offset", false, 3, 2, 11, 9, 11, 9},
        {"copy partly outside", false, 5, 4, 12, 10, 12, 10},
        {"keyed inside", true, 0, 0, 10, 8, 10, 8},
        {"keyed at an offset", true, 3, 2, 11, 9, 11, 9},
        {"keyed partly outside", true, 5, 4, 12, 10, 12, 10},
    };
    // Adds the viewport origin by hand and reads the image directly, so the expected colour does
    // not depend on the blit code. Black outside the image differs from the key, so a keyed blit
    // copies it too.
    auto sourceAt = [&](int lx, int ly) -> COLORREF {
        const int px = lx + 2, py = ly + 1;
        if (px < 0 || py < 0 || px >= 16 || py >= 12) return RGB(0, 0, 0);
        return src.Pixel(px, py);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryDC dst(24, 20, kBlue);
        dst.dc.SetViewportOrg(1, 2);
        const BOOL ok = c.transparent
                            ? dst.dc.TransparentBlt(4, 3, c.w, c.h, &src.dc, c.xSrc, c.ySrc, c.srcW,
                                                    c.srcH, kKey)
                            : dst.dc.BitBlt(4, 3, c.w, c.h, &src.dc, c.xSrc, c.ySrc, SRCCOPY);
        ASSERT_TRUE(ok);
        // The whole destination is compared, not just the blit's box, so a write outside it is
        // caught. With the origin at (1, 2) the box starts at pixel (5, 5), and the largest, 12 x
        // 10, still fits.
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 24; ++x) {
                const int lx = x - 1 - 4, ly = y - 2 - 3;  // offset inside the blit
                COLORREF want = kBlue;
                if (lx >= 0 && ly >= 0 && lx < c.w && ly < c.h) {
                    const COLORREF from = sourceAt(c.xSrc + lx, c.ySrc + ly);
                    want = c.transparent && from == kKey ? kBlue : from;
                }
                ASSERT_EQ(dst.Pixel(x, y), want) << "at " << x << "," << y;
                ASSERT_EQ(qAlpha(dst.Image().pixel(x, y)), 255) << "at " << x << "," << y;
            }
        }
    }
}
