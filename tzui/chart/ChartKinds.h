// The kinds of the chart windows' panes by name. A pane's type is the kind of the drawing
// context it draws (DrawContext::DataType), but for the main pane that shows the bars without
// lines over them; the K-line indicator kinds run from VOL to DMI in the order of the indicator
// tabs.
#pragma once

#include "DrawContext.h"

namespace chartkind {

// The main pane of the K-line chart without moving averages or bands over the bars.
constexpr int kBarsOnly = -1;

constexpr int kFirstIndicator = DrawContext::Vol;
constexpr int kLastIndicator = DrawContext::Dmi;
constexpr int kIndicatorCount = kLastIndicator - kFirstIndicator + 1;

constexpr bool IsKlineIndicator(int type) {
    return type >= kFirstIndicator && type <= kLastIndicator;
}
// The indicator kind of an indicator tab (0 VOL ... 12 DMI) and back.
constexpr int IndicatorOfTab(int tab) {
    return kFirstIndicator + tab;
}
constexpr int TabOfIndicator(int type) {
    return type - kFirstIndicator;
}

}  // namespace chartkind
