// The target layouts, both ways: text planned as key events on a layout, sent
// through the keyboard encoder and read by the simulated target with the same
// layout, is the text again, for every character each layout can type; the
// presses of characters that need AltGr, a dead key or the ISO keys are the
// ones that layout needs; what a layout cannot type is refused whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/KeyTables.h"
#include "input/KeyboardEncoder.h"
#include "input/KeyboardLayout.h"
#include "input/TextTyping.h"
#include "input/VirtualKeys.h"
#include "sim/TargetInput.h"

namespace vantelsor::test {
namespace {

using input::KeyEvent;

// The target's reading of `events`, as plain keyboard messages.
std::string TypeOnTarget(const input::KeyboardLayout& layout,
                         const std::vector<KeyEvent>& events, uint8_t lockLeds = 0) {
    sim::TargetInput target(1280, 1024, lockLeds, &layout);
    KeyboardEncoder encoder;
    input::KeyMessageBytes message;
    int length = 0;
    for (const KeyEvent& e : events) {
        EXPECT_TRUE(encoder.BuildKeyMessage(e.virtualKey, e.down, &message, &length))
            << "no message for key " << e.virtualKey;
        target.Receive({}, message.data(), length);
    }
    EXPECT_EQ(target.report(), input::HidReport{}) << "a key is left held";
    return target.typedText();
}

TEST(KeyboardLayout, EveryCharacterOfEveryLayoutRoundTripsThroughTheTarget) {
    ASSERT_EQ(input::KeyboardLayoutNames(), "us, uk, de, fr, es, it, ch-de");
    for (const input::KeyboardLayout& layout : input::KeyboardLayouts()) {
        SCOPED_TRACE(std::string(layout.name));
        const std::u32string all = input::TypableCharacters(layout);
        // Each layout types at least the 95 characters of its keys' first two levels.
        EXPECT_GE(all.size(), 90u);
        const std::string text = input::EncodeUtf8(all) + "\n\tend";
        const input::TypingPlan plan = input::PlanTyping(layout, text);
        ASSERT_TRUE(plan.ok()) << input::CharacterList(plan.untypable);
        EXPECT_EQ(TypeOnTarget(layout, plan.events), text);
        // Typed one character at a time, each arrives alone (no dead key left pending).
        for (char32_t c : all) {
            const std::string one = input::EncodeUtf8(std::u32string(1, c));
            ASSERT_EQ(TypeOnTarget(layout, input::PlanTyping(layout, one).events), one);
        }
    }
}

TEST(KeyboardLayout, UsTypesEveryPrintableAsciiCharacter) {
    std::string ascii;
    for (char c = 0x20; c < 0x7F; ++c) ascii += c;
    const input::TypingPlan plan = input::PlanTyping(input::UsLayout(), ascii);
    EXPECT_TRUE(plan.ok()) << input::CharacterList(plan.untypable);
    EXPECT_EQ(plan.characterEnds.size(), ascii.size());
}

TEST(KeyboardLayout, CharactersGetThePressesTheirLayoutNeeds) {
    using namespace vk;
    const struct {
        const char* layout;
        const char* text;
        std::vector<KeyEvent> events;
    } cases[] = {
        {"us", "a", {{'A', true}, {'A', false}}},
        {"us", "A", {{kShift, true}, {'A', true}, {'A', false}, {kShift, false}}},
        {"de", "z", {{'Y', true}, {'Y', false}}},
        {"de", "@", {{kRMenu, true}, {'Q', true}, {'Q', false}, {kRMenu, false}}},
        {"de", "|", {{kRMenu, true}, {kOem102, true}, {kOem102, false}, {kRMenu, false}}},
        {"de", "#", {{kNonUsHash, true}, {kNonUsHash, false}}},
        {"de", "\xC3\xA2",  // â: the dead circumflex, then a
         {{kOem3, true}, {kOem3, false}, {'A', true}, {'A', false}}},
        {"de", "^", {{kOem3, true}, {kOem3, false}, {kSpace, true}, {kSpace, false}}},
        {"fr", "a", {{'Q', true}, {'Q', false}}},
        {"fr", "1", {{kShift, true}, {'1', true}, {'1', false}, {kShift, false}}},
        {"uk", "\xC3\x89",  // É: Shift and AltGr
         {{kShift, true}, {kRMenu, true}, {'E', true}, {'E', false}, {kRMenu, false}, {kShift, false}}},
        {"ch-de", "\xC3\xAB",  // ë: the dead diaeresis, then e
         {{kOem6, true}, {kOem6, false}, {'E', true}, {'E', false}}},
        {"us", "a\r\nb\rc", {{'A', true}, {'A', false}, {kReturn, true}, {kReturn, false},
                              {'B', true}, {'B', false}, {kReturn, true}, {kReturn, false},
                              {'C', true}, {'C', false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " " + c.text);
        const input::TypingPlan plan = input::PlanTyping(*input::FindKeyboardLayout(c.layout), c.text);
        ASSERT_TRUE(plan.ok());
        EXPECT_EQ(plan.events, c.events);
    }
}

TEST(KeyboardLayout, WhatALayoutCannotTypeIsRefusedWholeAndNamed) {
    const struct {
        const char* layout;
        const char* text;
        const char* named;
    } cases[] = {
        {"us", "caf\xC3\xA9 cr\xC3\xA8me caf\xC3\xA9", "\"\xC3\xA9\", \"\xC3\xA8\""},
        {"it", "a~b`", "\"~\", \"`\""},
        {"de", "bell\a", "U+0007"},
        {"uk", "bad \xFF byte", "U+FFFD"},
        {"fr", "\xE4\xB8\xAD", "\"\xE4\xB8\xAD\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " " + c.text);
        const input::TypingPlan plan = input::PlanTyping(*input::FindKeyboardLayout(c.layout), c.text);
        EXPECT_FALSE(plan.ok());
        EXPECT_TRUE(plan.events.empty());
        EXPECT_EQ(input::CharacterList(plan.untypable), c.named);
    }
    EXPECT_EQ(input::FindKeyboardLayout("dvorak"), nullptr);
}

// The target's side alone: what its system does with keys no plan sends.
TEST(KeyboardLayout, TheTargetReadsDeadKeysCapsLockAndBackspaceAsItsSystemWould) {
    using namespace vk;
    const input::KeyboardLayout& de = *input::FindKeyboardLayout("de");
    auto tap = [](int key) { return std::vector<KeyEvent>{{key, true}, {key, false}}; };
    auto join = [](std::initializer_list<std::vector<KeyEvent>> parts) {
        std::vector<KeyEvent> all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    // A dead key before a key it does not compose with: the accent, then the key.
    EXPECT_EQ(TypeOnTarget(de, join({tap(kOem3), tap('X')})), "^x");
    // Before Enter: the accent, then the line end.
    EXPECT_EQ(TypeOnTarget(de, join({tap(kOem3), tap(kReturn)})), "^\n");
    // CapsLock shifts the umlaut keys too; Backspace takes a whole character.
    EXPECT_EQ(TypeOnTarget(de, join({tap(kOem7), tap(kOem1)}), 2), "\xC3\x84\xC3\x96");
    EXPECT_EQ(TypeOnTarget(de, join({tap(kOem7), tap(kOem1), tap(kBack)})), "\xC3\xA4");
    // Ctrl held: a shortcut, nothing typed; right Alt on the US layout types nothing.
    EXPECT_EQ(TypeOnTarget(de, {{kControl, true}, {'Q', true}, {'Q', false}, {kControl, false}}), "");
    EXPECT_EQ(TypeOnTarget(input::UsLayout(),
                           {{kRMenu, true}, {'Q', true}, {'Q', false}, {kRMenu, false}}),
              "");
}

TEST(KeyboardLayout, TheNewKeysHaveTheirScanCodesAndUsages) {
    using namespace vk;
    const struct {
        int key;
        uint8_t set2First, set2Second, hid;
    } keys[] = {{kRMenu, 0xE0, 0x11, 0xE6}, {kNonUsHash, 0x5D, 0, 0x32}, {kOem102, 0x61, 0, 0x64}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        ASSERT_TRUE(input::IsKnownKey(k.key));
        const input::Set2Bytes make = *input::Set2Sequence(k.key, true);
        EXPECT_EQ(make[0], k.set2First);
        EXPECT_EQ(make[1], k.set2Second);
        EXPECT_EQ(input::HidTable()[k.key], k.hid);
    }
}

}  // namespace
}  // namespace vantelsor::test
