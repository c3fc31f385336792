/*
 * Answers layout questions by scanning a layout's key list: which strokes type a character, what a
 * stroke types, and which characters can be typed at all. Dead keys are looked up in a small table
 * of five accents, each with its base-to-result pairs. StrokesFor prefers a direct key, trying the
 * levels in order plain, Shift, AltGr, Shift+AltGr, and only then a dead key followed by a base.
 * TypedBy and Compose give the target's side of the same rules. Every level's text is read through
 * the strict UTF-8 decoder here, which has a matching encoder.
 */
#include "input/KeyboardLayout.h"

#include <algorithm>
#include <optional>

#include "input/VirtualKeys.h"

namespace vantelsor::input {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// What each dead accent makes: pairs of base and result.
struct Accent {
    char32_t accent;
    char32_t spacing;
    std::u32string_view pairs;  // base, result, base, result, ...
};
// The pairs strings must have even length, since the loops step by two while i + 1 < size.
constexpr Accent kAccents[] = {
    {0x0300, U'`', U"aàeèiìoòuùAÀEÈIÌOÒUÙ"},
    {0x0301, U'´', U"aáeéiíoóuúyýAÁEÉIÍOÓUÚYÝ"},
    {0x0302, U'^', U"aâeêiîoôuûAÂEÊIÎOÔUÛ"},
    {0x0303, U'~', U"aãnñoõAÃNÑOÕ"},
    {0x0308, U'¨', U"aäeëiïoöuüyÿAÄEËIÏOÖUÜ"},
};

const Accent* FindAccent(char32_t c) {
    for (const Accent& a : kAccents) {
        if (a.accent == c) return &a;
    }
    return nullptr;
}

// The one character of a level's text, 0 for none.
char32_t LevelChar(const char* level) {
    // An empty level, or one decoding to two or more code points, gives 0.
    const std::u32string c = DecodeUtf8(level);
    return c.size() == 1 ? c[0] : 0;
}

// The place of `virtualKey` on `layout`; the key left of Enter of a US keyboard
// and the non-US # key send the same scan code, so either finds the other.
const LayoutKey* FindKey(const KeyboardLayout& layout, int virtualKey) {
    for (const LayoutKey& k : layout.keys) {
        if (k.virtualKey == virtualKey) return &k;
    }
    // The fallback runs one way only: kOem5 is retried as kNonUsHash.
    if (virtualKey == vk::kOem5) return FindKey(layout, vk::kNonUsHash);
    return nullptr;
}

// The first key and level that types `c` itself (not as a dead key), plain and
// Shift before AltGr.
std::optional<Stroke> DirectStroke(const KeyboardLayout& layout, char32_t c) {
    // The level is the outer loop, so any key's plain level wins over every Shift level. If one
    // key types 'x' with Shift and a later key types it plain, the later key is returned.
    for (int level = 0; level < kLevels; ++level) {
        for (const LayoutKey& k : layout.keys) {
            // Dead levels are skipped, so a combining accent is never returned as a direct stroke.
            if (!FindAccent(LevelChar(k.levels[level])) && LevelChar(k.levels[level]) == c) {
                return Stroke{k.virtualKey, static_cast<Level>(level)};
            }
        }
    }
    return std::nullopt;
}

// Calls `f(deadStroke, accent)` for every dead key of `layout`.
template <typename F>
void ForEachDeadKey(const KeyboardLayout& layout, F f) {
    for (const LayoutKey& k : layout.keys) {
        for (int level = 0; level < kLevels; ++level) {
            if (const Accent* a = FindAccent(LevelChar(k.levels[level]))) {
                f(Stroke{k.virtualKey, static_cast<Level>(level)}, *a);
            }
        }
    }
}

}  // namespace

const KeyboardLayout* FindKeyboardLayout(std::string_view name) {
    for (const KeyboardLayout& l : KeyboardLayouts()) {
        if (l.name == name) return &l;
    }
    return nullptr;
}

const KeyboardLayout& UsLayout() {
    return KeyboardLayouts().front();
}

std::string KeyboardLayoutNames() {
    std::string names;
    for (const KeyboardLayout& l : KeyboardLayouts()) {
        names += (names.empty() ? "" : ", ") + std::string(l.name);
    }
    return names;
}

std::vector<Stroke> StrokesFor(const KeyboardLayout& layout, char32_t c) {
    // Newline and tab are answered before the layout is searched, so they map to Enter and Tab on
    // every layout.
    if (c == U'\n') return {{vk::kReturn, kPlain}};
    if (c == U'\t') return {{vk::kTab, kPlain}};
    if (const auto direct = DirectStroke(layout, c)) return {*direct};
    std::vector<Stroke> strokes;
    ForEachDeadKey(layout, [&](Stroke dead, const Accent& a) {
        // The first dead key, in key order and then level order, that yields strokes wins; each
        // later call returns at once.
        if (!strokes.empty()) return;
        // Only the accent's spacing form uses a space as its base. For example, '^' on a layout
        // with a dead U+0302 gives {dead, space}. Otherwise base stays 0, and the pairs are
        // searched for c as a result.
        const char32_t base = c == a.spacing ? U' ' : 0;
        for (size_t i = 0; !base && i + 1 < a.pairs.size(); i += 2) {
            if (a.pairs[i + 1] != c) continue;
            // A result whose base the layout cannot type directly is passed over, so a later dead
            // key may still supply it.
            if (const auto b = DirectStroke(layout, a.pairs[i])) strokes = {dead, *b};
        }
        if (base) {
            if (const auto b = DirectStroke(layout, base)) strokes = {dead, *b};
        }
    });
    return strokes;
}

// level must be below kLevels. An unknown key gives {0, false}.
Typed TypedBy(const KeyboardLayout& layout, int virtualKey, Level level) {
    const LayoutKey* key = FindKey(layout, virtualKey);
    if (!key) return {};
    const char32_t c = LevelChar(key->levels[level]);
    return {c, FindAccent(c) != nullptr};
}

bool IsLetterKey(const KeyboardLayout& layout, int virtualKey) {
    const LayoutKey* key = FindKey(layout, virtualKey);
    if (!key) return false;
    const char32_t plain = LevelChar(key->levels[kPlain]);
    const char32_t shifted = LevelChar(key->levels[kShifted]);
    const bool ascii = plain >= U'a' && plain <= U'z';
    // Latin-1 lower case from U+00E0 to U+00FE, except U+00F7. Its capital is 0x20 lower: 'é' is
    // U+00E9 and 'É' is U+00C9.
    const bool latin1 = plain >= 0xE0 && plain <= 0xFE && plain != 0xF7;
    return (ascii || latin1) && shifted == plain - 0x20;
}

char32_t Compose(char32_t accent, char32_t base) {
    const Accent* a = FindAccent(accent);
    if (!a) return 0;
    // A space is checked before the pairs, so it yields the spacing accent. An unknown accent, or
    // a base with no pair, gives 0.
    if (base == U' ') return a->spacing;
    for (size_t i = 0; i + 1 < a->pairs.size(); i += 2) {
        if (a->pairs[i] == base) return a->pairs[i + 1];
    }
    return 0;
}

char32_t SpacingAccent(char32_t accent) {
    const Accent* a = FindAccent(accent);
    // Returns the argument unchanged when it is not one of the table's accents.
    return a ? a->spacing : accent;
}

// Lists the direct characters first, level by level. Then, for each dead key, it adds the spacing
// form when a space is typable, and each result whose base is typable; these are the conditions
// StrokesFor uses. The add lambda drops 0 and characters already listed.
std::u32string TypableCharacters(const KeyboardLayout& layout) {
    std::u32string all;
    auto add = [&](char32_t c) {
        if (c && all.find(c) == std::u32string::npos) all += c;
    };
    for (int level = 0; level < kLevels; ++level) {
        for (const LayoutKey& k : layout.keys) {
            const char32_t c = LevelChar(k.levels[level]);
            if (!FindAccent(c)) add(c);
        }
    }
    ForEachDeadKey(layout, [&](Stroke, const Accent& a) {
        if (DirectStroke(layout, U' ')) add(a.spacing);
        for (size_t i = 0; i + 1 < a.pairs.size(); i += 2) {
            if (DirectStroke(layout, a.pairs[i])) add(a.pairs[i + 1]);
        }
    });
    return all;
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte sets the length: below 0x80 one byte, 110xxxxx two, 1110xxxx three,
        // 11110xxx four. Any other lead, such as a stray continuation byte, gives length 0, and
        // that sequence fails.
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3
                                         : (lead >> 3) == 30  ? 4
                                                              : 0;
        char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F
                                                                                   : lead & 0x07;
        // A sequence cut short by the end of the text fails here, before any continuation byte is
        // read.
        bool ok = length > 0 && i + length <= text.size();
        for (int k = 1; ok && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            ok = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        ok = ok && c >= kLeast[length] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        out += ok ? c : kReplacement;
        // On failure only one byte is consumed, so the next byte is tried as a lead: "\xE2A" gives
        // U+FFFD and then 'A'.
        i += ok ? length : 1;
    }
    return out;
}

// The byte count is chosen by value. For example, U+00E9 is below 0x800, so it becomes 0xC0 | 3 =
// 0xC3, then 0x80 | 0x29 = 0xA9.
std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace vantelsor::input
