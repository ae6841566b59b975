// Shared pieces of the painting tests: a GUI application for fonts, a memory device context over a
// white bitmap, and pixel helpers.
#pragma once

#include <tzwin/CDC.h>
#include <tzwin/private/QtPaint.h>

#include <QImage>
#include <QString>

namespace painttest {

// Makes sure a QGuiApplication exists (fonts need one).
void EnsureApp();

class MemoryDC {
public:
    MemoryDC(int width, int height, COLORREF fill = RGB(255, 255, 255));
    ~MemoryDC();
    CDC dc;
    CBitmap bitmap;
    const QImage& Image() const { return *tzwin::GetImage(bitmap); }
    COLORREF Pixel(int x, int y) const;

private:
    CBitmap* m_old = nullptr;
};

// The bounding box of the pixels that differ from the background; empty when none do.
QRect InkBox(const QImage& image, COLORREF background, QRect within = QRect());
// Pixels darker than the threshold (sum of channels) inside the rectangle.
int DarkPixels(const QImage& image, QRect within, int threshold = 3 * 128);
// Writes the image under the build folder's test output and returns its path.
QString SaveImage(const QImage& image, const QString& name);

}  // namespace painttest
