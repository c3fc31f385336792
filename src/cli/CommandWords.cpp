/*
 * Turns the words after a command's name into an Invocation and returns a usage error, or empty
 * text when the words fit. ParseForms is the general parser: it splits --options from positional
 * values, takes the first positional word as the action when a form has that word, then checks the
 * value count and options against that form. ParseLog, ParseChoice, ParseType, ParseScreenshot and
 * ParseRecord handle words ParseForms cannot express: a format choice, a single action word, free
 * text with its own options, and a file name with a numeric option. These parsers only fill the
 * Invocation; value checks and runs come later, from the command table.
 */
#include "cli/CommandWords.h"

#include <algorithm>
#include <cstdlib>

#include "cli/InputCommands.h"
#include "input/KeyboardLayout.h"

namespace vantelsor::ctl {
namespace {

// "a", "a or b", "a, b or c".
std::string OneOf(const std::vector<std::string>& items) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        // For {"a", "b", "c"}: i=1 adds ", " and i=2, the last, adds " or ", giving "a, b or c".
        // An empty list gives empty text.
        if (i > 0) text += i + 1 == items.size() ? " or " : ", ";
        text += items[i];
    }
    return text;
}

std::string FormName(const CtlCommand& c, const std::string& action) {
    return action.empty() ? std::string(c.name) : std::string(c.name) + " " + action;
}

bool IsOption(const std::string& word) {
    // rfind at position 0 is a prefix test, so "-x" and "-" count as positional words here.
    return word.rfind("--", 0) == 0;
}

// Splits the words into --options (with their values) and positional values.
std::string SplitWords(const std::vector<std::string>& words, Invocation* out,
                       std::vector<std::string>* positional) {
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (!IsOption(w)) {
            positional->push_back(w);
        } else if (w == "--yes") {
            out->yes = true;
            out->options.emplace_back("yes", "");
        } else if (i + 1 < words.size()) {
            // Any other --name takes the next word as its value even if that word starts with
            // dashes. For example, "--ip --mask" gives ip the value "--mask".
            out->options.emplace_back(w.substr(2), words[++i]);
        } else {
            // A value option as the last word is a usage error, and parsing stops there.
            return w + " needs a value";
        }
    }
    return {};
}

std::string CheckOptions(const CtlCommand& c, const CommandForm& form, const Invocation& in) {
    for (const auto& [name, value] : in.options) {
        // Each occurrence of an option is checked; a repeated option is not refused here.
        const bool known =
            (name == "yes" && form.takesYes) ||
            std::find(form.options.begin(), form.options.end(), name) != form.options.end();
        if (!known) return "unknown option --" + name + " for " + c.name;
    }
    // A kNeedsAnOption form given no options lists all of them. For example, "network set" alone
    // gives "network set needs --ip, --mask or --gateway".
    if (form.needsAnOption && in.options.empty()) {
        std::vector<std::string> names;
        for (const std::string& o : form.options) names.push_back("--" + o);
        return FormName(c, in.action) + " needs " + OneOf(names);
    }
    return {};
}

// The actions of a command; past a few (keys and its combinations), the usage lists the rest.
std::string Actions(const CtlCommand& c) {
    // Up to four actions are all listed. More, as with keys, show the first three and point to the
    // usage: "ctrl-alt-del, print-screen, release-all or a COMBO of the usage".
    constexpr size_t kListed = 3;
    std::vector<std::string> actions;
    for (const CommandForm& f : c.forms) actions.emplace_back(f.action);
    if (actions.size() <= kListed + 1) return OneOf(actions);
    actions.resize(kListed);
    actions.emplace_back("a COMBO of the usage");
    return OneOf(actions);
}

bool ParseNumber(const std::string& text, int low, int high, int* number) {
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    // end at the start refuses empty or non-numeric text, and a trailing character refuses "5x".
    // An overflowing value comes back clamped to LONG_MAX or LONG_MIN and then fails the int
    // range.
    if (end == text.c_str() || *end != '\0' || n < low || n > high) return false;
    *number = static_cast<int>(n);
    return true;
}

}  // namespace

std::string ParsePlain(const CtlCommand&, const std::vector<std::string>& words, Invocation*) {
    // These commands take no words at all; the first extra word is named in the error.
    return words.empty() ? std::string() : "unexpected argument " + words.front();
}

std::string ParseForms(const CtlCommand& c, const std::vector<std::string>& words,
                       Invocation* out) {
    std::vector<std::string> positional;
    if (std::string e = SplitWords(words, out, &positional); !e.empty()) return e;
    // The first positional word becomes the action only when a form has that word. For "firmware
    // image.bin" there is no form "image.bin", so the action stays empty and the word is the
    // actionless form's one value. An empty word is kept as a value so it cannot select the ""
    // form as an action.
    if (!positional.empty() && !positional.front().empty() && FindForm(c, positional.front())) {
        out->action = positional.front();
        positional.erase(positional.begin());
    }
    const CommandForm* form = FindForm(c, out->action);
    // For example, "users" alone keeps an empty action, users has no "" form, and the error is
    // "unknown form of users".
    if (!form) return "unknown form of " + FormName(c, out->action);
    // The count must match exactly: "users add bob" gives "users add takes 2 value(s)".
    if (positional.size() != form->values) {
        return FormName(c, out->action) + " takes " + std::to_string(form->values) + " value(s)";
    }
    out->values = positional;
    return CheckOptions(c, *form, *out);
}

std::string ParseLog(const CtlCommand& c, const std::vector<std::string>& words, Invocation* out) {
    if (std::string e = ParseForms(c, words, out); !e.empty()) return e;
    // Only the actionless log form reads --format, so "log clear" is finished here.
    if (!out->action.empty()) return {};
    // Defaults to "text" when --format is absent.
    out->format = out->Option("format").value_or("text");
    if (out->format != "text" && out->format != "csv" && out->format != "json") {
        return "--format takes text, csv or json";
    }
    return {};
}

std::string ParseChoice(const CtlCommand& c, const std::vector<std::string>& words,
                        Invocation* out) {
    const std::string name = c.name;
    // Exactly one word, the action, is allowed: no words gives "needs" and more than one gives
    // "takes only".
    if (words.size() != 1) return name + (words.empty() ? " needs " : " takes only ") + Actions(c);
    // An empty word is refused explicitly, because FindForm would otherwise match it to a form
    // with an empty action.
    if (words[0].empty() || !FindForm(c, words[0])) {
        return name + " takes " + Actions(c) + ", not " + words[0];
    }
    out->action = words[0];
    return {};
}

// TEXT and the options --layout L and --key-delay MS; any other word, dashes
// or not, is text.
std::string ParseType(const CtlCommand& c, const std::vector<std::string>& words, Invocation* out) {
    std::vector<std::string> text;
    for (size_t i = 0; i < words.size(); ++i) {
        // Only these two exact words are options, and each takes the next word as its value.
        // "--yes", "-x" and any other word count as text.
        const bool option = words[i] == "--layout" || words[i] == "--key-delay";
        if (option && i + 1 < words.size()) {
            out->options.emplace_back(words[i].substr(2), words[i + 1]);
            ++i;
        } else if (option) {
            return words[i] + " needs a value";
        } else {
            text.push_back(words[i]);
        }
    }
    // TEXT must be a single word, so text with spaces has to be quoted as one argument.
    if (text.size() != 1) {
        return std::string(c.name) + (text.empty() ? " needs " : " takes only ") +
               "one TEXT argument";
    }
    out->values = text;
    // The layout and the key delay are resolved here, so a bad value is a usage error before any
    // session is opened.
    const input::KeyboardLayout* layout = TypingLayout(*out);
    if (!layout) {
        return "--layout takes " + input::KeyboardLayoutNames() + ", not " + *out->Option("layout");
    }
    if (!TypingKeyDelay(*out)) return "--key-delay takes milliseconds, 0 to 10000";
    // Last comes the layout's check of the characters; empty text means every character can be
    // typed.
    return UntypableText(text[0], *layout);
}

namespace {

// FILE and one numeric option --NAME N (low..high) into *number, in any order.
std::string ParseFileAndNumber(const std::vector<std::string>& words, const std::string& option,
                               int low, int high, int* number, Invocation* out) {
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i] == "--" + option) {
            // The option may come before or after FILE. A missing value passes empty text, which
            // ParseNumber refuses with the range message.
            if (!ParseNumber(i + 1 < words.size() ? words[++i] : "", low, high, number)) {
                return "--" + option + " takes a number from " + std::to_string(low) + " to " +
                       std::to_string(high);
            }
        } else if (words[i].size() > 1 && words[i][0] == '-') {
            return "unknown option " + words[i];
        } else if (out->values.empty()) {
            out->values.push_back(words[i]);
        } else if (out->values[0].empty()) {
            out->values[0] = words[i];  // an empty name names no file
        } else {
            return "unexpected argument " + words[i];
        }
    }
    return {};
}

bool EndsWith(const std::string& text, const std::string& end) {
    // The text must be strictly longer, so ".mkv" by itself does not count as ending in ".mkv".
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::string ParseScreenshot(const CtlCommand&, const std::vector<std::string>& words,
                            Invocation* out) {
    // --frames must be 1 to 10000. Without it, out->frames is left as it was.
    std::string error = ParseFileAndNumber(words, "frames", 1, 10000, &out->frames, out);
    if (!error.empty()) return error;
    if (out->values.empty() || out->values[0].empty()) {
        return "screenshot needs the name of the PNG file to write";
    }
    return {};
}

std::string ParseRecord(const CtlCommand&, const std::vector<std::string>& words, Invocation* out) {
    // Reset to 0 so a missing --seconds can be detected below; 0 is outside the accepted 1 to
    // 86400, so a given value never leaves it at 0.
    out->seconds = 0;
    std::string error = ParseFileAndNumber(words, "seconds", 1, 86400, &out->seconds, out);
    if (!error.empty()) return error;
    if (out->values.empty() || out->values[0].empty()) {
        return "record needs the name of the .mkv (or .mp4) file to write";
    }
    // Only the extension is checked, and it is case-sensitive: "clip.MKV" is refused.
    if (!EndsWith(out->values[0], ".mkv") && !EndsWith(out->values[0], ".mp4")) {
        return "record writes a Matroska (.mkv) or MP4 (.mp4) file";
    }
    if (out->seconds == 0) return "record needs --seconds N";
    return {};
}

}  // namespace vantelsor::ctl
