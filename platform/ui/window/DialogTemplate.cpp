/*
 * Keeps a process-wide table of dialog templates keyed by module name and id, and converts dialog
 * units to pixels. One mutex guards registration and lookup, and a null module name shares the key
 * of an empty one. The conversions use only the point size and never touch the table.
 */
#include <tzwin/DialogTemplate.h>

#include <map>
#include <mutex>
#include <string>

namespace tzwin {

namespace {
std::mutex g_mutex;
std::map<std::pair<std::string, UINT>, DialogTemplate>& Table() {
    static auto* t = new std::map<std::pair<std::string, UINT>, DialogTemplate>;
    return *t;
}
// Other sizes scale from the 8-point cell of 6 by 13 with rounding: 10 points give (30 + 2) / 4 =
// 8 and (130 + 4) / 8 = 16.
void BaseUnits(int pointSize, int& bx, int& by) {
    switch (pointSize) {
        case 8:
            bx = 6;
            by = 13;
            break;
        case 9:
            bx = 7;
            by = 15;
            break;
        default:
            bx = (pointSize * 3 + 2) / 4;
            by = (pointSize * 13 + 4) / 8;
            break;
    }
}
}  // namespace

void RegisterDialogTemplate(const char* module, UINT id, const DialogTemplate& tmpl) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Table()[{module ? module : "", id}] = tmpl;
}

UINT RegisterEmptyDialogTemplate(const char* module, UINT id, int cx, int cy, DWORD style,
                                 int pointSize) {
    DialogTemplate t;
    t.cx = cx;
    t.cy = cy;
    t.style = style;
    t.pointSize = pointSize;
    std::lock_guard<std::mutex> lock(g_mutex);
    // The lookup creates a default entry when the key is new. Registering equal values again
    // writes nothing, so a pointer handed out earlier sees no change.
    auto& slot = Table()[{module ? module : "", id}];
    const bool same = slot.cx == t.cx && slot.cy == t.cy && slot.style == t.style &&
                      slot.exStyle == t.exStyle && slot.fontFace == t.fontFace &&
                      slot.pointSize == t.pointSize && slot.caption == t.caption &&
                      slot.controls.empty();
    if (!same) slot = t;
    return id;
}

// The pointer outlives the lock: map nodes stay put and nothing here erases them. A later
// registration under the same key changes what it points to.
const DialogTemplate* FindDialogTemplate(const char* module, UINT id) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = Table().find({module ? module : "", id});
    return it == Table().end() ? nullptr : &it->second;
}

// Four horizontal units make one base width and eight vertical units one base height, truncated:
// at 8 points, 50 by 14 units give 75 by 22 pixels.
SIZE DialogUnitsToPixels(int pointSize, int cxDlu, int cyDlu) {
    int bx, by;
    BaseUnits(pointSize, bx, by);
    return SIZE{cxDlu * bx / 4, cyDlu * by / 8};
}

// Position and size are truncated separately, so a control keeps its size wherever it is placed.
RECT DialogRectToPixels(int pointSize, int x, int y, int cx, int cy) {
    SIZE tl = DialogUnitsToPixels(pointSize, x, y);
    SIZE sz = DialogUnitsToPixels(pointSize, cx, cy);
    return RECT{tl.cx, tl.cy, tl.cx + sz.cx, tl.cy + sz.cy};
}

}  // namespace tzwin
