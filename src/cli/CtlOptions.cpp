/*
 * Turns vantelsorctl's argv into a CtlOptions through the steps ParseOptions runs in order.
 * SplitCommandLine pulls out flags and connection options wherever they stand and collects the
 * command name and its other words. The message language is then chosen, the command is looked up
 * and its words checked by its table entry's parse function, and CheckConnection validates the
 * options together. A Given records which connection options appeared, holding the password
 * sources, device list, settings file and language until they are resolved. The first failure
 * returns false with one message in the error string.
 */
#include "cli/CtlOptions.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

#include "cli/CommandTable.h"
#include "net/AddressText.h"
#include "res/Strings.h"
#include "session/LoginCheck.h"
#include "settings/SettingsPath.h"
#include "settings/SettingsStore.h"

namespace vantelsor::ctl {
namespace {

// What the connection options gave, before they are checked together.
struct Given {
    // Only whether --device and --user appeared is kept here, since their values go straight into
    // CtlOptions; the other options wait here until CheckConnection resolves them.
    bool device = false, user = false;
    std::optional<std::string> password, passwordFile, devices, settings;
    std::optional<res::Language> language;
};

// Options that take no value; SplitCommandLine sets --json on the invocation and --keep-going on
// the options.
bool IsFlag(std::string_view arg) {
    return arg == "--json" || arg == "--keep-going";
}

// Options that take the next argv entry as their value, before or after the command.
bool IsConnectionOption(std::string_view arg) {
    return arg == "--device" || arg == "--user" || arg == "--password" || arg == "--encrypt" ||
           arg == "--reply-timeout" || arg == "--devices" || arg == "--settings" ||
           arg == "--password-file" || arg == "--jobs" || arg == "--connect-timeout" ||
           arg == "--wave" || arg == "--lang";
}

// Maps the --encrypt word to the stored flags value: none 0, keyboard 1, mouse 2, all 3; any other
// word is refused and the flags are left as they were.
bool ParseEncryption(std::string_view v, int32_t* flags) {
    if (v == "none")
        *flags = 0;
    else if (v == "all")
        *flags = 3;
    else if (v == "keyboard")
        *flags = 1;
    else if (v == "mouse")
        *flags = 2;
    else
        return false;
    return true;
}

// A whole number from 1 to `max`.
template <typename T>
bool ParseCount(const char* v, unsigned long max, T* n) {
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(v, &end, 10);
    // Refuses overflow, no digits, trailing characters, zero, values above max and a leading
    // minus, which strtoul would otherwise accept by negating; "12ms" fails on *end and "0" fails
    // the zero test.
    if (errno || end == v || *end || value == 0 || value > max || v[0] == '-') return false;
    *n = static_cast<T>(value);
    return true;
}

// The options with a number: the error, or empty.
std::string TakeNumber(std::string_view name, const char* value, CtlOptions* out) {
    if (name == "--reply-timeout" && !ParseCount(value, 3600000, &out->replyTimeoutMs)) {
        return "--reply-timeout takes milliseconds, 1 to 3600000";
    }
    if (name == "--connect-timeout" && !ParseCount(value, 3600000, &out->connectTimeoutMs)) {
        return "--connect-timeout takes milliseconds, 1 to 3600000";
    }
    if (name == "--jobs" && !ParseCount(value, kMaxJobs, &out->jobs)) {
        return "--jobs takes a number from 1 to " + std::to_string(kMaxJobs);
    }
    if (name == "--wave" && !ParseCount(value, kMaxDevices, &out->wave)) {
        return "--wave takes a number from 1 to " + std::to_string(kMaxDevices);
    }
    return {};
}

// Takes the value of one connection option.
bool TakeConnectionOption(std::string_view name, const char* value, CtlOptions* out, Given* given,
                          std::string* error) {
    if (name == "--device") {
        out->device = value;
        given->device = true;
    } else if (name == "--user") {
        out->user = value;
        given->user = true;
    } else if (name == "--password") {
        given->password = value;
    } else if (name == "--password-file") {
        given->passwordFile = value;
    } else if (name == "--devices") {
        given->devices = value;
    } else if (name == "--settings") {
        given->settings = value;
    } else if (name == "--lang") {
        given->language = res::ParseLanguage(value);
        if (!given->language) *error = "--lang takes zh or en";
    } else if (name == "--encrypt" && !ParseEncryption(value, &out->encryptionFlags)) {
        *error = "--encrypt takes none, all, keyboard or mouse";
    } else {
        *error = TakeNumber(name, value, out);
    }
    return error->empty();
}

// Splits argv into the connection options (taken wherever they stand), the
// command's name and the command's own words, which are checked with it.
bool SplitCommandLine(int argc, const char* const* argv, CtlOptions* out, Given* given,
                      std::string* command, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // A word counts as dashed only if it starts with '-' and is longer than one character, so
        // a lone "-" is a plain word.
        const bool dashed = arg.size() > 1 && arg[0] == '-';
        if (IsFlag(arg)) {
            (arg == "--json" ? out->invocation.json : out->keepGoing) = true;
        } else if (IsConnectionOption(arg)) {
            if (i + 1 >= argc) {
                *error = std::string(arg) + " needs a value";
                return false;
            }
            // The value is consumed by advancing i, so a value that itself starts with dashes is
            // never read as an option.
            if (!TakeConnectionOption(arg, argv[++i], out, given, error)) return false;
        } else if (dashed && command->empty()) {
            *error = "unknown option " + std::string(arg);
            return false;
        } else if (command->empty()) {
            *command = arg;
        } else {
            // Once the command name is known, every further word, dashed or not, goes to the
            // command's own parser, so its --options reach it; unknown dashed words are refused
            // only before the command.
            out->arguments.emplace_back(arg);
        }
    }
    if (command->empty()) {
        *error = "no command given";
        return false;
    }
    return true;
}

// --json is for the reads; for the log it is --format json.
std::string CheckJson(const CtlCommand& command, Invocation* c) {
    // The form picked by the parsed action decides whether --json is allowed; a command with no
    // matching form is treated as not reading JSON.
    const CommandForm* form = FindForm(command, c->action);
    if (!form || !form->readsJson) {
        return "--json is for info, users list, network get, video get, sleep get, log, "
               "lock-state and stats";
    }
    if (command.name == std::string_view("log")) {
        // An absent --format counts as json, so --json alone sets it, while --format csv together
        // with --json is refused.
        if (c->Option("format").value_or("json") != "json") {
            return "--json and --format " + c->format + " contradict each other";
        }
        c->format = "json";
    }
    return {};
}

// Finds the command in the table and checks its words against its forms.
bool ParseCommand(const std::string& name, CtlOptions* out, std::string* error) {
    out->command = FindCommand(name);
    if (!out->command) {
        *error = "unknown command " + name;
        return false;
    }
    // The invocation records the command name; CheckManyForm later compares it with names such as
    // log and screenshot.
    out->invocation.command = name;
    *error = out->command->parse(*out->command, out->arguments, &out->invocation);
    return error->empty();
}

std::optional<std::string> ReadText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The password from the option, its file or the environment, kept out of the process list.
bool TakePassword(const Given& given, CtlOptions* out, std::string* error) {
    PasswordSources sources;
    sources.option = given.password;
    sources.file = given.passwordFile;
    // The file is read only when --password-file was given; an unreadable file leaves fileText
    // empty and ResolvePassword reports it.
    if (given.passwordFile) sources.fileText = ReadText(*given.passwordFile);
    if (const char* v = std::getenv("VANTELSOR_PASSWORD")) sources.environment = v;
    *error = ResolvePassword(sources, &out->password);
    return error->empty();
}

// The device book of --settings, or of the config.ini the client finds.
std::optional<std::vector<DeviceEntry>> ReadBook(const std::optional<std::string>& settings) {
    SettingsStore store;
    store.SetFilePath(settings ? *settings : DefaultSettingsPath());
    // An explicit --settings file that cannot be read fails the book, whereas the default path is
    // loaded without that check.
    if (settings && !ReadText(*settings)) return std::nullopt;
    std::vector<DeviceEntry> book;
    store.LoadDeviceBook(&book);
    return book;
}

// The language of the device's messages: --lang, else the LANGUAGE setting of
// --settings or of the config.ini the client finds, else Chinese.
void ChooseLanguage(const Given& given) {
    SettingsStore store;
    store.SetFilePath(given.settings ? *given.settings : DefaultSettingsPath());
    res::SetLanguage(res::ChooseLanguage(given.language, store.GetLanguage()));
}

// The login dialog's checks, from the core, so both front ends refuse the same input.
bool CheckLogin(CtlOptions* out, std::string* error) {
    const LoginCheck check = CheckLoginInput(out->device, out->user, out->password);
    if (!check.ok()) {
        *error = check.message;
        return false;
    }
    out->deviceAddress = check.deviceAddress;
    return true;
}

// Every device of the list with the user it logs in as, checked as one login would be.
bool CheckTargets(const Given& given, CtlOptions* out, std::string* error) {
    for (DeviceTarget& t : out->targets) {
        // A list entry without its own user needs --user as a fallback; the address in the message
        // tells which entry lacks one.
        if (t.user.empty() && !given.user) {
            *error = "--user is needed: the list names no user for " + AddressText(t.address);
            return false;
        }
        if (t.user.empty()) t.user = out->user;
        const LoginCheck check = CheckLoginInput(AddressText(t.address), t.user, out->password);
        if (!check.ok()) {
            *error = AddressText(t.address) + ": " + check.message;
            return false;
        }
    }
    return true;
}

bool ReadTargets(const Given& given, CtlOptions* out, std::string* error) {
    // The readers are handed to the list parser rather than called here; the book is read through
    // this lambda only when the list contains @book.
    const DeviceListInput input{ReadText, [&given] { return ReadBook(given.settings); }};
    *error = ParseDeviceList(*given.devices, input, &out->targets);
    return error->empty() && CheckTargets(given, out, error);
}

// What a many-device run can do: the same command on each, its output told apart.
std::string CheckManyForm(const CtlOptions& o) {
    const CommandForm* form = FindForm(*o.command, o.invocation.action);
    // A many-device run needs a form marked forMany; a missing form is refused the same way.
    if (!form || !form->forMany) return "this command is for one --device at a time";
    const Invocation& c = o.invocation;
    if (c.command == "log" && c.action == "clear" && !c.yes) {
        return "log clear on many devices needs --yes";
    }
    // values[0] is the FILE word; without {addr} in it a many-device screenshot is refused.
    if (c.command == "screenshot" && c.values[0].find("{addr}") == std::string::npos) {
        return "screenshot on many devices needs {addr} in the file name";
    }
    const bool waves = c.command == "firmware" || c.command == "reboot";
    if (o.wave && !waves) return "--wave is for firmware and reboot";
    // --wave applies only to firmware and reboot, and --keep-going only together with --wave.
    if (o.keepGoing && !o.wave) return "--keep-going goes with --wave";
    return {};
}

// Checks the connection options together: one device or a list, and the login input.
bool CheckConnection(const Given& given, CtlOptions* out, std::string* error) {
    // Comparing the two presences refuses both the case where both were given and the case where
    // neither was.
    if (given.device == given.devices.has_value()) {
        *error = "give --device or --devices, one of them";
        return false;
    }
    // The password is resolved before either branch, since both the device list checks and the
    // single login check use it.
    if (!TakePassword(given, out, error)) return false;
    if (given.devices) {
        if (!ReadTargets(given, out, error)) return false;
        *error = CheckManyForm(*out);
        return error->empty();
    }
    if (out->wave || out->keepGoing) {
        *error = "--wave and --keep-going go with --devices";
        return false;
    }
    // Only the single-device path checks --json here; CheckJson may rewrite the log command's
    // format, which is why it runs after the command was parsed.
    if (out->invocation.json && !(*error = CheckJson(*out->command, &out->invocation)).empty()) {
        return false;
    }
    // Unlike a device list, whose entries may name their own users, a single device has no other
    // source for the user.
    if (!given.user) {
        *error = "--user is required";
        return false;
    }
    return CheckLogin(out, error);
}

std::string BuildUsage() {
    std::string text =
        "usage: vantelsorctl --device ADDR --user NAME --password PASS\n"
        "                    [--encrypt none|all|keyboard|mouse] [--reply-timeout MS]\n"
        "                    [--connect-timeout MS] [--json] [--lang zh|en]\n"
        "                    [--settings FILE] COMMAND\n"
        "       vantelsorctl --devices LIST [--user NAME] [--settings FILE] [--jobs N]\n"
        "                    [--wave N [--keep-going]] ... COMMAND\n"
        "  LIST: addresses and ranges (192.0.2.10-40) separated by commas, @FILE (an\n"
        "  address or range a line, a user name after it, # comments) or @book (the\n"
        "  device book of config.ini or of --settings FILE). The password: --password,\n"
        "  --password-file FILE or the environment variable VANTELSOR_PASSWORD.\n"
        "  --lang: the language of the device's messages, else the LANGUAGE setting of\n"
        "  config.ini or of --settings FILE, else Chinese.\n"
        "commands:\n";
    for (const CtlCommand& c : Commands()) text += c.usage;
    return text +
           "--json prints a read's values as JSON; with --devices one object per device\n"
           "exit codes: 0 ok, 1 refused or failed, 2 usage, 3 no reply in time,\n"
           "            4 connection failed, 5 protocol version mismatch;\n"
           "            with --devices 0 when every device succeeded, else 1 (or 2)\n";
}

}  // namespace

const std::string& Usage() {
    static const std::string usage = BuildUsage();
    return usage;
}

bool ParseOptions(int argc, const char* const* argv, CtlOptions* out, std::string* error) {
    Given given;
    std::string command;
    // Cleared so that an empty string means success even if the caller reused it.
    error->clear();
    if (!SplitCommandLine(argc, argv, out, &given, &command, error)) return false;
    // Set before the command and connection checks so their messages use it; it depends only on
    // --lang and --settings, which the split has already collected.
    ChooseLanguage(given);
    if (!ParseCommand(command, out, error)) return false;
    return CheckConnection(given, out, error);
}

}  // namespace vantelsor::ctl
