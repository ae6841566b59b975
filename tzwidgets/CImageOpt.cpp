/*
 * Shares loaded images between callers by reference count and builds rounded rectangles for GDI+.
 * AddImage turns a path into a key, then either raises the count of a cached image or loads the
 * file; DelImage goes from the pointer back to the key and lowers the count. Both work on one
 * process-wide cache under its lock. The fill and stroke helpers are independent of the cache and
 * get their outline from AddRoundRect.
 */
#include "CImageOpt.h"

#include <TzCfg.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

namespace {

struct Entry {
    std::unique_ptr<Gdiplus::Image> image;
    int refs = 0;
};

// byKey owns the images, while keyOf leads from a pointer handed out back to its key. An image is
// added to and removed from both maps under one lock, which is why DelImage can use its second
// lookup unchecked.
struct Cache {
    std::mutex lock;
    std::map<std::string, Entry> byKey;
    std::map<Gdiplus::Image*, std::string> keyOf;
};

Cache& TheCache() {
    static Cache* cache = new Cache;  // lives until exit: images may be given back late
    return *cache;
}

}  // namespace

std::string CImageOpt::CacheKey(const std::string& utf8Path) {
    std::string p = TzCfg::NormalizePath(utf8Path);
    if (p.empty()) return p;
    std::filesystem::path path(p);
    if (path.is_relative()) {
        TzCfg cfg;
        path = std::filesystem::path(cfg.GetCurDirectory()) / path;
    }
    // This works on the text alone without touching the disk, so "img/../a.png" and "a.png" in the
    // same folder share one key.
    return path.lexically_normal().string();
}

Gdiplus::Image* CImageOpt::AddImage(const std::string& utf8Path) {
    std::string key = CacheKey(utf8Path);
    if (key.empty()) return nullptr;
    Cache& c = TheCache();
    // Held during the load as well, so two threads asking for the same new file cannot both load
    // it; other cache users wait meanwhile.
    std::lock_guard<std::mutex> guard(c.lock);
    auto it = c.byKey.find(key);
    if (it != c.byKey.end()) {
        ++it->second.refs;
        return it->second.image.get();
    }
    std::wstring wide = TzCfg::UTF8toUNICODE(key);
    std::unique_ptr<Gdiplus::Image> image(Gdiplus::Image::FromFile(wide.c_str()));
    if (!image) return nullptr;
    Gdiplus::Image* raw = image.get();
    Entry& e = c.byKey[key];
    e.image = std::move(image);
    e.refs = 1;
    c.keyOf[raw] = key;
    return raw;
}

Gdiplus::Image* CImageOpt::AddImage(const std::wstring& path) {
    return AddImage(TzCfg::UNICODEtoUTF8(path));
}

Gdiplus::Image* CImageOpt::AddImage(const wchar_t* path) {
    return path ? AddImage(std::wstring(path)) : nullptr;
}

Gdiplus::Image* CImageOpt::AddImage(const char* utf8Path) {
    return utf8Path ? AddImage(std::string(utf8Path)) : nullptr;
}

void CImageOpt::DelImage(Gdiplus::Image* image) {
    if (!image) return;
    // Locals are destroyed in reverse order, so this one must stay declared before the guard to
    // outlive it.
    std::unique_ptr<Gdiplus::Image> freed;  // deleted outside the lock
    Cache& c = TheCache();
    std::lock_guard<std::mutex> guard(c.lock);
    auto k = c.keyOf.find(image);
    if (k == c.keyOf.end()) return;
    auto it = c.byKey.find(k->second);
    if (--it->second.refs > 0) return;
    freed = std::move(it->second.image);
    c.byKey.erase(it);
    c.keyOf.erase(k);
}

int CImageOpt::RefCount(const std::string& utf8Path) {
    std::string key = CacheKey(utf8Path);
    Cache& c = TheCache();
    std::lock_guard<std::mutex> guard(c.lock);
    auto it = c.byKey.find(key);
    return it == c.byKey.end() ? 0 : it->second.refs;
}

void CImageOpt::AddRoundRect(Gdiplus::GraphicsPath& path, float left, float top, float width,
                             float height, float cornerW, float cornerH) {
    if (cornerW <= 0 || cornerH <= 0) {
        path.AddRectangle(Gdiplus::RectF(left, top, width, height));
        return;
    }
    // AddArc takes the size of the full ellipse, hence twice the radius, capped at the side: a
    // radius of 10 on a height of 12 gives 12 instead of 20, so the arcs meet without overlapping.
    float dw = std::min(cornerW * 2, width), dh = std::min(cornerH * 2, height);
    path.AddArc(left, top, dw, dh, 180.0f, 90.0f);
    path.AddArc(left + width - dw, top, dw, dh, 270.0f, 90.0f);
    path.AddArc(left + width - dw, top + height - dh, dw, dh, 0.0f, 90.0f);
    path.AddArc(left, top + height - dh, dw, dh, 90.0f, 90.0f);
    path.CloseFigure();
}

void CImageOpt::FillRoundRectangle(Gdiplus::Graphics& g, const Gdiplus::Color& colour, int left,
                                   int top, int width, int height, int cornerW, int cornerH) {
    Gdiplus::GraphicsPath path;
    AddRoundRect(path, (float)left, (float)top, (float)width, (float)height, (float)cornerW,
                 (float)cornerH);
    Gdiplus::SolidBrush brush(colour);
    g.FillPath(&brush, &path);
}

void CImageOpt::DrawRoundRectange(Gdiplus::Graphics& g, const Gdiplus::Color& colour, int left,
                                  int top, int width, int height, int cornerW, int cornerH,
                                  float penWidth) {
    // Smoothed strokes sit on pixel centres; aliased ones on the pixel grid.
    float o = g.GetSmoothingMode() == Gdiplus::SmoothingModeAntiAlias ? 0.5f : 0.0f;
    Gdiplus::GraphicsPath path;
    // One less than the given size keeps a one-pixel stroke inside the rectangle: with left 0 and
    // width 10, the aliased line runs from 0 to 9.
    AddRoundRect(path, left + o, top + o, (float)width - 1, (float)height - 1, (float)cornerW,
                 (float)cornerH);
    Gdiplus::Pen pen(colour, penWidth);
    g.DrawPath(&pen, &path);
}
