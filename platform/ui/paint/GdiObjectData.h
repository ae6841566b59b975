// What a drawing-object handle points to: the object's description, reference counted so that a
// device context can keep a selected object alive after DeleteObject.
#pragma once

#include <tzwin/GdiTypes.h>

#include <QFont>
#include <QImage>
#include <QRegion>

#include <atomic>

class CGdiObject;

namespace tzwin::detail {

class GdiObjectData {
public:
    // A new object with one reference: its existence, given up by Delete.
    static GdiObjectData* Create(int objectType);
    // The live object behind a handle, or null (also for foreign or deleted-and-gone handles).
    static GdiObjectData* Lookup(HGDIOBJ handle);
    static GdiObjectData* Lookup(HGDIOBJ handle, int objectType);
    static GdiObjectData* Stock(int index);

    HGDIOBJ Handle() { return static_cast<HGDIOBJ>(this); }
    void AddRef();
    void Release();
    // Gives up the existence reference once; stock objects stay.
    bool Delete();
    bool IsDeleted() const { return m_deleted; }
    int RefCount() const { return m_refs.load(); }

    // The owning object or a wrapper that lives as long as this.
    CGdiObject* Wrapper();
    void SetOwner(CGdiObject* owner);
    void ClearOwner(CGdiObject* owner);

    const int type;
    bool stock = false;
    LOGPEN pen{};
    LOGBRUSH brush{};
    LOGFONTW logFont{};
    QFont font;
    QImage image;
    QRegion region;
    // The memory device painting into this bitmap (a bitmap is selected into one device at a time).
    const void* paintedBy = nullptr;

private:
    explicit GdiObjectData(int objectType) : type(objectType) {}
    ~GdiObjectData();

    std::atomic<int> m_refs{1};
    bool m_deleted = false;
    CGdiObject* m_owner = nullptr;
    CGdiObject* m_wrapper = nullptr;
};

// A reference held by a device context.
class GdiRef {
public:
    GdiRef() = default;
    explicit GdiRef(GdiObjectData* d) : m_d(d) {
        if (m_d) m_d->AddRef();
    }
    GdiRef(const GdiRef& o) : GdiRef(o.m_d) {}
    GdiRef& operator=(const GdiRef& o) {
        GdiRef copy(o);
        std::swap(m_d, copy.m_d);
        return *this;
    }
    ~GdiRef() {
        if (m_d) m_d->Release();
    }
    GdiObjectData* get() const { return m_d; }
    GdiObjectData* operator->() const { return m_d; }

private:
    GdiObjectData* m_d = nullptr;
};

}  // namespace tzwin::detail
