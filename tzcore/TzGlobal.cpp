/*
 * Holds named values in four maps, one each for text, int, bool and double, where every entry
 * pairs the value with a flag telling whether it is saved. LoadGlobalFile sorts the members of
 * global.json into the maps by their JSON type, the getters and Set go through Lookup and Replace,
 * and Save writes the flagged entries back. One read-write lock covers all four maps, while a
 * separate mutex puts the saves in sequence.
 */
#include "TzGlobal.h"

#include <cstdlib>
#include <mutex>

#include <tzbase/Windows.h>

#include "CRWLockImpl.h"
#include "TzCfg.h"

namespace {

// The lock of the store, created with the library and closed at its unload.
CRWLockImpl g_globalLock;

// Wraps the section so that static construction and destruction set it up and release it. A thread
// that finds it taken spins up to 4000 times before it sleeps.
struct CreationSection {
    CRITICAL_SECTION cs;
    CreationSection() { InitializeCriticalSectionAndSpinCount(&cs, 4000); }
    ~CreationSection() { DeleteCriticalSection(&cs); }
};
CreationSection g_creation;

// Keeps saves in call order, so an older copy never overwrites a newer file.
std::mutex g_saveOrder;

bool WriteIndented(const std::string& path, const rapidjson::Document& doc) {
    return TzCfg::PutJson(path, doc, true);
}

// Releases the lock on every way out of a scope, such as the early return in Lookup.
class ReadGuard {
public:
    ReadGuard() { g_globalLock.ReadLockImpl(); }
    ~ReadGuard() { g_globalLock.UnlockImpl(); }
};

class WriteGuard {
public:
    WriteGuard() { g_globalLock.WriteLockImpl(); }
    ~WriteGuard() { g_globalLock.UnlockImpl(); }
};

// Leaves out untouched when the key is absent, so a getter returns the default it put there.
// GetInt thus gives 0 both for a missing key and for a stored 0, while GetBool reports the
// difference.
template <typename M, typename T>
bool Lookup(const M& map, const std::string& key, T& out) {
    ReadGuard guard;
    auto it = map.find(key);
    if (it == map.end()) return false;
    out = it->second.first;
    return true;
}

template <typename M, typename T>
void Replace(M& map, const std::string& key, const T& value, bool persist) {
    WriteGuard guard;
    // emplace does not overwrite an existing key, so the old entry goes first. The flag is
    // replaced too: setting a key with persist true and later with false drops it from the next
    // save. One write lock spans both steps, so no reader finds the key missing in between.
    map.erase(key);
    map.emplace(key, std::make_pair(value, persist));
}

}  // namespace

TzGlobal* TzGlobal::s_instance = nullptr;
// Save writes through this pointer, so the writer can be exchanged without changing Save.
bool (*TzGlobal::s_writeJson)(const std::string&, const rapidjson::Document&) = &WriteIndented;

TzGlobal* TzGlobal::GetInstance() {
    // This acquire load pairs with the release store below, so a thread that sees the pointer also
    // sees the finished object, without entering the section.
    TzGlobal* p = __atomic_load_n(&s_instance, __ATOMIC_ACQUIRE);
    if (p) return p;
    EnterCriticalSection(&g_creation.cs);
    // Checked again because two threads may both have read null above; the second to enter finds
    // the first one's object. This also keeps the atexit registration to one per creation.
    p = s_instance;
    if (!p) {
        p = new TzGlobal();
        std::atexit(&TzGlobal::Destroy);
        __atomic_store_n(&s_instance, p, __ATOMIC_RELEASE);
    }
    LeaveCriticalSection(&g_creation.cs);
    return p;
}

// Pointers obtained from GetInstance are invalid after this.
void TzGlobal::Destroy() {
    delete s_instance;
    s_instance = nullptr;
}

void TzGlobal::Clear() {
    WriteGuard guard;
    m_str.clear();
    m_int.clear();
    m_bool.clear();
    m_double.clear();
}

void TzGlobal::LoadGlobalFile() {
    rapidjson::Document doc;
    if (!TzCfg::ParseJson(TzCfg().GetConfigFile("global.json"), doc)) return;
    if (!doc.IsObject()) return;
    WriteGuard guard;
    // emplace keeps an entry already in the map, so a value set before the load wins over the
    // file's. Loaded entries are flagged for saving; null, arrays and objects are passed over.
    for (const auto& m : doc.GetObject()) {
        std::string key(m.name.GetString(), m.name.GetStringLength());
        const rapidjson::Value& v = m.value;
        if (v.IsBool()) {
            m_bool.emplace(key, std::make_pair(v.GetBool(), true));
        } else if (v.IsString()) {
            // IsNumber is also true for doubles, so they are taken out first: 1.0 goes to the
            // double map, 1 to the int map.
            m_str.emplace(key,
                          std::make_pair(std::string(v.GetString(), v.GetStringLength()), true));
        } else if (v.IsDouble()) {
            m_double.emplace(key, std::make_pair(v.GetDouble(), true));
        } else if (v.IsNumber()) {
            // Keeps the low 32 bits of any integer: 4294967295 becomes -1 and 4294967301 becomes
            // 5.
            uint64_t bits = v.IsInt64() ? static_cast<uint64_t>(v.GetInt64()) : v.GetUint64();
            m_int.emplace(key,
                          std::make_pair(static_cast<int32_t>(static_cast<uint32_t>(bits)), true));
        }
    }
}

std::string TzGlobal::GetStr(const std::string& key) {
    std::string v;
    Lookup(m_str, key, v);
    return v;
}

int32_t TzGlobal::GetInt(const std::string& key) {
    int32_t v = 0;
    Lookup(m_int, key, v);
    return v;
}

bool TzGlobal::GetBool(const std::string& key, bool& value) {
    return Lookup(m_bool, key, value);
}

double TzGlobal::GetDouble(const std::string& key) {
    double v = 0.0;
    Lookup(m_double, key, v);
    return v;
}

bool TzGlobal::Set(const std::string& key, const std::string& value, bool persist) {
    Replace(m_str, key, value, persist);
    return true;
}

// Without this overload a string literal would pick the bool one, as pointer to bool is a built-in
// conversion and std::string is not. Null is stored as empty text.
bool TzGlobal::Set(const std::string& key, const char* value, bool persist) {
    return Set(key, std::string(value ? value : ""), persist);
}

bool TzGlobal::Set(const std::string& key, const int32_t& value, bool persist) {
    Replace(m_int, key, value, persist);
    return true;
}

bool TzGlobal::Set(const std::string& key, const bool& value, bool persist) {
    Replace(m_bool, key, value, persist);
    return true;
}

bool TzGlobal::Set(const std::string& key, const double& value, bool persist) {
    Replace(m_double, key, value, persist);
    return true;
}

// Takes no lock itself, so the caller must hold one, as Save does. Names and texts are copied with
// their lengths into alloc, which lets the tree outlive that lock.
bool TzGlobal::CreateTree(rapidjson::Value& out, rapidjson::Document::AllocatorType& alloc) {
    out.SetObject();
    auto name = [&](const std::string& k) {
        return rapidjson::Value(k.c_str(), static_cast<rapidjson::SizeType>(k.size()), alloc);
    };
    for (const auto& e : m_str)
        if (e.second.second)
            out.AddMember(
                name(e.first),
                rapidjson::Value(e.second.first.c_str(),
                                 static_cast<rapidjson::SizeType>(e.second.first.size()), alloc),
                alloc);
    for (const auto& e : m_bool)
        if (e.second.second) out.AddMember(name(e.first), rapidjson::Value(e.second.first), alloc);
    for (const auto& e : m_int)
        if (e.second.second) out.AddMember(name(e.first), rapidjson::Value(e.second.first), alloc);
    for (const auto& e : m_double)
        if (e.second.second) out.AddMember(name(e.first), rapidjson::Value(e.second.first), alloc);
    return true;
}

bool TzGlobal::Save() {
    std::string path = TzCfg().GetConfigFile("global.json");
    // Taken before the snapshot, not just before the write: otherwise one thread could copy the
    // maps, be overtaken by a newer save, and then write its old copy.
    std::lock_guard<std::mutex> order(g_saveOrder);
    rapidjson::Document doc;
    {
        ReadGuard guard;  // the document copies every name and text
        CreateTree(doc, doc.GetAllocator());
    }
    // The read lock is already released here, so Set does not wait for the disk.
    return s_writeJson(path, doc);
}
