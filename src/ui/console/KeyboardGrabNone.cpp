#include "ui/console/KeyboardGrab.h"

namespace vantelsor::ui {

// Without X11 the grab is engaged and released but nothing is held.
bool KeyboardGrab::SystemCanGrab() {
    return false;
}

bool KeyboardGrab::GrabSystem(QWidget*) {
    return false;
}

void KeyboardGrab::UngrabSystem() {}

}  // namespace vantelsor::ui
