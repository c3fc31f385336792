/*
 * Holds the single static table of vantelsorctl's commands that parsing, checking, running and the
 * usage text all read, plus lookups by name and by action. Each entry pairs its forms and usage
 * lines with a word parser, an optional value check, a run and command flags. keys is the only
 * entry whose forms and usage are built on first use from the key-combination table, so adding a
 * combination adds both a form and a word of the usage. Both lookups are linear scans in table
 * order and return pointers into the static table, which stay valid for the rest of the program.
 */
#include "cli/CommandTable.h"

#include "cli/AdminChecks.h"
#include "cli/CommandRuns.h"
#include "cli/CommandWords.h"
#include "cli/InputCommands.h"
#include "cli/StatsCommand.h"
#include "input/KeyCombinations.h"

namespace vantelsor::ctl {
namespace {

// keys: the two fixed sequences, the release of every key, then the combinations' table.
std::vector<CommandForm> KeysForms() {
    // The three fixed sequences come first. FindForm returns the first match, so they are found
    // before any combination of the same name.
    std::vector<CommandForm> forms = {{"ctrl-alt-del", 0, {}, kForMany},
                                      {"print-screen", 0, {}, kForMany},
                                      {"release-all", 0, {}, kForMany}};
    for (const input::KeyCombination& c : input::KeyCombinations()) {
        // Each combination becomes an action with no values and no options, runnable on each
        // device of --devices.
        forms.emplace_back(c.name, 0, std::vector<std::string>{}, kForMany);
    }
    return forms;
}

const char* KeysUsage() {
    // Built once, on the first call, and kept in a static so the returned c_str() pointer stays
    // valid.
    static const std::string usage = [] {
        std::string text =
            "  keys ctrl-alt-del|print-screen|release-all|COMBO\n"
            "                 send the key sequence or combination to the target; COMBO:\n"
            "                ";
        // Tracks the output column after the 16-space indent. Each name is appended with a leading
        // space, and the line wraps before it would pass column 78.
        size_t column = 16;
        for (const input::KeyCombination& c : input::KeyCombinations()) {
            const std::string name = std::string(" ") + c.name;
            // For example, at column 70 a name of 13 characters with its space would reach 83, so
            // a new indented line starts, and the column becomes 16 and then 29 after the name.
            if (column + name.size() > 78) {
                text += "\n                ";
                column = 16;
            }
            text += name;
            column += name.size();
        }
        // Ends the combination lines so the usage text keeps its rule that each command's lines
        // end in a newline.
        return text + "\n";
    }();
    return usage.c_str();
}

}  // namespace

// In the order of the usage text. Usage lines are aligned by hand.
// clang-format off
const std::vector<CtlCommand>& Commands() {
    // A static local, initialised on the first call; KeysForms and KeysUsage run at that moment.
    // The entry order is both the usage order and the search order of FindCommand.
    static const std::vector<CtlCommand> commands = {
        {"login", {{"", 0, {}, kForMany}},
         "  login          log in, print the user type and the operation right, log out\n",
         ParsePlain, nullptr, RunLogin, 0},
        {"take-control", {{""}},
         "  take-control   take the operation right from whoever holds it\n",
         ParsePlain, nullptr, RunTakeControl, kOpensConsole},
        {"reboot", {{"", 0, {}, kForMany}},
         "  reboot         reboot the device\n",
         ParsePlain, nullptr, RunReboot, kOpensConsole},
        {"lock-state", {{"", 0, {}, kReadsJson}},
         "  lock-state     print the target's NumLock, CapsLock and ScrollLock\n",
         ParsePlain, nullptr, RunLockState, kOpensConsole},
        {"screenshot", {{"", 1, {"frames"}, kForMany}},
         "  screenshot FILE.png [--frames N]\n"
         "                 receive the target's screen and write its N-th picture\n"
         "                 (default 1) as a PNG file\n",
         ParseScreenshot, nullptr, RunScreenshot, 0},
        {"keys", KeysForms(), KeysUsage(), ParseChoice, nullptr, RunKeys, kOpensConsole},
        {"type", {{"", 1, {"layout", "key-delay"}, kForMany}},
         "  type TEXT [--layout L] [--key-delay MS]\n"
         "                 type TEXT on the target as its keyboard layout L needs (us, uk,\n"
         "                 de, fr, es, it, ch-de; default us), MS apart (default 10)\n",
         ParseType, nullptr, RunType, kOpensConsole},
        {"mouse", {{"home"}},
         "  mouse home     move the target's pointer to its top-left corner\n",
         ParseChoice, nullptr, RunMouse, kOpensConsole},
        {"record", {{"", 1, {"seconds"}}},
         "  record FILE.mkv --seconds N\n"
         "                 record the target's screen for N seconds as it arrives\n"
         "                 (H.264 in Matroska, or MP4 for FILE.mp4)\n",
         ParseRecord, nullptr, RunRecord, 0},
        {"stats", {{"", 0, {"seconds"}, kReadsJson}},
         "  stats [--seconds N]\n"
         "                 receive the target's screen and print the video statistics once\n"
         "                 a second, N times (default: until interrupted)\n",
         ParseStats, nullptr, RunStats, 0},
        {"info", {{"", 0, {}, kReadsJson | kForMany}, {"set-name", 1}},
         "  info           print the UID, device name and firmware version\n"
         "  info set-name NAME\n",
         ParseForms, CheckInfo, RunInfo, kOpensConsole},
        {"users", {{"list", 0, {}, kReadsJson | kForMany}, {"add", 2, {}, kForMany}, {"edit", 1, {"new-name", "new-password", "old-password"}},
                   {"delete", 1, {}, kForMany}},
         "  users list | users add NAME PASSWORD | users delete NAME\n"
         "  users edit NAME [--new-name N] [--new-password P] [--old-password O]\n",
         ParseForms, CheckUsers, RunUsers, kOpensConsole | kAdministratorOnly},
        {"passwd", {{"", 0, {"old", "new"}}},
         "  passwd --old O --new N       change the own account's password\n",
         ParseForms, CheckPasswd, RunPasswd, kOpensConsole},
        {"network", {{"get", 0, {}, kReadsJson | kForMany}, {"set", 0, {"ip", "mask", "gateway"}, kNeedsAnOption}},
         "  network get | network set [--ip A] [--mask M] [--gateway G]\n",
         ParseForms, CheckNetwork, RunNetwork, kOpensConsole | kAdministratorOnly},
        {"video", {{"get", 0, {}, kReadsJson | kForMany},
                   {"set", 0, {"fps", "bitrate"}, kNeedsAnOption | kForMany}},
         "  video get | video set [--fps F] [--bitrate B]\n",
         ParseForms, CheckVideo, RunVideo, kOpensConsole | kAdministratorOnly},
        {"sleep", {{"get", 0, {}, kReadsJson | kForMany}, {"set", 1, {}, kForMany}},
         "  sleep get | sleep set MINUTES   (0: never sleeps)\n",
         ParseForms, CheckSleep, RunSleep, kOpensConsole | kAdministratorOnly},
        {"log", {{"", 0, {"format"}, kReadsJson | kForMany},
                 {"clear", 0, {}, kTakesYes | kForMany}},
         "  log [--format text|csv|json] | log clear [--yes]\n",
         ParseLog, nullptr, RunLog, kOpensConsole},
        {"firmware", {{"", 1, {}, kForMany}},
         "  firmware FILE  upgrade the device's firmware\n",
         ParseForms, CheckFirmware, RunFirmware, kOpensConsole | kAdministratorOnly},
    };
    // Returned by reference: FindCommand and FindForm hand out pointers into this vector.
    return commands;
}
// clang-format on

const CtlCommand* FindCommand(std::string_view name) {
    // Exact name match; the first matching entry wins, and an unknown name gives nullptr.
    for (const CtlCommand& c : Commands()) {
        if (name == c.name) return &c;
    }
    return nullptr;
}

const CommandForm* FindForm(const CtlCommand& command, std::string_view action) {
    for (const CommandForm& f : command.forms) {
        // An empty action matches the form without an action word, which is what ParseForms looks
        // up when no action word was given.
        if (action == f.action) return &f;
    }
    return nullptr;
}

}  // namespace vantelsor::ctl
