// A program that shows a web page and ends, as any program of the platform does: its main window
// holds a web view that loads a page, closes once the page has loaded, and the program returns
// from the entry point without ending the pages itself. Its exit code: 0 when the page loaded, 3
// when it failed. Its standard error goes to its standard output, so that the test running it
// reads whatever the engine and the sanitizers say at the exit.
//
// Threads: the UI thread.
#include <tzwebview/WebView.h>

#include <tzwin/Afx.h>

#include <unistd.h>

#include <string>

// The web engine frees some of its own objects through a base of another size.
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}

namespace {

const bool g_prepared = tzwebview::Prepare({"gw"});
const int g_stderrToStdout = dup2(STDOUT_FILENO, STDERR_FILENO);

class PageWnd : public CWnd {
public:
    CNativeView view;
    bool loaded = false;

protected:
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* result) override {
        const auto* nm = reinterpret_cast<const NMNATIVEVIEW*>(lParam);
        if (nm->hdr.code != NVN_EVENT) return FALSE;
        *result = 0;
        if (nm->event && std::wstring(nm->event) == L"loadFinished") {
            loaded = nm->text && std::wstring(nm->text) == L"1";
            PostMessage(WM_CLOSE);
        }
        return TRUE;
    }
};

class PageApp : public CWinApp {
public:
    BOOL InitInstance() override {
        if (!g_prepared || g_stderrToStdout < 0) return FALSE;
        if (!main.CreateEx(0, nullptr, L"page", WS_POPUP | WS_VISIBLE, CRect(0, 0, 320, 240),
                           nullptr, 0))
            return FALSE;
        if (!main.view.Create(tzwebview::kWebViewKind, WS_VISIBLE, CRect(0, 0, 320, 240), &main,
                              100))
            return FALSE;
        m_pMainWnd = &main;
        main.view.Invoke(L"load", L"data:text/html,<p>page</p>");
        return TRUE;
    }
    int ExitInstance() override { return main.loaded ? 0 : 3; }

private:
    PageWnd main;
};

PageApp theApp;

}  // namespace

TZ_IMPLEMENT_WINMAIN()
