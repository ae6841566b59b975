// Text colours that stay readable on the background they are drawn on. The skin's colour keys
// are chosen for its dark windows; the login and warning windows draw some of them on their own
// backgrounds (white grids, the login's blue, the trade lists' rows), where a light grey or a dark
// grey key would fade.
// Pure functions, any thread.
#pragma once

#include <tzbase/WinTypes.h>

// The contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double ContrastRatio(COLORREF a, COLORREF b);
// wanted when it stands out from back at 4.5:1 or more, otherwise instead.
COLORREF ReadableOn(COLORREF wanted, COLORREF back, COLORREF instead);
