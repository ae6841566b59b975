/*
 * Maps window handles to their objects and a visibility flag under one mutex, so a handle is
 * checked by lookup and never dereferenced. Add issues the handle, SetVisible updates its entry
 * and Remove ends it; after that, lookups give null or false. The list of live windows is separate
 * and has no lock.
 */
#include "WndRegistry.h"

namespace tzwin {

WndRegistry& WndRegistry::Instance() {
    static WndRegistry* registry = new WndRegistry;  // outlives every static window
    return *registry;
}

HWND WndRegistry::Add(CWnd* wnd) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Ids step by 16 so that small integers (0, 1, -1, -2: HWND_TOP and friends) never match.
    m_next += 16;
    // The first handle is 0x10010, and a window counts as hidden until SetVisible says otherwise.
    m_entries[m_next] = Entry{wnd, false};
    return reinterpret_cast<HWND>(m_next);
}

void WndRegistry::Remove(HWND h) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.erase(reinterpret_cast<uintptr_t>(h));
}

CWnd* WndRegistry::Lookup(HWND h) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_entries.find(reinterpret_cast<uintptr_t>(h));
    // The lock covers the search only; it does not keep the returned object alive.
    return it == m_entries.end() ? nullptr : it->second.wnd;
}

bool WndRegistry::IsAlive(HWND h) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries.count(reinterpret_cast<uintptr_t>(h)) != 0;
}

void WndRegistry::SetVisible(HWND h, bool visible) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_entries.find(reinterpret_cast<uintptr_t>(h));
    // A handle already removed is ignored, so a late call cannot bring its entry back.
    if (it != m_entries.end()) it->second.visible = visible;
}

bool WndRegistry::IsVisible(HWND h) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_entries.find(reinterpret_cast<uintptr_t>(h));
    return it != m_entries.end() && it->second.visible;
}

size_t WndRegistry::Count() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries.size();
}

std::vector<CWnd*>& LiveWindows() {
    static std::vector<CWnd*> v;
    return v;
}

}  // namespace tzwin
