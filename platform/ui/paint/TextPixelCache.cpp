#include <tzwin/private/TextPixelCache.h>

#include <QColor>
#include <QHashFunctions>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <list>
#include <unordered_map>
#include <vector>

namespace tzwin {

namespace {

constexpr QRgb kBlack = 0xFF000000u;
constexpr QRgb kWhite = 0xFFFFFFFFu;

struct Key {
    quint64 id = 0;
    int format = 0;
    bool operator==(const Key& o) const { return id == o.id && format == o.format; }
};

struct KeyHash {
    std::size_t operator()(const Key& k) const noexcept { return qHashMulti(0, k.id, k.format); }
};

// The line drawn in one ink on one background: the rows of its box.
struct Painted {
    QRgb ink = 0;
    QRgb background = 0;
    std::vector<QRgb> pixels;
};

struct Entry {
    Key key;
    // The glyphs reach the edge of the scratch image or cover pixels the white-on-black drawing
    // did not show: drawn through the painter.
    bool unusable = false;
    // The pixels the glyphs cover, from the whole-pixel part of the pen point.
    QRect box;
    // Most recently used first.
    std::vector<Painted> painted;
    std::size_t bytes = 0;
    // Its place in Store::places, where a line's handle finds it.
    quint32 slot = 0;
    quint64 serial = 0;
};

// What an entry costs besides its pixels (so that entries without pixels are bounded too).
constexpr std::size_t kEntryBytes = sizeof(Entry) + 64;

struct Slot {
    quint64 serial = 0;  // 0: free
    std::list<Entry>::iterator entry;
};

struct Store {
    std::list<Entry> entries;  // most recently used first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index;
    std::vector<Slot> places;
    std::vector<quint32> freePlaces;
    quint64 serials = 0;
    std::size_t bytes = 0;
    // Kept painting between lines: beginning a painter costs as much as drawing a short line.
    QImage scratch;
    QPainter painter;
};

Store& TheStore() {
    static Store* store = new Store;
    return *store;
}

QRgb* Row(QImage* image, int y) {
    // The painter draws into the same pixels without a copy; so do these writes.
    return reinterpret_cast<QRgb*>(const_cast<uchar*>(image->constBits()) +
                                   image->bytesPerLine() * y);
}

// The scratch image of a line: room around the line's box for glyphs that reach beyond it, the
// pen point at origin.
struct Layout {
    explicit Layout(const TextPixelCache::Line& line)
        : margin(std::max(4, line.height / 3)),
          size(line.width + 2 * margin, line.height + 2 * margin),
          origin(margin, margin + line.ascent) {}
    int margin;
    QSize size;
    QPoint origin;
};

// The scratch image's top-left `size` filled with background, and the line drawn on it in ink
// with its pen point at the layout's origin, as the painter of the target would draw it.
QImage& Render(Store& s, QImage::Format format, const Layout& at, QRgb background, QRgb ink,
               const TextPixelCache::Line& line) {
    if (s.scratch.format() != format || s.scratch.width() < at.size.width() ||
        s.scratch.height() < at.size.height()) {
        if (s.painter.isActive()) s.painter.end();
        QSize size = at.size;
        if (s.scratch.format() == format) size = size.expandedTo(s.scratch.size());
        s.scratch = QImage(size, format);
    }
    QImage& image = s.scratch;
    for (int y = 0; y < at.size.height(); ++y)
        std::fill_n(Row(&image, y), at.size.width(), background);
    QPainter& p = s.painter;
    if (!p.isActive()) p.begin(&image);
    p.setRenderHints(p.renderHints() & ~line.hints, false);
    p.setRenderHints(line.hints, true);
    p.setPen(QColor::fromRgb(ink));
    for (const QGlyphRun& run : *line.glyphs) p.drawGlyphRun(QPointF(at.origin), run);
    return image;
}

void Drop(Store& s, std::list<Entry>::iterator it) {
    s.bytes -= it->bytes;
    s.places[it->slot].serial = 0;
    s.freePlaces.push_back(it->slot);
    s.index.erase(it->key);
    s.entries.erase(it);
}

// Finds the pixels the glyphs cover: white ink lifts any covered black pixel, gamma-corrected
// or not.
void Measure(Store& s, Entry& e, const TextPixelCache::Line& line, QImage::Format format) {
    const Layout at(line);
    const QSize size = at.size;
    QImage& image = Render(s, format, at, kBlack, kWhite, line);
    int left = size.width(), right = -1, top = size.height(), bottom = -1;
    for (int y = 0; y < size.height(); ++y) {
        const QRgb* row = Row(&image, y);
        for (int x = 0; x < size.width(); ++x) {
            if (row[x] == kBlack) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return;  // nothing covered
    if (left == 0 || top == 0 || right == size.width() - 1 || bottom == size.height() - 1) {
        e.unusable = true;
        return;
    }
    e.box = QRect(QPoint(left, top), QPoint(right, bottom)).translated(-at.origin);
}

// The line drawn in the line's ink on background, or null when it covers pixels outside the
// measured box.
const Painted* Paint(Store& s, Entry& e, const TextPixelCache::Line& line, QImage::Format format,
                     QRgb background) {
    const Layout at(line);
    QImage& image = Render(s, format, at, background, line.ink, line);
    const QRect box = e.box.translated(at.origin);
    for (int y = 0; y < at.size.height(); ++y) {
        const QRgb* row = Row(&image, y);
        for (int x = 0; x < at.size.width(); ++x) {
            if (row[x] != background && !box.contains(x, y)) {
                e.unusable = true;
                return nullptr;
            }
        }
    }
    if (static_cast<int>(e.painted.size()) == TextPixelCache::kMaxLooks) {
        const std::size_t freed = e.painted.back().pixels.size() * sizeof(QRgb);
        e.bytes -= freed;
        s.bytes -= freed;
        e.painted.pop_back();
    }
    Painted p;
    p.ink = line.ink;
    p.background = background;
    p.pixels.resize(static_cast<std::size_t>(box.width()) * box.height());
    for (int y = 0; y < box.height(); ++y) {
        std::memcpy(p.pixels.data() + static_cast<std::size_t>(y) * box.width(),
                    Row(&image, box.top() + y) + box.left(), sizeof(QRgb) * box.width());
    }
    const std::size_t bytes = p.pixels.size() * sizeof(QRgb);
    e.bytes += bytes;
    s.bytes += bytes;
    e.painted.insert(e.painted.begin(), std::move(p));
    return &e.painted.front();
}

}  // namespace

bool TextPixelCache::Draw(QImage* target, const QRect* clip, int count, const Line& line) {
    const qreal penX = std::floor(line.pen.x()), penY = std::floor(line.pen.y());
    if (penX != line.pen.x() || penY != line.pen.y() || std::abs(penX) > 1e6 ||
        std::abs(penY) > 1e6 || line.height <= 0 || line.width < 0) {
        return false;
    }
    const QPoint whole(static_cast<int>(penX), static_cast<int>(penY));
    const QImage::Format format = target->format();
    Store& s = TheStore();
    const Key key{line.id, static_cast<int>(format)};
    // The line's handle, where still good, saves looking the entry up.
    Handle unused;
    Handle& handle = line.handle ? *line.handle : unused;
    std::list<Entry>::iterator it;
    bool found = handle.serial && handle.slot < s.places.size() &&
                 s.places[handle.slot].serial == handle.serial &&
                 s.places[handle.slot].entry->key == key;
    if (found) {
        it = s.places[handle.slot].entry;
    } else if (auto at = s.index.find(key); at != s.index.end()) {
        it = at->second;
        found = true;
    }
    if (found) {
        if (it != s.entries.begin()) s.entries.splice(s.entries.begin(), s.entries, it);
    } else {
        s.entries.emplace_front();
        it = s.entries.begin();
        it->key = key;
        it->bytes = kEntryBytes;
        s.bytes += kEntryBytes;
        s.index.emplace(key, it);
        if (s.freePlaces.empty()) {
            it->slot = static_cast<quint32>(s.places.size());
            s.places.emplace_back();
        } else {
            it->slot = s.freePlaces.back();
            s.freePlaces.pop_back();
        }
        it->serial = ++s.serials;
        s.places[it->slot] = Slot{it->serial, it};
        Measure(s, *it, line, format);
    }
    handle.slot = it->slot;
    handle.serial = it->serial;
    Entry& e = *it;
    if (e.unusable) return false;
    const QRect box = e.box.translated(whole);
    // Every pixel of the box inside the clip must have one colour, that of the first.
    bool drawn = true;
    bool any = false;
    QRgb background = 0;
    for (int i = 0; i < count && drawn; ++i) {
        const QRect area = box & clip[i];
        if (area.isEmpty()) continue;
        if (!any) background = Row(target, area.top())[area.left()];
        any = true;
        for (int y = area.top(); y <= area.bottom() && drawn; ++y) {
            const QRgb* row = Row(target, y) + area.left();
            QRgb differ = 0;  // without a branch a pixel, so that the loop is vectorised
            for (int x = 0; x < area.width(); ++x) differ |= row[x] ^ background;
            drawn = differ == 0;
        }
    }
    if (any && drawn) {
        const Painted* painted = nullptr;
        for (auto p = e.painted.begin(); p != e.painted.end(); ++p) {
            if (p->ink != line.ink || p->background != background) continue;
            if (p != e.painted.begin()) std::rotate(e.painted.begin(), p, p + 1);
            painted = &e.painted.front();
            break;
        }
        if (!painted) painted = Paint(s, e, line, format, background);
        drawn = painted != nullptr;
        for (int i = 0; i < count && drawn; ++i) {
            const QRect area = box & clip[i];
            if (area.isEmpty()) continue;
            const int skip = area.left() - box.left();
            for (int y = area.top(); y <= area.bottom(); ++y) {
                const QRgb* from = painted->pixels.data() +
                                   static_cast<std::size_t>(y - box.top()) * box.width() + skip;
                std::memcpy(Row(target, y) + area.left(), from, sizeof(QRgb) * area.width());
            }
        }
    }
    while (s.bytes > kMaxBytes && std::prev(s.entries.end()) != s.entries.begin())
        Drop(s, std::prev(s.entries.end()));
    return drawn;
}

namespace {
std::atomic<bool> g_enabled{true};
}  // namespace

void TextPixelCache::SetEnabled(bool enabled) {
    g_enabled.store(enabled);
}

bool TextPixelCache::Enabled() {
    return g_enabled.load(std::memory_order_relaxed);
}

void TextPixelCache::Clear() {
    Store& s = TheStore();
    s.index.clear();
    s.entries.clear();
    s.places.clear();
    s.freePlaces.clear();
    s.bytes = 0;
    if (s.painter.isActive()) s.painter.end();
    s.scratch = QImage();
}

std::size_t TextPixelCache::Bytes() {
    return TheStore().bytes;
}

}  // namespace tzwin
