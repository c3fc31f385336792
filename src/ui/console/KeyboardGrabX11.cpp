// clang-format off
#include "ui/console/KeyboardGrab.h"
#include "ui/console/X11Display.h"
// clang-format on

namespace vantelsor::ui {

bool KeyboardGrab::SystemCanGrab() {
    return QtX11Display() != nullptr;
}

bool KeyboardGrab::GrabSystem(QWidget* window) {
    Display* display = QtX11Display();
    if (!display) return false;
    // Owner events: keys still go to the focused window of this client (a dialog
    // over the console, too); only other clients, the window manager's switcher
    // among them, stop seeing them.
    const int status = XGrabKeyboard(display, static_cast<Window>(window->winId()), True,
                                     GrabModeAsync, GrabModeAsync, CurrentTime);
    XFlush(display);
    return status == GrabSuccess;
}

void KeyboardGrab::UngrabSystem() {
    if (Display* display = QtX11Display()) {
        XUngrabKeyboard(display, CurrentTime);
        XFlush(display);
    }
}

}  // namespace vantelsor::ui
