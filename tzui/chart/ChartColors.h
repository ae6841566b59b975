// The chart colours: one accessor per named colour of the skin, each with the default that
// applies when the skin has none (a skin value of 0 counts as none). Read anew on every call.
#pragma once

#include <tzwin/GdiTypes.h>

COLORREF GetChartColorBg8();
COLORREF GetChartColorT3();
COLORREF GetChartColorT2();
COLORREF GetChartColorT1();
COLORREF GetChartColorLine();
COLORREF GetChartColorK7();
COLORREF GetChartColorK8();
COLORREF GetChartColorFill();
COLORREF GetChartColorTextT4();
COLORREF GetChartColorOutline();
COLORREF GetChartColorK10();
COLORREF GetChartColorK9();
COLORREF GetChartColorK11();
COLORREF GetChartColorCrossline();
COLORREF GetChartColorT6();
COLORREF GetChartColorVol1();
COLORREF GetChartColorVol2();
COLORREF GetChartColorBorder();
COLORREF GetChartColorBg2();
COLORREF GetChartColorDoubleMinLine();
COLORREF GetChartColorMinPreiodBtn();

// The colour of a style key with the accessor's default ("k10", "K9", ...); 0 for a key that has
// no accessor and no skin value.
COLORREF GetChartColorByKey(const char* key);
