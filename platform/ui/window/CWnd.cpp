#include <tzwin/CWnd.h>

#include "MessageQueue.h"
#include "ModalLoop.h"
#include "WndPrivate.h"
#include "WndRegistry.h"

#include <tzwin/CBrush.h>
#include <tzwin/CButton.h>
#include <tzwin/CClientDC.h>
#include <tzwin/CFont.h>
#include <tzwin/CMenu.h>
#include <tzwin/CPaintDC.h>
#include <tzwin/CRgn.h>
#include <tzwin/CWinApp.h>
#include <tzwin/CWindowDC.h>
#include <tzwin/MessageBox.h>
#include <tzwin/UiThread.h>
#include <tzwin/private/QtPaint.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstring>
#include <map>

using tzwin::WndPrivate;
using tzwin::WndRegistry;

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

namespace {

HWND g_focus = nullptr;
HWND g_capture = nullptr;
HWND g_lastDrag = nullptr;

struct RegisteredClass {
    UINT style;
    HCURSOR cursor;
    bool brush;
    COLORREF brushColour;
};
std::map<std::wstring, RegisteredClass>& Classes() {
    static std::map<std::wstring, RegisteredClass> c;
    return c;
}

const QColor kDialogFace(240, 240, 240);

std::vector<CWnd*> ChildrenOf(const CWnd* parent) {
    std::vector<CWnd*> out;
    QWidget* pw = parent->GetWidget();
    if (pw) {
        for (QObject* o : pw->children()) {
            CWnd* c = tzwin::WndFromWidget(o, false);
            if (c && c->GetParent() == parent) out.push_back(c);
        }
    }
    return out;
}

// Every window whose parent or owner is wnd (children and owned popups), oldest first.
std::vector<HWND> DependentsOf(const CWnd* wnd);

}  // namespace

std::vector<CWnd*> TzAllWindows();

namespace {
std::vector<HWND> DependentsOf(const CWnd* wnd) {
    std::vector<HWND> out;
    for (CWnd* w : TzAllWindows())
        if (w->GetParent() == wnd && w->m_hWnd) out.push_back(w->m_hWnd);
    std::sort(out.begin(), out.end());
    return out;
}
}  // namespace

// A list of live windows kept on the UI thread (creation order).
static std::vector<CWnd*>& LiveWindows() {
    static std::vector<CWnd*> v;
    return v;
}
std::vector<CWnd*> TzAllWindows() {
    return LiveWindows();
}

// ---- WndPrivate ---------------------------------------------------------------------------------

namespace tzwin {

QMargins FrameInsets(DWORD style, DWORD exStyle) {
    int frame = 0;
    if (style & WS_THICKFRAME)
        frame = GetSystemMetrics(SM_CXFRAME);
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        frame = 3;
    else if (style & WS_BORDER)
        frame = 1;
    QMargins m(frame, frame, frame, frame);
    if ((style & WS_CAPTION) == WS_CAPTION) m.setTop(m.top() + GetSystemMetrics(SM_CYCAPTION));
    return m;
}

QRect WndPrivate::ClientRectInWidget() const {
    if (!widget) return QRect();
    return widget->rect().marginsRemoved(insets);
}

void WndPrivate::RecalcInsets() {
    if (!widget) return;
    QMargins def = self->IsNativeControl() ? QMargins() : FrameInsets(style, exStyle);
    NCCALCSIZE_PARAMS p{};
    QRect g = widget->geometry();
    p.rgrc[0] = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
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
    if (active) painter->end();
    QImage img(s, QImage::Format_ARGB32_Premultiplied);
    bool topLevel = !(style & WS_CHILD);
    img.fill(topLevel ? kDialogFace : QColor(Qt::transparent));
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

void WndPrivate::HandlePaint(QWidget* target, const QRegion& exposed) {
    HWND h = self->m_hWnd;
    RunPaintMessages();
    if ((h && !::IsWindow(h)) || !widget) return;  // destroyed (and maybe freed) in WM_PAINT
    // Rectangle by rectangle, without a clip: plain blits (a clipped image draw takes Qt's
    // span path, which farms work out to its thread pool).
    QPainter p(target);
    const QImage* shown = &backing;
    QImage keyed;
    if (colorKeyed && !IsOffscreenPlatform()) {
        keyed = backing.convertToFormat(QImage::Format_ARGB32);
        QRgb key = qRgb(GetRValue(colorKey), GetGValue(colorKey), GetBValue(colorKey));
        for (int y = 0; y < keyed.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
            for (int x = 0; x < keyed.width(); ++x)
                if ((line[x] | 0xFF000000u) == (key | 0xFF000000u)) line[x] = 0;
        }
        p.setCompositionMode(QPainter::CompositionMode_Source);
        shown = &keyed;
    }
    for (const QRect& r : exposed) p.drawImage(r.topLeft(), *shown, r);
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

// ---- CCmdTarget / CObject
// ------------------------------------------------------------------------

CRuntimeClass CObject::classCObject = {"CObject", nullptr, nullptr};
CRuntimeClass* CObject::GetThisClass() {
    return &classCObject;
}
CRuntimeClass* CObject::GetRuntimeClass() const {
    return &classCObject;
}
BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const {
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}
namespace {
std::vector<CRuntimeClass*>& ClassTable() {
    static auto* t = new std::vector<CRuntimeClass*>;
    return *t;
}
}  // namespace

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass) {
    ClassTable().push_back(pNewClass);
}

CRuntimeClass* CRuntimeClass::FromName(const char* name) {
    if (!name) return nullptr;
    if (std::strcmp(name, "CObject") == 0) return &CObject::classCObject;
    for (CRuntimeClass* c : ClassTable())
        if (std::strcmp(c->m_lpszClassName, name) == 0) return c;
    return nullptr;
}

CObject* CRuntimeClass::CreateObject(const char* name) {
    CRuntimeClass* c = FromName(name);
    return c ? c->CreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
    for (const CRuntimeClass* c = this; c; c = c->GetBaseClass())
        if (c == pBaseClass) return TRUE;
    return FALSE;
}

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}
const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const {
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && e->pfn; ++e) {
            if (e->nMessage != nMessage) continue;
            if (nMessage == WM_COMMAND) {
                bool codeOk = e->nCode == nCode || (e->nCode == 0 && nCode == 1);
                if (codeOk && nID >= e->nID && nID <= e->nLastID) return e;
            } else if (nMessage == WM_NOTIFY) {
                if (e->nCode == nCode && nID >= e->nID && nID <= e->nLastID) return e;
            } else {
                return e;
            }
        }
        if (map->pfnGetBaseMap == nullptr) break;
    }
    return nullptr;
}

// ---- Free functions
// -------------------------------------------------------------------------------

BOOL IsWindow(HWND hWnd) {
    return hWnd && WndRegistry::Instance().IsAlive(hWnd);
}

BOOL IsWindowVisible(HWND hWnd) {
    if (tzwin::IsUiThread()) {
        CWnd* w = CWnd::FromHandle(hWnd);
        return w ? w->IsWindowVisible() : FALSE;
    }
    return WndRegistry::Instance().IsVisible(hWnd);
}

LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!tzwin::IsUiThread())
        return tzwin::SendFromOtherThread(hWnd, message, wParam, lParam, nullptr, nullptr);
    CWnd* w = WndRegistry::Instance().Lookup(hWnd);
    if (!w) return 0;
    tzwin::CurrentMessageScope scope(tzwin::MakeMsg(hWnd, message, wParam, lParam));
    return w->WindowProc(message, wParam, lParam);
}

BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return tzwin::PostToQueue(hWnd, message, wParam, lParam, nullptr, nullptr);
}

void PostQuitMessage(int nExitCode) {
    if (tzwin::IsUiThread())
        tzwin::ModalLoop::PostQuit(nExitCode);
    else
        tzwin::RunOnUiThread([nExitCode] { tzwin::ModalLoop::PostQuit(nExitCode); });
}

HWND GetFocus() {
    return IsWindow(g_focus) ? g_focus : nullptr;
}
HWND SetFocus(HWND hWnd) {
    HWND old = GetFocus();
    if (CWnd* w = CWnd::FromHandle(hWnd)) w->SetFocus();
    return old;
}
HWND GetCapture() {
    return IsWindow(g_capture) ? g_capture : nullptr;
}
BOOL ReleaseCapture() {
    HWND old = GetCapture();
    g_capture = nullptr;
    if (CWnd* w = CWnd::FromHandle(old)) {
        if (w->GetWidget() && QWidget::mouseGrabber() == w->GetWidget())
            w->GetWidget()->releaseMouse();
        ::SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}
HWND GetDesktopWindow() {
    return nullptr;
}

namespace tzwin {
void ChangeFocus(CWnd* newFocus) {
    HWND oldH = GetFocus();
    HWND newH = newFocus ? newFocus->m_hWnd : nullptr;
    if (oldH == newH) return;
    g_focus = newH;
    if (oldH) ::SendMessage(oldH, WM_KILLFOCUS, (WPARAM)newH, 0);
    if (newH && IsWindow(newH) && g_focus == newH)
        ::SendMessage(newH, WM_SETFOCUS, (WPARAM)oldH, 0);
}

void ForgetWindow(CWnd* wnd) {
    if (g_focus == wnd->m_hWnd) g_focus = nullptr;
    if (g_capture == wnd->m_hWnd) g_capture = nullptr;
}

void DestroyAllWindows() {
    // Top-level windows first; their children and owned windows go with them.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<HWND> handles;
        for (CWnd* w : LiveWindows())
            if (pass == 1 || !(w->GetStyle() & WS_CHILD)) handles.push_back(w->m_hWnd);
        for (HWND h : handles)
            if (CWnd* w = CWnd::FromHandle(h)) w->DestroyWindow();
    }
}

HWND LastDragTarget() {
    return g_lastDrag;
}
void ResetLastDragTarget() {
    g_lastDrag = nullptr;
}

bool IsOffscreenPlatform() {
    return QGuiApplication::platformName() == QLatin1String("offscreen") ||
           QGuiApplication::platformName() == QLatin1String("minimal");
}
}  // namespace tzwin

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT tme) {
    if (!tme) return FALSE;
    CWnd* w = CWnd::FromHandle(tme->hwndTrack);
    if (!w || !w->Private()) return FALSE;
    WndPrivate* d = w->Private();
    if (tme->dwFlags & TME_CANCEL) {
        if (tme->dwFlags & TME_LEAVE) d->trackLeave = false;
        if (tme->dwFlags & TME_HOVER) d->trackHover = false;
        return TRUE;
    }
    if (tme->dwFlags & TME_LEAVE) {
        d->trackLeave = true;
        if (!d->mouseInside) {  // already outside: the leave comes at once
            d->trackLeave = false;
            ::PostMessage(w->m_hWnd, WM_MOUSELEAVE, 0, 0);
        }
    }
    if (tme->dwFlags & TME_HOVER) {
        d->trackHover = true;
        d->hoverTime = tme->dwHoverTime == HOVER_DEFAULT ? 400 : tme->dwHoverTime;
        if (!d->hoverTimer) {
            d->hoverTimer = new QTimer();
            d->hoverTimer->setSingleShot(true);
            HWND h = w->m_hWnd;
            QObject::connect(d->hoverTimer, &QTimer::timeout, [h] {
                CWnd* t = CWnd::FromHandle(h);
                if (!t) return;
                WndPrivate* pd = t->Private();
                if (!pd->trackHover || !pd->mouseInside) return;
                pd->trackHover = false;
                CPoint pt(tzwin::LastCursorPos().x(), tzwin::LastCursorPos().y());
                t->ScreenToClient(&pt);
                ::PostMessage(h, WM_MOUSEHOVER, 0, MAKELPARAM(pt.x, pt.y));
            });
        }
        d->hoverTimer->start(static_cast<int>(d->hoverTime));
    }
    return TRUE;
}

DWORD GetMessagePos() {
    const MSG* m = tzwin::CurrentMessage();
    QPoint p = m ? QPoint(m->pt.x, m->pt.y) : tzwin::LastCursorPos();
    return (DWORD)MAKELONG(p.x(), p.y());
}
LONG GetMessageTime() {
    const MSG* m = tzwin::CurrentMessage();
    return m ? (LONG)m->time : 0;
}
BOOL GetCursorPos(LPPOINT lpPoint) {
    if (!lpPoint) return FALSE;
    QPoint p = tzwin::LastCursorPos();
    lpPoint->x = p.x();
    lpPoint->y = p.y();
    return TRUE;
}
BOOL SetCursorPos(int x, int y) {
    tzwin::SetLastCursorPos(QPoint(x, y));
    return TRUE;
}

namespace {
HCURSOR g_currentCursor = nullptr;
Qt::CursorShape ShapeOf(HCURSOR c) {
    switch (reinterpret_cast<uintptr_t>(c)) {
        case 32513:
            return Qt::IBeamCursor;
        case 32514:
            return Qt::WaitCursor;
        case 32515:
            return Qt::CrossCursor;
        case 32644:
            return Qt::SizeHorCursor;
        case 32645:
            return Qt::SizeVerCursor;
        case 32646:
            return Qt::SizeAllCursor;
        case 32649:
            return Qt::PointingHandCursor;
        default:
            return Qt::ArrowCursor;
    }
}
}  // namespace

HCURSOR LoadCursor(HINSTANCE, LPCWSTR lpCursorName) {
    uintptr_t id = reinterpret_cast<uintptr_t>(lpCursorName);
    return reinterpret_cast<HCURSOR>(id ? id : 32512);
}
HCURSOR SetCursor(HCURSOR hCursor) {
    HCURSOR old = g_currentCursor;
    g_currentCursor = hCursor;
    const MSG* m = tzwin::CurrentMessage();
    if (m) {
        if (CWnd* w = CWnd::FromHandle(m->hwnd))
            if (w->GetWidget()) w->GetWidget()->setCursor(ShapeOf(hCursor));
    }
    return old;
}
HICON LoadIcon(HINSTANCE, LPCWSTR lpIconName) {
    return reinterpret_cast<HICON>(reinterpret_cast<uintptr_t>(lpIconName) | 0x10000);
}

BOOL SetLayeredWindowAttributes(HWND hWnd, COLORREF crKey, BYTE bAlpha, DWORD dwFlags) {
    CWnd* w = CWnd::FromHandle(hWnd);
    return w ? w->SetLayeredWindowAttributes(crKey, bAlpha, dwFlags) : FALSE;
}

BOOL ImmAssociateContextEx(HWND hWnd, void* hIMC, DWORD dwFlags) {
    CWnd* w = CWnd::FromHandle(hWnd);
    if (!w || !w->GetWidget()) return FALSE;
    // A null context means "no input method": typing goes in as plain (English) keys.
    bool enable = hIMC != nullptr || (dwFlags & IACE_DEFAULT);
    w->GetWidget()->setAttribute(Qt::WA_InputMethodEnabled, enable);
    if (dwFlags & IACE_CHILDREN)
        for (QWidget* c : w->GetWidget()->findChildren<QWidget*>())
            c->setAttribute(Qt::WA_InputMethodEnabled, enable);
    return TRUE;
}

int GetSystemMetrics(int nIndex) {
    QScreen* s = QGuiApplication::primaryScreen();
    QRect g = s ? s->geometry() : QRect(0, 0, 1920, 1080);
    QRect a = s ? s->availableGeometry() : g;
    switch (nIndex) {
        case SM_CXSCREEN:
            return g.width();
        case SM_CYSCREEN:
            return g.height();
        case SM_CXFULLSCREEN:
            return a.width();
        case SM_CYFULLSCREEN:
            return a.height() - 23;
        case SM_CXFRAME:
        case SM_CYFRAME:
            return 4;
        case SM_CXBORDER:
        case SM_CYBORDER:
            return 1;
        case SM_CXICON:
        case SM_CYICON:
            return 32;
        case SM_CYCAPTION:
            return 23;
        default:
            return 0;
    }
}

BOOL SystemParametersInfo(UINT uiAction, UINT, void* pvParam, UINT) {
    if (uiAction != SPI_GETWORKAREA || !pvParam) return FALSE;
    QScreen* s = QGuiApplication::primaryScreen();
    QRect a = s ? s->availableGeometry() : QRect(0, 0, 1920, 1080);
    RECT* r = static_cast<RECT*>(pvParam);
    *r = RECT{a.left(), a.top(), a.left() + a.width(), a.top() + a.height()};
    return TRUE;
}

namespace {
QScreen* ScreenOf(HMONITOR h) {
    auto screens = QGuiApplication::screens();
    uintptr_t i = reinterpret_cast<uintptr_t>(h);
    if (i == 0 || i > (uintptr_t)screens.size()) return nullptr;
    return screens[(int)i - 1];
}
HMONITOR MonitorOf(QScreen* s) {
    int i = QGuiApplication::screens().indexOf(s);
    return i < 0 ? nullptr : reinterpret_cast<HMONITOR>((uintptr_t)i + 1);
}
}  // namespace

HMONITOR MonitorFromWindow(HWND hWnd, DWORD dwFlags) {
    CWnd* w = CWnd::FromHandle(hWnd);
    QScreen* s = (w && w->GetWidget()) ? w->GetWidget()->screen() : nullptr;
    if (!s && dwFlags != MONITOR_DEFAULTTONULL) s = QGuiApplication::primaryScreen();
    return MonitorOf(s);
}
HMONITOR MonitorFromPoint(POINT pt, DWORD dwFlags) {
    QScreen* s = QGuiApplication::screenAt(QPoint(pt.x, pt.y));
    if (!s && dwFlags != MONITOR_DEFAULTTONULL) s = QGuiApplication::primaryScreen();
    return MonitorOf(s);
}
BOOL GetMonitorInfo(HMONITOR hMonitor, LPMONITORINFO lpmi) {
    QScreen* s = ScreenOf(hMonitor);
    if (!s || !lpmi) return FALSE;
    QRect g = s->geometry(), a = s->availableGeometry();
    lpmi->rcMonitor = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    lpmi->rcWork = RECT{a.left(), a.top(), a.left() + a.width(), a.top() + a.height()};
    lpmi->dwFlags = s == QGuiApplication::primaryScreen() ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

LPCWSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, void* hbrBackground, HICON) {
    static std::map<std::wstring, std::wstring>* names = new std::map<std::wstring, std::wstring>;
    wchar_t buf[96];
    swprintf(buf, 96, L"Tz:%x:%lx:%d", nClassStyle, (unsigned long)(uintptr_t)hCursor,
             hbrBackground ? 1 : 0);
    LOGBRUSH lb{};
    bool brush = false;
    if (CBrush* b =
            hbrBackground ? CBrush::FromHandle(static_cast<HBRUSH>(hbrBackground)) : nullptr)
        brush = b->GetLogBrush(&lb) != 0 && lb.lbStyle != BS_NULL;
    Classes()[buf] = RegisteredClass{nClassStyle, hCursor, brush, lb.lbColor};
    auto& n = (*names)[buf];
    n = buf;
    return n.c_str();
}

// ---- CWnd -------------------------------------------------------------------------------------

CWnd::CWnd() = default;

CWnd::~CWnd() {
    if (m_hWnd && QCoreApplication::instance()) {
        DestroyWindow();
    } else if (m_hWnd) {  // after the application: only forget the handle
        WndRegistry::Instance().Remove(m_hWnd);
        auto& live = LiveWindows();
        live.erase(std::remove(live.begin(), live.end(), this), live.end());
        m_hWnd = nullptr;
        if (m_pPrivate) m_pPrivate->widget = nullptr;
    }
    if (m_pPrivate && m_pPrivate->widget) {
        // Never created or destroyed without a widget release: drop the widget quietly.
        tzwin::UnbindWidget(m_pPrivate->widget);
        m_pPrivate->widget->deleteLater();
    }
    delete m_pPrivate;
}

HWND CWnd::GetSafeHwnd() const {
    const CWnd* self = this;
    asm volatile("" : "+r"(self));
    return self ? self->m_hWnd : nullptr;
}

CWnd* CWnd::FromHandle(HWND hWnd) {
    if (!hWnd) return nullptr;
    return WndRegistry::Instance().Lookup(hWnd);
}

QWidget* CWnd::GetWidget() const {
    return m_pPrivate ? m_pPrivate->widget.data() : nullptr;
}
const QImage* CWnd::GetBackingImage() const {
    return m_pPrivate && m_pPrivate->widget ? &m_pPrivate->backing : nullptr;
}

QWidget* CWnd::CreateWidget(QWidget* pParentWidget) {
    return new tzwin::WndWidget(this, pParentWidget);
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) {
    return TRUE;
}
void CWnd::PreSubclassWindow() {}
void CWnd::PostNcDestroy() {}

BOOL CWnd::Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, void*) {
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
    CREATESTRUCT cs{};
    cs.lpCreateParams = lpParam;
    cs.hwndParent = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    cs.hMenu = reinterpret_cast<HMENU>((uintptr_t)nID);
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.style = (LONG)dwStyle;
    cs.dwExStyle = dwExStyle;
    cs.lpszName = lpszWindowName;
    cs.lpszClass = lpszClassName;
    return CreateInternal(cs, pParentWnd, false);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                    LPVOID lpParam) {
    RECT r{x, y, x + nWidth, y + nHeight};
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, r, FromHandle(hWndParent),
                    (UINT)(uintptr_t)nIDorHMenu, lpParam);
}

BOOL CWnd::CreateMessageWindow(LPCWSTR lpszWindowName) {
    CREATESTRUCT cs{};
    cs.lpszName = lpszWindowName;
    return CreateInternal(cs, nullptr, true);
}

BOOL CWnd::CreateInternal(CREATESTRUCT& cs, CWnd* pParentWnd, bool messageOnly, bool asDialog) {
    if (m_hWnd) return FALSE;
    if (!PreCreateWindow(cs)) return FALSE;
    delete m_pPrivate;
    m_pPrivate = new WndPrivate(this);
    WndPrivate* d = m_pPrivate;
    d->messageOnly = messageOnly;
    d->style = (DWORD)cs.style;
    d->exStyle = cs.dwExStyle;
    d->id = (d->style & WS_CHILD) ? (UINT)(uintptr_t)cs.hMenu : 0;
    d->parent = pParentWnd;
    d->text = cs.lpszName ? CString(cs.lpszName) : CString();
    if (cs.lpszClass && reinterpret_cast<uintptr_t>(cs.lpszClass) > 0xFFFF) {
        d->className = cs.lpszClass;
        auto it = Classes().find(cs.lpszClass);
        if (it != Classes().end()) {
            d->classStyle = it->second.style;
            d->classCursor = it->second.cursor;
            if (it->second.brush) {
                d->classBrush = tzwin::ClassBrush::Custom;
                COLORREF c = it->second.brushColour;
                d->classBrushColour = QColor(GetRValue(c), GetGValue(c), GetBValue(c));
            }
        }
    }
    m_hWnd = WndRegistry::Instance().Add(this);
    LiveWindows().push_back(this);

    if (!messageOnly) {
        bool child = (d->style & WS_CHILD) != 0;
        QWidget* parentWidget = nullptr;
        if (pParentWnd && pParentWnd->GetWidget()) {
            parentWidget = pParentWnd->GetWidget();
            if (!child) parentWidget = parentWidget->window();
        }
        QWidget* w = CreateWidget(parentWidget);
        d->widget = w;
        tzwin::BindWidget(w, this);
        tzwin::InstallWndEventFilter(w);
        d->ApplyWindowFlags();
        if (!child) w->setWindowTitle(QString::fromWCharArray(d->text.GetString()));
        QPoint origin = (child && pParentWnd && pParentWnd->m_pPrivate)
                            ? pParentWnd->m_pPrivate->ClientOrigin()
                            : QPoint(0, 0);
        w->setGeometry(
            QRect(origin + QPoint(cs.x, cs.y), QSize(std::max(0, cs.cx), std::max(0, cs.cy))));
        d->lastSize = w->size();
        d->RecalcInsets();
        if (d->style & WS_DISABLED) w->setEnabled(false);
        PreSubclassWindow();
    }

    HWND h = m_hWnd;
    LRESULT r = ::SendMessage(h, WM_CREATE, 0, (LPARAM)&cs);
    if (!IsWindow(h)) return FALSE;
    if (r == -1) {
        DestroyWindow();
        return FALSE;
    }
    d->created = true;
    if (!messageOnly && !asDialog) {
        QSize cl = d->ClientRectInWidget().size();
        ::SendMessage(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cl.width(), cl.height()));
        if (!IsWindow(h)) return FALSE;
        if (d->style & WS_VISIBLE) {
            d->style &= ~WS_VISIBLE;
            ShowWindow(SW_SHOW);
        }
    }
    return IsWindow(h);
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd || !m_pPrivate) return FALSE;
    if (!tzwin::IsUiThread()) {  // windows die on the UI thread
        HWND h = m_hWnd;
        tzwin::RunOnUiThread([h] {
            if (CWnd* w = FromHandle(h)) w->DestroyWindow();
        });
        return TRUE;
    }
    WndPrivate* d = m_pPrivate;
    if (d->destroying) return TRUE;
    d->destroying = true;
    HWND h = m_hWnd;
    if (::GetCapture() == h) ReleaseCapture();
    if (d->widget && !(d->style & WS_CHILD)) d->widget->hide();
    ::SendMessage(h, WM_DESTROY, 0, 0);
    for (HWND c : DependentsOf(this))
        if (CWnd* cw = FromHandle(c)) cw->DestroyWindow();
    // The last message; the default handling tears the window down and calls PostNcDestroy.
    ::SendMessage(h, WM_NCDESTROY, 0, 0);
    return TRUE;
}

void CWnd::OnNcDestroy() {
    WndPrivate* d = m_pPrivate;
    HWND h = m_hWnd;
    tzwin::ForgetWindow(this);
    for (auto& t : d->timers) delete t.second;
    d->timers.clear();
    delete d->hoverTimer;
    d->hoverTimer = nullptr;
    d->trackHover = d->trackLeave = false;
    if (d->painter && d->painter->isActive()) d->painter->end();
    d->painterRefs = 0;
    d->EndNativePaint();
    if (d->widget) {
        QWidget* w = d->widget;
        tzwin::UnbindWidget(w);
        if (auto* ww = dynamic_cast<tzwin::WndWidget*>(w)) ww->Detach();
        w->hide();
        w->deleteLater();
        d->widget = nullptr;
    }
    WndRegistry::Instance().Remove(h);
    auto& live = LiveWindows();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    m_hWnd = nullptr;
    d->destroying = false;
    d->created = false;
    if (CWinApp* app = AfxGetThread())
        if (app->m_pMainWnd == this) {
            app->m_pMainWnd = nullptr;
            PostQuitMessage(0);
        }
    PostNcDestroy();  // may delete this
}

// ---- Messages -----------------------------------------------------------------------------------

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT r = 0;
    if (!OnWndMsg(message, wParam, lParam, &r)) r = DefWindowProc(message, wParam, lParam);
    return r;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT r = 0;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) return FALSE;
        if (pResult) *pResult = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        if (!OnNotify(wParam, lParam, &r)) return FALSE;
        if (pResult) *pResult = r;
        return TRUE;
    }
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(message, 0, 0);
    if (e && e->pfn != &CWnd::TzCrack) {
        r = e->pfn(this, wParam, lParam);
        if (pResult) *pResult = r;
        return TRUE;
    }
    CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    switch (message) {
        case WM_CREATE:
            r = OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
            break;
        case WM_DESTROY:
            OnDestroy();
            break;
        case WM_NCDESTROY:
            OnNcDestroy();
            break;
        case WM_SIZE:
            OnSize((UINT)wParam, (short)LOWORD(lParam), (short)HIWORD(lParam));
            break;
        case WM_MOVE:
            OnMove((short)LOWORD(lParam), (short)HIWORD(lParam));
            break;
        case WM_PAINT:
            OnPaint();
            break;
        case WM_ERASEBKGND:
            r = OnEraseBkgnd(wParam ? CDC::FromHandle((HDC)wParam) : nullptr);
            break;
        case WM_SHOWWINDOW:
            OnShowWindow((BOOL)wParam, (UINT)lParam);
            break;
        case WM_TIMER:
            OnTimer((UINT_PTR)wParam);
            break;
        case WM_LBUTTONDOWN:
            OnLButtonDown((UINT)wParam, pt);
            break;
        case WM_LBUTTONUP:
            OnLButtonUp((UINT)wParam, pt);
            break;
        case WM_LBUTTONDBLCLK:
            OnLButtonDblClk((UINT)wParam, pt);
            break;
        case WM_RBUTTONDOWN:
            OnRButtonDown((UINT)wParam, pt);
            break;
        case WM_RBUTTONUP:
            OnRButtonUp((UINT)wParam, pt);
            break;
        case WM_RBUTTONDBLCLK:
            OnRButtonDblClk((UINT)wParam, pt);
            break;
        case WM_MBUTTONDOWN:
            OnMButtonDown((UINT)wParam, pt);
            break;
        case WM_MBUTTONUP:
            OnMButtonUp((UINT)wParam, pt);
            break;
        case WM_MOUSEMOVE:
            OnMouseMove((UINT)wParam, pt);
            break;
        case WM_MOUSEWHEEL:
            r = OnMouseWheel(LOWORD(wParam), (short)HIWORD(wParam), pt);
            break;
        case WM_MOUSEHOVER:
            OnMouseHover((UINT)wParam, pt);
            break;
        case WM_MOUSELEAVE:
            OnMouseLeave();
            break;
        case WM_SETCURSOR:
            r = OnSetCursor(FromHandle((HWND)wParam), LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_CONTEXTMENU:
            OnContextMenu(FromHandle((HWND)wParam), pt);
            break;
        case WM_KEYDOWN:
            OnKeyDown((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_KEYUP:
            OnKeyUp((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_CHAR:
            OnChar((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_SYSKEYDOWN:
            OnSysKeyDown((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_SYSKEYUP:
            OnSysKeyUp((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_SETFOCUS:
            OnSetFocus(FromHandle((HWND)wParam));
            break;
        case WM_KILLFOCUS:
            OnKillFocus(FromHandle((HWND)wParam));
            break;
        case WM_ACTIVATE:
            OnActivate(LOWORD(wParam), FromHandle((HWND)lParam), HIWORD(wParam));
            break;
        case WM_NCACTIVATE:
            r = OnNcActivate((BOOL)wParam);
            break;
        case WM_NCCALCSIZE:
            OnNcCalcSize((BOOL)wParam, reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
            break;
        case WM_NCPAINT:
            OnNcPaint();
            break;
        case WM_NCHITTEST:
            r = OnNcHitTest(pt);
            break;
        case WM_NCLBUTTONDOWN:
            OnNcLButtonDown((UINT)wParam, pt);
            break;
        case WM_GETMINMAXINFO:
            OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
            break;
        case WM_SYSCOMMAND:
            OnSysCommand((UINT)wParam, lParam);
            break;
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORDLG:
            r = (LRESULT)OnCtlColor(wParam ? CDC::FromHandle((HDC)wParam) : nullptr,
                                    FromHandle((HWND)lParam), message - WM_CTLCOLOREDIT + 1);
            break;
        case WM_CLOSE:
            OnClose();
            break;
        case WM_QUERYDRAGICON:
            r = (LRESULT)OnQueryDragIcon();
            break;
        case WM_CAPTURECHANGED:
            OnCaptureChanged(FromHandle((HWND)lParam));
            break;
        case WM_DRAWITEM:
            OnDrawItem((int)wParam, reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
            r = TRUE;
            break;
        case WM_ENABLE:
            OnEnable((BOOL)wParam);
            break;
        default:
            return FALSE;
    }
    if (pResult) *pResult = r;
    return TRUE;
}

LRESULT CWnd::TzCrack(CCmdTarget*, WPARAM, LPARAM) {
    return 0;
}

LRESULT CWnd::Default() {
    const MSG* m = tzwin::CurrentMessage();
    if (!m || m->hwnd != m_hWnd) return 0;
    return DefWindowProc(m->message, m->wParam, m->lParam);
}

const MSG* CWnd::GetCurrentMessage() {
    return tzwin::CurrentMessage();
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    WndPrivate* d = m_pPrivate;
    if (!d) return 0;
    if (d->nativeEvent && !d->nativeDone && message == d->nativeForMessage) {
        d->DeliverNativeNow();
        return 0;
    }
    switch (message) {
        case WM_CLOSE:
            DestroyWindow();
            return 0;
        case WM_SYSCOMMAND:
            switch (wParam & 0xFFF0) {
                case SC_CLOSE:
                    SendMessage(WM_CLOSE);
                    break;
                case SC_MINIMIZE:
                    ShowWindow(SW_MINIMIZE);
                    break;
                case SC_MAXIMIZE:
                    ShowWindow(SW_MAXIMIZE);
                    break;
                case SC_RESTORE:
                    ShowWindow(SW_RESTORE);
                    break;
                default:
                    break;
            }
            return 0;
        case WM_NCLBUTTONDOWN:
            if (wParam == HTCAPTION) {
                g_lastDrag = m_hWnd;
                QWidget* top = d->widget ? d->widget->window() : nullptr;
                if (top && top->windowHandle() && !tzwin::IsOffscreenPlatform())
                    top->windowHandle()->startSystemMove();
            }
            return 0;
        case WM_NCCALCSIZE: {
            auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
            if (p) {
                p->rgrc[0].left += d->insets.left();
                p->rgrc[0].top += d->insets.top();
                p->rgrc[0].right -= d->insets.right();
                p->rgrc[0].bottom -= d->insets.bottom();
            }
            return 0;
        }
        case WM_NCPAINT: {
            if (!d->widget || d->insets.isNull()) return 0;
            CWindowDC dc(this);
            QPainter* p = tzwin::GetPainter(&dc);
            if (!p) return 0;
            QRect all(QPoint(0, 0), d->widget->size());
            QRegion band = QRegion(all) - QRegion(d->ClientRectInWidget());
            p->save();
            p->setClipRegion(band);
            p->fillRect(all, kDialogFace);
            p->setPen(QColor(100, 100, 100));
            p->drawRect(all.adjusted(0, 0, -1, -1));
            if ((d->style & WS_CAPTION) == WS_CAPTION) {
                QRect cap(d->insets.left(), d->insets.left(), all.width() - 2 * d->insets.left(),
                          d->insets.top() - d->insets.left());
                p->fillRect(cap, QColor(0, 120, 215));
                p->setPen(Qt::white);
                p->drawText(cap.adjusted(6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                            QString::fromWCharArray(d->text.GetString()));
            }
            p->restore();
            return 0;
        }
        case WM_NCACTIVATE:
            d->ncInvalid = true;
            return TRUE;
        case WM_NCHITTEST: {
            CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            ScreenToClient(&pt);
            CRect rc;
            GetClientRect(&rc);
            if (rc.PtInRect(pt)) return HTCLIENT;
            if ((d->style & WS_CAPTION) == WS_CAPTION && pt.y < 0 &&
                pt.y >= -(d->insets.top() - d->insets.left()))
                return HTCAPTION;
            return HTBORDER;
        }
        case WM_ERASEBKGND: {
            CDC* dc = wParam ? CDC::FromHandle((HDC)wParam) : nullptr;
            if (d->classBrush == tzwin::ClassBrush::None || !dc || !tzwin::GetPainter(dc))
                return FALSE;
            QColor c = d->classBrush == tzwin::ClassBrush::DialogFace ? kDialogFace
                       : d->classBrush == tzwin::ClassBrush::Custom   ? d->classBrushColour
                                                                      : QColor(Qt::white);
            QRect rc(QPoint(0, 0), d->ClientRectInWidget().size());
            tzwin::GetPainter(dc)->fillRect(rc, c);
            return TRUE;
        }
        case WM_PAINT: {
            CPaintDC dc(this);  // validates (and erases when asked)
            return 0;
        }
        case WM_SETCURSOR:
            if (d->widget) {
                HCURSOR c = d->classCursor ? d->classCursor : LoadCursor(nullptr, IDC_ARROW);
                d->widget->setCursor(ShapeOf(c));
            }
            return TRUE;
        case WM_SETFONT:
            d->font = wParam ? CFont::FromHandle(reinterpret_cast<HFONT>(wParam)) : nullptr;
            if (d->font && d->widget && IsNativeControl())
                d->widget->setFont(tzwin::GetQFont(*d->font));
            if (lParam) Invalidate();
            return 0;
        case WM_GETFONT:
            return d->font ? (LRESULT)(HFONT)*d->font : 0;
        case WM_SETTEXT:
            d->text = reinterpret_cast<LPCWSTR>(lParam) ? CString(reinterpret_cast<LPCWSTR>(lParam))
                                                        : CString();
            if (d->widget && !(d->style & WS_CHILD))
                d->widget->setWindowTitle(QString::fromWCharArray(d->text.GetString()));
            if (d->widget && (d->style & WS_CAPTION) == WS_CAPTION) {
                d->ncInvalid = true;
                d->widget->update();
            }
            return TRUE;
        case WM_GETTEXTLENGTH:
            return d->text.GetLength();
        case WM_GETTEXT: {
            auto* buf = reinterpret_cast<wchar_t*>(lParam);
            int n = (int)wParam;
            if (!buf || n <= 0) return 0;
            int len = std::min(n - 1, d->text.GetLength());
            wmemcpy(buf, d->text.GetString(), len);
            buf[len] = 0;
            return len;
        }
        case WM_MOUSEWHEEL:
        case WM_CONTEXTMENU:
            if ((d->style & WS_CHILD) && d->parent)
                return d->parent->SendMessage(message, wParam, lParam);
            return 0;
        case WM_RBUTTONUP: {
            CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            ClientToScreen(&pt);
            SendMessage(WM_CONTEXTMENU, (WPARAM)m_hWnd, MAKELPARAM(pt.x, pt.y));
            return 0;
        }
        default:
            return 0;
    }
}

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_COMMAND, HIWORD(wParam), LOWORD(wParam));
    if (!e) return FALSE;
    e->pfn(this, wParam, 0);
    return TRUE;
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (!hdr) return FALSE;
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_NOTIFY, hdr->code, (UINT)hdr->idFrom);
    if (!e) return FALSE;
    LRESULT r = e->pfn(this, 0, lParam);
    if (pResult) *pResult = r;
    return TRUE;
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep) {
    for (CWnd* c : ChildrenOf(this)) {
        HWND h = c->m_hWnd;
        ::SendMessage(h, message, wParam, lParam);
        if (bDeep && IsWindow(h)) c->SendMessageToDescendants(message, wParam, lParam, TRUE);
    }
}

// ---- Text and styles
// ------------------------------------------------------------------------------

void CWnd::SetWindowText(LPCWSTR lpszString) {
    if (!tzwin::IsUiThread()) {
        HWND h = m_hWnd;
        CString s(lpszString);
        tzwin::RunOnUiThread([h, s] { ::SendMessage(h, WM_SETTEXT, 0, (LPARAM)s.GetString()); });
        return;
    }
    SendMessage(WM_SETTEXT, 0, (LPARAM)lpszString);
}

int CWnd::GetWindowText(LPWSTR buf, int nMaxCount) const {
    return (int)::SendMessage(m_hWnd, WM_GETTEXT, (WPARAM)nMaxCount, (LPARAM)buf);
}

void CWnd::GetWindowText(CString& rString) const {
    int len = GetWindowTextLength();
    std::vector<wchar_t> buf(len + 1);
    GetWindowText(buf.data(), len + 1);
    rString = CString(buf.data());
}

int CWnd::GetWindowTextLength() const {
    return (int)::SendMessage(m_hWnd, WM_GETTEXTLENGTH, 0, 0);
}

DWORD CWnd::GetStyle() const {
    if (!m_pPrivate) return 0;
    DWORD s = m_pPrivate->style & ~WS_VISIBLE;
    if (m_pPrivate->widget && !m_pPrivate->widget->isHidden()) s |= WS_VISIBLE;
    return s;
}
DWORD CWnd::GetExStyle() const {
    return m_pPrivate ? m_pPrivate->exStyle : 0;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    if (!m_pPrivate) return FALSE;
    DWORD old = m_pPrivate->style;
    m_pPrivate->style = (old & ~dwRemove) | dwAdd;
    if (old == m_pPrivate->style) return FALSE;
    if (m_pPrivate->widget) {
        QSize before = m_pPrivate->ClientRectInWidget().size();
        m_pPrivate->RecalcInsets();
        QSize after = m_pPrivate->ClientRectInWidget().size();
        if (before != after)
            SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(after.width(), after.height()));
        if (nFlags & SWP_FRAMECHANGED) m_pPrivate->ncInvalid = true;
        m_pPrivate->widget->update();
    }
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT) {
    if (!m_pPrivate) return FALSE;
    DWORD old = m_pPrivate->exStyle;
    m_pPrivate->exStyle = (old & ~dwRemove) | dwAdd;
    if (old == m_pPrivate->exStyle) return FALSE;
    m_pPrivate->ApplyWindowFlags();
    return TRUE;
}

int CWnd::GetDlgCtrlID() const {
    return m_pPrivate ? (int)m_pPrivate->id : 0;
}
int CWnd::SetDlgCtrlID(int nID) {
    if (!m_pPrivate) return 0;
    int old = (int)m_pPrivate->id;
    m_pPrivate->id = (UINT)nID;
    return old;
}

// ---- Geometry -----------------------------------------------------------------------------------

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
    if (!tzwin::IsUiThread()) {
        HWND h = m_hWnd;
        tzwin::RunOnUiThread([h, x, y, nWidth, nHeight, bRepaint] {
            if (CWnd* w = FromHandle(h)) w->MoveWindow(x, y, nWidth, nHeight, bRepaint);
        });
        return;
    }
    WndPrivate* d = m_pPrivate;
    if (!d || !d->widget) return;
    QPoint origin(0, 0);
    if ((d->style & WS_CHILD) && d->parent && d->parent->m_pPrivate)
        origin = d->parent->m_pPrivate->ClientOrigin();
    QRect oldGeom = d->widget->geometry();
    QRect g(origin + QPoint(x, y), QSize(std::max(0, nWidth), std::max(0, nHeight)));
    d->widget->setGeometry(g);
    QRect now = d->widget->geometry();
    HWND h = m_hWnd;
    d->lastSize = now.size();
    if (now.size() != oldGeom.size()) {
        d->RecalcInsets();
        d->invalid = QRegion(QRect(QPoint(0, 0), d->ClientRectInWidget().size()));
        d->eraseNeeded = true;
        d->ncInvalid = true;
        QSize cl = d->ClientRectInWidget().size();
        SendMessage(WM_SIZE, IsZoomed() ? SIZE_MAXIMIZED : SIZE_RESTORED,
                    MAKELPARAM(cl.width(), cl.height()));
    }
    if (!IsWindow(h)) return;
    if (now.topLeft() != oldGeom.topLeft()) {
        CRect rc;
        GetWindowRect(&rc);
        SendMessage(WM_MOVE, 0, MAKELPARAM(rc.left + d->insets.left(), rc.top + d->insets.top()));
    }
    if (IsWindow(h) && bRepaint && d->widget) d->widget->update();
}

void CWnd::MoveWindow(LPCRECT r, BOOL bRepaint) {
    if (r) MoveWindow(r->left, r->top, r->right - r->left, r->bottom - r->top, bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    HWND after = pWndInsertAfter ? pWndInsertAfter->m_hWnd : HWND_TOP;
    if (pWndInsertAfter == reinterpret_cast<const CWnd*>(HWND_TOPMOST) ||
        pWndInsertAfter == reinterpret_cast<const CWnd*>(HWND_NOTOPMOST) ||
        pWndInsertAfter == reinterpret_cast<const CWnd*>(HWND_BOTTOM))
        after = reinterpret_cast<HWND>(const_cast<CWnd*>(pWndInsertAfter));
    return SetWindowPos(after, x, y, cx, cy, nFlags);
}

BOOL CWnd::SetWindowPos(HWND after, int x, int y, int cx, int cy, UINT nFlags) {
    if (!tzwin::IsUiThread()) {
        HWND h = m_hWnd;
        tzwin::RunOnUiThread([h, after, x, y, cx, cy, nFlags] {
            if (CWnd* w = FromHandle(h)) w->SetWindowPos(after, x, y, cx, cy, nFlags);
        });
        return TRUE;
    }
    WndPrivate* d = m_pPrivate;
    if (!d || !d->widget) return FALSE;
    HWND h = m_hWnd;
    if (!(nFlags & SWP_NOZORDER)) {
        if (after == HWND_TOPMOST) {
            d->exStyle |= WS_EX_TOPMOST;
            d->ApplyWindowFlags();
        } else if (after == HWND_NOTOPMOST) {
            d->exStyle &= ~WS_EX_TOPMOST;
            d->ApplyWindowFlags();
        }
        if (after == HWND_TOP || after == HWND_TOPMOST) {
            d->widget->raise();
        } else if (after == HWND_BOTTOM) {
            d->widget->lower();
        } else if (CWnd* a = FromHandle(after)) {
            if (a->GetWidget()) d->widget->stackUnder(a->GetWidget());
        }
    }
    if (nFlags & SWP_FRAMECHANGED) {
        QSize before = d->ClientRectInWidget().size();
        d->RecalcInsets();
        d->ncInvalid = true;
        QSize cl = d->ClientRectInWidget().size();
        if (cl != before) SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(cl.width(), cl.height()));
        if (IsWindow(h) && d->widget) d->widget->update();
    }
    if (!IsWindow(h)) return FALSE;
    if (!(nFlags & SWP_NOMOVE) || !(nFlags & SWP_NOSIZE)) {
        CRect rc;
        GetWindowRect(&rc);
        if ((d->style & WS_CHILD) && d->parent) d->parent->ScreenToClient(&rc);
        int nx = (nFlags & SWP_NOMOVE) ? rc.left : x;
        int ny = (nFlags & SWP_NOMOVE) ? rc.top : y;
        int ncx = (nFlags & SWP_NOSIZE) ? rc.Width() : cx;
        int ncy = (nFlags & SWP_NOSIZE) ? rc.Height() : cy;
        MoveWindow(nx, ny, ncx, ncy, !(nFlags & SWP_NOREDRAW));
    }
    if (!IsWindow(h)) return FALSE;
    if (nFlags & SWP_SHOWWINDOW) ShowWindow((nFlags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (nFlags & SWP_HIDEWINDOW) ShowWindow(SW_HIDE);
    return TRUE;
}

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
    if (!m_pPrivate || !m_pPrivate->widget) return;
    CRect me;
    GetWindowRect(&me);
    CRect area;
    CWnd* owner = pAlternateOwner ? pAlternateOwner : GetParent();
    if (owner && owner->GetWidget() && owner->IsWindowVisible()) {
        owner->GetWindowRect(&area);
    } else {
        SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    }
    int x = area.left + (area.Width() - me.Width()) / 2;
    int y = area.top + (area.Height() - me.Height()) / 2;
    if (m_pPrivate->style & WS_CHILD) {
        CPoint p(x, y);
        if (GetParent()) GetParent()->ScreenToClient(&p);
        x = p.x;
        y = p.y;
    }
    SetWindowPos(HWND_TOP, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void CWnd::GetClientRect(LPRECT lpRect) const {
    if (!lpRect) return;
    QSize s = m_pPrivate ? m_pPrivate->ClientRectInWidget().size() : QSize();
    *lpRect = RECT{0, 0, s.width(), s.height()};
}

void CWnd::GetWindowRect(LPRECT lpRect) const {
    if (!lpRect) return;
    QWidget* w = GetWidget();
    if (!w) {
        *lpRect = RECT{0, 0, 0, 0};
        return;
    }
    QPoint tl = w->isWindow() ? w->geometry().topLeft() : w->mapToGlobal(QPoint(0, 0));
    *lpRect = RECT{tl.x(), tl.y(), tl.x() + w->width(), tl.y() + w->height()};
}

namespace {
QPoint ClientToGlobal(const CWnd* w, QPoint p) {
    QWidget* wd = w->GetWidget();
    if (!wd) return p;
    QPoint origin = w->Private()->ClientOrigin();
    QPoint tl = wd->isWindow() ? wd->geometry().topLeft() : wd->mapToGlobal(QPoint(0, 0));
    return tl + origin + p;
}
}  // namespace

void CWnd::ClientToScreen(LPPOINT p) const {
    if (!p) return;
    QPoint g = ClientToGlobal(this, QPoint(p->x, p->y));
    p->x = g.x();
    p->y = g.y();
}
void CWnd::ClientToScreen(LPRECT r) const {
    if (!r) return;
    QPoint d = ClientToGlobal(this, QPoint(0, 0));
    r->left += d.x();
    r->right += d.x();
    r->top += d.y();
    r->bottom += d.y();
}
void CWnd::ScreenToClient(LPPOINT p) const {
    if (!p) return;
    QPoint d = ClientToGlobal(this, QPoint(0, 0));
    p->x -= d.x();
    p->y -= d.y();
}
void CWnd::ScreenToClient(LPRECT r) const {
    if (!r) return;
    QPoint d = ClientToGlobal(this, QPoint(0, 0));
    r->left -= d.x();
    r->right -= d.x();
    r->top -= d.y();
    r->bottom -= d.y();
}

// ---- Visibility and state ----------------------------------------------------------------------

BOOL CWnd::ShowWindow(int nCmdShow) {
    if (!tzwin::IsUiThread()) {
        HWND h = m_hWnd;
        tzwin::RunOnUiThread([h, nCmdShow] {
            if (CWnd* w = FromHandle(h)) w->ShowWindow(nCmdShow);
        });
        return TRUE;
    }
    WndPrivate* d = m_pPrivate;
    if (!d || !d->widget) return FALSE;
    QWidget* w = d->widget;
    bool wasShown = !w->isHidden();
    HWND h = m_hWnd;
    bool hide = nCmdShow == SW_HIDE;
    if (hide != !wasShown) {
        ::SendMessage(h, WM_SHOWWINDOW, hide ? FALSE : TRUE, 0);
        if (!IsWindow(h)) return wasShown;
    }
    bool topLevel = w->isWindow();
    if (hide) {
        w->hide();
    } else if (topLevel) {
        if (!wasShown) {
            MINMAXINFO mmi{};
            QScreen* s = QGuiApplication::primaryScreen();
            QRect a = s ? s->availableGeometry() : QRect(0, 0, 1920, 1080);
            mmi.ptMaxSize = POINT{a.width(), a.height()};
            mmi.ptMaxPosition = POINT{a.left(), a.top()};
            mmi.ptMaxTrackSize = POINT{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
            ::SendMessage(h, WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
            if (!IsWindow(h)) return wasShown;
            if (mmi.ptMinTrackSize.x > 0 || mmi.ptMinTrackSize.y > 0)
                w->setMinimumSize(std::max<int>(0, mmi.ptMinTrackSize.x),
                                  std::max<int>(0, mmi.ptMinTrackSize.y));
            if (mmi.ptMaxTrackSize.x < QWIDGETSIZE_MAX || mmi.ptMaxTrackSize.y < QWIDGETSIZE_MAX)
                w->setMaximumSize(std::min<int>(QWIDGETSIZE_MAX, mmi.ptMaxTrackSize.x),
                                  std::min<int>(QWIDGETSIZE_MAX, mmi.ptMaxTrackSize.y));
        }
        switch (nCmdShow) {
            case SW_MINIMIZE:
            case SW_SHOWMINIMIZED:
            case SW_SHOWMINNOACTIVE:
                w->showMinimized();
                break;
            case SW_SHOWMAXIMIZED:
                w->showMaximized();
                break;
            case SW_RESTORE:
            case SW_SHOWNORMAL:
                w->showNormal();
                break;
            default:
                w->show();
                break;
        }
        if (nCmdShow != SW_SHOWNA && nCmdShow != SW_SHOWNOACTIVATE && nCmdShow != SW_MINIMIZE &&
            nCmdShow != SW_SHOWMINNOACTIVE && !(d->exStyle & WS_EX_NOACTIVATE))
            w->activateWindow();
    } else {
        w->show();
    }
    if (IsWindow(h)) {
        WndRegistry::Instance().SetVisible(h, w->isVisible());
        for (QWidget* c : w->findChildren<QWidget*>())
            if (CWnd* cw = tzwin::WndFromWidget(c, false))
                WndRegistry::Instance().SetVisible(cw->m_hWnd, c->isVisible());
    }
    return wasShown;
}

BOOL CWnd::IsWindowVisible() const {
    if (!tzwin::IsUiThread()) return WndRegistry::Instance().IsVisible(m_hWnd);
    QWidget* w = GetWidget();
    return w && w->isVisible();
}
BOOL CWnd::IsIconic() const {
    QWidget* w = GetWidget();
    return w && w->isWindow() && w->isMinimized();
}
BOOL CWnd::IsZoomed() const {
    QWidget* w = GetWidget();
    return w && w->isWindow() && w->isMaximized();
}

BOOL CWnd::EnableWindow(BOOL bEnable) {
    if (!tzwin::IsUiThread()) {
        HWND h = m_hWnd;
        tzwin::RunOnUiThread([h, bEnable] {
            if (CWnd* w = FromHandle(h)) w->EnableWindow(bEnable);
        });
        return FALSE;
    }
    WndPrivate* d = m_pPrivate;
    if (!d) return FALSE;
    BOOL wasDisabled = (d->style & WS_DISABLED) ? TRUE : FALSE;
    if (bEnable)
        d->style &= ~WS_DISABLED;
    else
        d->style |= WS_DISABLED;
    if (d->widget) d->widget->setEnabled(bEnable != FALSE);
    if (wasDisabled == (bEnable ? TRUE : FALSE)) SendMessage(WM_ENABLE, bEnable ? TRUE : FALSE, 0);
    if (!bEnable && ::GetFocus() == m_hWnd) tzwin::ChangeFocus(nullptr);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
    QWidget* w = GetWidget();
    if (w) return w->isEnabled();
    return m_pPrivate && !(m_pPrivate->style & WS_DISABLED);
}

CWnd* CWnd::SetFocus() {
    CWnd* old = GetFocus();
    WndPrivate* d = m_pPrivate;
    if (!d || !d->widget) return old;
    QWidget* top = d->widget->window();
    if (top->isVisible() && QApplication::activeWindow() != top) top->activateWindow();
    tzwin::ChangeFocus(this);
    if (IsWindow(m_hWnd) && d->widget) d->widget->setFocus(Qt::OtherFocusReason);
    return old;
}

CWnd* CWnd::GetFocus() {
    return FromHandle(::GetFocus());
}

CWnd* CWnd::SetCapture() {
    CWnd* old = GetCapture();
    g_capture = m_hWnd;
    if (GetWidget() && GetWidget()->isVisible() && !tzwin::IsOffscreenPlatform())
        GetWidget()->grabMouse();
    return old;
}
CWnd* CWnd::GetCapture() {
    return FromHandle(::GetCapture());
}

void CWnd::BringWindowToTop() {
    if (QWidget* w = GetWidget()) {
        w->raise();
        if (w->isWindow()) w->activateWindow();
    }
}
BOOL CWnd::SetForegroundWindow() {
    BringWindowToTop();
    return TRUE;
}
CWnd* CWnd::SetActiveWindow() {
    QWidget* a = QApplication::activeWindow();
    CWnd* old = a ? tzwin::WndFromWidget(a, false) : nullptr;
    BringWindowToTop();
    return old;
}
CWnd* CWnd::GetLastActivePopup() const {
    CWnd* last = const_cast<CWnd*>(this);
    for (CWnd* w : TzAllWindows())
        if (w->GetParent() == this && !(w->GetStyle() & WS_CHILD) && w->IsWindowVisible()) last = w;
    return last;
}

// ---- Repaint ------------------------------------------------------------------------------------

void CWnd::Invalidate(BOOL bErase) {
    InvalidateRect(nullptr, bErase);
}

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) {
    if (!tzwin::IsUiThread()) {
        HWND h = m_hWnd;
        bool hasRect = lpRect != nullptr;
        RECT r = hasRect ? *lpRect : RECT{0, 0, 0, 0};
        tzwin::RunOnUiThread([h, hasRect, r, bErase] {
            if (CWnd* w = FromHandle(h)) w->InvalidateRect(hasRect ? &r : nullptr, bErase);
        });
        return;
    }
    WndPrivate* d = m_pPrivate;
    if (!d || !d->widget) return;
    QRect client(QPoint(0, 0), d->ClientRectInWidget().size());
    QRect r = lpRect ? QRect(QPoint(lpRect->left, lpRect->top),
                             QPoint(lpRect->right - 1, lpRect->bottom - 1)) &
                           client
                     : client;
    if (r.isEmpty()) return;
    d->invalid += r;
    if (bErase) d->eraseNeeded = true;
    d->widget->update(r.translated(d->ClientOrigin()));
}

void CWnd::ValidateRect(LPCRECT lpRect) {
    WndPrivate* d = m_pPrivate;
    if (!d) return;
    if (!lpRect) {
        d->invalid = QRegion();
        d->eraseNeeded = false;
    } else {
        d->invalid -=
            QRect(QPoint(lpRect->left, lpRect->top), QPoint(lpRect->right - 1, lpRect->bottom - 1));
    }
}

void CWnd::UpdateWindow() {
    WndPrivate* d = m_pPrivate;
    if (!d || !d->widget || !d->widget->isVisible()) return;
    if (!d->invalid.isEmpty() || d->ncInvalid) d->widget->repaint();
}

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, void*, UINT) {
    InvalidateRect(lpRectUpdate, TRUE);
    UpdateWindow();
    return TRUE;
}

CDC* CWnd::GetDC() {
    return m_pPrivate && m_pPrivate->widget ? new CClientDC(this) : nullptr;
}
CDC* CWnd::GetWindowDC() {
    return m_pPrivate && m_pPrivate->widget ? new CWindowDC(this) : nullptr;
}
int CWnd::ReleaseDC(CDC* pDC) {
    delete pDC;
    return 1;
}

// ---- Timers ------------------------------------------------------------------------------------

namespace tzwin {
bool FireTimerNow(HWND h, UINT_PTR id) {
    CWnd* w = CWnd::FromHandle(h);
    if (!w || !w->Private() || !w->Private()->timers.count(id)) return false;
    MSG m = MakeMsg(h, WM_TIMER, id, 0);
    if (PreTranslateChain(&m)) return true;
    CurrentMessageScope scope(m);
    w->WindowProc(WM_TIMER, id, 0);
    return true;
}
}  // namespace tzwin

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, void*) {
    if (!tzwin::IsUiThread()) {
        HWND h = m_hWnd;
        tzwin::RunOnUiThread([h, nIDEvent, nElapse] {
            if (CWnd* w = FromHandle(h)) w->SetTimer(nIDEvent, nElapse, nullptr);
        });
        return nIDEvent ? nIDEvent : 1;
    }
    WndPrivate* d = m_pPrivate;
    if (!d || !m_hWnd) return 0;
    QTimer*& t = d->timers[nIDEvent];
    if (!t) {
        t = new QTimer();
        HWND h = m_hWnd;
        QObject::connect(t, &QTimer::timeout, [h, nIDEvent] { tzwin::FireTimerNow(h, nIDEvent); });
    }
    t->start(static_cast<int>(std::max<UINT>(nElapse, 1)));  // restarts an existing timer
    return nIDEvent ? nIDEvent : 1;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) {
    if (!tzwin::IsUiThread()) {
        HWND h = m_hWnd;
        tzwin::RunOnUiThread([h, nIDEvent] {
            if (CWnd* w = FromHandle(h)) w->KillTimer(nIDEvent);
        });
        return TRUE;
    }
    WndPrivate* d = m_pPrivate;
    if (!d) return FALSE;
    auto it = d->timers.find(nIDEvent);
    if (it == d->timers.end()) return FALSE;
    it->second->stop();
    it->second->deleteLater();
    d->timers.erase(it);
    return TRUE;
}

// ---- Relatives
// -----------------------------------------------------------------------------------

CWnd* CWnd::GetParent() const {
    if (!m_pPrivate || !m_pPrivate->parent) return nullptr;
    return IsWindow(m_pPrivate->parent->m_hWnd) ? m_pPrivate->parent : nullptr;
}

CWnd* CWnd::GetTopLevelParent() const {
    const CWnd* w = this;
    while (w && (w->GetStyle() & WS_CHILD) && w->GetParent()) w = w->GetParent();
    return const_cast<CWnd*>(w);
}

CWnd* CWnd::GetWindow(UINT nCmd) const {
    auto zOrder = [](const CWnd* parent) {
        std::vector<CWnd*> v = ChildrenOf(parent);  // bottom to top
        std::reverse(v.begin(), v.end());           // top first, as the window system lists them
        return v;
    };
    switch (nCmd) {
        case GW_CHILD: {
            auto v = zOrder(this);
            return v.empty() ? nullptr : v.front();
        }
        case GW_OWNER:
            return (GetStyle() & WS_CHILD) ? nullptr : GetParent();
        case GW_HWNDFIRST:
        case GW_HWNDLAST:
        case GW_HWNDNEXT:
        case GW_HWNDPREV: {
            CWnd* p = GetParent();
            if (!p || !(GetStyle() & WS_CHILD)) return nullptr;
            auto v = zOrder(p);
            auto it = std::find(v.begin(), v.end(), this);
            if (nCmd == GW_HWNDFIRST) return v.front();
            if (nCmd == GW_HWNDLAST) return v.back();
            if (it == v.end()) return nullptr;
            if (nCmd == GW_HWNDNEXT) return (it + 1) == v.end() ? nullptr : *(it + 1);
            return it == v.begin() ? nullptr : *(it - 1);
        }
        default:
            return nullptr;
    }
}

CWnd* CWnd::GetDlgItem(int nID) const {
    for (CWnd* c : ChildrenOf(this))
        if (c->GetDlgCtrlID() == nID) return c;
    return nullptr;
}

BOOL CWnd::IsChild(const CWnd* pWnd) const {
    for (const CWnd* w = pWnd; w && (w->GetStyle() & WS_CHILD); w = w->GetParent())
        if (w->GetParent() == this) return TRUE;
    return FALSE;
}

CWnd* CWnd::SetParent(CWnd* pWndNewParent) {
    CWnd* old = GetParent();
    if (!m_pPrivate) return old;
    m_pPrivate->parent = pWndNewParent;
    if (m_pPrivate->widget) {
        QRect g = m_pPrivate->widget->geometry();
        bool vis = !m_pPrivate->widget->isHidden();
        QWidget* pw = pWndNewParent ? pWndNewParent->GetWidget() : nullptr;
        if (pw && !(m_pPrivate->style & WS_CHILD)) pw = pw->window();
        m_pPrivate->widget->setParent(pw, m_pPrivate->widget->windowFlags());
        m_pPrivate->widget->setGeometry(g);
        if (vis) m_pPrivate->widget->show();
    }
    return old;
}

// ---- Fonts, icons, regions, menus --------------------------------------------------------------

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
    SendMessage(WM_SETFONT, pFont ? (WPARAM)(HFONT)*pFont : 0, bRedraw);
}
CFont* CWnd::GetFont() const {
    HFONT h = reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
    return h ? CFont::FromHandle(h) : nullptr;
}

HICON CWnd::SetIcon(HICON hIcon, BOOL) {
    return hIcon;
}

int CWnd::SetWindowRgn(const CRgn* pRgn, BOOL bRedraw) {
    QWidget* w = GetWidget();
    if (!w) return 0;
    if (pRgn)
        w->setMask(tzwin::GetRegion(*pRgn));
    else
        w->clearMask();
    if (bRedraw) w->update();
    return 1;
}

int CWnd::SetWindowRgn(HRGN hRgn, BOOL bRedraw) {
    if (!hRgn) return SetWindowRgn(static_cast<const CRgn*>(nullptr), bRedraw);
    int r = SetWindowRgn(CRgn::FromHandle(hRgn), bRedraw);
    ::DeleteObject(hRgn);
    return r;
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const {
    static std::map<HWND, CMenu*>* menus = new std::map<HWND, CMenu*>;
    CMenu*& m = (*menus)[m_hWnd];
    if (bRevert) return nullptr;
    if (!m) {
        m = new CMenu;
        m->CreatePopupMenu();
    }
    return m;
}

BOOL CWnd::SetLayeredWindowAttributes(COLORREF crKey, BYTE bAlpha, DWORD dwFlags) {
    WndPrivate* d = m_pPrivate;
    if (!d || !d->widget) return FALSE;
    if (dwFlags & LWA_ALPHA) d->widget->setWindowOpacity(bAlpha / 255.0);
    if (dwFlags & LWA_COLORKEY) {
        d->colorKeyed = true;
        d->colorKey = crKey;
        if (!tzwin::IsOffscreenPlatform() && d->widget->isWindow())
            d->widget->setAttribute(Qt::WA_TranslucentBackground);
    }
    d->widget->update();
    return TRUE;
}

int CWnd::MessageBox(LPCWSTR lpszText, LPCWSTR lpszCaption, UINT nType) {
    return ::MessageBox(m_hWnd, lpszText, lpszCaption, nType);
}

// ---- Default handlers ---------------------------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT) {
    return (int)Default();
}
void CWnd::OnDestroy() {
    Default();
}
void CWnd::OnSize(UINT, int, int) {
    Default();
}
void CWnd::OnMove(int, int) {
    Default();
}
void CWnd::OnPaint() {
    Default();
}
BOOL CWnd::OnEraseBkgnd(CDC*) {
    return (BOOL)Default();
}
void CWnd::OnShowWindow(BOOL, UINT) {
    Default();
}
void CWnd::OnTimer(UINT_PTR) {
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnMButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnMButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint) {
    Default();
}
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) {
    return (BOOL)Default();
}
void CWnd::OnMouseHover(UINT, CPoint) {
    Default();
}
void CWnd::OnMouseLeave() {
    Default();
}
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) {
    return (BOOL)Default();
}
void CWnd::OnContextMenu(CWnd*, CPoint) {
    Default();
}
void CWnd::OnKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnSysKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnSysKeyUp(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnSetFocus(CWnd*) {
    Default();
}
void CWnd::OnKillFocus(CWnd*) {
    Default();
}
void CWnd::OnActivate(UINT, CWnd*, BOOL) {
    Default();
}
BOOL CWnd::OnNcActivate(BOOL) {
    return (BOOL)Default();
}
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) {
    Default();
}
void CWnd::OnNcPaint() {
    Default();
}
LRESULT CWnd::OnNcHitTest(CPoint) {
    return Default();
}
void CWnd::OnNcLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) {
    Default();
}
void CWnd::OnSysCommand(UINT, LPARAM) {
    Default();
}
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) {
    return reinterpret_cast<HBRUSH>(Default());
}
void CWnd::OnClose() {
    Default();
}
HCURSOR CWnd::OnQueryDragIcon() {
    return reinterpret_cast<HCURSOR>(Default());
}
void CWnd::OnCaptureChanged(CWnd*) {
    Default();
}
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct) {
    // Not drawn by the owner: the owner-drawn button draws itself.
    if (lpDrawItemStruct && lpDrawItemStruct->CtlType == ODT_BUTTON)
        if (auto* b = dynamic_cast<CButton*>(FromHandle(lpDrawItemStruct->hwndItem))) {
            b->DrawItem(lpDrawItemStruct);
            return;
        }
    Default();
}
void CWnd::OnEnable(BOOL) {
    Default();
}

CWnd* AfxGetMainWnd() {
    CWinApp* t = AfxGetThread();
    return t ? t->GetMainWnd() : nullptr;
}
