// Native controls: windows whose widget is a Qt control (edit, button, list...) or a view that
// the platform hosts for a library. The window's class answers CWnd::GetNativeControl with one
// of these; the window then owns the widget it makes instead of the layer's painting widget.
#pragma once

#include <tzwin/CWnd.h>

#include <QWidget>

namespace tzwin {

class NativeControl {
public:
    virtual ~NativeControl() = default;
    // Makes the widget of wnd as a child of parent (null for a top-level window). The window's
    // private data already holds its styles, text, id and handle. Null: the window paints
    // itself on the layer's painting widget after all (an owner-drawn button, say).
    virtual QWidget* CreateWidget(CWnd* wnd, QWidget* parent) const = 0;
};

}  // namespace tzwin
