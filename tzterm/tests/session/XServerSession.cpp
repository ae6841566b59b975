/*
 * Runs an Xvfb server as a child process and acts as one of its clients, feeding it synthetic
 * input and reading back its screen and window tree. Start has to succeed before the input and
 * query methods, because they pass m_display straight to Xlib. Input methods end in Sync, so the
 * server has processed an event before the call returns; the program under test may still be
 * reacting to it, and WaitFor is there to poll for the result. The destructor closes the
 * connection and then ends the server.
 */
#include "XServerSession.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

extern char** environ;

namespace {
bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Xlib reports a failed request (a window gone between the listing and the query) through this
// handler; the listing leaves such a window out.
int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

// Reads the UTF-8 _NET_WM_NAME first and falls back to the older WM_NAME through XFetchName when
// that is absent or empty. The length argument counts 32-bit units, so 1024 allows up to 4096
// bytes of title. Both buffers belong to Xlib and go back through XFree. A window with neither
// property gives an empty string.
std::string WindowName(Display* d, Window w) {
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        name.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    if (name.empty()) {
        char* plain = nullptr;
        if (XFetchName(d, w, &plain) && plain) {
            name = plain;
            XFree(plain);
        }
    }
    return name;
}
}  // namespace

XServerSession::~XServerSession() {
    // The connection is closed while the server still runs: XCloseDisplay talks to it, and Xlib
    // ends the whole process when a connection breaks.
    if (m_display) XCloseDisplay(m_display);
    // The test for a positive pid matters because kill with -1, the initial value, would signal
    // every process the user may signal. The waitpid afterwards reaps the child so that no zombie
    // stays behind.
    if (m_xvfb > 0) {
        ::kill(m_xvfb, SIGTERM);
        int status = 0;
        ::waitpid(m_xvfb, &status, 0);
    }
}

bool XServerSession::Start(int width, int height, std::string* error, int first) {
    m_width = width;
    m_height = height;
    // The handler is global to the process and replaces Xlib's default one, which prints the error
    // and exits. With it, a failed query comes back as a zero or null result that the callers
    // test.
    XSetErrorHandler(IgnoreErrors);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // Tries forty numbers, :90 to :129 with the default first. A lock file or a socket is enough
    // to skip a number without starting a server.
    for (int n = first; n < first + 40; ++n) {
        const std::string number = std::to_string(n);
        if (Exists("/tmp/.X" + number + "-lock") || Exists("/tmp/.X11-unix/X" + number)) continue;
        const std::string display = ":" + number;
        std::vector<std::string> args = {"Xvfb", display,     "-screen", "0",
                                         screen, "-nolisten", "tcp",     "-noreset"};
        // The pointers in argv lead into the strings of args, so args must stay unchanged until
        // the spawn call has returned. The list ends with a null pointer, as exec requires.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        const int rc = posix_spawnp(&pid, "Xvfb", &files, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        // posix_spawnp returns the error code itself and does not report through errno. A failure
        // here, such as Xvfb not being installed, would repeat for each number, so the search
        // stops.
        if (rc != 0) {
            if (error) *error = std::string("cannot start Xvfb: ") + std::strerror(rc);
            return false;
        }
        // The server is ready once it takes a connection; it ends at once when another server
        // holds the display (then the next number is tried).
        bool ended = false;
        // The poll stops for two reasons, a connection or an exited child, and `ended` tells them
        // apart. WNOHANG keeps waitpid from blocking while the server is still coming up.
        const bool up = WaitFor(
            [&] {
                int status = 0;
                if (::waitpid(pid, &status, WNOHANG) == pid) {
                    ended = true;
                    return true;
                }
                m_display = XOpenDisplay(display.c_str());
                return m_display != nullptr;
            },
            std::chrono::seconds(15), std::chrono::milliseconds(50));
        if (up && !ended && m_display) {
            int event, errorBase, major, minor;
            if (!XTestQueryExtension(m_display, &event, &errorBase, &major, &minor)) {
                if (error) *error = "the X server has no XTest extension";
                return false;
            }
            m_xvfb = pid;
            m_number = n;
            return true;
        }
        // Reached with a live child only after the timeout. A child that ended was already reaped
        // in the poll, and its pid may belong to another process by now, so it must not be
        // signalled.
        if (!ended) {
            ::kill(pid, SIGTERM);
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
    }
    if (error) *error = "no free display from :" + std::to_string(first) + " up could be started";
    return false;
}

// Clips the request to the screen first, since XGetImage fails for a rectangle that reaches
// outside it. The picture's area is the clipped rectangle, and At counts from its corner, not from
// the one asked for. An area wholly off the screen, or a failed read, gives an empty picture.
XServerSession::Picture XServerSession::Grab(const Rect& wanted) const {
    Picture p;
    Rect a = wanted;
    // Moving the left edge to 0 takes the same amount off the width: x = -10 with w = 50 becomes x
    // = 0 with w = 40.
    if (a.x < 0) a.w += a.x, a.x = 0;
    if (a.y < 0) a.h += a.y, a.y = 0;
    if (a.x + a.w > m_width) a.w = m_width - a.x;
    if (a.y + a.h > m_height) a.h = m_height - a.y;
    if (a.w <= 0 || a.h <= 0) return p;
    Sync();
    XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), a.x, a.y, unsigned(a.w),
                              unsigned(a.h), AllPlanes, ZPixmap);
    if (!image) return p;
    p.area = a;
    p.pixels.resize(size_t(a.w) * size_t(a.h));
    for (int y = 0; y < a.h; ++y) {
        for (int x = 0; x < a.w; ++x) {
            p.pixels[size_t(y) * size_t(a.w) + size_t(x)] =
                uint32_t(XGetPixel(image, x, y) & 0xffffff);
        }
    }
    XDestroyImage(image);
    return p;
}

// Writes a binary PPM beside the target and has ImageMagick's convert turn it into the file at
// `path`. The inner block closes the stream, so the data is on disk before convert reads it. The
// PPM is removed only when convert succeeds.
void XServerSession::SavePng(const Picture& picture, const std::string& path) const {
    if (picture.Empty()) return;
    const std::string ppm = path + ".ppm";
    {
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n" << picture.area.w << " " << picture.area.h << "\n255\n";
        for (uint32_t px : picture.pixels) {
            const char rgb[3] = {char((px >> 16) & 0xff), char((px >> 8) & 0xff), char(px & 0xff)};
            out.write(rgb, 3);
        }
    }
    const std::string command = "convert '" + ppm + "' '" + path + "' 2> /dev/null";
    if (std::system(command.c_str()) == 0) ::unlink(ppm.c_str());
}

std::vector<XServerSession::TopLevel> XServerSession::TopLevels() const {
    std::vector<TopLevel> out;
    Sync();
    Window root = DefaultRootWindow(m_display), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(m_display, root, &root, &parent, &children, &count)) return out;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attrs;
        if (!XGetWindowAttributes(m_display, children[i], &attrs)) continue;
        // An InputOnly window can be mapped but has no pixels, so it is left out along with the
        // windows that are not viewable.
        if (attrs.map_state != IsViewable || attrs.c_class == InputOnly) continue;
        if (attrs.width <= 3 && attrs.height <= 3) continue;  // the toolkit's helper windows
        TopLevel t;
        t.id = children[i];
        t.name = WindowName(m_display, children[i]);
        // The position is relative to the parent, which is the root here, so these are screen
        // coordinates that Grab and Click can use directly.
        t.rect = {attrs.x, attrs.y, attrs.width, attrs.height};
        out.push_back(t);
    }
    if (children) XFree(children);
    return out;
}

// The focus often sits on a child widget's window, so the loop climbs parent by parent until the
// next step would be the root. A window that disappears during the climb ends it with 0.
unsigned long XServerSession::FocusTopLevel() const {
    Sync();
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_display, &focus, &revert);
    const Window root = DefaultRootWindow(m_display);
    // Up the tree to the root's child.
    while (focus != None && focus != PointerRoot && focus != root) {
        Window r = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, focus, &r, &parent, &children, &count)) return 0;
        if (children) XFree(children);
        if (parent == root) return focus;
        focus = parent;
    }
    return 0;
}

void XServerSession::MoveTo(int x, int y) {
    // Screen -1 means the screen the pointer is on. The last argument of the XTest calls is a
    // delay in milliseconds, and CurrentTime is 0, so the event is made at once.
    XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
    Sync();
}

void XServerSession::Click(int x, int y, int button) {
    // A button event carries no position and lands wherever the pointer is, so the move comes
    // first.
    MoveTo(x, y);
    XTestFakeButtonEvent(m_display, unsigned(button), True, CurrentTime);
    Sync();
    XTestFakeButtonEvent(m_display, unsigned(button), False, CurrentTime);
    Sync();
}

void XServerSession::DoubleClick(int x, int y) {
    Click(x, y);
    Click(x, y);
}

void XServerSession::PressCode(unsigned keycode, bool down) {
    XTestFakeKeyEvent(m_display, keycode, down ? True : False, CurrentTime);
    Sync();
}

// Shift comes from the argument alone and is not derived from the name: "A" and "a" sit on the
// same key, so both press it unshifted unless `shift` is set. An unknown name, or a symbol without
// a key, returns before a modifier goes down, so none stays held. Modifiers are released in
// reverse order.
void XServerSession::Key(const std::string& keysym, bool control, bool shift) {
    const KeySym sym = XStringToKeysym(keysym.c_str());
    const unsigned code = XKeysymToKeycode(m_display, sym);
    if (!code) return;
    const unsigned ctrl = XKeysymToKeycode(m_display, XK_Control_L);
    const unsigned shiftKey = XKeysymToKeycode(m_display, XK_Shift_L);
    if (control) PressCode(ctrl, true);
    if (shift) PressCode(shiftKey, true);
    PressCode(code, true);
    PressCode(code, false);
    if (shift) PressCode(shiftKey, false);
    if (control) PressCode(ctrl, false);
}

void XServerSession::Type(const std::string& text) {
    const unsigned shiftKey = XKeysymToKeycode(m_display, XK_Shift_L);
    for (char c : text) {
        // Latin-1 key symbols are the characters' own codes.
        const KeySym sym = KeySym(static_cast<unsigned char>(c));
        const unsigned code = XKeysymToKeycode(m_display, sym);
        if (!code) continue;
        // The symbol at level 0 is what the key gives without Shift. For 'a' it matches and no
        // Shift is needed; for 'A' the key still gives 'a', so Shift is held.
        const bool shift = XkbKeycodeToKeysym(m_display, KeyCode(code), 0, 0) != sym;
        if (shift) PressCode(shiftKey, true);
        PressCode(code, true);
        PressCode(code, false);
        if (shift) PressCode(shiftKey, false);
        // A typist's pace: a key that opens a window reaches it before the next one comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
}

// Tests the condition before the clock, so `done` runs at least once even with a zero timeout, and
// once more after the last sleep. The call can therefore outlast the timeout by one interval plus
// the time `done` takes.
bool XServerSession::WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout,
                             std::chrono::milliseconds every) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(every);
    }
}

void XServerSession::Sync() const {
    // XSync sends the buffered requests and waits until the server has processed them; False keeps
    // the events already queued.
    if (m_display) XSync(m_display, False);
}
