// Messages between the multi-period page, its cells and their charts.
#pragma once

#include <tzwin/CWnd.h>

// lParam of SSWM_CUSTOMTAB_CLICK when the page forwards its indicator tab (wParam the tab) to a
// cell and the cell to its K-line chart.
#define MORE_INDICATOR_FORWARD 2533
// Posted by a chart to the page after a click: wParam the chart's period (0 the minute chart),
// lParam the cell's index.
#define WM_MORE_CHILD_FOCUS 2534
// Posted by a chart to its cell: wParam 1 when the chart gained the keyboard focus, 0 when it
// lost it; lParam the cell's index.
#define WM_MORE_CELL_ACTIVE 2535

// A chart of a cell after a click: tells the page, its cell's parent, which chart of which cell
// the user works in.
inline void PostChartClicked(CWnd* chart, int period, int index) {
    CWnd* cell = chart->GetParent();
    CWnd* page = cell ? cell->GetParent() : nullptr;
    if (page) page->PostMessage(WM_MORE_CHILD_FOCUS, period, index);
}

// A chart of a cell after it gained (active) or lost the keyboard focus: tells its cell.
inline void PostChartActive(CWnd* chart, bool active, int index) {
    if (CWnd* cell = chart->GetParent())
        cell->PostMessage(WM_MORE_CELL_ACTIVE, active ? 1 : 0, index);
}
