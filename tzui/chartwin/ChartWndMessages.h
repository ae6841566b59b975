// Private messages a chart window posts to itself; wParam and lParam carry nothing.
#pragma once

#define WM_CHART_REDRAW 2024          // lay out, draw and present a K-line chart
#define WM_CHART_REQ_INDICATORS 2025  // build and send the indicator request
#define WM_CHART_DATA_QUEUED 2026     // answers wait in the K-line chart's queue
#define WM_MINCHART_REDRAW 2027       // repaint a minute chart
#define WM_MINCHART_DATA_QUEUED 2029  // answers wait in the minute chart's queue
