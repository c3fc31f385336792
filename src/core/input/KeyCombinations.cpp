/*
 * Holds one constant table of named key combinations and answers lookups on it. KeyCombinations
 * hands out the whole table in the order it is written here. FindKeyCombination scans the same
 * table, one entry at a time, for a name.
 */
#include "input/KeyCombinations.h"

#include "input/VirtualKeys.h"

namespace vantelsor::input {
namespace {

using namespace vk;

// F2 to F12 are written as offsets from kF1, as Alt+F4 is, so they depend on the function-key
// codes being consecutive; the F1 run of the key tables fills twelve consecutive entries on the
// same basis.
const std::vector<KeyCombination> kCombinations = {
    {"ctrl+alt+f1", "Ctrl+Alt+F1", {kControl, kMenu, kF1}},
    {"ctrl+alt+f2", "Ctrl+Alt+F2", {kControl, kMenu, kF1 + 1}},
    {"ctrl+alt+f3", "Ctrl+Alt+F3", {kControl, kMenu, kF1 + 2}},
    {"ctrl+alt+f4", "Ctrl+Alt+F4", {kControl, kMenu, kF1 + 3}},
    {"ctrl+alt+f5", "Ctrl+Alt+F5", {kControl, kMenu, kF1 + 4}},
    {"ctrl+alt+f6", "Ctrl+Alt+F6", {kControl, kMenu, kF1 + 5}},
    {"ctrl+alt+f7", "Ctrl+Alt+F7", {kControl, kMenu, kF1 + 6}},
    {"ctrl+alt+f8", "Ctrl+Alt+F8", {kControl, kMenu, kF1 + 7}},
    {"ctrl+alt+f9", "Ctrl+Alt+F9", {kControl, kMenu, kF1 + 8}},
    {"ctrl+alt+f10", "Ctrl+Alt+F10", {kControl, kMenu, kF1 + 9}},
    {"ctrl+alt+f11", "Ctrl+Alt+F11", {kControl, kMenu, kF1 + 10}},
    {"ctrl+alt+f12", "Ctrl+Alt+F12", {kControl, kMenu, kF1 + 11}},
    {"alt+tab", "Alt+Tab", {kMenu, kTab}},
    {"alt+f4", "Alt+F4", {kMenu, kF1 + 3}},
    {"ctrl+esc", "Ctrl+Esc", {kControl, kEscape}},
    {"win", "Win", {kLWin}},
    {"win+l", "Win+L", {kLWin, 'L'}},
    {"win+r", "Win+R", {kLWin, 'R'}},
    {"ctrl+shift+esc", "Ctrl+Shift+Esc", {kControl, kShift, kEscape}},
    // SysRq is Print Screen pressed with Alt held.
    {"alt+sysrq", "Alt+SysRq", {kMenu, kSnapshot}},
};

}  // namespace

std::span<const KeyCombination> KeyCombinations() {
    return kCombinations;
}

// The match is exact and case-sensitive, so "Alt+Tab", the shown form, returns nullptr. A returned
// pointer points into the namespace-scope table and stays valid for the program's life.
const KeyCombination* FindKeyCombination(std::string_view name) {
    for (const KeyCombination& c : kCombinations) {
        if (name == c.name) return &c;
    }
    return nullptr;
}

}  // namespace vantelsor::input
