// Holds the keyboard for the console's window, so that the combinations a
// desktop would take for itself (Alt+Tab, Alt+F4, the Super key) reach the
// window and from it the target. On X11 an active keyboard grab with owner
// events: keys still go to the application's focused window. Without X11 (the
// offscreen platform, another system) nothing is held, but the grab is still
// engaged and released as asked, so the window's policy behaves the same.
//
// A grab refused while the window is not yet viewable or another client holds
// the keyboard is tried again every 100 ms while it stays engaged.
//
// User-interface thread. The window is borrowed while engaged.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace vantelsor::ui {

class KeyboardGrab {
  public:
    KeyboardGrab();
    ~KeyboardGrab() { Release(); }
    KeyboardGrab(const KeyboardGrab&) = delete;
    KeyboardGrab& operator=(const KeyboardGrab&) = delete;

    // Engages the grab for `window` (a top-level widget).
    void Take(QWidget* window);
    void Release();
    bool engaged() const { return window_ != nullptr; }
    // The system holds the keyboard for the window.
    bool held() const { return held_; }

  private:
    void TryGrab();
    // The platform part: true when the system grab was obtained.
    static bool GrabSystem(QWidget* window);
    static void UngrabSystem();
    static bool SystemCanGrab();

    QPointer<QWidget> window_;
    bool held_ = false;
    QTimer retry_;
};

}  // namespace vantelsor::ui
