// The input checker of the proxy address edit: only the digits and the dot are typed.
#pragma once

#include <CEditCheckerBase.h>

class CIpChecker : public CEditCheckerBase {
public:
    BOOL IsAcceptChar(UINT ch) override;
};
