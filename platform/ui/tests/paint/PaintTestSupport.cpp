/*
 * Sets up the application and the bitmap that painting tests draw on, then scans or saves the
 * resulting pixels. MemoryDC creates the application itself before any drawing; tests that work on
 * images alone call EnsureApp first.
 */
#include "PaintTestSupport.h"

#include <QDir>
#include <QGuiApplication>

namespace painttest {

void EnsureApp() {
    if (QGuiApplication::instance()) return;
    // QGuiApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "platformpaint_tests";
    static char* argv[] = {name, nullptr};
    // Must come before the constructor, which picks the platform plugin; offscreen needs no
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(argc, argv);
}

MemoryDC::MemoryDC(int width, int height, COLORREF fill) {
    EnsureApp();
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateCompatibleBitmap(&dc, width, height);
    m_old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, width, height, fill);
}

MemoryDC::~MemoryDC() {
    // Members are destroyed in reverse order, bitmap before dc, so the bitmap has to be deselected
    // first.
    if (m_old) dc.SelectObject(m_old);
}

COLORREF MemoryDC::Pixel(int x, int y) const {
    QRgb c = Image().pixel(x, y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

QRect InkBox(const QImage& image, COLORREF background, QRect within) {
    // The default argument is a null rectangle and stands for the whole image.
    if (within.isNull()) within = image.rect();
    QRgb bg = qRgb(GetRValue(background), GetGValue(background), GetBValue(background));
    QRect box;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFF) != (bg & 0xFFFFFF)) box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

int DarkPixels(const QImage& image, QRect within, int threshold) {
    int n = 0;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            QRgb c = image.pixel(x, y);
            if (qRed(c) + qGreen(c) + qBlue(c) < threshold) ++n;
        }
    }
    return n;
}

QString SaveImage(const QImage& image, const QString& name) {
    QDir().mkpath(QStringLiteral(TZ_PAINT_OUTPUT_DIR));
    QString path = QStringLiteral(TZ_PAINT_OUTPUT_DIR) + QLatin1Char('/') + name;
    image.save(path);
    return path;
}

}  // namespace painttest
