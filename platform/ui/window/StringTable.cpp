/*
 * Holds strings by module name and ID behind one mutex. A load looks under the module that
 * ResourceScope::Current names at that moment; registering the same pair again replaces the text.
 */
#include <tzwin/StringTable.h>

#include <tzwin/ResourceScope.h>

#include <cwchar>
#include <map>
#include <mutex>
#include <string>

namespace tzwin {

namespace {
std::mutex g_mutex;
std::map<std::pair<std::string, UINT>, CString>& Table() {
    // Made on first use and never freed, so it outlives static destruction.
    static auto* t = new std::map<std::pair<std::string, UINT>, CString>;
    return *t;
}
}  // namespace

void RegisterString(const char* module, UINT id, const CString& text) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Table()[{module ? module : "", id}] = text;
}

}  // namespace tzwin

BOOL AfxLoadString(UINT nID, CString& rString) {
    std::lock_guard<std::mutex> lock(tzwin::g_mutex);
    auto it = tzwin::Table().find({tzwin::ResourceScope::Current(), nID});
    rString = it == tzwin::Table().end() ? CString() : it->second;
    return it != tzwin::Table().end();
}

int LoadString(HINSTANCE, UINT uID, LPWSTR lpBuffer, int nBufferMax) {
    if (!lpBuffer || nBufferMax <= 0) return 0;
    CString s;
    AfxLoadString(uID, s);
    // Leaves room for the terminator: "Hello" into a buffer of 4 gives "Hel" and returns 3.
    int n = std::min(nBufferMax - 1, s.GetLength());
    wmemcpy(lpBuffer, s.GetString(), n);
    lpBuffer[n] = 0;
    return n;
}
