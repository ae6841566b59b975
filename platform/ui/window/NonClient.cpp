/*
 * Supplies the default frame and caption of a window: their size, painting, hit testing and the
 * start of a caption drag. FrameInsets derives the margins from the styles, and the other
 * functions work from the insets stored with the window. The caption lies inside the top inset,
 * below the frame, so its height is recovered as top minus left.
 */
#include "NonClient.h"

#include "SystemMetrics.h"

#include <tzwin/CWindowDC.h>
#include <tzwin/private/QtConvert.h>
#include <tzwin/private/QtPaint.h>

#include <QPainter>
#include <QWindow>

namespace {

HWND g_lastDrag = nullptr;

constexpr int kCaptionTextIndent = 6;

}  // namespace

namespace tzwin {

// The widest style wins and frames do not add up. With a frame of 3 and a caption of 18, the top
// inset is 21 and the others are 3.
QMargins FrameInsets(DWORD style, DWORD exStyle) {
    int frame = 0;
    if (style & WS_THICKFRAME)
        frame = GetSystemMetrics(SM_CXFRAME);
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        frame = kDialogFrameWidth;
    else if (style & WS_BORDER)
        frame = GetSystemMetrics(SM_CXBORDER);
    QMargins m(frame, frame, frame, frame);
    // WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME, so both must be present; a plain
    // border alone must not earn a caption.
    if ((style & WS_CAPTION) == WS_CAPTION) m.setTop(m.top() + GetSystemMetrics(SM_CYCAPTION));
    return m;
}

// rgrc[0] comes in as the window rectangle and leaves as the client rectangle.
void DefaultNcCalcSize(WndPrivate* d, NCCALCSIZE_PARAMS* p) {
    if (!p) return;
    p->rgrc[0].left += d->insets.left();
    p->rgrc[0].top += d->insets.top();
    p->rgrc[0].right -= d->insets.right();
    p->rgrc[0].bottom -= d->insets.bottom();
}

void DefaultNcPaint(CWnd* wnd) {
    WndPrivate* d = wnd->Private();
    if (!d->widget || d->insets.isNull()) return;
    CWindowDC dc(wnd);
    QPainter* p = tzwin::GetPainter(&dc);
    if (!p) return;
    QRect all(QPoint(0, 0), d->widget->size());
    // Clipping to the window minus the client area keeps the fill below from wiping out client
    // content.
    QRegion band = QRegion(all) - QRegion(d->ClientRectInWidget());
    p->save();
    p->setClipRegion(band);
    p->fillRect(all, ToQColor(kFaceColour));
    p->setPen(ToQColor(kFrameColour));
    // A one-pixel outline reaches one pixel past the rectangle's width and height, hence the -1.
    p->drawRect(all.adjusted(0, 0, -1, -1));
    if ((d->style & WS_CAPTION) == WS_CAPTION) {
        QRect cap(d->insets.left(), d->insets.left(), all.width() - 2 * d->insets.left(),
                  d->insets.top() - d->insets.left());
        p->fillRect(cap, ToQColor(kCaptionColour));
        p->setPen(ToQColor(kCaptionTextColour));
        p->drawText(cap.adjusted(kCaptionTextIndent, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                    QString::fromWCharArray(d->text.GetString()));
    }
    p->restore();
}

// In client coordinates the caption lies above zero. With insets of 21 and 3, y from -18 to -1 is
// caption and -19 is already border.
LRESULT DefaultNcHitTest(CWnd* wnd, CPoint pt) {
    WndPrivate* d = wnd->Private();
    wnd->ScreenToClient(&pt);
    CRect rc;
    wnd->GetClientRect(&rc);
    if (rc.PtInRect(pt)) return HTCLIENT;
    if ((d->style & WS_CAPTION) == WS_CAPTION && pt.y < 0 &&
        pt.y >= -(d->insets.top() - d->insets.left()))
        return HTCAPTION;
    return HTBORDER;
}

void StartCaptionDrag(CWnd* wnd) {
    WndPrivate* d = wnd->Private();
    // Recorded before the platform check, so the target is known even where no system move can
    // start.
    g_lastDrag = wnd->m_hWnd;
    QWidget* top = d->widget ? d->widget->window() : nullptr;
    if (top && top->windowHandle() && !IsOffscreenPlatform())
        top->windowHandle()->startSystemMove();
}

HWND LastDragTarget() {
    return g_lastDrag;
}

void ResetLastDragTarget() {
    g_lastDrag = nullptr;
}

}  // namespace tzwin
