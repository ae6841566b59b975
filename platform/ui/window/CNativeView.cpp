/*
 * Hosts a widget made by a factory that other code registers under a kind name, and presents it as
 * an ordinary window. Create checks the kind, then the base class's creation calls back into the
 * Native hook, which runs the factory and stores the view. Operations go down to the view through
 * Invoke; its events come back up to the parent window as WM_NOTIFY messages.
 */
#include <tzwin/CNativeView.h>

#include "ControlNotify.h"

#include <tzwin/private/NativeControl.h>
#include <tzwin/private/NativeView.h>

#include <map>
#include <mutex>

IMPLEMENT_DYNAMIC(CNativeView, CWnd)

namespace {

std::mutex g_factoryMutex;
std::map<std::wstring, tzwin::NativeViewFactory>& Factories() {
    // The map is not deleted, so it stays usable during static destruction, whatever the order.
    static auto* f = new std::map<std::wstring, tzwin::NativeViewFactory>;
    return *f;
}

// Hands out a copy so that the factory runs after the lock is released; a factory that registers
// another kind would otherwise deadlock on the mutex.
tzwin::NativeViewFactory FactoryOf(const std::wstring& kind) {
    std::lock_guard<std::mutex> lock(g_factoryMutex);
    auto it = Factories().find(kind);
    return it == Factories().end() ? tzwin::NativeViewFactory() : it->second;
}

}  // namespace

namespace tzwin {

void RegisterNativeViewFactory(const std::wstring& kind, NativeViewFactory factory) {
    std::lock_guard<std::mutex> lock(g_factoryMutex);
    if (factory)
        Factories()[kind] = std::move(factory);
    else
        Factories().erase(kind);
}

}  // namespace tzwin

struct CNativeView::Native : tzwin::NativeControl {
    QWidget* CreateWidget(CWnd* wnd, QWidget* parent) const override {
        auto* self = static_cast<CNativeView*>(wnd);
        tzwin::NativeViewFactory factory = FactoryOf(self->m_kind.GetString());
        if (!factory) return nullptr;
        HWND h = self->m_hWnd;
        // Captures the handle, not the object: an event that arrives after the window has gone
        // finds nothing and returns 0.
        auto events = [h](const QString& event, const QString& text) {
            CWnd* w = CWnd::FromHandle(h);
            CWnd* p = w ? w->GetParent() : nullptr;
            if (!p) return LRESULT(0);
            // These locals own the text that nm points to, so the parent must copy whatever it
            // keeps beyond the call.
            std::wstring e = event.toStdWString(), t = text.toStdWString();
            NMNATIVEVIEW nm{};
            nm.hdr.hwndFrom = h;
            nm.hdr.idFrom = (UINT_PTR)w->GetDlgCtrlID();
            nm.hdr.code = NVN_EVENT;
            nm.event = e.c_str();
            nm.text = t.c_str();
            return p->SendMessage(WM_NOTIFY, nm.hdr.idFrom, (LPARAM)&nm);
        };
        self->m_view = factory(parent, events);
        return self->m_view ? self->m_view->Widget() : nullptr;
    }
};

CNativeView::CNativeView() = default;

CNativeView::~CNativeView() {
    if (m_hWnd) DestroyWindow();
}

const tzwin::NativeControl* CNativeView::GetNativeControl() const {
    static const Native native;
    return &native;
}

BOOL CNativeView::IsKindAvailable(LPCWSTR lpszKind) {
    return lpszKind && FactoryOf(lpszKind) ? TRUE : FALSE;
}

BOOL CNativeView::Create(LPCWSTR lpszKind, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                         UINT nID) {
    if (m_hWnd || !IsKindAvailable(lpszKind)) return FALSE;
    m_kind = lpszKind;
    // A successful base creation is not enough: when the hook returns null, CWnd falls back to a
    // plain widget.
    if (CWnd::Create(nullptr, nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID) && m_view &&
        tzwin::IsNativeControl(this))
        return TRUE;
    if (m_hWnd) DestroyWindow();  // the factory made nothing: no window of the wrong kind
    m_view.reset();
    m_kind.Empty();
    return FALSE;
}

BOOL CNativeView::Invoke(LPCWSTR lpszOperation, LPCWSTR lpszArgument, CString* pResult) {
    if (!m_hWnd || !m_view || !lpszOperation) return FALSE;
    QString result;
    if (!m_view->Invoke(tzwin::ToQ(lpszOperation), tzwin::ToQ(lpszArgument), &result)) return FALSE;
    if (pResult) *pResult = CString(result.toStdWString());
    return TRUE;
}

void CNativeView::OnNcDestroy() {
    m_view.reset();  // before its widget goes with the window
    CWnd::OnNcDestroy();
}
