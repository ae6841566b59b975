// Pixels of GDI fills, lines and shapes, clipping, saved states, objects and regions.
#include "PaintTestSupport.h"

#include <tzwin/CDC.h>

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using painttest::MemoryDC;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

}  // namespace

TEST(GdiFill, FillSolidRectCoversLeftTopButNotRightBottom) {
    MemoryDC m(20, 20);
    CRect rc(2, 3, 7, 9);
    m.dc.FillSolidRect(&rc, RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(m.Pixel(2, 3), RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(m.Pixel(6, 8), RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(m.Pixel(7, 8), kWhite);
    EXPECT_EQ(m.Pixel(6, 9), kWhite);
    EXPECT_EQ(m.Pixel(1, 3), kWhite);
    EXPECT_EQ(painttest::InkBox(m.Image(), kWhite), QRect(2, 3, 5, 6));
    // GDI leaves the colour as the background colour.
    EXPECT_EQ(m.dc.GetBkColor(), RGB(0x12, 0x34, 0x56));

    CBrush brush(kBlue);
    CRect rc2(10, 10, 12, 11);
    m.dc.FillRect(&rc2, &brush);
    EXPECT_EQ(painttest::InkBox(m.Image(), kWhite, QRect(8, 8, 12, 12)), QRect(10, 10, 2, 1));
}

TEST(GdiFill, ViewportOriginMovesDrawing) {
    MemoryDC m(20, 20);
    m.dc.SetViewportOrg(5, 4);
    m.dc.FillSolidRect(0, 0, 2, 2, kRed);
    EXPECT_EQ(painttest::InkBox(m.Image(), kWhite), QRect(5, 4, 2, 2));
    CPoint pt(0, 0);
    m.dc.LPtoDP(&pt);
    EXPECT_EQ(pt, CPoint(5, 4));
    EXPECT_EQ(m.dc.GetPixel(0, 0), kRed);
}

TEST(GdiLine, LineToLeavesOutItsEndPointInEveryDirection) {
    struct Case {
        CPoint from, to;
        QRect ink;
    } cases[] = {
        {{2, 5}, {8, 5}, QRect(2, 5, 6, 1)},  // right: x 2..7
        {{8, 5}, {2, 5}, QRect(3, 5, 6, 1)},  // left: x 8..3
        {{4, 1}, {4, 9}, QRect(4, 1, 1, 8)},  // down: y 1..8
        {{4, 9}, {4, 1}, QRect(4, 2, 1, 8)},  // up: y 9..2
        {{1, 1}, {6, 6}, QRect(1, 1, 5, 5)},  // diagonal down-right: (1,1)..(5,5)
        {{6, 6}, {1, 1}, QRect(2, 2, 5, 5)},  // diagonal up-left: (6,6)..(2,2)
    };
    for (const Case& c : cases) {
        MemoryDC m(12, 12);
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        CPen* old = m.dc.SelectObject(&pen);
        m.dc.MoveTo(c.from);
        m.dc.LineTo(c.to);
        m.dc.SelectObject(old);
        EXPECT_EQ(painttest::InkBox(m.Image(), kWhite), c.ink)
            << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
        EXPECT_EQ(m.dc.GetCurrentPosition(), c.to);
    }
}

TEST(GdiLine, DottedPenDrawsOnePixelOnOneOff) {
    MemoryDC m(16, 4);
    CPen pen(PS_DOT, 1, RGB(0, 0, 0));
    m.dc.SelectObject(&pen);
    m.dc.MoveTo(2, 1);
    m.dc.LineTo(12, 1);
    std::string row;
    for (int x = 0; x < 16; ++x) row += m.Pixel(x, 1) == kWhite ? '.' : '#';
    EXPECT_EQ(row, "..#.#.#.#.#.....");

    // Backwards and down a column the pattern also starts at the first point.
    MemoryDC back(16, 16);
    back.dc.SelectObject(&pen);
    back.dc.MoveTo(13, 1);
    back.dc.LineTo(2, 1);
    back.dc.MoveTo(1, 2);
    back.dc.LineTo(1, 7);
    std::string backRow, column;
    for (int x = 0; x < 16; ++x) backRow += back.Pixel(x, 1) == kWhite ? '.' : '#';
    for (int y = 2; y < 9; ++y) column += back.Pixel(1, y) == kWhite ? '.' : '#';
    EXPECT_EQ(backRow, "...#.#.#.#.#.#..");
    EXPECT_EQ(column, "#.#.#..");

    // Dashes: six on, two off.
    MemoryDC dash(20, 3);
    CPen dashed(PS_DASH, 1, RGB(0, 0, 0));
    dash.dc.SelectObject(&dashed);
    dash.dc.MoveTo(0, 1);
    dash.dc.LineTo(20, 1);
    std::string dashRow;
    for (int x = 0; x < 20; ++x) dashRow += dash.Pixel(x, 1) == kWhite ? '.' : '#';
    EXPECT_EQ(dashRow, "######..######..####");
}

TEST(GdiLine, PolylineAndPolygon) {
    MemoryDC m(20, 20);
    POINT pts[] = {{2, 2}, {10, 2}, {10, 10}};
    m.dc.Polyline(pts, 3);
    EXPECT_NE(m.Pixel(10, 2), kWhite);  // corner drawn by the second segment
    EXPECT_NE(m.Pixel(10, 9), kWhite);
    EXPECT_EQ(m.Pixel(10, 10), kWhite);  // last point left out

    MemoryDC g(20, 20);
    CBrush brush(kRed);
    CPen nullPen(PS_NULL, 0, 0);
    g.dc.SelectObject(&brush);
    g.dc.SelectObject(&nullPen);
    POINT tri[] = {{0, 0}, {10, 0}, {0, 10}};
    g.dc.Polygon(tri, 3);
    EXPECT_EQ(g.Pixel(1, 1), kRed);
    EXPECT_EQ(g.Pixel(9, 9), kWhite);
}

TEST(GdiShape, RectangleOutlineIsInsideAndBrushFills) {
    MemoryDC m(20, 20);
    CPen pen(PS_SOLID, 1, kBlue);
    CBrush brush(kRed);
    m.dc.SelectObject(&pen);
    m.dc.SelectObject(&brush);
    m.dc.Rectangle(2, 2, 8, 7);
    EXPECT_EQ(painttest::InkBox(m.Image(), kWhite), QRect(2, 2, 6, 5));
    EXPECT_EQ(m.Pixel(2, 2), kBlue);
    EXPECT_EQ(m.Pixel(7, 6), kBlue);
    EXPECT_EQ(m.Pixel(4, 4), kRed);

    // A null brush leaves the inside alone.
    MemoryDC h(20, 20);
    h.dc.SelectObject(&pen);
    h.dc.SelectStockObject(NULL_BRUSH);
    h.dc.Rectangle(2, 2, 8, 7);
    EXPECT_EQ(h.Pixel(4, 4), kWhite);
    EXPECT_EQ(h.Pixel(7, 4), kBlue);

    // An ellipse stays inside its box too.
    MemoryDC e(20, 20);
    e.dc.SelectObject(&brush);
    e.dc.Ellipse(2, 2, 12, 10);
    EXPECT_TRUE(QRect(2, 2, 10, 8).contains(painttest::InkBox(e.Image(), kWhite)));
    EXPECT_EQ(e.Pixel(7, 6), kRed);
}

TEST(GdiShape, Draw3dRectCorners) {
    MemoryDC m(10, 10);
    m.dc.Draw3dRect(1, 1, 5, 4, kRed, kBlue);
    EXPECT_EQ(m.Pixel(1, 1), kRed);
    EXPECT_EQ(m.Pixel(4, 1), kRed);
    EXPECT_EQ(m.Pixel(5, 1), kBlue);  // top-right corner belongs to the far side
    EXPECT_EQ(m.Pixel(1, 4), kBlue);  // bottom-left too
    EXPECT_EQ(m.Pixel(5, 4), kBlue);
    EXPECT_EQ(m.Pixel(3, 2), kWhite);
    EXPECT_EQ(m.Pixel(6, 1), kWhite);
}

TEST(GdiClip, ClipRectRegionAndSavedStates) {
    MemoryDC m(20, 20);
    int saved = m.dc.SaveDC();
    EXPECT_EQ(saved, 1);
    m.dc.IntersectClipRect(5, 5, 10, 10);
    CRect box;
    EXPECT_EQ(m.dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(5, 5, 10, 10));
    m.dc.FillSolidRect(0, 0, 20, 20, kRed);
    EXPECT_EQ(painttest::InkBox(m.Image(), kWhite), QRect(5, 5, 5, 5));
    EXPECT_TRUE(m.dc.RestoreDC(-1));
    m.dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 20, 20));

    // A region clip in device coordinates, untouched by a later viewport move.
    CRgn a, b;
    a.CreateRectRgn(0, 0, 4, 4);
    b.CreateRectRgn(2, 2, 6, 6);
    a.CombineRgn(&a, &b, RGN_OR);
    m.dc.FillSolidRect(0, 0, 20, 20, kWhite);
    m.dc.SelectClipRgn(&a);
    m.dc.SetViewportOrg(1, 0);
    m.dc.FillSolidRect(-1, 0, 20, 20, kBlue);
    EXPECT_EQ(m.Pixel(0, 0), kBlue);
    EXPECT_EQ(m.Pixel(5, 5), kBlue);
    EXPECT_EQ(m.Pixel(5, 0), kWhite);
    EXPECT_EQ(m.Pixel(6, 6), kWhite);

    m.dc.SelectClipRgn(nullptr);
    m.dc.ExcludeClipRect(-1, 0, 9, 10);
    m.dc.FillSolidRect(-1, 0, 20, 20, kRed);
    EXPECT_EQ(m.Pixel(0, 0), kBlue);
    EXPECT_EQ(m.Pixel(10, 0), kRed);
    EXPECT_FALSE(m.dc.RestoreDC(3));
}

TEST(GdiClip, RestoreBringsBackObjectsAndColours) {
    MemoryDC m(10, 10);
    CPen red(PS_SOLID, 1, kRed);
    CPen blue(PS_SOLID, 1, kBlue);
    m.dc.SelectObject(&red);
    m.dc.SetTextColor(kRed);
    int n = m.dc.SaveDC();
    m.dc.SelectObject(&blue);
    m.dc.SetTextColor(kBlue);
    m.dc.SaveDC();
    m.dc.RestoreDC(n);
    EXPECT_EQ(m.dc.GetTextColor(), kRed);
    EXPECT_EQ(m.dc.GetCurrentPen(), &red);
    m.dc.MoveTo(0, 0);
    m.dc.LineTo(5, 0);
    EXPECT_EQ(m.Pixel(0, 0), kRed);
}

TEST(GdiObjects, DeletingSelectedObjectIsHarmless) {
    MemoryDC m(10, 10);
    CPen* old = nullptr;
    {
        CPen pen(PS_SOLID, 1, kRed);
        old = m.dc.SelectObject(&pen);
        ASSERT_NE(old, nullptr);  // the stock black pen
        EXPECT_EQ(old->m_hObject, GetStockObject(BLACK_PEN));
    }  // deleted while selected
    m.dc.MoveTo(0, 1);
    m.dc.LineTo(5, 1);
    EXPECT_EQ(m.Pixel(0, 1), kRed);
    // Selecting another pen lets the deleted one go; nothing is given back for it.
    EXPECT_EQ(m.dc.SelectObject(old), nullptr);

    // Handles made by the free functions live until DeleteObject.
    HPEN h = CreatePen(PS_SOLID, 2, kBlue);
    CPen* wrapper = CPen::FromHandle(h);
    ASSERT_NE(wrapper, nullptr);
    LOGPEN lp{};
    EXPECT_TRUE(wrapper->GetLogPen(&lp));
    EXPECT_EQ(lp.lopnWidth.x, 2);
    EXPECT_EQ(lp.lopnColor, kBlue);
    EXPECT_EQ(GetObjectType(h), static_cast<DWORD>(OBJ_PEN));
    EXPECT_TRUE(DeleteObject(h));
    EXPECT_EQ(CPen::FromHandle(h), nullptr);
    EXPECT_FALSE(DeleteObject(h));
    // Stock objects survive DeleteObject.
    EXPECT_TRUE(DeleteObject(GetStockObject(NULL_BRUSH)));
    EXPECT_NE(CBrush::FromHandle((HBRUSH)GetStockObject(NULL_BRUSH)), nullptr);

    // Attach and Detach move ownership.
    CPen owner;
    owner.Attach(CreatePen(PS_DOT, 1, kRed));
    HGDIOBJ moved = owner.Detach();
    EXPECT_EQ(owner.m_hObject, nullptr);
    CPen second;
    EXPECT_TRUE(second.Attach(moved));
    EXPECT_EQ(CGdiObject::FromHandle(moved), &second);
}

TEST(GdiObjects, HandleFormsShareTheDeviceState) {
    MemoryDC m(10, 10);
    HDC h = m.dc.GetSafeHdc();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(CDC::FromHandle(h), &m.dc);
    SetTextColor(h, kBlue);
    EXPECT_EQ(m.dc.GetTextColor(), kBlue);
    CDC other;
    EXPECT_TRUE(other.Attach(h));
    other.FillSolidRect(0, 0, 1, 1, kRed);
    EXPECT_EQ(m.Pixel(0, 0), kRed);
    EXPECT_EQ(other.Detach(), h);

    HDC mem = CreateCompatibleDC(h);
    ASSERT_NE(mem, nullptr);
    EXPECT_EQ(GetDeviceCaps(mem, LOGPIXELSY), 96);
    EXPECT_TRUE(DeleteDC(mem));
    EXPECT_EQ(CDC::FromHandle(mem), nullptr);
}

TEST(GdiRegion, ShapesAndCombinations) {
    CRgn rect, ell, round, poly, out;
    rect.CreateRectRgn(0, 0, 10, 10);
    EXPECT_TRUE(rect.PtInRegion(9, 9));
    EXPECT_FALSE(rect.PtInRegion(10, 9));
    ell.CreateEllipticRgn(0, 0, 10, 10);
    EXPECT_TRUE(ell.PtInRegion(5, 5));
    EXPECT_FALSE(ell.PtInRegion(0, 0));
    round.CreateRoundRectRgn(0, 0, 20, 10, 6, 6);
    EXPECT_FALSE(round.PtInRegion(0, 0));
    EXPECT_TRUE(round.PtInRegion(10, 0));
    EXPECT_TRUE(round.PtInRegion(19, 5));
    POINT tri[] = {{0, 0}, {10, 0}, {0, 10}};
    poly.CreatePolygonRgn(tri, 3, ALTERNATE);
    EXPECT_TRUE(poly.PtInRegion(1, 1));
    EXPECT_FALSE(poly.PtInRegion(8, 8));

    out.CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(out.CombineRgn(&rect, &ell, RGN_DIFF), COMPLEXREGION);
    EXPECT_TRUE(out.PtInRegion(0, 0));
    EXPECT_FALSE(out.PtInRegion(5, 5));
    EXPECT_EQ(out.CombineRgn(&rect, &rect, RGN_XOR), NULLREGION);
    EXPECT_EQ(out.CombineRgn(&rect, nullptr, RGN_COPY), SIMPLEREGION);
    EXPECT_TRUE(out.EqualRgn(&rect));
    out.OffsetRgn(5, 5);
    CRect box;
    out.GetRgnBox(&box);
    EXPECT_EQ(box, CRect(5, 5, 15, 15));
    EXPECT_EQ(tzwin::GetRegion(out).boundingRect(), QRect(5, 5, 10, 10));
    EXPECT_EQ(CombineRgn(nullptr, rect, ell, RGN_AND), ERROR);
}

TEST(GdiPainter, AttachedPainterKeepsItsClipAndTransform) {
    painttest::EnsureApp();
    QImage image(30, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(10, 10);        // e.g. the client area inside a frame
    painter.setClipRect(0, 0, 5, 5);  // e.g. the invalid area
    {
        CDC dc;
        ASSERT_TRUE(tzwin::AttachPainter(&dc, &painter));
        EXPECT_EQ(tzwin::GetPainter(&dc), &painter);
        EXPECT_EQ(tzwin::GetTargetImage(&dc), &image);
        CRect box;
        dc.GetClipBox(&box);
        EXPECT_EQ(box, CRect(0, 0, 5, 5));
        dc.SetViewportOrg(1, 1);
        dc.FillSolidRect(-1, -1, 20, 20, kRed);
        dc.IntersectClipRect(0, 0, 2, 2);
        EXPECT_EQ(dc.GetPixel(0, 0), kRed);
        EXPECT_EQ(tzwin::DetachPainter(&dc), &painter);
    }
    EXPECT_EQ(painter.transform(), QTransform::fromTranslate(10, 10));
    EXPECT_EQ(painter.clipRegion(), QRegion(0, 0, 5, 5));
    painter.end();
    EXPECT_EQ(painttest::InkBox(image, kWhite), QRect(10, 10, 5, 5));
}

TEST(GdiTools, EachCallDrawsWithTheSelectedToolsWhateverCameBefore) {
    // The painter is only told what changed between calls: a call that leaves the painter with
    // other tools (a framed rectangle, a raster operation, the same pen selected again) must not
    // change what the next call draws.
    constexpr COLORREF kGreen = RGB(0, 128, 0);
    struct Case {
        const char* name;
        void (*draw)(CDC& dc, CPen& red, CPen& blue, CBrush& green);
        int x, y;
        COLORREF want;
    };
    const Case cases[] = {
        {"a second framed rectangle is filled",
         [](CDC& dc, CPen& red, CPen&, CBrush& green) {
             dc.SelectObject(&red);
             dc.SelectObject(&green);
             dc.Rectangle(0, 0, 5, 5);
             dc.Rectangle(6, 0, 11, 5);
         },
         8, 2, kGreen},
        {"a copy line after a black one has the pen's colour",
         [](CDC& dc, CPen& red, CPen&, CBrush&) {
             dc.SelectObject(&red);
             dc.SetROP2(R2_BLACK);
             dc.MoveTo(0, 0);
             dc.LineTo(10, 0);
             dc.SetROP2(R2_COPYPEN);
             dc.MoveTo(0, 2);
             dc.LineTo(10, 2);
         },
         5, 2, kRed},
        {"the same pen selected again, then another",
         [](CDC& dc, CPen& red, CPen& blue, CBrush&) {
             dc.SelectObject(&red);
             dc.SelectObject(&red);
             dc.MoveTo(0, 1);
             dc.LineTo(10, 1);
             dc.SelectObject(&blue);
             dc.MoveTo(0, 3);
             dc.LineTo(10, 3);
         },
         5, 3, kBlue},
        {"a line after a blit uses the pen",
         [](CDC& dc, CPen& red, CPen&, CBrush&) {
             MemoryDC other(4, 4, kBlue);
             dc.SelectObject(&red);
             dc.BitBlt(0, 0, 4, 4, &other.dc, 0, 0, SRCINVERT);
             dc.MoveTo(0, 6);
             dc.LineTo(10, 6);
         },
         5, 6, kRed},
        {"a solid brush fill",
         [](CDC& dc, CPen&, CPen&, CBrush& green) {
             CRect r(2, 2, 6, 6);
             dc.FillRect(&r, &green);
         },
         5, 5, kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryDC m(12, 8);
        CPen red(PS_SOLID, 1, kRed), blue(PS_SOLID, 1, kBlue);
        CBrush green(kGreen);
        c.draw(m.dc, red, blue, green);
        EXPECT_EQ(m.Pixel(c.x, c.y), c.want);
    }
}

// Solid fills and straight one-pixel lines of a memory device write its pixels directly; the
// pictures must be those the painter draws. A clip of one rectangle (or none) takes the direct
// path; the same rectangle less one untouched pixel makes the device draw through the painter.
TEST(GdiFill, DirectFillsDrawWhatThePainterDraws) {
    auto draw = [](CDC& dc) {
        CBrush brush(RGB(10, 200, 30));
        CPen pen(PS_SOLID, 1, RGB(200, 20, 120));
        CPen* oldPen = dc.SelectObject(&pen);
        const CRect fills[] = {{2, 2, 9, 7}, {-5, 10, 4, 14}, {30, 30, 50, 50}, {6, 6, 6, 12}};
        for (const CRect& r : fills) dc.FillRect(&r, &brush);
        dc.FillSolidRect(12, 1, 5, 20, RGB(1, 2, 3));
        const CPoint lines[][2] = {{{1, 18}, {19, 18}}, {{19, 16}, {1, 16}}, {{18, 1}, {18, 19}},
                                   {{17, 19}, {17, 1}}, {{-3, 4}, {40, 4}},  {{3, 3}, {9, 12}}};
        for (const auto& l : lines) {
            dc.MoveTo(l[0]);
            dc.LineTo(l[1]);
        }
        // Frames with and without a fill, one pixel wide or high, and a line of one step.
        CBrush* oldBrush = dc.SelectObject(&brush);
        dc.Rectangle(5, 13, 11, 20);
        dc.Rectangle(14, 5, 15, 9);
        dc.Rectangle(2, 21, 9, 22);
        dc.SelectStockObject(NULL_BRUSH);
        dc.Rectangle(1, 8, 22, 23);
        dc.MoveTo(20, 10);
        dc.LineTo(21, 12);
        dc.SelectObject(oldBrush);
        dc.SelectObject(oldPen);
    };
    struct Case {
        const char* name;
        CRect area;     // the clip, in device coordinates; the whole device for none
        CPoint origin;  // the viewport origin
        CPoint hole;    // a pixel no drawing reaches, left out of the painter's clip
    } cases[] = {{"whole device", {0, 0, 24, 24}, {0, 0}, {23, 0}},
                 {"clip and origin", {4, 3, 20, 21}, {3, -2}, {4, 3}}};
    for (const Case& c : cases) {
        MemoryDC direct(24, 24), painted(24, 24);
        for (MemoryDC* m : {&direct, &painted}) m->dc.SetViewportOrg(c.origin.x, c.origin.y);
        CRgn one, hole, holed;
        one.CreateRectRgn(c.area.left, c.area.top, c.area.right, c.area.bottom);
        hole.CreateRectRgn(c.hole.x, c.hole.y, c.hole.x + 1, c.hole.y + 1);
        holed.CreateRectRgn(0, 0, 0, 0);
        holed.CombineRgn(&one, &hole, RGN_DIFF);
        if (c.area != CRect(0, 0, 24, 24)) direct.dc.SelectClipRgn(&one);
        painted.dc.SelectClipRgn(&holed);
        draw(direct.dc);
        draw(painted.dc);
        EXPECT_NE(painttest::InkBox(direct.Image(), kWhite), QRect()) << c.name;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                ASSERT_EQ(direct.Pixel(x, y), painted.Pixel(x, y))
                    << c.name << " at " << x << "," << y;
    }
}

// Slanted one-pixel lines of a device with one clip rectangle write its pixels directly; every
// pixel must be the one the painter draws, whatever the slope, direction and length, and lines
// that leave the clip (which the painter cuts) must stay the painter's. Random polylines are drawn
// into a device with the direct path and into one whose clip has a hole of one pixel (its last),
// which makes it draw through the painter; the pictures are compared everywhere but the hole.
TEST(GdiLine, DirectSlantedLinesDrawWhatThePainterDraws) {
    constexpr int kSize = 72;
    struct Case {
        const char* name;
        CRect area;     // the clip, in device coordinates
        CPoint origin;  // the viewport origin
        int reach;      // points fall in [-reach, kSize - 8 + reach) before the origin
        int spread;     // the largest step between points
    } cases[] = {{"short steps inside", {0, 0, kSize, kSize}, {0, 0}, 0, 4},
                 {"long lines inside", {0, 0, kSize, kSize}, {0, 0}, 0, 64},
                 {"crossing the clip, moved", {9, 5, 50, 61}, {3, -2}, 6, 30}};
    std::mt19937 random(20261228);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryDC direct(kSize, kSize), painted(kSize, kSize);
        CRgn one, hole, holed;
        one.CreateRectRgn(c.area.left, c.area.top, c.area.right, c.area.bottom);
        const QPoint gap(c.area.right - 1, c.area.bottom - 1);
        hole.CreateRectRgn(gap.x(), gap.y(), gap.x() + 1, gap.y() + 1);
        holed.CreateRectRgn(0, 0, 0, 0);
        holed.CombineRgn(&one, &hole, RGN_DIFF);
        direct.dc.SelectClipRgn(&one);
        painted.dc.SelectClipRgn(&holed);
        CPen pen(PS_SOLID, 1, RGB(200, 20, 120));
        for (MemoryDC* m : {&direct, &painted}) {
            m->dc.SetViewportOrg(c.origin.x, c.origin.y);
            m->dc.SelectObject(&pen);
        }
        const int low = -c.reach, high = kSize - 8 + c.reach;
        std::uniform_int_distribution<int> start(low, high - 1), step(-c.spread, c.spread);
        for (int round = 0; round < 1500; ++round) {
            POINT points[4];
            points[0] = {start(random), start(random)};
            for (int i = 1; i < 4; ++i)
                points[i] = {std::clamp<int>(points[i - 1].x + step(random), low, high - 1),
                             std::clamp<int>(points[i - 1].y + step(random), low, high - 1)};
            for (MemoryDC* m : {&direct, &painted}) {
                m->dc.FillSolidRect(-c.origin.x, -c.origin.y, kSize, kSize, kWhite);
                m->dc.Polyline(points, 4);
            }
            QImage seen = direct.Image().copy(), want = painted.Image().copy();
            seen.setPixel(gap, want.pixel(gap));
            ASSERT_EQ(seen, want) << "round " << round << ": " << points[0].x << "," << points[0].y
                                  << " " << points[1].x << "," << points[1].y << " " << points[2].x
                                  << "," << points[2].y << " " << points[3].x << "," << points[3].y;
        }
    }
}

// The same through a window's painter, lent with its own move and clip: the direct path must add
// the painter's move and keep to its clip.
TEST(GdiLine, DirectSlantedLinesThroughALentPainter) {
    painttest::EnsureApp();
    constexpr int kSize = 72;
    QImage direct(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    direct.fill(Qt::white);  // the painted device's hole stays white; the direct one fills it so
    QImage painted = direct.copy();
    QPainter directPainter(&direct), paintedPainter(&painted);
    const QRect clip(2, 2, 58, 60);  // in the painter's coordinates, moved by (5, 3)
    directPainter.translate(5, 3);
    directPainter.setClipRect(clip);
    paintedPainter.translate(5, 3);
    paintedPainter.setClipRegion(QRegion(clip) - QRegion(clip.right(), clip.bottom(), 1, 1));
    CDC directDc, paintedDc;
    ASSERT_TRUE(tzwin::AttachPainter(&directDc, &directPainter));
    ASSERT_TRUE(tzwin::AttachPainter(&paintedDc, &paintedPainter));
    CPen pen(PS_SOLID, 1, RGB(20, 160, 220));
    directDc.SelectObject(&pen);
    paintedDc.SelectObject(&pen);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> at(-4, 58);  // never the hole at (59, 61)
    for (int round = 0; round < 800; ++round) {
        POINT points[3];
        for (POINT& p : points) p = {at(random), at(random)};
        for (CDC* dc : {&directDc, &paintedDc}) {
            dc->FillSolidRect(-5, -3, kSize, kSize, kWhite);
            dc->Polyline(points, 3);
        }
        ASSERT_EQ(direct, painted)
            << "round " << round << ": " << points[0].x << "," << points[0].y << " " << points[1].x
            << "," << points[1].y << " " << points[2].x << "," << points[2].y;
    }
    tzwin::DetachPainter(&directDc);
    tzwin::DetachPainter(&paintedDc);
}
