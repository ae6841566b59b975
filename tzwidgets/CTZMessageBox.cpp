/*
 * Shows the box modally on the UI thread, whichever thread asks, and returns the id of the chosen
 * button. The shorter overloads end in the last one, which either calls ShowOnUiThread directly or
 * blocks until the UI thread has run it.
 */
#include "CTZMessageBox.h"

#include "CTZMessageBoxWnd.h"

#include <tzwin/UiThread.h>

namespace {

const wchar_t kDefaultCaption[] = L"提示";

int ShowOnUiThread(HWND owner, const CString& text, const CString& caption, UINT type) {
    // Checked only here, since the owner may have been destroyed while the request waited; the box
    // then has no owner.
    CWnd* pOwner = owner && IsWindow(owner) ? CWnd::FromHandle(owner) : nullptr;
    CTZMessageBoxWnd box(pOwner, text, caption.IsEmpty() ? CString(kDefaultCaption) : caption,
                         type);
    INT_PTR id = box.DoModal();
    // Positive ids pass through; 0 or a negative result from DoModal counts as IDCANCEL.
    return id == IDOK ? IDOK : (id > 0 ? (int)id : IDCANCEL);
}

}  // namespace

int CTZMessageBox(const CString& text) {
    return CTZMessageBox(nullptr, text, CString(kDefaultCaption), 0);
}

int CTZMessageBox(const CString& text, const CString& caption, UINT type) {
    return CTZMessageBox(nullptr, text, caption, type);
}

int CTZMessageBox(CWnd* pOwner, const CString& text, const CString& caption, UINT type) {
    HWND owner = pOwner ? pOwner->GetSafeHwnd() : nullptr;
    if (tzwin::IsUiThread()) return ShowOnUiThread(owner, text, caption, type);
    // Windows live on the UI thread only: the box runs there and this thread waits.
    int result = IDCANCEL;
    // Capturing locals by reference works because this thread waits for the call.
    if (!tzwin::RunOnUiThreadBlocking([&] { result = ShowOnUiThread(owner, text, caption, type); }))
        return IDCANCEL;
    return result;
}
