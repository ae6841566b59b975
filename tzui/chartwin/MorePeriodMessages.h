// Messages between the multi-period page, its cells and their charts.
#pragma once

// lParam of SSWM_CUSTOMTAB_CLICK when the page forwards its indicator tab (wParam the tab) to a
// cell and the cell to its K-line chart.
#define MORE_INDICATOR_FORWARD 2533
// Posted by a chart to the page after a click: wParam the chart's period (0 the minute chart),
// lParam the cell's index.
#define WM_MORE_CHILD_FOCUS 2534
// Posted by a chart to its cell: wParam 1 when the chart gained the keyboard focus, 0 when it
// lost it; lParam the cell's index.
#define WM_MORE_CELL_ACTIVE 2535
