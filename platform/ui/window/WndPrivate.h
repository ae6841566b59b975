// Per-window state kept by the layer (not part of the public interface).
#pragma once

#include <tzwin/CMenu.h>
#include <tzwin/CWnd.h>
#include <tzwin/private/QtPaint.h>
#include <tzwin/private/WndAccess.h>

#include "SystemMetrics.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QMargins>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <map>
#include <memory>

class QTimer;
class QEvent;
class QPainter;

namespace tzwin {

enum class ClassBrush { None, DialogFace, Window, Custom };

struct WndPrivate : DrawNotice {
    explicit WndPrivate(CWnd* w) : self(w) {}
    virtual ~WndPrivate() = default;

    CWnd* self;
    QPointer<QWidget> widget;  // null for message-only windows
    bool messageOnly = false;
    bool native = false;  // the widget is a native control (made by CWnd::GetNativeControl)
    DWORD style = 0;
    DWORD exStyle = 0;
    UINT id = 0;
    CWnd* parent = nullptr;  // parent for children, owner for popups
    CString text;
    CString className;
    UINT classStyle = CS_DBLCLKS;
    ClassBrush classBrush = ClassBrush::None;
    QColor classBrushColour;  // ClassBrush::Custom
    HCURSOR classCursor = nullptr;
    bool created = false;     // WM_CREATE has succeeded
    bool destroying = false;  // inside DestroyWindow
    bool deleteOnNcDestroy = false;

    // Non-client area: insets of the client rectangle inside the window rectangle.
    QMargins insets;
    QSize lastSize;  // the size the window procedure last heard of (WM_SIZE)
    bool ncInvalid = true;

    // Painting.
    QImage backing;
    QRegion invalid;  // client coordinates
    bool eraseNeeded = true;
    bool shownOnce = false;  // the first show invalidates the whole client
    // A top-level window's place before it was maximised; null while it is not maximised.
    QRect restoreRect;
    // A top-level window's: the focus window outside it when it was last shown and activated,
    // which gets the focus back when the window hides with the focus inside it.
    HWND focusBeforeShow = nullptr;
    QRegion paintRegion;  // the region being painted (client coordinates)
    std::unique_ptr<QPainter> painter;
    int painterRefs = 0;
    bool inPaint = false;
    // A device kept over the backing drew since the widget last painted: it is to be shown.
    bool showPending = false;
    // While a native control's WM_PAINT runs, device contexts paint on the control itself.
    QWidget* nativePaintTarget = nullptr;
    std::unique_ptr<QPainter> nativePainter;
    int nativePainterRefs = 0;

    // Layered window attributes.
    bool colorKeyed = false;
    COLORREF colorKey = 0;

    // Timers by id.
    std::map<UINT_PTR, QTimer*> timers;

    // Fonts.
    CFont* font = nullptr;

    // The window's copy of the system menu (GetSystemMenu), freed with the window.
    std::unique_ptr<CMenu> systemMenu;

    // Mouse tracking.
    bool trackLeave = false;
    bool trackHover = false;
    DWORD hoverTime = kHoverTime;
    QTimer* hoverTimer = nullptr;
    bool mouseInside = false;

    // A Qt event waiting for the default processing of the message built from it.
    QEvent* nativeEvent = nullptr;
    QObject* nativeReceiver = nullptr;
    UINT nativeForMessage = 0;
    bool nativeDone = false;

    // Helpers.
    QPoint ClientOrigin() const { return QPoint(insets.left(), insets.top()); }
    QRect ClientRectInWidget() const;
    void RecalcInsets();
    void EnsureBacking();
    QPainter* AcquirePainter();
    void ReleasePainter(QPainter* p);
    void EndNativePaint();
    void HandlePaint(QWidget* target, const QRegion& exposed);
    void RunPaintMessages();
    void DeliverNativeNow();
    void ApplyWindowFlags();
    // A client or window DC over the backing draws (outside WM_PAINT, or beyond the region being
    // painted): the widget paints again, once, when the UI thread is back in its event loop.
    void Drawing() override;
};

// The generic widget of a window: shows the backing image.
class WndWidget : public QWidget {
public:
    WndWidget(CWnd* owner, QWidget* parent);
    CWnd* Owner() const { return m_owner; }
    void Detach() { m_owner = nullptr; }

protected:
    void paintEvent(QPaintEvent* e) override;
    bool event(QEvent* e) override;

private:
    CWnd* m_owner;
};

// Routes Qt events of a window's widget into messages.
void InstallWndEventFilter(QWidget* w);
// The window that a widget (or one of its ancestors) belongs to.
CWnd* WndFromWidget(const QObject* o, bool nearestAncestor);
void BindWidget(QWidget* w, CWnd* wnd);
void UnbindWidget(QWidget* w);

// Delivery of an input message through the pre-translate chain; returns true when it was
// eaten by PreTranslateMessage.
bool PreTranslateChain(MSG* msg);
LRESULT DispatchToWindow(CWnd* wnd, MSG* msg, QEvent* native, QObject* receiver, UINT nativeFor);

// The message currently being handled (a stack for nested sends).
struct CurrentMessageScope {
    CurrentMessageScope(const MSG& m);
    ~CurrentMessageScope();
};

// Pointer position used for GetMessagePos/GetCursorPos (injectable under offscreen).
void SetLastCursorPos(const QPoint& global);
QPoint LastCursorPos();

}  // namespace tzwin
