/*
 * Lets the user resize a top-level window by a band along the inner edges of its client area, even
 * where child widgets cover it. EnableResizeBand records the window in a map shared with one
 * application-wide event filter. The filter hit-tests mouse events against the band, shows a
 * resize cursor and, on a left press, hands the resize to the window system or tracks the drag
 * itself. Its own drag takes over the window's mouse events until the left button is released.
 */
#include <tzwin/ResizeBand.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <map>
#include <memory>

#include <tzwin/Messages.h>
#include <tzwin/private/WndAccess.h>

namespace tzwin {

namespace {

bool IsOffscreen() {
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

Qt::Edges EdgesOf(LRESULT hit) {
    switch (hit) {
        case HTLEFT:
            return Qt::LeftEdge;
        case HTRIGHT:
            return Qt::RightEdge;
        case HTTOP:
            return Qt::TopEdge;
        case HTBOTTOM:
            return Qt::BottomEdge;
        case HTTOPLEFT:
            return Qt::TopEdge | Qt::LeftEdge;
        case HTTOPRIGHT:
            return Qt::TopEdge | Qt::RightEdge;
        case HTBOTTOMLEFT:
            return Qt::BottomEdge | Qt::LeftEdge;
        case HTBOTTOMRIGHT:
            return Qt::BottomEdge | Qt::RightEdge;
        default:
            return {};
    }
}

// Expects at least one edge: what is neither a corner nor a left or right edge gets the vertical
// cursor.
Qt::CursorShape CursorOf(Qt::Edges e) {
    if (e == (Qt::TopEdge | Qt::LeftEdge) || e == (Qt::BottomEdge | Qt::RightEdge))
        return Qt::SizeFDiagCursor;
    if (e == (Qt::TopEdge | Qt::RightEdge) || e == (Qt::BottomEdge | Qt::LeftEdge))
        return Qt::SizeBDiagCursor;
    if (e & (Qt::LeftEdge | Qt::RightEdge)) return Qt::SizeHorCursor;
    return Qt::SizeVerCursor;
}

// One filter on the application for every window with a band: it sees the mouse events of the
// window's children before they do.
class BandFilter : public QObject {
public:
    struct Band {
        HWND hwnd = nullptr;
        int width = 0;
    };

    static BandFilter* Get() {
        // The filter is a child of qApp and dies with it; the QPointer then turns null, so a later
        // application gets a new filter.
        static QPointer<BandFilter> filter;
        if (!filter) {
            filter = new BandFilter();
            filter->setParent(qApp);
            qApp->installEventFilter(filter);
        }
        return filter;
    }

    std::map<QWidget*, Band> bands;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        QEvent::Type t = ev->type();
        if (t != QEvent::MouseMove && t != QEvent::MouseButtonPress &&
            t != QEvent::MouseButtonRelease)
            return false;
        auto* widget = qobject_cast<QWidget*>(obj);
        if (!widget) return false;
        QWidget* top = widget->window();
        auto it = bands.find(top);
        if (it == bands.end()) return false;
        // Looked up by handle for each event: when the window is gone, its entry is dropped and
        // the event passes on.
        CWnd* wnd = CWnd::FromHandle(it->second.hwnd);
        if (!wnd) {
            bands.erase(it);
            return false;
        }
        auto* me = static_cast<QMouseEvent*>(ev);
        QPoint global = me->globalPosition().toPoint();
        // Comes before the band test, because the pointer may leave the band, or the window,
        // during a drag.
        if (m_drag.top == top) return Drag(top, t, me, global);
        if (wnd->IsZoomed() || wnd->IsIconic()) {
            Leave();
            return false;
        }
        CRect client(0, 0, top->width(), top->height());
        QPoint local = top->mapFromGlobal(global);
        Qt::Edges edges =
            EdgesOf(ResizeBandHitTest(client, CPoint(local.x(), local.y()), it->second.width));
        if (!edges) {
            Leave();
            return false;
        }
        if (t == QEvent::MouseMove) {
            SetCursor(CursorOf(edges));
            // Moves still reach the widget below; only the cursor changes.
            return false;
        }
        // In the band, releases and presses of other buttons are swallowed as well, so that a
        // child does not receive them.
        if (t != QEvent::MouseButtonPress || me->button() != Qt::LeftButton) return true;
        if (!IsOffscreen() && top->windowHandle() && top->windowHandle()->startSystemResize(edges))
            return true;
        // Reached offscreen, without a native window, or when the window system declines: from
        // here Drag resizes the window.
        m_drag = {top, edges, global, top->geometry()};
        return true;
    }

private:
    struct DragState {
        // Turns null if the window is destroyed during the drag, so the drag cannot match another
        // window.
        QPointer<QWidget> top;
        Qt::Edges edges;
        QPoint start;
        QRect geometry;
    };

    bool Drag(QWidget* top, QEvent::Type t, QMouseEvent* me, QPoint global) {
        // The offset is measured from the press and applied to the geometry of that moment, so
        // rounding and clamping do not add up over many moves.
        QPoint d = global - m_drag.start;
        QRect g = m_drag.geometry;
        QSize min = top->minimumSize();
        // QRect::right() is left + width - 1, hence the 1 in the limits. With left 100, width 200
        // and a minimum width of 150, right is 299 and left stops at 299 + 1 - 150 = 150. The
        // opposite edge stays where it is.
        if (m_drag.edges & Qt::LeftEdge)
            g.setLeft(std::min(g.left() + d.x(), g.right() + 1 - min.width()));
        if (m_drag.edges & Qt::RightEdge)
            g.setRight(std::max(g.right() + d.x(), g.left() + min.width() - 1));
        if (m_drag.edges & Qt::TopEdge)
            g.setTop(std::min(g.top() + d.y(), g.bottom() + 1 - min.height()));
        if (m_drag.edges & Qt::BottomEdge)
            g.setBottom(std::max(g.bottom() + d.y(), g.top() + min.height() - 1));
        if (CWnd* wnd = CWnd::FromHandle(bands[top].hwnd))
            wnd->MoveWindow(g.left(), g.top(), g.width(), g.height());
        if (t == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton) {
            m_drag = {};
            Leave();
        }
        return true;
    }

    void SetCursor(Qt::CursorShape shape) {
        // Qt stacks override cursors: one is pushed and later shapes replace it, so the single
        // restore in Leave is enough.
        if (m_cursorSet) {
            QGuiApplication::changeOverrideCursor(QCursor(shape));
        } else {
            QGuiApplication::setOverrideCursor(QCursor(shape));
            m_cursorSet = true;
        }
    }
    void Leave() {
        if (!m_cursorSet) return;
        QGuiApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }

    DragState m_drag;
    bool m_cursorSet = false;
};

}  // namespace

// Corners are tested before edges, since a corner point lies in two bands. For a client of 100 by
// 80 and width 5, point (97, 2) has 97 >= 95 and 2 < 5, which gives HTTOPRIGHT. In a window too
// narrow for two bands, left wins over right and top over bottom.
LRESULT ResizeBandHitTest(const CRect& client, CPoint pt, int width) {
    if (width <= 0 || !client.PtInRect(pt)) return HTCLIENT;
    bool left = pt.x < client.left + width, right = pt.x >= client.right - width;
    bool top = pt.y < client.top + width, bottom = pt.y >= client.bottom - width;
    if (top && left) return HTTOPLEFT;
    if (top && right) return HTTOPRIGHT;
    if (bottom && left) return HTBOTTOMLEFT;
    if (bottom && right) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
    return HTCLIENT;
}

void EnableResizeBand(CWnd* topLevel, int width) {
    QWidget* w = topLevel ? WidgetOf(topLevel) : nullptr;
    if (!w || !w->isWindow()) return;
    BandFilter* filter = BandFilter::Get();
    filter->bands[w] = {topLevel->GetSafeHwnd(), width};
    // The map key is a bare pointer: without this, a new widget at the same address would inherit
    // the band. With the filter as context, the connection ends when the filter does.
    QObject::connect(w, &QObject::destroyed, filter, [filter, w] { filter->bands.erase(w); });
}

void DisableResizeBand(CWnd* topLevel) {
    QWidget* w = topLevel ? WidgetOf(topLevel) : nullptr;
    if (w) BandFilter::Get()->bands.erase(w);
}

}  // namespace tzwin
