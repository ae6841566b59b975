// A brush: solid, hatched or null (nothing is filled).
#pragma once

#include <tzwin/CGdiObject.h>

// The handle sits in the inherited m_hObject; a default-constructed brush gets one from a later
// Create call.
class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF crColor);
    CBrush(int nIndex, COLORREF crColor);

    static CBrush* FromHandle(HBRUSH hBrush);
    // The cast does not check what kind of object the handle names.
    operator HBRUSH() const { return (HBRUSH)m_hObject; }

    BOOL CreateSolidBrush(COLORREF crColor);
    BOOL CreateHatchBrush(int nIndex, COLORREF crColor);
    BOOL CreateBrushIndirect(const LOGBRUSH* lpLogBrush);
    int GetLogBrush(LOGBRUSH* pLogBrush) const;
};

HBRUSH CreateSolidBrush(COLORREF crColor);
HBRUSH CreateHatchBrush(int nIndex, COLORREF crColor);
