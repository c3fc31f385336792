// The X display the application's windows are on, for the X11 platform layers
// (pointer confinement, keyboard grab); null on another platform (offscreen,
// Wayland). It includes Xlib, whose macros (None, Status, Bool) break Qt's
// headers: include it after all of them.
#pragma once

// clang-format off
#include <QGuiApplication>

#include <X11/Xlib.h>
// clang-format on

namespace vantelsor::ui {

inline Display* QtX11Display() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

}  // namespace vantelsor::ui
