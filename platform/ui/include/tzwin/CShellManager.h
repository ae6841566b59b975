// The shell manager a dialog program creates at start-up and deletes at the end. The shell's
// folder browsing it would offer is not used by the terminal; the object only has a lifetime.
#pragma once

#include <tzwin/CObject.h>

class CShellManager : public CObject {
    DECLARE_DYNAMIC(CShellManager)
public:
    CShellManager() = default;
    ~CShellManager() override = default;
};
