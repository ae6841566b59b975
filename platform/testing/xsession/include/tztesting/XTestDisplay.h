// A client connection of the test's own to an X server: it reads the screen back from the server
// (what a person would see, not what a window holds in memory) and sends input through the XTest
// extension, so the events reach the program as a person's would.
//
// Threads: one thread per object (each thread that sends input or reads the screen opens its own).
// Ownership: the connection is the object's.
#pragma once

#include <tztesting/WindowImage.h>

#include <string>

struct _XDisplay;  // Xlib's Display

namespace tztesting {

class XTestDisplay {
public:
    // Opens the display (":N"); IsOpen says whether it worked and the XTest extension is there.
    explicit XTestDisplay(const std::string& display);
    ~XTestDisplay();
    XTestDisplay(const XTestDisplay&) = delete;
    XTestDisplay& operator=(const XTestDisplay&) = delete;

    bool IsOpen() const { return m_display != nullptr; }

    // The screen's pixels inside r (screen coordinates), as the server shows them.
    WindowImage Capture(const RECT& r) const;
    COLORREF PixelAt(int x, int y) const;

    // Pointer moves and buttons (1 left, 2 middle, 3 right), at screen coordinates.
    void MoveTo(int x, int y);
    void ButtonDown(int button = 1);
    void ButtonUp(int button = 1);
    void Click(int x, int y, int button = 1);
    // A key by its keysym name ("Escape", "Return", "a", "1"...), pressed and released.
    bool Key(const char* keysymName);
    // Every request sent and handled by the server.
    void Sync();

private:
    ::_XDisplay* m_display = nullptr;
};

}  // namespace tztesting
