// Text as key events on a target layout: each character becomes the presses
// the layout needs (Shift or AltGr held around the key, a dead key first where
// that is the only way), line ends Enter and tabs Tab. A text with characters
// the layout cannot type is refused whole, naming them, before anything is sent.
//
// Pure functions: any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "input/KeyboardLayout.h"

namespace vantelsor::input {

struct KeyEvent {
    int virtualKey = 0;
    bool down = false;

    bool operator==(const KeyEvent&) const = default;
};

struct TypingPlan {
    std::vector<KeyEvent> events;
    // Where each character's events end in `events`, for progress.
    std::vector<size_t> characterEnds;
    // The characters the layout cannot type, each once, in the text's order.
    std::u32string untypable;

    bool ok() const { return untypable.empty(); }
};

// "\r\n", "\r" and "\n" are one Enter each.
TypingPlan PlanTyping(const KeyboardLayout& layout, std::string_view utf8);

// The untypable characters as a message names them: "é", "ß" (a control
// character or an invalid byte as U+XXXX).
std::string CharacterList(std::u32string_view characters);

}  // namespace vantelsor::input
