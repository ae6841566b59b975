// The visual manager that follows the system's look.
#pragma once

#include <tzwin/CMFCVisualManager.h>

class CMFCVisualManagerWindows : public CMFCVisualManager {
    DECLARE_DYNCREATE(CMFCVisualManagerWindows)
public:
    CMFCVisualManagerWindows() = default;
};
