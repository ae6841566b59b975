/*
 * Shows message boxes through QMessageBox and translates the pressed button back to a Windows id.
 * AfxMessageBox supplies caption and owner and calls MessageBox, which has RunBox executed on the
 * UI thread and waits for it. RunBox asks an installed responder first, then checks test mode and
 * a pending quit, and only after these opens a real box.
 */
#include <tzwin/MessageBox.h>

#include "ModalLoop.h"
#include "WndInput.h"

#include <tzwin/CWinApp.h>
#include <tzwin/ModalHooks.h>
#include <tzwin/UiThread.h>
#include <tzwin/private/WndAccess.h>

#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

namespace {

int RunBox(HWND hWnd, const CString& text, const CString& caption, UINT uType) {
    const auto& responder = tzwin::ModalHooks::GetMessageBoxResponder();
    UINT kind = uType & MB_TYPEMASK;
    // The responder sees the full type, icon bits included, and its answer is returned unchecked.
    if (responder) return responder(text, caption, uType);
    // A real box would wait for a user who is not there, so a test gets an answer at once. Kinds
    // other than MB_OK answer IDCANCEL, even those without a Cancel button, such as MB_YESNO.
    if (tzwin::ModalHooks::TestMode()) {
        std::fprintf(stderr, "message box without a responder in a test: \"%ls\"\n",
                     text.GetString());
        return kind == MB_OK ? IDOK : IDCANCEL;
    }
    // While a quit is pending no new nested loop may start, as it would hold up the loops that are
    // unwinding.
    if (tzwin::ModalLoop::QuitPending()) return kind == MB_OK ? IDOK : IDCANCEL;
    CWnd* owner = CWnd::FromHandle(hWnd);
    // The parent is the top-level window around the owner's widget; without an owner or a widget
    // the box has no parent.
    QMessageBox box(owner && tzwin::WidgetOf(owner) ? tzwin::WidgetOf(owner)->window() : nullptr);
    box.setText(QString::fromWCharArray(text.GetString()));
    box.setWindowTitle(QString::fromWCharArray(caption.GetString()));
    switch (uType & MB_ICONMASK) {
        case MB_ICONHAND:
            box.setIcon(QMessageBox::Critical);
            break;
        case MB_ICONQUESTION:
            box.setIcon(QMessageBox::Question);
            break;
        case MB_ICONEXCLAMATION:
            box.setIcon(QMessageBox::Warning);
            break;
        case MB_ICONASTERISK:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            break;
    }
    struct B {
        QMessageBox::StandardButton b;
        int id;
    };
    static const B kOk[] = {{QMessageBox::Ok, IDOK}};
    static const B kOkCancel[] = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    static const B kAbort[] = {{QMessageBox::Abort, IDABORT},
                               {QMessageBox::Retry, IDRETRY},
                               {QMessageBox::Ignore, IDIGNORE}};
    static const B kYesNoCancel[] = {
        {QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    static const B kYesNo[] = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    static const B kRetryCancel[] = {{QMessageBox::Retry, IDRETRY},
                                     {QMessageBox::Cancel, IDCANCEL}};
    // A kind that the switch does not know falls back to a single OK button.
    const B* first = kOk;
    size_t count = 1;
    switch (kind) {
        case MB_OKCANCEL:
            first = kOkCancel;
            count = 2;
            break;
        case MB_ABORTRETRYIGNORE:
            first = kAbort;
            count = 3;
            break;
        case MB_YESNOCANCEL:
            first = kYesNoCancel;
            count = 3;
            break;
        case MB_YESNO:
            first = kYesNo;
            count = 2;
            break;
        case MB_RETRYCANCEL:
            first = kRetryCancel;
            count = 2;
            break;
        default:
            break;
    }
    QMessageBox::StandardButtons all;
    for (size_t i = 0; i < count; ++i) all |= first[i].b;
    box.setStandardButtons(all);
    // A box opened from a press: the pressed window lets go of the pointer first.
    tzwin::CancelCapture(nullptr);
    // For a standard button exec returns the button's value, which the loop turns into an id. A
    // box closed in another way, such as rejected by ModalLoop::PostQuit, matches no row and gets
    // the fallback below.
    int r = box.exec();
    for (size_t i = 0; i < count; ++i)
        if (first[i].b == r) return first[i].id;
    return kind == MB_OK ? IDOK : IDCANCEL;
}

}  // namespace

// Null text or caption becomes an empty string. The lambda may capture locals by reference because
// this call blocks until it has run; if it could not run at all, the answer is the same fallback
// as in RunBox.
int MessageBox(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
    CString text(lpText ? lpText : L"");
    CString caption(lpCaption ? lpCaption : L"");
    int result = IDCANCEL;
    if (!tzwin::RunOnUiThreadBlocking([&] { result = RunBox(hWnd, text, caption, uType); }))
        return (uType & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL;
    return result;
}

// The third parameter is ignored. The main window is asked for on the UI thread only, so a box
// requested from another thread has no owner.
int AfxMessageBox(LPCWSTR lpszText, UINT nType, UINT) {
    CWinApp* app = AfxGetApp();
    LPCWSTR caption = app && app->m_pszAppName ? app->m_pszAppName : L"";
    CWnd* main = tzwin::IsUiThread() ? AfxGetMainWnd() : nullptr;
    return MessageBox(main ? main->m_hWnd : nullptr, lpszText, caption, nType);
}
