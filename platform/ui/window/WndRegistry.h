// Handles: HWND values are registry ids, never pointers, and are never reused.
#pragma once

#include <tzwin/CWnd.h>

#include <mutex>
#include <unordered_map>
#include <vector>

namespace tzwin {

class WndRegistry {
public:
    static WndRegistry& Instance();

    HWND Add(CWnd* wnd);
    void Remove(HWND h);
    // UI thread: the object of a live handle, or null.
    CWnd* Lookup(HWND h) const;
    bool IsAlive(HWND h) const;
    // Visibility as last seen on the UI thread (window and all its ancestors shown).
    void SetVisible(HWND h, bool visible);
    bool IsVisible(HWND h) const;
    size_t Count() const;

private:
    struct Entry {
        CWnd* wnd;
        bool visible;
    };
    mutable std::mutex m_mutex;
    std::unordered_map<uintptr_t, Entry> m_entries;
    uintptr_t m_next = 0x10000;
};

// The live windows in creation order. UI thread.
std::vector<CWnd*>& LiveWindows();

}  // namespace tzwin
