/*
 * Keeps the keyboard grab engaged for one window, retrying on a timer until the system grants it.
 */
#include "ui/console/KeyboardGrab.h"

namespace vantelsor::ui {
namespace {

constexpr int kRetryMs = 100;

}  // namespace

KeyboardGrab::KeyboardGrab() {
    retry_.setInterval(kRetryMs);
    QObject::connect(&retry_, &QTimer::timeout, [this] { TryGrab(); });
}

void KeyboardGrab::Take(QWidget* window) {
    // Taking the same window again does nothing, so it is not released and grabbed again.
    if (window_ == window) return;
    Release();
    window_ = window;
    TryGrab();
}

void KeyboardGrab::Release() {
    retry_.stop();
    if (held_) UngrabSystem();
    held_ = false;
    window_ = nullptr;
}

void KeyboardGrab::TryGrab() {
    if (!window_ || held_) {
        retry_.stop();
        return;
    }
    held_ = GrabSystem(window_);
    // Retrying stops once the grab is held, or where the system cannot grab at all. Otherwise a
    // refused grab is tried again every kRetryMs.
    if (held_ || !SystemCanGrab()) {
        retry_.stop();
    } else if (!retry_.isActive()) {
        retry_.start();
    }
}

}  // namespace vantelsor::ui
