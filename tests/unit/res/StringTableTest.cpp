// The string table's two columns: every entry has both, with the same format
// specifiers in the same order (a text formatted with the wrong arguments reads
// memory it should not), and an entry reads in the language chosen at start.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "res/Strings.h"

namespace vantelsor::test {
namespace {

struct Row {
    std::string name, zh, en;
};

// The string literal starting at text[i] (a quote), escapes kept as written;
// i ends past its closing quote.
std::string ReadLiteral(const std::string& text, size_t& i) {
    std::string literal;
    for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) literal += text[i++];
        literal += text[i];
    }
    ++i;
    return literal;
}

// Every `Entry kName{"zh", "en"}` of the table, and each `{"zh", "en"}` of its
// arrays: the texts of a definition, adjacent literals joined, taken in pairs.
std::vector<Row> TableRows() {
    std::ifstream in(STRINGS_HEADER);
    std::stringstream source;
    source << in.rdbuf();
    const std::string text = source.str();
    std::vector<Row> rows;
    for (size_t at = text.find("constexpr Entry k"); at != std::string::npos;
         at = text.find("constexpr Entry k", at + 1)) {
        const size_t nameStart = at + std::string("constexpr Entry ").size();
        const size_t open = text.find('{', nameStart);
        const size_t close = text.find("};", open);
        const std::string name = text.substr(nameStart, text.find_first_of("[{", nameStart) - nameStart);
        std::vector<std::string> fields;
        bool inField = false;
        for (size_t i = open; i < close;) {
            if (text[i] == '"') {
                if (!inField) fields.emplace_back();
                fields.back() += ReadLiteral(text, i);
                inField = true;
                continue;
            }
            if (text[i] == ',' || text[i] == '{' || text[i] == '}') inField = false;
            ++i;
        }
        for (size_t f = 0; f + 1 < fields.size(); f += 2) {
            rows.push_back({name + "#" + std::to_string(f / 2), fields[f], fields[f + 1]});
        }
        if (fields.size() % 2 != 0) rows.push_back({name + " (odd number of texts)", "", ""});
    }
    return rows;
}

// The printf conversions of a text, in order ("%d", "%s", ...; "%%" is none).
std::vector<std::string> Specifiers(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = text.find('%'); i != std::string::npos; i = text.find('%', i)) {
        const size_t end = text.find_first_of("diouxXeEfgGcsp%", i + 1);
        if (end == std::string::npos) break;
        if (text[end] != '%') out.push_back(text.substr(i, end - i + 1));
        i = end + 1;
    }
    return out;
}

TEST(StringTable, EveryEntryHasBothColumnsWithTheSameSpecifiers) {
    const std::vector<Row> rows = TableRows();
    // The table has well over a hundred texts: a parse that found few is broken.
    ASSERT_GT(rows.size(), 100u);
    for (const Row& r : rows) {
        EXPECT_FALSE(r.zh.empty()) << r.name << " has no Chinese text";
        EXPECT_FALSE(r.en.empty()) << r.name << " has no English text";
        EXPECT_EQ(Specifiers(r.zh), Specifiers(r.en)) << r.name << ": " << r.zh << " / " << r.en;
    }
}

TEST(StringTable, SpecifiersAreFoundInOrder) {
    EXPECT_EQ(Specifiers("%d至%d字符"), (std::vector<std::string>{"%d", "%d"}));
    EXPECT_EQ(Specifiers("%s: 100%% of %5.2f"), (std::vector<std::string>{"%s", "%5.2f"}));
    EXPECT_NE(Specifiers("%d then %s"), Specifiers("%s then %d"));
}

TEST(StringTable, EntriesReadInTheChosenLanguage) {
    ASSERT_EQ(res::CurrentLanguage(), res::Language::kChinese);  // the default
    EXPECT_STREQ(res::kCaptionError, "错误");
    res::SetLanguage(res::Language::kEnglish);
    EXPECT_STREQ(res::kCaptionError, "Error");
    EXPECT_STREQ(res::kFrameRateChoices[1], "10 frames/s");
    res::SetLanguage(res::Language::kChinese);
    EXPECT_STREQ(res::kFrameRateChoices[1], "10帧/秒");
}

TEST(StringTable, LanguageIsTheCommandLinesElseTheSettingsElseChinese) {
    using res::Language;
    EXPECT_EQ(res::ParseLanguage("en"), Language::kEnglish);
    EXPECT_EQ(res::ParseLanguage("zh"), Language::kChinese);
    EXPECT_EQ(res::ParseLanguage("EN"), std::nullopt);
    EXPECT_EQ(res::ParseLanguage(""), std::nullopt);
    EXPECT_EQ(res::ChooseLanguage(Language::kChinese, "en"), Language::kChinese);
    EXPECT_EQ(res::ChooseLanguage(std::nullopt, "en"), Language::kEnglish);
    EXPECT_EQ(res::ChooseLanguage(std::nullopt, "fr"), Language::kChinese);
    EXPECT_EQ(res::ChooseLanguage(std::nullopt, ""), Language::kChinese);
    EXPECT_STREQ(res::LanguageCode(Language::kEnglish), "en");
}

}  // namespace
}  // namespace vantelsor::test
