#include "WndPrivate.h"

#include "MessageQueue.h"
#include "NonClient.h"
#include "SystemMetrics.h"

#include <tzwin/private/QtConvert.h>
#include <tzwin/private/QtPaint.h>

#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace tzwin {

QRect WndPrivate::ClientRectInWidget() const {
    if (!widget) return QRect();
    return widget->rect().marginsRemoved(insets);
}

void WndPrivate::RecalcInsets() {
    if (!widget) return;
    QMargins def = native ? QMargins() : FrameInsets(style, exStyle);
    NCCALCSIZE_PARAMS p{};
    QRect g = widget->geometry();
    p.rgrc[0] = ToRECT(g);
    p.rgrc[1] = p.rgrc[0];
    p.rgrc[2] = p.rgrc[0];
    QMargins old = insets;
    insets = def;  // the default processing deflates by these
    CurrentMessageScope scope(MakeMsg(self->m_hWnd, WM_NCCALCSIZE, TRUE, (LPARAM)&p));
    self->WindowProc(WM_NCCALCSIZE, TRUE, (LPARAM)&p);
    const RECT& r = p.rgrc[0];
    int l = std::max<int>(0, r.left - g.left());
    int t = std::max<int>(0, r.top - g.top());
    int rr = std::max<int>(0, g.left() + g.width() - r.right);
    int b = std::max<int>(0, g.top() + g.height() - r.bottom);
    insets = QMargins(l, t, rr, b);
    if (insets != old) {
        ncInvalid = true;
        invalid = QRegion(QRect(QPoint(0, 0), ClientRectInWidget().size()));
        eraseNeeded = true;
    }
}

void WndPrivate::EnsureBacking() {
    if (!widget) return;
    QSize s = widget->size();
    if (s.isEmpty()) s = QSize(1, 1);
    if (backing.size() == s) return;
    bool active = painter && painter->isActive();
    if (active) {
        tzwin::SuspendAttachedDevices(painter.get());
        painter->end();
    }
    QImage img(s, QImage::Format_ARGB32_Premultiplied);
    bool topLevel = !(style & WS_CHILD);
    img.fill(topLevel ? ToQColor(kFaceColour) : QColor(Qt::transparent));
    if (!backing.isNull()) {
        QPainter p(&img);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, backing);
    }
    backing = img;
    if (active) {
        painter->begin(&backing);
        painter->translate(ClientOrigin());
        painter->setClipRect(QRect(QPoint(0, 0), ClientRectInWidget().size()));
        // Devices kept over the window (a chart's own DC) take up the new run.
        tzwin::ResumeAttachedDevices(painter.get());
    }
}

QPainter* WndPrivate::AcquirePainter() {
    if (nativePaintTarget) {
        if (!nativePainter) nativePainter = std::make_unique<QPainter>();
        if (!nativePainter->isActive()) nativePainter->begin(nativePaintTarget);
        ++nativePainterRefs;
        return nativePainter.get();
    }
    EnsureBacking();
    if (!painter) painter = std::make_unique<QPainter>();
    if (!painter->isActive()) {
        painter->begin(&backing);
        painter->translate(ClientOrigin());
        painter->setClipRect(QRect(QPoint(0, 0), ClientRectInWidget().size()));
    }
    ++painterRefs;
    return painter.get();
}

void WndPrivate::ReleasePainter(QPainter* p) {
    if (p && p == nativePainter.get()) {
        if (nativePainterRefs > 0 && --nativePainterRefs == 0 && nativePainter->isActive())
            nativePainter->end();
        return;
    }
    if (painterRefs > 0 && --painterRefs == 0 && painter && painter->isActive()) painter->end();
}

void WndPrivate::EndNativePaint() {
    if (nativePainter && nativePainter->isActive()) nativePainter->end();
    nativePainterRefs = 0;
    nativePaintTarget = nullptr;
}

void WndPrivate::RunPaintMessages() {
    if (inPaint || !widget || !self->m_hWnd) return;
    inPaint = true;
    HWND h = self->m_hWnd;
    EnsureBacking();
    if (ncInvalid) {
        ncInvalid = false;
        if (!insets.isNull()) ::SendMessage(h, WM_NCPAINT, 1, 0);
    }
    if (IsWindow(h) && !invalid.isEmpty()) {
        paintRegion = invalid;
        invalid = QRegion();
        ::SendMessage(h, WM_PAINT, 0, 0);
        if (IsWindow(h)) paintRegion = QRegion();
    }
    if (IsWindow(h)) inPaint = false;
}

void WndPrivate::Drawing() {
    if (showPending || !widget) return;
    showPending = true;
    widget->update();
}

void WndPrivate::HandlePaint(QWidget* target, const QRegion& exposed) {
    HWND h = self->m_hWnd;
    // What the devices drew before is shown now; what they draw from here on asks for another
    // paint (a kept DC may draw beyond the region being painted).
    showPending = false;
    RunPaintMessages();
    if ((h && !::IsWindow(h)) || !widget) return;  // destroyed (and maybe freed) in WM_PAINT
    // Rectangle by rectangle, without a clip: plain blits (a clipped image draw takes Qt's
    // span path, which farms work out to its thread pool).
    QPainter p(target);
    if (!colorKeyed) {
        for (const QRect& r : exposed) p.drawImage(r.topLeft(), backing, r);
        return;
    }
    // A colour-keyed window shows no pixel of the key colour, on every platform (the offscreen
    // one included, so a rendered window looks as a compositing screen shows it). Only the
    // exposed rectangles are keyed.
    const QRgb key = qRgb(GetRValue(colorKey), GetGValue(colorKey), GetBValue(colorKey));
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : exposed) {
        QImage part = backing.copy(r).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < part.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(part.scanLine(y));
            for (int x = 0; x < part.width(); ++x)
                if ((line[x] | 0xFF000000u) == key) line[x] = 0;
        }
        p.drawImage(r.topLeft(), part);
    }
}

void WndPrivate::ApplyWindowFlags() {
    if (!widget || (style & WS_CHILD)) return;
    Qt::WindowFlags f = Qt::Window | Qt::FramelessWindowHint;
    if (exStyle & WS_EX_TOOLWINDOW) f = Qt::Tool | Qt::FramelessWindowHint;
    if (exStyle & WS_EX_TOPMOST) f |= Qt::WindowStaysOnTopHint;
    if (widget->windowFlags() != f) {
        bool vis = widget->isVisible();
        widget->setWindowFlags(f);
        if (vis) widget->show();
    }
}

}  // namespace tzwin
