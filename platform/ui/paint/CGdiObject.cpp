/*
 * Keeps the registry of live drawing objects and the rules for who owns and who deletes them. A
 * handle is the address of a GdiObjectData record, and Lookup checks it against the registry
 * before the record is read. Attach makes a CGdiObject the owner of a record; a record without an
 * owner gets a wrapper of its own when FromHandle first asks for one. Deleting gives up one
 * reference, and the record is destroyed when the last reference goes. One mutex guards the
 * registry, the owner and wrapper pointers and the deleted mark.
 */
#include <tzwin/CGdiObject.h>

#include <tzwin/CBitmap.h>
#include <tzwin/CBrush.h>
#include <tzwin/CFont.h>
#include <tzwin/CPen.h>
#include <tzwin/CRgn.h>
#include <tzwin/private/QtFontMapper.h>

#include "GdiObjectData.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_set>

namespace tzwin::detail {

namespace {

// A function-local static is built on first use, so static objects in other sources can already
// create handles during start-up.
std::mutex& RegistryMutex() {
    static std::mutex m;
    return m;
}

// Touch the set only with RegistryMutex held.
std::unordered_set<GdiObjectData*>& Registry() {
    static std::unordered_set<GdiObjectData*> live;
    return live;
}

// The class made here must match the record type, because the typed FromHandle functions downcast
// the result with static_cast. Wrapper calls this with the registry mutex held, and that mutex is
// not recursive, so these constructors must not look up or create objects.
CGdiObject* MakeWrapper(int type) {
    switch (type) {
        case OBJ_PEN:
            return new CPen;
        case OBJ_BRUSH:
            return new CBrush;
        case OBJ_FONT:
            return new CFont;
        case OBJ_BITMAP:
            return new CBitmap;
        case OBJ_REGION:
            return new CRgn;
        default:
            return new CGdiObject;
    }
}

}  // namespace

GdiObjectData* GdiObjectData::Create(int objectType) {
    auto* d = new GdiObjectData(objectType);
    std::lock_guard<std::mutex> lock(RegistryMutex());
    Registry().insert(d);
    return d;
}

// The pointer is compared as a plain value and not followed, so a handle whose record is gone
// gives null instead of a read of freed memory. No reference is added for the caller.
GdiObjectData* GdiObjectData::Lookup(HGDIOBJ handle) {
    if (!handle) return nullptr;
    auto* d = static_cast<GdiObjectData*>(handle);
    std::lock_guard<std::mutex> lock(RegistryMutex());
    return Registry().count(d) ? d : nullptr;
}

GdiObjectData* GdiObjectData::Lookup(HGDIOBJ handle, int objectType) {
    GdiObjectData* d = Lookup(handle);
    return d && d->type == objectType ? d : nullptr;
}

// The whole table is built on the first call, whatever the index. Slots that nothing below fills
// stay null, so an index within range can still return null.
GdiObjectData* GdiObjectData::Stock(int index) {
    static GdiObjectData* stock[DC_PEN + 1] = {};
    // Threads that arrive during the first call wait until the table is complete. Code run inside
    // the initialiser must not call Stock again, or it would wait for itself.
    static std::once_flag once;
    std::call_once(once, [] {
        auto make = [](int type) {
            GdiObjectData* d = Create(type);
            // This mark makes Delete succeed without doing anything and keeps Attach from setting
            // an owner, since the one record is shared by all its users.
            d->stock = true;
            return d;
        };
        auto brush = [&](int i, UINT style, COLORREF c) {
            stock[i] = make(OBJ_BRUSH);
            stock[i]->brush = LOGBRUSH{style, c, 0};
        };
        brush(WHITE_BRUSH, BS_SOLID, RGB(255, 255, 255));
        brush(LTGRAY_BRUSH, BS_SOLID, RGB(192, 192, 192));
        brush(GRAY_BRUSH, BS_SOLID, RGB(128, 128, 128));
        brush(DKGRAY_BRUSH, BS_SOLID, RGB(64, 64, 64));
        brush(BLACK_BRUSH, BS_SOLID, RGB(0, 0, 0));
        brush(NULL_BRUSH, BS_NULL, 0);
        brush(DC_BRUSH, BS_SOLID, RGB(255, 255, 255));
        auto pen = [&](int i, UINT style, COLORREF c) {
            stock[i] = make(OBJ_PEN);
            stock[i]->pen = LOGPEN{style, POINT{1, 0}, c};
        };
        pen(WHITE_PEN, PS_SOLID, RGB(255, 255, 255));
        pen(BLACK_PEN, PS_SOLID, RGB(0, 0, 0));
        pen(NULL_PEN, PS_NULL, 0);
        pen(DC_PEN, PS_SOLID, RGB(0, 0, 0));
        auto font = [&](int i, const wchar_t* face, bool fixed) {
            stock[i] = make(OBJ_FONT);
            LOGFONTW& lf = stock[i]->logFont;
            // Negative for a character height in pixels, the same convention as in
            // CFont::CreatePointFontIndirect.
            lf.lfHeight = -tzwin::QtFontMapper::kDefaultPixelSize;
            lf.lfWeight = FW_NORMAL;
            lf.lfCharSet = DEFAULT_CHARSET;
            lf.lfPitchAndFamily = fixed ? FIXED_PITCH : VARIABLE_PITCH;
            wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
            stock[i]->font = tzwin::QtFontMapper::FromLogFont(lf);
        };
        font(OEM_FIXED_FONT, L"Courier New", true);
        font(ANSI_FIXED_FONT, L"Courier New", true);
        font(ANSI_VAR_FONT, L"MS Shell Dlg", false);
        font(SYSTEM_FONT, L"MS Shell Dlg", false);
        font(DEVICE_DEFAULT_FONT, L"MS Shell Dlg", false);
        font(SYSTEM_FIXED_FONT, L"Courier New", true);
        font(DEFAULT_GUI_FONT, L"MS Shell Dlg", false);
        // The 1 x 1 bitmap of a fresh memory device context (slot 9 is free among the stock ids).
        stock[9] = make(OBJ_BITMAP);
        stock[9]->image = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, so the single one is set to opaque black.
        stock[9]->image.fill(0xFF000000);
    });
    if (index < 0 || index > DC_PEN) return nullptr;
    return stock[index];
}

void GdiObjectData::AddRef() {
    m_refs.fetch_add(1);
}

// fetch_sub returns the count before the subtraction: 2 means another holder remains, 1 means this
// was the last.
void GdiObjectData::Release() {
    if (m_refs.fetch_sub(1) != 1) return;
    {
        // The record leaves the registry before it is freed, so Lookup cannot return it during
        // destruction. The block ends the lock first, and the destructor then runs outside it.
        std::lock_guard<std::mutex> lock(RegistryMutex());
        Registry().erase(this);
    }
    delete this;
}

// A record that is still referenced, for instance while selected into a device context, outlives
// this call. The deleted mark makes a second Delete return false instead of dropping a reference
// that belongs to someone else.
bool GdiObjectData::Delete() {
    if (stock) return true;
    {
        std::lock_guard<std::mutex> lock(RegistryMutex());
        if (m_deleted) return false;
        m_deleted = true;
        // The owner forgets the handle, so its destructor will not try to delete the object again.
        if (m_owner) {
            m_owner->m_hObject = nullptr;
            m_owner = nullptr;
        }
    }
    // Must come after the block above: Release takes the same mutex and would deadlock inside it.
    Release();
    return true;
}

// The wrapper belongs to the record, so a pointer obtained from FromHandle is valid no longer than
// the record.
GdiObjectData::~GdiObjectData() {
    if (m_wrapper) {
        m_wrapper->m_hObject = nullptr;
        delete m_wrapper;
    }
}

// The owner takes precedence, so FromHandle gives back the caller's own object where there is one.
// Otherwise the wrapper is made once and kept, and repeated calls return the same pointer.
CGdiObject* GdiObjectData::Wrapper() {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    if (m_owner) return m_owner;
    if (!m_wrapper) {
        m_wrapper = MakeWrapper(type);
        m_wrapper->m_hObject = Handle();
    }
    return m_wrapper;
}

void GdiObjectData::SetOwner(CGdiObject* owner) {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    m_owner = owner;
}

void GdiObjectData::ClearOwner(CGdiObject* owner) {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    // Another object may have attached the same handle since; its ownership must survive when the
    // earlier one detaches.
    if (m_owner == owner) m_owner = nullptr;
}

}  // namespace tzwin::detail

using tzwin::detail::GdiObjectData;

CGdiObject::CGdiObject() : m_hObject(nullptr) {}

CGdiObject::~CGdiObject() {
    // A wrapper made by FromHandle has its handle cleared before it is destroyed.
    DeleteObject();
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject) {
    GdiObjectData* d = GdiObjectData::Lookup(hObject);
    return d ? d->Wrapper() : nullptr;
}

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
    GdiObjectData* d = GdiObjectData::Lookup(hObject);
    // Checked before the current object is deleted, so a failed creation leaves this one as it
    // was.
    if (!d) return FALSE;
    if (m_hObject) DeleteObject();
    m_hObject = hObject;
    if (!d->stock) d->SetOwner(this);
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ h = m_hObject;
    if (GdiObjectData* d = GdiObjectData::Lookup(h)) d->ClearOwner(this);
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    // Detaching first leaves this object empty even if Delete then reports failure. For a stock
    // object, letting go is all that happens.
    HGDIOBJ h = Detach();
    GdiObjectData* d = GdiObjectData::Lookup(h);
    return d && d->Delete();
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const {
    return ::GetObject(m_hObject, nCount, lpObject);
}

UINT CGdiObject::GetObjectType() const {
    return ::GetObjectType(m_hObject);
}

BOOL CGdiObject::CreateStockObject(int nIndex) {
    GdiObjectData* d = GdiObjectData::Stock(nIndex);
    if (!d) return FALSE;
    return Attach(d->Handle());
}

HGDIOBJ GetStockObject(int nIndex) {
    GdiObjectData* d = GdiObjectData::Stock(nIndex);
    // Slot 9 is internal: Stock hands it out, but callers of this function get null.
    return d && nIndex != 9 ? d->Handle() : nullptr;
}

BOOL DeleteObject(HGDIOBJ hObject) {
    GdiObjectData* d = GdiObjectData::Lookup(hObject);
    return d && d->Delete();
}

int GetObject(HGDIOBJ hObject, int nCount, LPVOID lpObject) {
    GdiObjectData* d = GdiObjectData::Lookup(hObject);
    if (!d) return 0;
    // Without a buffer the result is the size needed. A buffer that is too small gets nothing
    // written and the result is 0.
    auto copy = [&](const void* src, int size) {
        if (!lpObject) return size;
        if (nCount < size) return 0;
        std::memcpy(lpObject, src, size);
        return size;
    };
    switch (d->type) {
        case OBJ_PEN:
            return copy(&d->pen, sizeof(LOGPEN));
        case OBJ_BRUSH:
            return copy(&d->brush, sizeof(LOGBRUSH));
        case OBJ_FONT:
            return copy(&d->logFont, sizeof(LOGFONTW));
        // Images have no stored BITMAP, so one is built from the QImage; bmBits stays null. The 1
        // x 1 stock bitmap reports 4 bytes per row.
        case OBJ_BITMAP: {
            BITMAP bm{};
            bm.bmWidth = d->image.width();
            bm.bmHeight = d->image.height();
            bm.bmWidthBytes = static_cast<LONG>(d->image.bytesPerLine());
            bm.bmPlanes = 1;
            bm.bmBitsPixel = 32;
            return copy(&bm, sizeof(BITMAP));
        }
        // Regions end here too and report 0.
        default:
            return 0;
    }
}

DWORD GetObjectType(HGDIOBJ hObject) {
    GdiObjectData* d = GdiObjectData::Lookup(hObject);
    return d ? static_cast<DWORD>(d->type) : 0;
}
