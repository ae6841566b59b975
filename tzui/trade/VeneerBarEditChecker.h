// The lots field's checker: at most six characters without a point, at most two digits after
// one point, never two points; a character that would break this is refused.
#pragma once

#include <CEditCheckerBase.h>

class VeneerBarEditChecker : public CEditCheckerBase {
public:
    BOOL IsValidInput(const CString& text, CString& current) override;
    BOOL IsValidChar(UINT) override { return FALSE; }
};
