/*
 * Simulates a target computer's keyboard and mouse from input messages that the shared input code
 * opens and checks: a message that fails goes back as a short trace note and changes no state.
 * Keyboard messages replace the held-key report and decode their PS/2 set 2 bytes. Each key press
 * then goes through Press, which toggles lock LEDs, handles Backspace, and picks a character from
 * fixed tables or the keyboard layout, with dead-key composing in LayoutCharacter. Type appends
 * the character to a bounded UTF-8 text. Mouse messages move a pointer that is clamped to the
 * screen.
 */
#include "sim/TargetInput.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "input/KeyTables.h"
#include "protocol/MessageTypes.h"

namespace vantelsor::sim {
namespace {

// Left and right Ctrl, left Alt, left and right Windows keys: shortcuts, not text.
constexpr uint8_t kChordBits = 0x01 | 0x04 | 0x08 | 0x10 | 0x80;
constexpr uint8_t kRightAltBit = 0x40;                // AltGr
constexpr uint8_t kShiftBits = 0x02 | 0x20;
// HID keyboard usages from 0xE0 upward are the modifier keys, and those are already reported in
// byte 0 of the report.
constexpr uint8_t kModifierFirst = 0xE0;
// Bit values inside lockLeds_; the constructor and SetLockLeds keep only these three bits (& 7).
constexpr uint8_t kNumLockLed = 1, kCapsLockLed = 2, kScrollLockLed = 4;

constexpr uint8_t kUsageBackspace = 0x2A;
constexpr uint8_t kUsageCapsLock = 0x39, kUsageScrollLock = 0x47, kUsageNumLock = 0x53;

// Keys that type the same on every layout.
struct Typing {
    uint8_t usage;
    char plain;
    char shifted;
};
// Tab and Enter give the same character with or without Shift, so the layout is never asked about
// them.
constexpr Typing kFixedKeys[] = {{0x2B, '\t', '\t'}, {0x28, '\n', '\n'}};
// The keypad: operators always, digits and the point only with NumLock on.
constexpr Typing kKeypad[] = {
    {0x54, '/', '/'},
    {0x55, '*', '*'},
    {0x56, '-', '-'},
    {0x57, '+', '+'},
};
// Indexed by usage - kKeypadFirst: 0x59 gives '1', 0x62 (index 9) gives '0', and 0x63 (index 10)
// gives '.'.
constexpr char kKeypadDigits[] = "1234567890.";  // usages 0x59..0x63
constexpr uint8_t kKeypadFirst = 0x59, kKeypadLast = 0x63;

// Writes bytes as space-separated uppercase hex, e.g. {0x1C, 0xF0} gives "1C F0"; digits[4] holds
// " XX" and its terminator.
std::string HexBytes(const uint8_t* p, size_t n) {
    std::string text;
    char digits[4];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(digits, sizeof digits, i ? " %02X" : "%02X", p[i]);
        text += digits;
    }
    return text;
}

// Tab and newline are shown as escapes so that a trace line stays on one line.
std::string Quoted(char32_t c) {
    if (c == '\n') return "'\\n'";
    if (c == '\t') return "'\\t'";
    return "'" + input::EncodeUtf8(std::u32string(1, c)) + "'";
}

// The length of the UTF-8 character that ends `text`.
size_t LastCharacterLength(const std::string& text) {
    // Walks back over UTF-8 continuation bytes (10xxxxxx). For "é" (C3 A9), A9 is a continuation
    // byte and C3 is not, so the result is 2. An empty text gives 1, so callers check for empty
    // first.
    size_t n = 1;
    while (n < text.size() && (static_cast<unsigned char>(text[text.size() - n]) & 0xC0) == 0x80) {
        ++n;
    }
    return n;
}

// Skips byte 0 (modifiers) and byte 1 (reserved) of the boot-style report and searches only the
// key slots.
bool Holds(const input::HidReport& report, uint8_t usage) {
    return std::find(report.begin() + 2, report.end(), usage) != report.end();
}

// Turns a failed verdict into a trace suffix; any verdict other than short or bad checksum reads
// as "not an input message".
const char* Verdict(input::InputVerdict v) {
    switch (v) {
        case input::InputVerdict::kShort:
            return ": too short, ignored";
        case input::InputVerdict::kBadChecksum:
            return ": bad checksum, ignored";
        default:
            return ": not an input message, ignored";
    }
}

}  // namespace

// A layout of nullptr selects the US layout. Width and height are at least 1, so the clamp range
// in Mouse, 0 to width_ - 1, is never inverted.
TargetInput::TargetInput(int screenWidth, int screenHeight, uint8_t lockLeds,
                         const input::KeyboardLayout* layout)
    : layout_(layout ? *layout : input::UsLayout()),
      width_(std::max(screenWidth, 1)),
      height_(std::max(screenHeight, 1)),
      lockLeds_(lockLeds & 7) {
    // E.g. a 1920 x 1080 screen starts the pointer at (960, 540).
    pointer_.x = width_ / 2;
    pointer_.y = height_ / 2;
}

// Only the two keyboard types go to Keyboard. Every other type goes to Mouse, whose opener rejects
// what is not a mouse message.
std::string TargetInput::Receive(const SessionKey& key, const uint8_t* message, int length) {
    if (length < 1) return "empty input message";
    const uint8_t type = message[0];
    if (type == msg::kKeyboard || type == msg::kKeyboardSealed) {
        return Keyboard(key, message, length);
    }
    return Mouse(key, message, length);
}

std::string TargetInput::Keyboard(const SessionKey& key, const uint8_t* message, int length) {
    input::KeyEventFields m;
    const input::InputVerdict verdict = input::OpenKeyMessage(key, message, length, &m);
    if (verdict != input::InputVerdict::kOk) return Verdict(verdict);
    // Keeps the previous held keys so Press can tell a new press from auto-repeat of a key that
    // was already down.
    const input::HidReport before = report_;
    report_ = m.report;
    std::string text = " set2 " + HexBytes(m.set2.data(), m.set2.size());
    const auto key2 = input::DecodeSet2(m.set2);
    if (!key2) {
        text += " (unknown sequence)";
    } else {
        char what[32];
        std::snprintf(what, sizeof what, " key 0x%02X %s", key2->virtualKey,
                      key2->down ? "down" : "up");
        text += what;
        // Only make codes have an effect. A break code only leaves its mark in the new report that
        // was just stored.
        if (key2->down) {
            text += Press(key2->virtualKey, input::HidTable()[key2->virtualKey], before);
        }
    }
    return text + " report " + HexBytes(report_.data(), report_.size());
}

// A make code types (auto-repeat included) and toggles a lock LED when the
// key was not held before; Ctrl, left-Alt and Windows-key chords type
// nothing. Right Alt alone is AltGr.
std::string TargetInput::Press(int virtualKey, uint8_t usage, const input::HidReport& before) {
    // The key was already in the previous report, so this is auto-repeat: it still types, but it
    // does not toggle an LED again.
    const bool repeat = Holds(before, usage);
    const uint8_t leds = lockLeds_;
    if (usage == kUsageCapsLock && !repeat) lockLeds_ ^= kCapsLockLed;
    if (usage == kUsageNumLock && !repeat) lockLeds_ ^= kNumLockLed;
    if (usage == kUsageScrollLock && !repeat) lockLeds_ ^= kScrollLockLed;
    // A lock key that toggled its LED types nothing, and the LED state it reports is the new one.
    if (leds != lockLeds_) return " leds " + std::to_string(lockLeds_);
    // Checked against the report that was just stored, so the chord modifier must be down in this
    // same message.
    if (report_[0] & kChordBits) return "";
    if (usage >= kModifierFirst) return "";  // a modifier types nothing itself
    if (usage == kUsageBackspace) {
        // Erases one whole UTF-8 character, not one byte. With an empty text it still reports "
        // erased".
        if (!typed_.empty()) typed_.erase(typed_.size() - LastCharacterLength(typed_));
        return " erased";
    }
    const bool shift = (report_[0] & kShiftBits) != 0;
    char32_t c = 0;
    // With NumLock off, a keypad digit leaves c at 0 and falls through to the layout lookup below.
    if (usage >= kKeypadFirst && usage <= kKeypadLast) {
        if (lockLeds_ & kNumLockLed) c = static_cast<unsigned char>(kKeypadDigits[usage - kKeypadFirst]);
    } else {
        for (const Typing& t : kKeypad) {
            if (t.usage == usage) c = static_cast<unsigned char>(t.plain);
        }
        for (const Typing& t : kFixedKeys) {
            if (t.usage == usage) c = static_cast<unsigned char>(shift ? t.shifted : t.plain);
        }
    }
    // A fixed-table key after a dead key first types the accent by itself, then its own character;
    // std::exchange clears the pending accent.
    if (c && pendingDead_) Type(input::SpacingAccent(std::exchange(pendingDead_, 0)));
    if (!c) c = LayoutCharacter(virtualKey);
    // If the layout gave nothing but a dead key is now pending, the trace says so.
    if (!c) return pendingDead_ ? " dead key" : "";
    Type(c);
    return " typed " + Quoted(c);
}

char32_t TargetInput::LayoutCharacter(int virtualKey) {
    // CapsLock inverts Shift only for letter keys and only without AltGr, so Shift+CapsLock+A
    // gives 'a'.
    bool shift = (report_[0] & kShiftBits) != 0;
    const bool altGr = (report_[0] & kRightAltBit) != 0;
    if (!altGr && (lockLeds_ & kCapsLockLed) && input::IsLetterKey(layout_, virtualKey)) {
        shift = !shift;
    }
    // Level 0 is plain, 1 is Shift, 2 is AltGr and 3 is Shift+AltGr.
    const auto level = static_cast<input::Level>((shift ? 1 : 0) + (altGr ? 2 : 0));
    const input::Typed typed = input::TypedBy(layout_, virtualKey, level);
    if (!typed.c) return 0;
    if (typed.dead) {
        // A second dead key types the first's accent and waits in its place.
        if (pendingDead_) Type(input::SpacingAccent(pendingDead_));
        pendingDead_ = typed.c;
        return 0;
    }
    // With no accent pending, the layout character is returned as it is.
    if (!pendingDead_) return typed.c;
    const char32_t accent = std::exchange(pendingDead_, 0);
    // If the accent and the letter compose, only the composed character is typed. Otherwise the
    // accent goes out first and the letter follows it.
    if (const char32_t composed = input::Compose(accent, typed.c)) return composed;
    Type(input::SpacingAccent(accent));
    return typed.c;
}

void TargetInput::Type(char32_t c) {
    typed_ += input::EncodeUtf8(std::u32string(1, c));
    // Trims from the front once the text passes kMaxTypedText bytes. The cut moves forward past
    // continuation bytes so the text never starts in the middle of a character: at 65538 bytes the
    // cut is 2, or 3 if byte 2 continues a character.
    if (typed_.size() <= kMaxTypedText) return;
    // Drop whole characters from the front.
    size_t cut = typed_.size() - kMaxTypedText;
    while (cut < typed_.size() && (static_cast<unsigned char>(typed_[cut]) & 0xC0) == 0x80) ++cut;
    typed_.erase(0, cut);
}

std::string TargetInput::Mouse(const SessionKey& key, const uint8_t* message, int length) {
    input::MouseEventFields m;
    const input::InputVerdict verdict = input::OpenMouseMessage(key, message, length, &m);
    if (verdict != input::InputVerdict::kOk) return Verdict(verdict);
    // The target follows the HID half; a PS/2 half that says otherwise is noted.
    pointer_.x = std::clamp(pointer_.x + m.dx, 0, width_ - 1);
    pointer_.y = std::clamp(pointer_.y + m.dy, 0, height_ - 1);
    // Only three button bits are kept. The wheel adds up notches for as long as this object lives.
    pointer_.buttons = m.buttons & 7;
    pointer_.wheel += m.wheel;
    char text[96];
    std::snprintf(text, sizeof text, " buttons 0x%02X dx %d dy %d wheel %d -> (%d, %d)", m.buttons,
                  m.dx, m.dy, m.wheel, pointer_.x, pointer_.y);
    // The position comes from the HID half of the message; a PS/2 half that disagrees only adds a
    // note to the trace.
    return std::string(text) + (input::MouseHalvesAgree(m) ? "" : " (PS/2 half differs)");
}

}  // namespace vantelsor::sim
