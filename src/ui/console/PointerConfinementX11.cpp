// clang-format off
#include "ui/console/PointerConfinement.h"
#include "ui/console/X11Display.h"
// clang-format on

namespace vantelsor::ui {

bool PointerConfinement::GrabX11(QWidget* widget) {
    Display* display = QtX11Display();
    if (!display) return false;
    const auto window = static_cast<Window>(widget->winId());
    // Events keep going to the client's own windows (owner events), so the
    // console still sees every move and click.
    const unsigned mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    const int status = XGrabPointer(display, window, True, mask, GrabModeAsync, GrabModeAsync,
                                    window, None, CurrentTime);
    XFlush(display);
    return status == GrabSuccess;
}

void PointerConfinement::UngrabX11() {
    if (Display* display = QtX11Display()) {
        XUngrabPointer(display, CurrentTime);
        XFlush(display);
    }
}

}  // namespace vantelsor::ui
