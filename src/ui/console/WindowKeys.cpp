/*
 * Holds the window keys and their combinations in one table that both functions read, so the shown
 * sequence and the matched event cannot disagree: SequenceOf builds a key's QKeySequence, and
 * WindowKeyOf matches a key event against the table.
 */
#include "ui/console/WindowKeys.h"

#include <QKeyEvent>
#include <array>
#include <utility>

namespace vantelsor::ui {
namespace {

constexpr auto kCtrlAlt = Qt::ControlModifier | Qt::AltModifier;
constexpr auto kCtrlAltShift = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;

struct Binding {
    WindowKey key;
    Qt::KeyboardModifiers modifiers;
    Qt::Key code;
};

constexpr std::array kBindings{
    Binding{WindowKey::kLeaveHiddenCursor, kCtrlAlt, Qt::Key_Down},
    Binding{WindowKey::kStatistics, kCtrlAltShift, Qt::Key_S},
    Binding{WindowKey::kFullScreen, kCtrlAltShift, Qt::Key_F},
    Binding{WindowKey::kKeyboardGrab, kCtrlAltShift, Qt::Key_G},
};

}  // namespace

QKeySequence SequenceOf(WindowKey key) {
    for (const Binding& b : kBindings) {
        if (b.key == key) return QKeySequence(QKeyCombination(b.modifiers, b.code));
    }
    // kNone has no binding, so it gets an empty sequence.
    return {};
}

WindowKey WindowKeyOf(const QKeyEvent& event) {
    // The keypad modifier and the like do not matter; Meta does (Super+Ctrl+Alt+Down
    // is the target's).
    const auto held = event.modifiers() & (Qt::ControlModifier | Qt::AltModifier |
                                           Qt::ShiftModifier | Qt::MetaModifier);
    for (const Binding& b : kBindings) {
        // Modifiers must match exactly: Ctrl+Alt+Shift+Down matches nothing, because Down is bound
        // with Ctrl+Alt alone.
        if (event.key() == b.code && held == b.modifiers) return b.key;
    }
    return WindowKey::kNone;
}

}  // namespace vantelsor::ui
