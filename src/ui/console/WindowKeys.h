// The key combinations the console keeps for its window: each works a window
// command and never reaches the target. Every other key goes to the target while
// the console has the focus.
#pragma once

#include <QKeySequence>

class QKeyEvent;

namespace vantelsor::ui {

enum class WindowKey {
    kNone,
    kLeaveHiddenCursor,  // Ctrl+Alt+Down
    kStatistics,         // Ctrl+Alt+Shift+S
    kFullScreen,         // Ctrl+Alt+Shift+F
    kKeyboardGrab,       // Ctrl+Alt+Shift+G
};

QKeySequence SequenceOf(WindowKey key);
// Which window key `event` is (press or release), kNone for a key of the target.
WindowKey WindowKeyOf(const QKeyEvent& event);

}  // namespace vantelsor::ui
