// Rendering windows to images and PNG files.
#pragma once

#include <tzwin/CWnd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tztesting {

// A rendered window: its pixels as 0xAARRGGBB, read back as COLORREF (0x00BBGGRR).
class WindowImage {
public:
    WindowImage() = default;
    WindowImage(int width, int height, std::vector<uint32_t> argb);

    bool IsNull() const { return m_width <= 0 || m_height <= 0; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // CLR_INVALID outside the image.
    COLORREF Pixel(int x, int y) const;
    COLORREF Pixel(POINT p) const { return Pixel(p.x, p.y); }
    BYTE Alpha(int x, int y) const;
    // Pixels of r (clipped to the image) whose red, green and blue each lie within tolerance of
    // colour's.
    int CountNear(const RECT& r, COLORREF colour, int tolerance) const;
    // Writes a PNG (folders created); false on failure.
    bool SavePng(const std::string& path) const;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uint32_t> m_argb;  // rows top to bottom
};

// The window with its children as the screen would show it (pending paints run first).
WindowImage RenderWindow(CWnd* wnd);
// Renders and writes the PNG (folders created); returns false on failure.
bool RenderWindowToPng(CWnd* wnd, const std::string& path);
// <test executable folder>/gallery/, created on demand.
std::string GalleryDir();

}  // namespace tztesting
