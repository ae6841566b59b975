/*
 * Renders windows into a plain pixel buffer that tests can query or save. RenderWindow runs
 * pending events, grabs the widget through Qt and copies the pixels into a WindowImage, which no
 * longer depends on the window; SavePng converts them back to a QImage. A window without a widget
 * yields a null image, which SavePng refuses, so checking the final result is enough.
 */
#include <tztesting/WindowImage.h>

#include <tzwin/CDC.h>
#include <tzwin/private/WndAccess.h>
#include <tztesting/MessagePump.h>
#include <tztesting/UiTestApp.h>

#include <QDir>
#include <QFileInfo>
#include <QPixmap>

#include <algorithm>
#include <cstdlib>

namespace tztesting {

namespace {

QImage ToQImage(const WindowImage& image) {
    QImage out(image.Width(), image.Height(), QImage::Format_ARGB32);
    for (int y = 0; y < image.Height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < image.Width(); ++x) {
            COLORREF c = image.Pixel(x, y);
            // Goes through the single channels because COLORREF keeps red in the lowest byte and
            // QRgb keeps blue there.
            line[x] = qRgba(GetRValue(c), GetGValue(c), GetBValue(c), image.Alpha(x, y));
        }
    }
    return out;
}

WindowImage FromQImage(const QImage& image) {
    if (image.isNull()) return WindowImage();
    // Brings any source format to plain 0xAARRGGBB with colours not multiplied by alpha, the
    // layout that Pixel and Alpha take apart.
    QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    std::vector<uint32_t> px((size_t)argb.width() * argb.height());
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        std::copy(line, line + argb.width(), px.begin() + (size_t)y * argb.width());
    }
    return WindowImage(argb.width(), argb.height(), std::move(px));
}

QImage RenderWindowQImage(CWnd* wnd) {
    QWidget* w = tzwin::WidgetOf(wnd);
    if (!w) return QImage();
    PumpUntilIdle();
    w = tzwin::WidgetOf(wnd);  // the pending paints may have destroyed it
    return w ? w->grab().toImage() : QImage();
}

}  // namespace

WindowImage::WindowImage(int width, int height, std::vector<uint32_t> argb)
    : m_width(width), m_height(height), m_argb(std::move(argb)) {
    // The buffer must hold exactly width times height pixels, 6 for a 2 by 3 image; a mismatch
    // makes the image null, which keeps the index in Pixel and Alpha within the buffer.
    if (m_argb.size() != (size_t)std::max(0, m_width) * (size_t)std::max(0, m_height)) {
        m_width = m_height = 0;
        m_argb.clear();
    }
}

COLORREF WindowImage::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return CLR_INVALID;
    uint32_t p = m_argb[(size_t)y * m_width + x];
    // A stored 0xFF112233 comes back as 0x00332211.
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

BYTE WindowImage::Alpha(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    return (BYTE)(m_argb[(size_t)y * m_width + x] >> 24);
}

int WindowImage::CountNear(const RECT& r, COLORREF c, int tolerance) const {
    int n = 0;
    // right and bottom are exclusive: {0, 0, 2, 2} covers at most 4 pixels, and an empty or
    // inverted rectangle counts 0.
    for (int y = std::max<int>(0, r.top); y < std::min<int>(m_height, r.bottom); ++y)
        for (int x = std::max<int>(0, r.left); x < std::min<int>(m_width, r.right); ++x) {
            COLORREF p = Pixel(x, y);
            if (std::abs(GetRValue(p) - GetRValue(c)) <= tolerance &&
                std::abs(GetGValue(p) - GetGValue(c)) <= tolerance &&
                std::abs(GetBValue(p) - GetBValue(c)) <= tolerance)
                ++n;
        }
    return n;
}

bool WindowImage::SavePng(const std::string& path) const {
    if (IsNull()) return false;
    QString p = QString::fromStdString(path);
    QDir().mkpath(QFileInfo(p).absolutePath());
    return ToQImage(*this).save(p, "PNG");
}

WindowImage RenderWindow(CWnd* wnd) {
    return FromQImage(RenderWindowQImage(wnd));
}

bool RenderWindowToPng(CWnd* wnd, const std::string& path) {
    return RenderWindow(wnd).SavePng(path);
}

std::string GalleryDir() {
    std::string d = ExecutableDir() + "gallery/";
    QDir().mkpath(QString::fromStdString(d));
    return d;
}

}  // namespace tztesting
