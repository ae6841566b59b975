/*
 * Reads the screen back from an X server and injects pointer and key input over one Xlib
 * connection. The constructor keeps the connection only when XTest is present; otherwise m_display
 * stays null, which is checked before Xlib is used. Input calls flush their requests without
 * waiting for the server, so a caller that needs them handled calls Sync afterwards.
 */
#include <tztesting/XTestDisplay.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <vector>

namespace tztesting {

XTestDisplay::XTestDisplay(const std::string& display) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return;
    int event = 0, error = 0, major = 0, minor = 0;
    // m_display is not set yet, so the destructor would not close this connection; the failure
    // path has to.
    if (!XTestQueryExtension(d, &event, &error, &major, &minor)) {
        XCloseDisplay(d);
        return;
    }
    m_display = d;
}

XTestDisplay::~XTestDisplay() {
    if (m_display) XCloseDisplay(m_display);
}

WindowImage XTestDisplay::Capture(const RECT& r) const {
    // Right and bottom lie outside: left 10 and right 13 give w = 3. Empty or reversed rectangles
    // end at the next check.
    const int w = static_cast<int>(r.right - r.left), h = static_cast<int>(r.bottom - r.top);
    if (!m_display || w <= 0 || h <= 0) return WindowImage();
    XImage* image =
        XGetImage(m_display, DefaultRootWindow(m_display), r.left, r.top, static_cast<unsigned>(w),
                  static_cast<unsigned>(h), AllPlanes, ZPixmap);
    if (!image) return WindowImage();
    std::vector<uint32_t> argb(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned long p = XGetPixel(image, x, y);  // 24-bit TrueColor: 0xRRGGBB
            // The pixel value carries no alpha, so the top byte is forced to opaque: 0x336699
            // becomes 0xFF336699.
            argb[static_cast<size_t>(y) * w + x] = 0xFF000000u | static_cast<uint32_t>(p);
        }
    XDestroyImage(image);
    return WindowImage(w, h, std::move(argb));
}

COLORREF XTestDisplay::PixelAt(int x, int y) const {
    return Capture(RECT{x, y, x + 1, y + 1}).Pixel(0, 0);
}

void XTestDisplay::MoveTo(int x, int y) {
    if (!m_display) return;
    XTestFakeMotionEvent(m_display, DefaultScreen(m_display), x, y, CurrentTime);
    XFlush(m_display);
}

void XTestDisplay::ButtonDown(int button) {
    if (!m_display) return;
    XTestFakeButtonEvent(m_display, static_cast<unsigned>(button), True, CurrentTime);
    XFlush(m_display);
}

void XTestDisplay::ButtonUp(int button) {
    if (!m_display) return;
    XTestFakeButtonEvent(m_display, static_cast<unsigned>(button), False, CurrentTime);
    XFlush(m_display);
}

void XTestDisplay::Click(int x, int y, int button) {
    MoveTo(x, y);
    ButtonDown(button);
    ButtonUp(button);
}

bool XTestDisplay::Key(const char* keysymName) {
    if (!m_display) return false;
    KeySym sym = XStringToKeysym(keysymName);
    if (sym == NoSymbol) return false;
    KeyCode code = XKeysymToKeycode(m_display, sym);
    // Keycode 0 means that no key of the server's keyboard mapping produces this symbol.
    if (code == 0) return false;
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    XFlush(m_display);
    return true;
}

void XTestDisplay::Sync() {
    // False keeps events already queued on this connection instead of discarding them.
    if (m_display) XSync(m_display, False);
}

}  // namespace tztesting
