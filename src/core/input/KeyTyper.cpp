/*
 * Sends a TypingPlan's events through InputForwarder::SendTypedKey, one event per SendNext call,
 * and next_ counts the events sent. A failed send, or Finish, ends the run for good.
 */
#include "input/KeyTyper.h"

#include <algorithm>
#include <utility>

#include "input/InputForwarder.h"

namespace vantelsor {

KeyTyper::KeyTyper(InputForwarder& keys, input::TypingPlan plan)
    : keys_(keys), plan_(std::move(plan)) {}

bool KeyTyper::SendNext() {
    if (done() || failed_ || stopped_) return false;
    const input::KeyEvent e = plan_.events[next_];
    if (!keys_.SendTypedKey(e.virtualKey, e.down)) {
        failed_ = true;
        return false;
    }
    ++next_;
    return !done();
}

void KeyTyper::Finish() {
    // A run stopped between a modifier's press and its release leaves it held.
    stopped_ = true;
    keys_.ReleaseHeldKeys();
}

size_t KeyTyper::charactersSent() const {
    const auto& ends = plan_.characterEnds;
    // Counts the character ends not above next_. With ends {2, 4} and next_ 3, the result is one
    // character.
    return static_cast<size_t>(std::upper_bound(ends.begin(), ends.end(), next_) - ends.begin());
}

}  // namespace vantelsor
