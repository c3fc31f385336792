// The key combinations an operator sends to the target because the local
// desktop would take them itself: one table for the client's 键盘 menu and for
// vantelsorctl keys. A combination's keys are pressed in order and released in
// reverse; Ctrl+Alt+Del and Print Screen keep their own fixed sequences.
//
// Constant data: any thread.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace vantelsor::input {

struct KeyCombination {
    const char* name;   // as vantelsorctl keys takes it: "ctrl+alt+f1", "alt+tab", "win"
    const char* shown;  // as the menu shows it: "Ctrl+Alt+F1", "Alt+Tab", "Win"
    std::vector<int> keys;
};

std::span<const KeyCombination> KeyCombinations();
// Nothing for an unknown name.
const KeyCombination* FindKeyCombination(std::string_view name);

}  // namespace vantelsor::input
