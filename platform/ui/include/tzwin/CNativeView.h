// A child window showing a view that the platform makes, for a library that must not see how it
// is made (the browser's engine view, say). The library names a kind; the factory the platform
// registered under that name builds the view; the library drives it with Invoke and hears from
// it through its parent: WM_NOTIFY with code NVN_EVENT and an NMNATIVEVIEW. Apart from that it is
// a native control like an edit: input passes the message map first, WM_PAINT paints it.
//
// Threads: the UI thread only, like every window.
#pragma once

#include <tzwin/CWnd.h>

#include <memory>

namespace tzwin {
class NativeView;
}

#define NVN_EVENT (0U - 1900U)

// What a view tells its parent: its own name for the event ("loadFinished", "changed"...) and a
// text that goes with it. Both are borrowed for the duration of the notification; the parent's
// answer (the result of its OnNotify) goes back to the view.
struct NMNATIVEVIEW {
    NMHDR hdr;
    LPCWSTR event;
    LPCWSTR text;
};

class CNativeView : public CWnd {
    DECLARE_DYNAMIC(CNativeView)
public:
    CNativeView();
    ~CNativeView() override;

    // FALSE when no factory is registered under the kind, or the factory makes nothing.
    BOOL Create(LPCWSTR lpszKind, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Runs an operation of the view with a text argument; the view's answer goes to *pResult.
    // FALSE when the window is gone or the view has no such operation.
    BOOL Invoke(LPCWSTR lpszOperation, LPCWSTR lpszArgument = nullptr, CString* pResult = nullptr);
    // The kind it was created as (empty before).
    const CString& GetKind() const { return m_kind; }
    // True when the platform can make views of this kind.
    static BOOL IsKindAvailable(LPCWSTR lpszKind);

protected:
    const tzwin::NativeControl* GetNativeControl() const override;
    void OnNcDestroy() override;

private:
    struct Native;  // asks the factory for the view
    CString m_kind;
    std::unique_ptr<tzwin::NativeView> m_view;
};
