// The layouts' tables, as the target's system (Windows, which most targets
// run) types with them. Letters come from a string of the letters at the US
// keyboard's A..Z places ('_' where that place types no letter); every other
// key, and a letter key with AltGr levels, is a row of its own. Space types a
// space on every layout. A combining accent (U+0300 grave, U+0301 acute, U+0302
// circumflex, U+0303 tilde, U+0308 diaeresis) on a level is a dead key.
#include <array>
#include <vector>

#include "input/KeyboardLayout.h"
#include "input/VirtualKeys.h"

namespace vantelsor::input {
namespace {

// One layout's source table, which Build turns into the full key list. Layouts builds seven of
// these.
struct LayoutData {
    const char* name;
    // letters[i] is what the key at place 'A' + i types: lowercase unshifted and uppercase with
    // Shift. It must hold only 'a'..'z' or '_'.
    const char* letters;  // 26 characters, for the places of A..Z
    // Rows keyed by virtual key. The letter rows show the level order: unshifted, Shift, then the
    // AltGr levels. A row at a letter place overrides letters.
    std::vector<LayoutKey> keys;
};

using namespace vk;

// clang-format off
const LayoutData kUs{"us", "abcdefghijklmnopqrstuvwxyz", {
    {kOem3, {"`", "~"}}, {'1', {"1", "!"}}, {'2', {"2", "@"}}, {'3', {"3", "#"}},
    {'4', {"4", "$"}}, {'5', {"5", "%"}}, {'6', {"6", "^"}}, {'7', {"7", "&"}},
    {'8', {"8", "*"}}, {'9', {"9", "("}}, {'0', {"0", ")"}}, {kOemMinus, {"-", "_"}},
    {kOemPlus, {"=", "+"}}, {kOem4, {"[", "{"}}, {kOem6, {"]", "}"}}, {kOem5, {"\\", "|"}},
    {kOem1, {";", ":"}}, {kOem7, {"'", "\""}}, {kOemComma, {",", "<"}},
    {kOemPeriod, {".", ">"}}, {kOem2, {"/", "?"}},
}};

// Same letters as us. The rows for A, E, I, O and U replace those letters, which gives them
// accented AltGr levels.
const LayoutData kUk{"uk", "abcdefghijklmnopqrstuvwxyz", {
    {kOem3, {"`", "¬", "¦"}}, {'1', {"1", "!"}}, {'2', {"2", "\""}}, {'3', {"3", "£"}},
    {'4', {"4", "$", "€"}}, {'5', {"5", "%"}}, {'6', {"6", "^"}}, {'7', {"7", "&"}},
    {'8', {"8", "*"}}, {'9', {"9", "("}}, {'0', {"0", ")"}}, {kOemMinus, {"-", "_"}},
    {kOemPlus, {"=", "+"}}, {kOem4, {"[", "{"}}, {kOem6, {"]", "}"}},
    {kOem1, {";", ":"}}, {kOem7, {"'", "@"}}, {kNonUsHash, {"#", "~"}},
    {kOem102, {"\\", "|"}}, {kOemComma, {",", "<"}}, {kOemPeriod, {".", ">"}},
    {kOem2, {"/", "?"}},
    {'A', {"a", "A", "á", "Á"}}, {'E', {"e", "E", "é", "É"}}, {'I', {"i", "I", "í", "Í"}},
    {'O', {"o", "O", "ó", "Ó"}}, {'U', {"u", "U", "ú", "Ú"}},
}};

// The letters string swaps the last two places: i = 24 (place 'Y') holds 'z' and i = 25 (place
// 'Z') holds 'y'. kOem3 and kOemPlus carry dead keys.
const LayoutData kDe{"de", "abcdefghijklmnopqrstuvwxzy", {
    {kOem3, {"\u0302", "°"}}, {'1', {"1", "!"}}, {'2', {"2", "\"", "²"}},
    {'3', {"3", "§", "³"}}, {'4', {"4", "$"}}, {'5', {"5", "%"}}, {'6', {"6", "&"}},
    {'7', {"7", "/", "{"}}, {'8', {"8", "(", "["}}, {'9', {"9", ")", "]"}},
    {'0', {"0", "=", "}"}}, {kOemMinus, {"ß", "?", "\\"}}, {kOemPlus, {"\u0301", "\u0300"}},
    {kOem4, {"ü", "Ü"}}, {kOem6, {"+", "*", "~"}}, {kOem1, {"ö", "Ö"}},
    {kOem7, {"ä", "Ä"}}, {kNonUsHash, {"#", "'"}}, {kOem102, {"<", ">", "|"}},
    {kOemComma, {",", ";"}}, {kOemPeriod, {".", ":"}}, {kOem2, {"-", "_"}},
    {'Q', {"q", "Q", "@"}}, {'E', {"e", "E", "€"}}, {'M', {"m", "M", "µ"}},
}};

// Several places move here: place 'A' types q, 'Q' types a, 'W' types z and 'Z' types w. Place 'M'
// is '_' because its row below types ',' and '?', while kOem1 types m. The digit keys type symbols
// unshifted and digits with Shift.
const LayoutData kFr{"fr", "qbcdefghijkl_noparstuvzxyw", {
    {kOem3, {"²"}}, {'1', {"&", "1"}}, {'2', {"é", "2", "\u0303"}}, {'3', {"\"", "3", "#"}},
    {'4', {"'", "4", "{"}}, {'5', {"(", "5", "["}}, {'6', {"-", "6", "|"}},
    {'7', {"è", "7", "\u0300"}}, {'8', {"_", "8", "\\"}}, {'9', {"ç", "9", "^"}},
    {'0', {"à", "0", "@"}}, {kOemMinus, {")", "°", "]"}}, {kOemPlus, {"=", "+", "}"}},
    {kOem4, {"\u0302", "\u0308"}}, {kOem6, {"$", "£", "¤"}}, {kOem1, {"m", "M"}},
    {kOem7, {"ù", "%"}}, {kNonUsHash, {"*", "µ"}}, {kOem102, {"<", ">"}},
    {'M', {",", "?"}}, {kOemComma, {";", "."}}, {kOemPeriod, {":", "/"}},
    {kOem2, {"!", "§"}}, {'E', {"e", "E", "€"}},
}};

// kOem4 and kOem7 hold dead keys on both of their first two levels. The only letter row adds a
// third level to E.
const LayoutData kEs{"es", "abcdefghijklmnopqrstuvwxyz", {
    {kOem3, {"º", "ª", "\\"}}, {'1', {"1", "!", "|"}}, {'2', {"2", "\"", "@"}},
    {'3', {"3", "·", "#"}}, {'4', {"4", "$", "\u0303"}}, {'5', {"5", "%", "€"}},
    {'6', {"6", "&", "¬"}}, {'7', {"7", "/"}}, {'8', {"8", "("}}, {'9', {"9", ")"}},
    {'0', {"0", "="}}, {kOemMinus, {"'", "?"}}, {kOemPlus, {"¡", "¿"}},
    {kOem4, {"\u0300", "\u0302", "["}}, {kOem6, {"+", "*", "]"}}, {kOem1, {"ñ", "Ñ"}},
    {kOem7, {"\u0301", "\u0308", "{"}}, {kNonUsHash, {"ç", "Ç", "}"}},
    {kOem102, {"<", ">"}}, {kOemComma, {",", ";"}}, {kOemPeriod, {".", ":"}},
    {kOem2, {"-", "_"}}, {'E', {"e", "E", "€"}},
}};

// No dead keys in this table; kOem4 and kOem6 use all four levels.
const LayoutData kIt{"it", "abcdefghijklmnopqrstuvwxyz", {
    {kOem3, {"\\", "|"}}, {'1', {"1", "!"}}, {'2', {"2", "\""}}, {'3', {"3", "£"}},
    {'4', {"4", "$"}}, {'5', {"5", "%", "€"}}, {'6', {"6", "&"}}, {'7', {"7", "/"}},
    {'8', {"8", "("}}, {'9', {"9", ")"}}, {'0', {"0", "="}}, {kOemMinus, {"'", "?"}},
    {kOemPlus, {"ì", "^"}}, {kOem4, {"è", "é", "[", "{"}}, {kOem6, {"+", "*", "]", "}"}},
    {kOem1, {"ò", "ç", "@"}}, {kOem7, {"à", "°", "#"}}, {kNonUsHash, {"ù", "§"}},
    {kOem102, {"<", ">"}}, {kOemComma, {",", ";"}}, {kOemPeriod, {".", ":"}},
    {kOem2, {"-", "_"}}, {'E', {"e", "E", "€"}},
}};

// Letters as in de, with y and z swapped. kOemMinus, kOemPlus and kOem6 carry dead keys.
const LayoutData kChDe{"ch-de", "abcdefghijklmnopqrstuvwxzy", {
    {kOem3, {"§", "°"}}, {'1', {"1", "+", "¦"}}, {'2', {"2", "\"", "@"}},
    {'3', {"3", "*", "#"}}, {'4', {"4", "ç"}}, {'5', {"5", "%"}}, {'6', {"6", "&", "¬"}},
    {'7', {"7", "/", "|"}}, {'8', {"8", "(", "¢"}}, {'9', {"9", ")"}}, {'0', {"0", "="}},
    {kOemMinus, {"'", "?", "\u0301"}}, {kOemPlus, {"\u0302", "\u0300", "\u0303"}},
    {kOem4, {"ü", "è", "["}}, {kOem6, {"\u0308", "!", "]"}}, {kOem1, {"ö", "é"}},
    {kOem7, {"ä", "à", "{"}}, {kNonUsHash, {"$", "£", "}"}}, {kOem102, {"<", ">", "\\"}},
    {kOemComma, {",", ";"}}, {kOemPeriod, {".", ":"}}, {kOem2, {"-", "_"}},
    {'E', {"e", "E", "€"}},
}};
// clang-format on

// Letters, the space and the rows: a row for a letter's place replaces the letter.
std::vector<LayoutKey> Build(const LayoutData& data) {
    // Indexed by letter - 'a'; these give the two levels of each key filled from letters.
    static const char* const kLower[26] = {"a", "b", "c", "d", "e", "f", "g", "h", "i",
                                           "j", "k", "l", "m", "n", "o", "p", "q", "r",
                                           "s", "t", "u", "v", "w", "x", "y", "z"};
    static const char* const kUpper[26] = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                           "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                           "S", "T", "U", "V", "W", "X", "Y", "Z"};
    // Starts from the rows. Letter keys are appended after them and the space comes last, so the
    // table's own rows come first.
    std::vector<LayoutKey> keys = data.keys;
    for (int i = 0; i < 26; ++i) {
        const int place = 'A' + i;
        const char letter = data.letters[i];
        bool hasRow = false;
        // A linear scan for each place: 26 places times the row count, done once per layout.
        for (const LayoutKey& k : data.keys) hasRow = hasRow || k.virtualKey == place;
        // Example on fr: i = 12 is place 'M', letters[12] is '_' and a row for 'M' exists, so no
        // letter key is added. On uk, i = 1 adds {'B', {"b", "B"}}.
        if (hasRow || letter == '_') continue;
        keys.push_back({place, {kLower[letter - 'a'], kUpper[letter - 'a']}});
    }
    // Both levels are a space, so a shifted space types the same.
    keys.push_back({kSpace, {" ", " "}});
    // Levels the aggregate initialiser left null become empty strings, so no level pointer is null
    // after Build.
    for (LayoutKey& k : keys) {
        for (const char*& level : k.levels) {
            if (!level) level = "";
        }
    }
    return keys;
}

struct Layouts {
    // Each built vector stays in this object, beside the layout made from it, for as long as the
    // static lives.
    std::array<std::vector<LayoutKey>, 7> keys;
    std::array<KeyboardLayout, 7> layouts;
    Layouts() {
        const LayoutData* data[] = {&kUs, &kUk, &kDe, &kFr, &kEs, &kIt, &kChDe};
        // data lists the seven tables in the order the span returns them; keys[i] is filled before
        // layouts[i] is made from it.
        for (size_t i = 0; i < keys.size(); ++i) {
            keys[i] = Build(*data[i]);
            layouts[i] = {data[i]->name, keys[i]};
        }
    }
};

}  // namespace

std::span<const KeyboardLayout> KeyboardLayouts() {
    // Built on the first call. C++ runs a function-local static's initialisation once, even when
    // first calls race, and it is never rebuilt.
    static const Layouts all;
    return all.layouts;
}

}  // namespace vantelsor::input
