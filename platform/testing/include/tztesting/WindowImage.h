// Rendering windows to images and PNG files.
#pragma once

#include <tzwin/CWnd.h>

#include <QImage>

#include <string>

namespace tztesting {

// The window with its children as the screen would show it (pending paints run first).
QImage RenderWindow(CWnd* wnd);
// Writes the PNG (folders created); returns false on failure.
bool RenderWindowToPng(CWnd* wnd, const std::string& path);
// <test executable folder>/gallery/, created on demand.
std::string GalleryDir();

}  // namespace tztesting
