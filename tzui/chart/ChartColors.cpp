/*
 * Looks up chart colours by style key, taking the skin's value first and a built-in default
 * second. The named accessors all pass a literal key to GetChartColorByKey, which finds the
 * default in one table and lets Read ask the configuration. Nothing is cached, so a caller that
 * paints a lot may want to keep the value for the length of one paint.
 */
#include "ChartColors.h"

#include "TzCfg.h"

#include <cstring>

namespace {

// Pairs a style key with the colour used when the configuration yields 0.
struct ColorDefault {
    const char* key;
    COLORREF fallback;
};

// The keys are case-sensitive as the skin writes them ("k10" lower case).
const ColorDefault kDefaults[] = {
    {"bg8", RGB(255, 255, 255)},
    {"T3", RGB(230, 36, 23)},
    {"T2", RGB(119, 179, 89)},
    {"T1", 0},
    {"line", RGB(237, 241, 248)},
    {"K7", RGB(255, 0, 0)},
    {"K8", RGB(12, 168, 0)},
    {"fillcolor", RGB(217, 239, 255)},
    {"TextT4", RGB(14, 73, 170)},
    {"outlinecolor", RGB(163, 211, 249)},
    {"k10", RGB(14, 135, 255)},
    {"K9", RGB(233, 112, 220)},
    {"K11", RGB(18, 189, 233)},
    {"crossline", RGB(93, 162, 236)},
    {"T6", RGB(250, 250, 250)},
    {"vol1", RGB(250, 250, 250)},
    {"vol2", RGB(250, 250, 250)},
    {"borderClr", RGB(93, 162, 236)},
    {"bg2", RGB(248, 250, 250)},
    {"DoubleMinLine", RGB(184, 187, 191)},
    {"MinPreiodBtn", RGB(101, 114, 133)},
};

COLORREF Read(const char* key, COLORREF fallback) {
    TzCfg cfg;
    // 0 is also the value of RGB(0, 0, 0), so a skin cannot choose pure black for a key whose
    // default is another colour.
    COLORREF c = cfg.GetColor(key);
    return c != 0 ? c : fallback;
}

}  // namespace

COLORREF GetChartColorByKey(const char* key) {
    for (const ColorDefault& d : kDefaults) {
        // The match is exact: "K10" does not find the "k10" entry and would fall through to the
        // default 0. The key must not be null, as strcmp reads it.
        if (std::strcmp(d.key, key) == 0) return Read(d.key, d.fallback);
    }
    return Read(key, 0);
}

COLORREF GetChartColorBg8() {
    return GetChartColorByKey("bg8");
}
COLORREF GetChartColorT3() {
    return GetChartColorByKey("T3");
}
COLORREF GetChartColorT2() {
    return GetChartColorByKey("T2");
}
COLORREF GetChartColorT1() {
    return GetChartColorByKey("T1");
}
COLORREF GetChartColorLine() {
    return GetChartColorByKey("line");
}
COLORREF GetChartColorK7() {
    return GetChartColorByKey("K7");
}
COLORREF GetChartColorK8() {
    return GetChartColorByKey("K8");
}
COLORREF GetChartColorFill() {
    return GetChartColorByKey("fillcolor");
}
COLORREF GetChartColorTextT4() {
    return GetChartColorByKey("TextT4");
}
COLORREF GetChartColorOutline() {
    return GetChartColorByKey("outlinecolor");
}
COLORREF GetChartColorK10() {
    return GetChartColorByKey("k10");
}
COLORREF GetChartColorK9() {
    return GetChartColorByKey("K9");
}
COLORREF GetChartColorK11() {
    return GetChartColorByKey("K11");
}
COLORREF GetChartColorCrossline() {
    return GetChartColorByKey("crossline");
}
COLORREF GetChartColorT6() {
    return GetChartColorByKey("T6");
}
COLORREF GetChartColorVol1() {
    return GetChartColorByKey("vol1");
}
COLORREF GetChartColorVol2() {
    return GetChartColorByKey("vol2");
}
COLORREF GetChartColorBorder() {
    return GetChartColorByKey("borderClr");
}
COLORREF GetChartColorBg2() {
    return GetChartColorByKey("bg2");
}
COLORREF GetChartColorDoubleMinLine() {
    return GetChartColorByKey("DoubleMinLine");
}
// The literal must be spelled exactly as in the table; a correction in one place alone would lose
// the default.
COLORREF GetChartColorMinPreiodBtn() {
    return GetChartColorByKey("MinPreiodBtn");
}
