// The Qt side of the painting objects, for the rest of the platform layer: the window half (which
// lends its painters to device contexts and gives fonts and masks to widgets), platform/testing and
// the platform's own tests. Code outside platform/ cannot include it.
#pragma once

#include <tzwin/CBitmap.h>
#include <tzwin/CDC.h>
#include <tzwin/CFont.h>
#include <tzwin/CRgn.h>
#include <tzwin/gdiplus/Font.h>

#include <QFont>
#include <QImage>
#include <QRegion>

class QPainter;

namespace tzwin {

// --- Device contexts bound to a painter owned elsewhere (window painting). ---
// What a device bound to a window's painter tells the window each time it is about to draw (a
// fill, a line, text, a blit, a GDI+ graphics made over it): the window then shows its backing
// again once the UI thread is back in its event loop, as a window device of the system draws on
// the screen at once.
class DrawNotice {
public:
    virtual void Drawing() = 0;

protected:
    ~DrawNotice() = default;
};
// Binds dc (made a device of its own if it has none) to the painter: the painter's clip and
// transform now are the device's, given back unchanged by DetachPainter. FALSE for a memory device
// or a painter that is not painting. notice (may be null) is told of the device's drawing until
// DetachPainter.
BOOL AttachPainter(CDC* dc, QPainter* painter, DrawNotice* notice = nullptr);
// Lets go of the painter, restored; null when none is attached.
QPainter* DetachPainter(CDC* dc);
// A painter ended and begun again on a new device (a window's backing that changed size) while
// devices are attached to it: before it ends, the states they saved are given back; after it
// began again, each device takes it up as AttachPainter did, and lets go of it in balance later.
void SuspendAttachedDevices(QPainter* painter);
void ResumeAttachedDevices(QPainter* painter);
// The painter the device paints with (its own for a memory device), or null.
QPainter* GetPainter(const CDC* dc);
// The image painted into (the selected bitmap, or the attached painter's device when it is an
// image); null otherwise.
QImage* GetTargetImage(const CDC* dc);

// --- GDI objects. ---
// The font that font paints with (the default GUI font when none is created).
QFont GetQFont(const CFont& font);
// The region (empty when none is created).
const QRegion& GetRegion(const CRgn& rgn);
BOOL CreateFromQRegion(CRgn* rgn, const QRegion& region);
// The pixels (32-bit premultiplied ARGB); null when no bitmap is created.
QImage* GetImage(const CBitmap& bitmap);
// A copy of image, converted to the bitmap format.
BOOL CreateFromImage(CBitmap* bitmap, const QImage& image);

// --- GDI+ objects. ---
// The installed font a GDI+ font paints with.
const QFont& GetQFont(const Gdiplus::Font& font);

}  // namespace tzwin
