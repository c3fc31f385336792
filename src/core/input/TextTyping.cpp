/*
 * Turns text into a flat list of key events for one layout: the text is decoded from UTF-8 and its
 * line ends folded to '\n', then each character's strokes from StrokesFor are wrapped in their
 * level's modifier presses. characterEnds records the event count after each character. One
 * untypable character empties the events, so only the list of untypable characters comes back, and
 * CharacterList renders that list for a message.
 */
#include "input/TextTyping.h"

#include <cstdio>

#include "input/VirtualKeys.h"

namespace vantelsor::input {
namespace {

// The modifiers a level holds, pressed in this order and released in reverse.
std::vector<int> Modifiers(Level level) {
    // For Shift+AltGr, Shift goes down before right Alt; any other level needs no modifier.
    switch (level) {
        case kShifted:
            return {vk::kShift};
        case kAltGr:
            return {vk::kRMenu};
        case kShiftAltGr:
            return {vk::kShift, vk::kRMenu};
        default:
            return {};
    }
}

void AddStroke(const Stroke& s, std::vector<KeyEvent>* events) {
    const std::vector<int> modifiers = Modifiers(s.level);
    for (int m : modifiers) events->push_back({m, true});
    events->push_back({s.virtualKey, true});
    events->push_back({s.virtualKey, false});
    for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m) events->push_back({*m, false});
}

// One Enter for each line end, whichever convention the text uses.
std::u32string WithNewlines(std::u32string_view text) {
    // Example: "a\r\nb\rc\n" becomes "a\nb\nc\n"; a lone '\n' passes through unchanged.
    std::u32string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'\r') {
            out += U'\n';
            if (i + 1 < text.size() && text[i + 1] == U'\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

TypingPlan PlanTyping(const KeyboardLayout& layout, std::string_view utf8) {
    TypingPlan plan;
    for (char32_t c : WithNewlines(DecodeUtf8(utf8))) {
        const std::vector<Stroke> strokes = StrokesFor(layout, c);
        if (strokes.empty()) {
            // A linear search keeps each character once, in the order it was first met.
            if (plan.untypable.find(c) == std::u32string::npos) plan.untypable += c;
            continue;
        }
        for (const Stroke& s : strokes) AddStroke(s, &plan.events);
        plan.characterEnds.push_back(plan.events.size());
    }
    if (!plan.ok()) {
        plan.events.clear();
        plan.characterEnds.clear();
    }
    return plan;
}

std::string CharacterList(std::u32string_view characters) {
    std::string list;
    for (char32_t c : characters) {
        if (!list.empty()) list += ", ";
        // C0 and C1 controls, DEL and the replacement character U+FFFD are printed as codes; a
        // tab, for example, gives U+0009.
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0xFFFD) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
            list += code;
        } else {
            list += "\"" + EncodeUtf8(std::u32string(1, c)) + "\"";
        }
    }
    return list;
}

}  // namespace vantelsor::input
