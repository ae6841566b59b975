// Text laid out once per text, font and layout: the lines DrawText, TextOut, GetTextExtent and the
// GDI+ string calls make of a text, kept so that painting the same cells again neither breaks,
// elides nor shapes them again.
//
// Bound: at most kMaxEntries blocks (enough for a 500 x 12 grid and its headers); the least
// recently used one goes first. A block of a short cell text takes about 0.9 KB with its glyphs, so
// a full cache holds about 7 MB.
//
// Threads: the cache belongs to the UI thread (Qt's main thread). Calls on any other thread (a
// memory device painted by a worker) lay their text out anew every time and leave the cache alone.
// It is emptied when the application object goes away.
#pragma once

#include <tzwin/private/ShapedLine.h>

#include <QFont>
#include <QString>

#include <cstddef>
#include <memory>
#include <utility>

namespace tzwin {

class TextLayoutCache {
public:
    static constexpr std::size_t kMaxEntries = 8192;

    // Everything that changes the lines: the text, the font, the call with its layout flags, and
    // the layout box where it wraps or cuts the lines (0 where it does not).
    struct Key {
        QString text;
        QFont font;
        quint32 kind = 0;
        qreal width = 0;
        qreal height = 0;
        // Set by Get.
        std::size_t hash = 0;
        bool operator==(const Key& o) const {
            return hash == o.hash && kind == o.kind && width == o.width && height == o.height &&
                   text == o.text && font == o.font;
        }
    };

    // The lines under key; make(bool keep) lays them out on a miss, keep telling whether they will
    // be kept (and so are worth shaping into glyphs when drawn again). A text is kept from the
    // second time it is asked for: one drawn once and never again (a price on one tick) costs no
    // more than laying it out.
    template <class Make>
    static std::shared_ptr<const TextBlock> Get(Key key, Make&& make) {
        bool keep = InUse();
        if (keep) {
            key.hash = HashOf(key);
            if (std::shared_ptr<const TextBlock> hit = Find(key)) return hit;
            keep = SeenBefore(key.hash);
        }
        auto block = std::make_shared<const TextBlock>(std::forward<Make>(make)(keep));
        if (keep) Insert(std::move(key), block);
        return block;
    }

    // Whether the calling thread uses the cache (the UI thread, while it is enabled).
    static bool InUse();
    // Off, every call lays its text out anew and draws it through QPainter::drawText, as before
    // there was a cache (tests compare the two); on by default. What it holds stays for when it is
    // switched on again.
    static void SetEnabled(bool enabled);
    static std::size_t Size();
    static void Clear();

private:
    // Whether the calling thread is the UI thread.
    static bool InUseThread();
    static std::size_t HashOf(const Key& key);
    // Whether a key of this hash was asked for since the last one of the same slot; notes it.
    static bool SeenBefore(std::size_t hash);
    static std::shared_ptr<const TextBlock> Find(const Key& key);
    static void Insert(Key key, std::shared_ptr<const TextBlock> block);
};

}  // namespace tzwin
