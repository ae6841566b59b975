// The base of the GDI+ brushes.
#pragma once

#include <tzwin/gdiplus/GdiplusTypes.h>

#include <QBrush>

namespace Gdiplus {

class Brush {
public:
    virtual ~Brush() = default;
    virtual Brush* Clone() const = 0;
    Status GetLastStatus() const { return m_status; }

    // What the brush paints with.
    const QBrush& GetQBrush() const { return m_brush; }

protected:
    Brush() = default;
    QBrush m_brush;
    mutable Status m_status = Ok;
};

}  // namespace Gdiplus
