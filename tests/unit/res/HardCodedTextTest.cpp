// No text a user reads is written into the client's or the CLI's code: it comes
// from the string table, which has it in both languages. The scanner reads every
// string literal of src/ui and src/cli and fails on
//  - any literal with Chinese (or other non-ASCII) text: it belongs in the table;
//  - any literal that repeats a text of the table instead of naming its entry;
//  - in src/ui, any literal that reads as words (two letters in a row once the
//    format specifiers are gone), unless it is a name rather than a text (a
//    lower-case or upper-case identifier, a path, a resource), is the argument of
//    a call that never shows it (setObjectName, ...), or is on the allow-list
//    with the reason it may stay.
// The CLI's own English lines (usage, usage errors, the result lines scripts
// read) are its interface, which stays the same in both languages; the device's
// messages it prints come from the table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "SourceLiterals.h"

namespace vantelsor::test {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Calls whose text argument is a name, a key or a pattern, never shown.
const std::set<std::string> kNameCalls = {
    "setObjectName", "findChild", "findChildren", "setProperty", "property", "inherits",
    "getenv",        "qgetenv",   "qputenv",      "load",        "setApplicationName",
    "QRegularExpression", "QRegularExpressionValidator", "setStyleSheet"};

// The literal with its printf and Qt specifiers and its escapes taken out.
std::string WithoutSpecifiers(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            ++i;
            out += ' ';
        } else if (text[i] == '%' && i + 1 < text.size()) {
            size_t end = text.find_first_not_of("-+ #0123456789.l", i + 1);
            if (end == std::string::npos) end = text.size() - 1;
            i = end;
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

bool HasNonAscii(const std::string& text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    }
    return false;
}

bool ReadsAsWords(const std::string& text) {
    const std::string bare = WithoutSpecifiers(text);
    for (size_t i = 0; i + 1 < bare.size(); ++i) {
        if (std::isalpha(static_cast<unsigned char>(bare[i])) &&
            std::isalpha(static_cast<unsigned char>(bare[i + 1]))) {
            return true;
        }
    }
    return false;
}

// Names, not texts: camelCase or lower-case identifiers (object names, options,
// the demo device's credentials), resources and file paths.
bool IsName(const std::string& text) {
    std::string bare;
    for (char c : WithoutSpecifiers(text)) {
        if (c != ' ') bare += c;
    }
    if (bare.empty()) return true;
    const bool identifier =
        bare.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") ==
        std::string::npos;
    if (identifier && std::islower(static_cast<unsigned char>(bare[0]))) return true;
    if (text.rfind(":/", 0) == 0) return true;
    return text.find_first_of(" \t\\") == std::string::npos && text.find('/') != std::string::npos;
}

struct Finding {
    std::string where;  // path:line
    std::string text;
    std::string why;
};

// The allow-list: `path: "literal"  # reason`, one a line; "*" is the whole file.
struct AllowList {
    std::map<std::pair<std::string, std::string>, bool> entries;  // (path, literal) -> used

    static AllowList Read(const fs::path& file) {
        AllowList list;
        std::istringstream lines(ReadFile(file));
        std::string line;
        while (std::getline(lines, line)) {
            if (line.empty() || line[0] == '#') continue;
            const size_t colon = line.find(": \"");
            const size_t close = line.find("\"  #", colon + 3);
            if (colon == std::string::npos || close == std::string::npos) {
                ADD_FAILURE() << "allow-list line without path, literal and reason: " << line;
                continue;
            }
            list.entries[{line.substr(0, colon), line.substr(colon + 3, close - colon - 3)}] = false;
        }
        return list;
    }

    // `path: "*"` allows every literal of the file.
    bool Allows(const std::string& path, const std::string& text) {
        auto it = entries.find({path, text});
        if (it == entries.end()) it = entries.find({path, "*"});
        if (it == entries.end()) return false;
        it->second = true;
        return true;
    }
};

// Every literal of the table, both columns.
std::set<std::string> TableTexts() {
    std::set<std::string> texts;
    for (const SourceLiteral& l : ReadSourceLiterals(ReadFile(STRINGS_HEADER))) {
        if (ReadsAsWords(l.text) || HasNonAscii(l.text)) texts.insert(l.text);
    }
    return texts;
}

std::vector<Finding> Scan(const fs::path& root, const std::string& folder, AllowList* allow,
                          const std::set<std::string>& table) {
    std::vector<Finding> findings;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        const std::string path = fs::relative(entry.path(), root).string();
        const bool ui = folder == "src/ui";
        for (const SourceLiteral& l : ReadSourceLiterals(ReadFile(entry.path()))) {
            const std::string where = path + ":" + std::to_string(l.line);
            std::string why;
            if (HasNonAscii(l.text)) {
                why = "non-ASCII text: it belongs in the string table";
            } else if (table.count(l.text)) {
                why = "repeats a text of the string table: name its entry";
            } else if (ui && ReadsAsWords(l.text) && !IsName(l.text) && !kNameCalls.count(l.call)) {
                why = "reads as a text: take it from the string table";
            }
            if (why.empty() || allow->Allows(path, l.text)) continue;
            findings.push_back({where, l.text, why});
        }
    }
    return findings;
}

TEST(HardCodedText, EveryTextOfTheClientAndTheCliComesFromTheTable) {
    const fs::path root = SOURCE_ROOT;
    AllowList allow = AllowList::Read(ALLOW_LIST);
    const std::set<std::string> table = TableTexts();
    ASSERT_GT(table.size(), 200u);  // both columns of well over a hundred entries
    for (const char* folder : {"src/ui", "src/cli"}) {
        for (const Finding& f : Scan(root, folder, &allow, table)) {
            ADD_FAILURE() << f.where << ": \"" << f.text << "\": " << f.why;
        }
    }
    for (const auto& [entry, used] : allow.entries) {
        EXPECT_TRUE(used) << "the allow-list names a literal that is gone: " << entry.first
                          << ": \"" << entry.second << "\"";
    }
}

// The scanner itself, on a small source: what it must find and what it must pass.
TEST(HardCodedText, TheLexerFindsLiteralsAndTheirCalls) {
    const std::string source =
        "#include \"ui/x.h\"\n"
        "// a comment with \"quoted words\"\n"
        "/* and \"another\" */ char q = '\"';\n"
        "label->setText(QStringLiteral(\"Password\"));\n"
        "w->setObjectName(QStringLiteral(\"Shown Nowhere\"));\n"
        "auto s = \"one \"\n"
        "         \"text\";\n"
        "auto r = R\"x(raw \"quoted\")x\";\n"
        "Add(menu, {\"x\", f(\"y\")});\n";
    const std::vector<SourceLiteral> found = ReadSourceLiterals(source);
    ASSERT_EQ(found.size(), 6u);
    EXPECT_EQ(found[0].text, "Password");
    EXPECT_EQ(found[0].call, "setText");
    EXPECT_EQ(found[0].line, 4);
    EXPECT_EQ(found[1].call, "setObjectName");
    EXPECT_EQ(found[2].text, "one text");
    EXPECT_EQ(found[2].line, 6);
    EXPECT_EQ(found[3].text, "raw \"quoted\"");
    EXPECT_EQ(found[3].line, 8);
    EXPECT_EQ(found[4].call, "");
    EXPECT_EQ(found[5].call, "f");
}

TEST(HardCodedText, TextsAndNamesAreToldApart) {
    const struct {
        const char* literal;
        bool text;
    } cases[] = {
        {"Apply", true},          {"Cannot connect: %s\\n", true}, {"OK", true},
        {"takeControl", false},   {"Vantelsor", true},             {"lang", false},
        {":/vantelsor/x.png", false}, {"%1%", false},              {"field%1", false},
        {"ui/support/Text.h", false}, {"0000", false},             {". ", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadsAsWords(c.literal) && !IsName(c.literal), c.text) << c.literal;
    }
    EXPECT_TRUE(HasNonAscii("确定"));
    EXPECT_FALSE(HasNonAscii("OK"));
}

}  // namespace
}  // namespace vantelsor::test
