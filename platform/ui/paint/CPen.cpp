/*
 * Creates pens as registered records that hold a LOGPEN, and reads them back. Both member creators
 * pass through the global CreatePen, which checks and normalises the values.
 */
#include <tzwin/CPen.h>

#include "GdiObjectData.h"

using tzwin::detail::GdiObjectData;

// A refused style leaves the pen without a handle; the constructor reports nothing.
CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor) {
    CreatePen(nPenStyle, nWidth, crColor);
}

CPen* CPen::FromHandle(HPEN hPen) {
    // One look-up: selecting an object hands back the old one through here on every call.
    GdiObjectData* d = GdiObjectData::Lookup(hPen, OBJ_PEN);
    return d ? static_cast<CPen*>(d->Wrapper()) : nullptr;
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
    return Attach(::CreatePen(nPenStyle, nWidth, crColor));
}

// Only the x part of the width is used.
BOOL CPen::CreatePenIndirect(const LOGPEN* lpLogPen) {
    if (!lpLogPen) return FALSE;
    return CreatePen(static_cast<int>(lpLogPen->lopnStyle), lpLogPen->lopnWidth.x,
                     lpLogPen->lopnColor);
}

int CPen::GetLogPen(LOGPEN* pLogPen) const {
    return GetObject(sizeof(LOGPEN), pLogPen) ? TRUE : FALSE;
}

HPEN CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
    if (nPenStyle < PS_SOLID || nPenStyle > PS_INSIDEFRAME) return nullptr;
    GdiObjectData* d = GdiObjectData::Create(OBJ_PEN);
    d->pen.lopnStyle = static_cast<UINT>(nPenStyle);
    d->pen.lopnWidth = POINT{nWidth < 0 ? 0 : nWidth, 0};
    // Keeps the three colour bytes and drops the top one: 0x020000FF becomes 0x000000FF.
    d->pen.lopnColor = crColor & 0x00FFFFFF;
    return static_cast<HPEN>(d->Handle());
}
