// The target's keyboard layouts: what each key types on the target computer
// when its system uses that layout, so that text can be typed on it key by key
// (paste as keystrokes, vantelsorctl type) and the simulated target can read
// the keys back as that system would.
//
// A key is named by the virtual key of its place on a US keyboard (the key
// tables send places, not characters), and types one character on each of its
// four levels: plain, Shift, AltGr (right Alt) and Shift+AltGr. A level that
// holds a combining accent is a dead key: it types nothing itself, and the next
// key's character gets the accent (a space gets the accent alone).
//
// Constant data and pure functions: any thread.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantelsor::input {

enum Level : int { kPlain = 0, kShifted = 1, kAltGr = 2, kShiftAltGr = 3, kLevels = 4 };

struct LayoutKey {
    int virtualKey;
    const char* levels[kLevels];  // UTF-8, one character or ""
};

struct KeyboardLayout {
    std::string_view name;  // "us", "uk", "de", "fr", "es", "it", "ch-de"
    std::span<const LayoutKey> keys;
};

// Every layout, "us" first; the names as the command line and the settings write them.
std::span<const KeyboardLayout> KeyboardLayouts();
// Nothing for an unknown name.
const KeyboardLayout* FindKeyboardLayout(std::string_view name);
const KeyboardLayout& UsLayout();
// "us, uk, de, fr, es, it, ch-de".
std::string KeyboardLayoutNames();

// One key press at a level: the level's modifiers held around the key.
struct Stroke {
    int virtualKey = 0;
    Level level = kPlain;
};

// The presses that type `c` on `layout`: one, or a dead key's then the base's;
// empty when the layout cannot type it. '\n' is Enter and '\t' Tab on every layout.
std::vector<Stroke> StrokesFor(const KeyboardLayout& layout, char32_t c);

// The target's side: what a press of `virtualKey` at `level` types, as the
// target's system reads it. `dead` marks a dead key's accent (a combining
// character); 0 is nothing. Enter, Tab and the keypad are not layout keys.
struct Typed {
    char32_t c = 0;
    bool dead = false;
};
Typed TypedBy(const KeyboardLayout& layout, int virtualKey, Level level);
// True when `virtualKey` types a letter whose Shift level is its capital, the
// keys CapsLock shifts.
bool IsLetterKey(const KeyboardLayout& layout, int virtualKey);

// What a dead `accent` makes of `base`: the accented character, the accent's
// spacing form for a space, else 0.
char32_t Compose(char32_t accent, char32_t base);
// The accent's spacing form (U+0302 gives '^'), for a dead key followed by a
// key it does not compose with.
char32_t SpacingAccent(char32_t accent);

// Every character `layout` can type, in the tables' order, without repeats.
std::u32string TypableCharacters(const KeyboardLayout& layout);

// UTF-8 to code points and back. A byte that does not start a well-formed
// sequence becomes U+FFFD, which no layout types.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace vantelsor::input
