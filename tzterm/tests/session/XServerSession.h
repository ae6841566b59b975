// A private X server for a session test: an Xvfb on the first free display from :90 up, a
// connection to it, input through the XTest extension (the server makes the events, as a keyboard
// and a mouse would) and pictures read back from the server's screen.
//
// Threads: one; every call from the thread that made the object.
// Ownership: owns the Xvfb process (ended in the destructor) and the display connection.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct _XDisplay;

class XServerSession {
public:
    struct Rect {
        int x = 0, y = 0, w = 0, h = 0;
        bool Contains(int px, int py) const {
            return px >= x && py >= y && px < x + w && py < y + h;
        }
    };
    // A picture of part of the screen, 0x00RRGGBB per pixel.
    struct Picture {
        Rect area;
        std::vector<uint32_t> pixels;
        uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(area.w) + size_t(x)]; }
        bool Empty() const { return pixels.empty(); }
    };
    // A top-level window the server shows (mapped), in stacking order from the bottom.
    struct TopLevel {
        unsigned long id = 0;
        std::string name;
        Rect rect;
    };

    XServerSession() = default;
    ~XServerSession();
    XServerSession(const XServerSession&) = delete;
    XServerSession& operator=(const XServerSession&) = delete;

    // Starts Xvfb (width x height x 24) on the first display from `first` up that has no lock
    // file and that the server could take; false with `error` when none could be started.
    bool Start(int width, int height, std::string* error, int first = 90);
    std::string DisplayName() const { return ":" + std::to_string(m_number); }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    Picture Grab(const Rect& area) const;
    Picture GrabScreen() const { return Grab({0, 0, m_width, m_height}); }
    void SavePng(const Picture& picture, const std::string& path) const;  // through ImageMagick
    std::vector<TopLevel> TopLevels() const;
    // The top-level window that holds the server's keyboard focus (0 for none, the root or
    // PointerRoot): where a key goes now.
    unsigned long FocusTopLevel() const;

    void MoveTo(int x, int y);
    void Click(int x, int y, int button = 1);
    void DoubleClick(int x, int y);
    // A key by its X name ("Return", "Up", "F5", "a"), with Control and Shift held when asked.
    void Key(const std::string& keysym, bool control = false, bool shift = false);
    // Printable ASCII text, one key press per character at a typist's pace (Shift where the layout
    // needs it).
    void Type(const std::string& text);

    // Polls `done` until it holds or `timeout` passes; true when it held.
    static bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout,
                        std::chrono::milliseconds every = std::chrono::milliseconds(20));

private:
    void Sync() const;
    void PressCode(unsigned keycode, bool down);

    _XDisplay* m_display = nullptr;
    pid_t m_xvfb = -1;
    int m_number = -1;
    int m_width = 0, m_height = 0;
};
