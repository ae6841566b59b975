#include <tzwin/private/TextLayoutCache.h>
#include <tzwin/private/TextPixelCache.h>

#include <QCoreApplication>
#include <QHashFunctions>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <list>
#include <unordered_map>
#include <vector>

namespace tzwin {

namespace {

struct KeyHash {
    std::size_t operator()(const TextLayoutCache::Key& k) const noexcept { return k.hash; }
};

// Fingerprints of the keys asked for once, by slot (no allocation per text).
constexpr std::size_t kSeenSlots = 1 << 16;

// The entries, most recently used first, and the index over them. UI thread only.
struct Store {
    using Entry = std::pair<TextLayoutCache::Key, std::shared_ptr<const TextBlock>>;
    std::list<Entry> entries;
    std::unordered_map<TextLayoutCache::Key, std::list<Entry>::iterator, KeyHash> index;
    std::vector<quint32> seen = std::vector<quint32>(kSeenSlots, 0);
    bool shutdownHooked = false;
};

Store& TheStore() {
    // Never destroyed: its fonts and glyphs must not outlive the font database at exit, so it is
    // emptied by a post routine of the application instead.
    static Store* store = new Store;
    return *store;
}

std::atomic<bool> g_enabled{true};

void ClearStore() {
    Store& s = TheStore();
    s.index.clear();
    s.entries.clear();
    std::fill(s.seen.begin(), s.seen.end(), 0);
    TextPixelCache::Clear();
}

void OnApplicationGone() {
    ClearStore();
    TheStore().shutdownHooked = false;
}

}  // namespace

bool TextLayoutCache::InUse() {
    return g_enabled.load(std::memory_order_relaxed) && InUseThread();
}

void TextLayoutCache::SetEnabled(bool enabled) {
    g_enabled.store(enabled);
}

std::size_t TextLayoutCache::Size() {
    return InUseThread() ? TheStore().entries.size() : 0;
}

void TextLayoutCache::Clear() {
    if (InUseThread()) ClearStore();
}

bool TextLayoutCache::InUseThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

std::size_t TextLayoutCache::HashOf(const Key& k) {
    // Of the font only what is quick to read: equal fonts still hash alike, and fonts that differ
    // in family only are told apart by the comparison.
    return qHashMulti(0, k.text, k.font.pixelSize(), k.font.weight(), k.font.italic(), k.kind,
                      k.width, k.height);
}

bool TextLayoutCache::SeenBefore(std::size_t hash) {
    quint32& slot = TheStore().seen[hash % kSeenSlots];
    const quint32 tag = static_cast<quint32>(hash >> 16) | 1u;
    if (slot == tag) return true;
    slot = tag;
    return false;
}

std::shared_ptr<const TextBlock> TextLayoutCache::Find(const Key& key) {
    Store& s = TheStore();
    auto it = s.index.find(key);
    if (it == s.index.end()) return nullptr;
    if (it->second != s.entries.begin()) s.entries.splice(s.entries.begin(), s.entries, it->second);
    return it->second->second;
}

void TextLayoutCache::Insert(Key key, std::shared_ptr<const TextBlock> block) {
    Store& s = TheStore();
    if (!s.shutdownHooked) {
        qAddPostRoutine(OnApplicationGone);
        s.shutdownHooked = true;
    }
    auto [slot, fresh] = s.index.try_emplace(key, s.entries.end());
    if (!fresh) s.entries.erase(slot->second);
    s.entries.emplace_front(key, std::move(block));
    slot->second = s.entries.begin();
    while (s.entries.size() > kMaxEntries) {
        s.index.erase(s.entries.back().first);
        s.entries.pop_back();
    }
}

}  // namespace tzwin
