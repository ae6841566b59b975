/*
 * Creates solid, hatched and null brushes as LOGBRUSH records in the shared GDI object table. The
 * free functions fill in a record and return its handle, and the class methods attach such a
 * handle to the CBrush. No Qt brush is made here: the device context translates the record when
 * the brush is selected or used for a fill.
 */
#include <tzwin/CBrush.h>

#include "GdiObjectData.h"

using tzwin::detail::GdiObjectData;

CBrush::CBrush(COLORREF crColor) {
    CreateSolidBrush(crColor);
}

CBrush::CBrush(int nIndex, COLORREF crColor) {
    CreateHatchBrush(nIndex, crColor);
}

// Gives null when the handle is unknown or belongs to another kind of object.
CBrush* CBrush::FromHandle(HBRUSH hBrush) {
    // One look-up: selecting an object hands back the old one through here on every call.
    GdiObjectData* d = GdiObjectData::Lookup(hBrush, OBJ_BRUSH);
    return d ? static_cast<CBrush*>(d->Wrapper()) : nullptr;
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor) {
    return Attach(::CreateSolidBrush(crColor));
}

BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF crColor) {
    return Attach(::CreateHatchBrush(nIndex, crColor));
}

// Pattern and other styles are refused with FALSE, and the object is left as it was. A null brush
// has no free creation function here, so its record is written in place.
BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lpLogBrush) {
    if (!lpLogBrush) return FALSE;
    switch (lpLogBrush->lbStyle) {
        case BS_SOLID:
            return CreateSolidBrush(lpLogBrush->lbColor);
        case BS_HATCHED:
            return CreateHatchBrush(static_cast<int>(lpLogBrush->lbHatch), lpLogBrush->lbColor);
        case BS_NULL: {
            GdiObjectData* d = GdiObjectData::Create(OBJ_BRUSH);
            d->brush = LOGBRUSH{BS_NULL, 0, 0};
            return Attach(d->Handle());
        }
        default:
            return FALSE;
    }
}

int CBrush::GetLogBrush(LOGBRUSH* pLogBrush) const {
    return GetObject(sizeof(LOGBRUSH), pLogBrush) ? TRUE : FALSE;
}

HBRUSH CreateSolidBrush(COLORREF crColor) {
    GdiObjectData* d = GdiObjectData::Create(OBJ_BRUSH);
    // The top byte of a COLORREF can carry flags and is not part of the colour. Masking it lets
    // brushes of equal colour compare equal, and 0x02FF8040 is stored as 0x00FF8040.
    d->brush = LOGBRUSH{BS_SOLID, crColor & 0x00FFFFFF, 0};
    return static_cast<HBRUSH>(d->Handle());
}

HBRUSH CreateHatchBrush(int nIndex, COLORREF crColor) {
    // The index must lie in the range of the six hatch styles, as it is later used to pick a
    // pattern from a table of six. Outside it no object is created and the handle is null.
    if (nIndex < HS_HORIZONTAL || nIndex > HS_DIAGCROSS) return nullptr;
    GdiObjectData* d = GdiObjectData::Create(OBJ_BRUSH);
    d->brush = LOGBRUSH{BS_HATCHED, crColor & 0x00FFFFFF, static_cast<ULONG_PTR>(nIndex)};
    return static_cast<HBRUSH>(d->Handle());
}
