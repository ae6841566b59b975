// The base of the drawing objects: a handle to a pen, brush, font, bitmap or region that the object
// owns and deletes when it is destroyed.
//
// A handle stays valid while a device context has it selected, even after DeleteObject: deleting a
// selected object is harmless, and the object goes away when the device context lets go of it.
#pragma once

#include <tzwin/GdiTypes.h>

class CGdiObject {
public:
    CGdiObject();
    virtual ~CGdiObject();

    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    // The object that owns the handle, or a wrapper that lives as long as the handle.
    static CGdiObject* FromHandle(HGDIOBJ hObject);

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    operator HGDIOBJ() const { return m_hObject; }

    BOOL Attach(HGDIOBJ hObject);
    HGDIOBJ Detach();
    BOOL DeleteObject();

    // Copies the object's description (LOGPEN, LOGBRUSH, LOGFONTW, BITMAP) into lpObject; the size
    // copied, or 0.
    int GetObject(int nCount, LPVOID lpObject) const;
    UINT GetObjectType() const;
    BOOL CreateStockObject(int nIndex);

    BOOL operator==(const CGdiObject& other) const { return m_hObject == other.m_hObject; }
    BOOL operator!=(const CGdiObject& other) const { return m_hObject != other.m_hObject; }

    HGDIOBJ m_hObject;
};

HGDIOBJ GetStockObject(int nIndex);
BOOL DeleteObject(HGDIOBJ hObject);
int GetObject(HGDIOBJ hObject, int nCount, LPVOID lpObject);
inline int GetObjectW(HGDIOBJ hObject, int nCount, LPVOID lpObject) {
    return GetObject(hObject, nCount, lpObject);
}
DWORD GetObjectType(HGDIOBJ hObject);
