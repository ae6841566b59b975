// A pen: style (PS_*), width in pixels and colour. Width 0 or 1 is a cosmetic 1-pixel pen.
#pragma once

#include <tzwin/CGdiObject.h>

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int nPenStyle, int nWidth, COLORREF crColor);

    static CPen* FromHandle(HPEN hPen);
    operator HPEN() const { return (HPEN)m_hObject; }

    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
    BOOL CreatePenIndirect(const LOGPEN* lpLogPen);
    int GetLogPen(LOGPEN* pLogPen) const;
};

HPEN CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
