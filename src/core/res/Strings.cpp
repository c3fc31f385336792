/*
 * Keeps the single process-wide language in an atomic that SetLanguage writes and every Entry read
 * loads, and converts between Language values and the codes "zh" and "en".
 */
#include "res/Strings.h"

#include <atomic>

namespace vantelsor::res {
namespace {

std::atomic<Language> language{Language::kChinese};

}  // namespace

void SetLanguage(Language chosen) {
    // Relaxed order suffices, because the value itself is the only data shared.
    language.store(chosen, std::memory_order_relaxed);
}

Language CurrentLanguage() {
    return language.load(std::memory_order_relaxed);
}

std::optional<Language> ParseLanguage(std::string_view code) {
    if (code == "zh") return Language::kChinese;
    if (code == "en") return Language::kEnglish;
    return std::nullopt;
}

const char* LanguageCode(Language chosen) {
    return chosen == Language::kEnglish ? "en" : "zh";
}

Language ChooseLanguage(std::optional<Language> commandLine, std::string_view setting) {
    if (commandLine) return *commandLine;
    return ParseLanguage(setting).value_or(Language::kChinese);
}

}  // namespace vantelsor::res
