// The shared image cache and rounded-rectangle helpers.
//
// AddImage gives the image of a file, loaded on first use and shared by every caller through a
// cache keyed by the normalised absolute path; each AddImage takes one reference and DelImage
// gives one back; the image is freed with its last reference. Relative paths are taken against
// the program folder, '\' separates like '/'. Thread-safe; draw the images on the UI thread.
#pragma once

#include <tzbase/Windows.h>
#include <tzwin/Gdiplus.h>

#include <string>

class CImageOpt {
public:
    // Null when the file cannot be loaded (nothing is cached then).
    static Gdiplus::Image* AddImage(const std::string& utf8Path);
    static Gdiplus::Image* AddImage(const std::wstring& path);
    static Gdiplus::Image* AddImage(const wchar_t* path);
    static Gdiplus::Image* AddImage(const char* utf8Path);
    // Gives one reference back; an image not from AddImage (or null) is ignored.
    static void DelImage(Gdiplus::Image* image);
    // References held on the image of path (0 when not cached); for tests and diagnostics.
    static int RefCount(const std::string& utf8Path);

    static void FillRoundRectangle(Gdiplus::Graphics& g, const Gdiplus::Color& colour, int left,
                                   int top, int width, int height, int cornerW, int cornerH);
    static void DrawRoundRectange(Gdiplus::Graphics& g, const Gdiplus::Color& colour, int left,
                                  int top, int width, int height, int cornerW, int cornerH,
                                  float penWidth = 1.0f);
    // The rounded-rectangle outline used by both.
    static void AddRoundRect(Gdiplus::GraphicsPath& path, float left, float top, float width,
                             float height, float cornerW, float cornerH);
    // The absolute, normalised form of a path as the cache keys it.
    static std::string CacheKey(const std::string& utf8Path);
};
