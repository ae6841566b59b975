#include <tztesting/WindowImage.h>

#include <tzwin/private/WndAccess.h>

#include <tztesting/MessagePump.h>
#include <tztesting/UiTestApp.h>

#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QWidget>

namespace tztesting {

QImage RenderWindow(CWnd* wnd) {
    if (!wnd || !tzwin::WidgetOf(wnd)) return QImage();
    PumpUntilIdle();
    return tzwin::WidgetOf(wnd)->grab().toImage();
}

bool RenderWindowToPng(CWnd* wnd, const std::string& path) {
    QImage img = RenderWindow(wnd);
    if (img.isNull()) return false;
    QString p = QString::fromStdString(path);
    QDir().mkpath(QFileInfo(p).absolutePath());
    return img.save(p, "PNG");
}

std::string GalleryDir() {
    std::string d = ExecutableDir() + "gallery/";
    QDir().mkpath(QString::fromStdString(d));
    return d;
}

}  // namespace tztesting
