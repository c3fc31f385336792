// The string literals of a C++ source file, as a small lexer sees them: comments,
// character literals and #include lines skipped, adjacent literals joined, raw
// strings read whole. Each literal knows its line and the function whose
// argument list holds it, looking through the wrappers that only change its type
// (QStringLiteral("x") inside setObjectName(...) is setObjectName's).
#pragma once

#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace vantelsor::test {

struct SourceLiteral {
    int line = 0;
    std::string text;  // escapes as written
    std::string call;  // "" outside any call
};

inline std::vector<SourceLiteral> ReadSourceLiterals(const std::string& source) {
    static const std::set<std::string> wrappers = {
        "QStringLiteral", "QLatin1String", "QLatin1StringView", "Latin1", "QString",
        "fromUtf8",       "fromLatin1",    "QByteArray",        "string", "string_view"};
    std::vector<SourceLiteral> out;
    std::vector<std::string> calls;  // one per open bracket: the called name, or ""
    std::string word;                // the identifier just read
    int line = 1;
    bool joinable = false;  // only blanks since the last literal ended
    const size_t n = source.size();
    auto context = [&] {
        for (auto c = calls.rbegin(); c != calls.rend(); ++c) {
            if (!wrappers.count(*c)) return *c;
        }
        return std::string();
    };
    for (size_t i = 0; i < n;) {
        const char c = source[i];
        if (c == '\n') ++line;
        if (c == '/' && i + 1 < n && source[i + 1] == '/') {
            i = source.find('\n', i);
            if (i == std::string::npos) break;
            continue;
        }
        if (c == '/' && i + 1 < n && source[i + 1] == '*') {
            const size_t end = source.find("*/", i + 2);
            for (size_t k = i; k < end && k < n; ++k) line += source[k] == '\n';
            i = end == std::string::npos ? n : end + 2;
            continue;
        }
        if (c == '#' && source.compare(i, 8, "#include") == 0) {
            i = source.find('\n', i);
            if (i == std::string::npos) break;
            continue;
        }
        if (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(source[i - 1])))) {
            for (++i; i < n && source[i] != '\''; ++i) i += source[i] == '\\';
            ++i;
            word.clear();
            joinable = false;
            continue;
        }
        if (c == '"') {
            std::string text;
            const int at = line;
            const bool raw = i > 0 && source[i - 1] == 'R' && !word.empty();
            if (raw) {
                const size_t open = source.find('(', i);
                const std::string close = ")" + source.substr(i + 1, open - i - 1) + "\"";
                const size_t end = source.find(close, open);
                text = source.substr(open + 1, end - open - 1);
                for (char t : text) line += t == '\n';
                i = end + close.size();
            } else {
                for (++i; i < n && source[i] != '"'; ++i) {
                    if (source[i] == '\\' && i + 1 < n) text += source[i++];
                    text += source[i];
                }
                ++i;
            }
            if (joinable && !out.empty()) {
                out.back().text += text;
            } else {
                out.push_back({at, text, context()});
            }
            joinable = true;
            word.clear();
            continue;
        }
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            word += c;
            joinable = false;
        } else if (!std::isspace(static_cast<unsigned char>(c))) {
            if (c == '(' || c == '{' || c == '[') calls.push_back(c == '(' ? word : "");
            if ((c == ')' || c == '}' || c == ']') && !calls.empty()) calls.pop_back();
            word.clear();
            joinable = false;
        }
        ++i;
    }
    return out;
}

}  // namespace vantelsor::test
