// The base of the GDI+ brushes.
#pragma once

#include <tzwin/PrivatePtr.h>
#include <tzwin/gdiplus/GdiplusTypes.h>

namespace Gdiplus {

namespace detail {
struct BrushPrivate;
}

class Brush {
public:
    virtual ~Brush();
    Brush(const Brush& other);
    Brush& operator=(const Brush& other);
    virtual Brush* Clone() const = 0;
    Status GetLastStatus() const { return m_status; }

protected:
    Brush();
    mutable Status m_status = Ok;

private:
    friend struct detail::BrushPrivate;
    // What the brush paints with.
    tzwin::PrivatePtr<detail::BrushPrivate> d;
};

}  // namespace Gdiplus
