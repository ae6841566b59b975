// The visual manager of the class library: which look the framework's own controls take. The
// terminal paints its controls itself, so choosing a manager only records the class.
#pragma once

#include <tzwin/CObject.h>

class CMFCVisualManager : public CObject {
    DECLARE_DYNCREATE(CMFCVisualManager)
public:
    CMFCVisualManager() = default;
    ~CMFCVisualManager() override = default;

    // Records the class (a CMFCVisualManager or a class derived from it; anything else is
    // ignored).
    static void SetDefaultManager(CRuntimeClass* pRTI);
    // The class last set, CMFCVisualManager's own before any.
    static CRuntimeClass* GetDefaultManagerClass();
};
