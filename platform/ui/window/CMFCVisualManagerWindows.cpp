/*
 * Gives this CMFCVisualManager subclass the runtime class data for dynamic creation.
 */
#include <tzwin/CMFCVisualManagerWindows.h>

IMPLEMENT_DYNCREATE(CMFCVisualManagerWindows, CMFCVisualManager)
