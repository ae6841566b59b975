// The trading-session layouts of minute charts, keyed by their slot count: the vertical grid lines
// and the clock time of a slot.
#include "CDrawEngine.h"

#include "ChartColors.h"
#include "ChartFormats.h"

#include <tzbase/CodePage.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

// The three lists hold slot indices, not pixels. A slot may be both solid and dotted, as 375 is in
// the layout of 375; the boundary is the line between the two days.
struct SessionLayout {
    int count;
    std::vector<int> solid;
    std::vector<int> dotted;
    std::vector<int> boundary;
};

// Leaves out the except slot, so the middle of a two-day layout is drawn as a boundary alone; -1
// leaves out nothing.
std::vector<int> Every180(int end, int except) {
    std::vector<int> out;
    for (int i = 180; i <= end; i += 180) {
        if (i != except) out.push_back(i);
    }
    return out;
}

const std::vector<SessionLayout>& Layouts() {
    static const std::vector<SessionLayout> layouts = {
        {225, {0, 75, 135, 225}, {165, 225}, {}},
        {345, {0, 120, 195, 255, 345}, {60, 315}, {}},
        {375, {0, 150, 225, 285, 375}, {60, 120, 315, 375}, {}},
        {376, {0, 150, 225, 285, 375}, {315, 375}, {}},
        {450, {0, 75, 135, 300, 360, 450}, {165, 405}, {225}},
        {465, {0, 240, 315, 375, 465}, {60, 120, 180}, {}},
        {555, {0, 330, 405, 465, 555}, {60, 120, 180, 240}, {}},
        {660, {0, 390, 540, 660}, {60, 120, 180, 240, 300, 450, 510, 600}, {}},
        {690, {0, 120, 195, 255, 465, 540, 600, 690}, {60, 300, 405, 645}, {345}},
        {750, {0, 150, 225, 285, 525, 600, 660, 750}, {45, 105, 330, 420, 480, 705}, {375}},
        {752, {0, 150, 225, 285, 525, 600, 660, 750}, {45, 105, 330, 420, 480, 705}, {375}},
        {930, {0, 240, 315, 375, 705, 780, 840, 930}, {60, 120, 180, 525, 585, 645}, {465}},
        {1080, {0, 1080}, Every180(1080, -1), {}},
        {1110,
         {0, 330, 405, 465, 885, 960, 1020, 1110},
         {60, 120, 180, 240, 615, 675, 735, 795},
         {555}},
        {1320,
         {0, 390, 540, 600, 660, 1050, 1200, 1260, 1320},
         {60, 120, 180, 240, 300, 450, 510, 720, 780, 840, 900, 960, 1110, 1170},
         {660}},
        {1440, {0, 1440}, Every180(1440, -1), {}},
        {2160, {0, 2160}, Every180(2160, 1080), {1080}},
        {2880, {0, 2880}, Every180(2880, 1440), {1440}},
    };
    return layouts;
}

bool Has(const std::vector<int>& v, int slot) {
    return std::find(v.begin(), v.end(), slot) != v.end();
}

// The gaps of a one-day layout: (first index that includes the gap, seconds).
struct Gap {
    // Gaps add up: an index past several of them gets the seconds of each.
    int from;
    int64_t seconds;
};

// A two-day count shares the gaps of its one-day half, since the caller first folds the index into
// one day. A known count without gaps returns true with an empty list; false means the count is
// unknown.
bool DayGaps(int count, std::vector<Gap>* gaps) {
    switch (count) {
        case 225:
        case 450:
            *gaps = std::vector<Gap>{{0, 43200}, {76, 900}, {136, 7200}};
            return true;
        case 345:
        case 690:
            *gaps = std::vector<Gap>{{121, 36000}, {196, 900}, {256, 7200}};
            return true;
        case 375:
        case 376:
        case 750:
        case 752:
            *gaps = std::vector<Gap>{{151, 34200}, {226, 900}, {286, 7200}};
            return true;
        case 465:
        case 930:
            *gaps = std::vector<Gap>{{241, 28800}, {316, 900}, {376, 7200}};
            return true;
        case 555:
        case 1110:
            *gaps = std::vector<Gap>{{331, 23400}, {406, 900}, {466, 7200}};
            return true;
        case 660:
        case 1320:
            *gaps = std::vector<Gap>{{391, 23400}, {541, 7200}};
            return true;
        case 1080:
        case 1440:
        case 2160:
        case 2880:
            gaps->clear();
            return true;
        default:
            return false;
    }
}

bool IsTwoDay(int count) {
    switch (count) {
        case 450:
        case 690:
        case 750:
        case 752:
        case 930:
        case 1110:
        case 1320:
        case 2160:
        case 2880:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Gives the number of slots that share the pane's width. The grid is still looked up by the raw
// count, as 376 and 752 have layouts of their own.
int EffectiveSlotCount(int slotCount) {
    if (slotCount == 376) return 375;
    if (slotCount == 752) return 750;
    return slotCount;
}

// Finds the last minute at or before slot s; slots must be in ascending order. For slots 2, 3, 3,
// 5, slot 4 gives minute 2, slot 1 gives minute 0 and slot 9 gives minute 3. An empty list gives
// -1.
int MinuteAtSlot(const std::vector<int>& slots, int s) {
    if (slots.empty()) return -1;
    const auto after = std::upper_bound(slots.begin(), slots.end(), s);
    return after == slots.begin() ? 0 : static_cast<int>(after - slots.begin()) - 1;
}

void CDrawEngine::DrawSessionGrid(CPen* pen, RECT pane, CDC* dc, int slotCount, float step) {
    if (!pen || !dc || slotCount < 0) return;
    const COLORREF grid = GetChartColorLine();
    // Runs before the layout lookup, so the 15 pixels above the pane are cleared even for a count
    // without a layout.
    ClearTitleStrip(RECT{pane.left, pane.top - 15, pane.right, pane.top}, dc, 0);
    const SessionLayout* layout = nullptr;
    for (const SessionLayout& l : Layouts()) {
        if (l.count == slotCount) layout = &l;
    }
    if (!layout) return;
    // Merging the lists visits each slot once, however many lists name it.
    std::set<int> lineSlots(layout->solid.begin(), layout->solid.end());
    lineSlots.insert(layout->dotted.begin(), layout->dotted.end());
    lineSlots.insert(layout->boundary.begin(), layout->boundary.end());
    const COLORREF boundary = GetChartColorDoubleMinLine();
    for (int slot : lineSlots) {
        const float x = static_cast<float>(pane.left) + static_cast<float>(slot) * step;
        const float top = static_cast<float>(pane.top);
        const float bottom = static_cast<float>(pane.bottom);
        // The order matters where lists overlap: a solid line covers the dotted one, and a
        // boundary covers both.
        if (Has(layout->dotted, slot)) DrawDotLine(x, top, x, bottom, dc, pen, grid);
        if (Has(layout->solid, slot))
            PenLine(pen, dc, PS_SOLID, grid, (int)x, pane.top, (int)x, pane.bottom);
        if (Has(layout->boundary, slot))
            PenLine(pen, dc, PS_SOLID, boundary, (int)x, pane.top, (int)x, pane.bottom);
    }
}

void FormatTimeHMW(CString& out, int64_t time) {
    out = CString(FormatTimeHM(time).c_str());
}

void FormatSlotTime(CString& out, int slotCount, int64_t startTime, int slot) {
    std::vector<Gap> gaps;
    if (!DayGaps(slotCount, &gaps)) {
        // An unknown count is formatted as time 0, whatever the slot.
        FormatTimeHMW(out, 0);
        return;
    }
    int i = slot;
    if (IsTwoDay(slotCount)) {
        const int h = slotCount == 752 ? 375 : slotCount / 2;
        // Slot h still ends the first day and h + 1 becomes index 1 of the second: for 450 slots,
        // 225 stays 225 and 226 becomes 1. For 752 the half is 375, not 376.
        if (i >= h + 1) i -= h;
    }
    int64_t t = startTime + 60 * static_cast<int64_t>(i);
    for (const Gap& g : gaps) {
        // With 345 slots, slot 200 is 3 h 20 min of slots plus gaps of 10 h and 15 min, so 13 h 35
        // min after startTime.
        if (i >= g.from) t += g.seconds;
    }
    FormatTimeHMW(out, t);
}
