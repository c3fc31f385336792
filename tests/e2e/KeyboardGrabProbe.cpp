// Tries to grab the keyboard as any other X client would: prints "grabbed" and
// exits 0 when the grab succeeds (and gives it back at once), prints "refused"
// and exits 1 when another client holds the keyboard, exits 2 without a display.
#include <X11/Xlib.h>

#include <cstdio>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("no display\n", stderr);
        return 2;
    }
    const int status = XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync,
                                     GrabModeAsync, CurrentTime);
    if (status == GrabSuccess) XUngrabKeyboard(display, CurrentTime);
    XCloseDisplay(display);
    std::puts(status == GrabSuccess ? "grabbed" : "refused");
    return status == GrabSuccess ? 0 : 1;
}
