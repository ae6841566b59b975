// The platform side of CNativeView: factories registered by kind name build the view, a widget
// with an object that answers the library's Invoke calls. A factory is registered by the
// platform code that knows the view (the web view over Qt WebEngine, say); tests register their
// own.
#pragma once

#include <tzbase/Windows.h>

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

namespace tzwin {

class NativeView {
public:
    virtual ~NativeView() = default;
    // The view's widget; the window owns it once made (it goes with the window), and this object
    // is destroyed first.
    virtual QWidget* Widget() const = 0;
    // An operation of the library's Invoke. False when the view has no such operation.
    virtual bool Invoke(const QString& operation, const QString& argument, QString* result) = 0;
};

// Given to the factory: tells the window's parent of an event (WM_NOTIFY, NVN_EVENT) and gives
// back the parent's answer (0 when the window or its parent is gone). UI thread.
using NativeViewEvents = std::function<LRESULT(const QString& event, const QString& text)>;

// A view whose widget carries this property (true) gets its keys before the window's message
// path: typing into it makes no WM_KEYDOWN or WM_CHAR, and the view tells the library itself of
// the keys it leaves unused (the web view's page sees a key before the host does).
inline constexpr char kViewTakesKeysFirst[] = "tzwinViewTakesKeysFirst";
// Makes a view whose widget is a child of parent; null when it cannot.
using NativeViewFactory =
    std::function<std::unique_ptr<NativeView>(QWidget* parent, NativeViewEvents events)>;

// Registers (or, with an empty factory, removes) the factory of a kind. Any thread.
void RegisterNativeViewFactory(const std::wstring& kind, NativeViewFactory factory);

}  // namespace tzwin
