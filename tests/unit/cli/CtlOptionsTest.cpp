// vantelsorctl's command line through its parser: the words each kind of
// command accepts, what they become, and the usage errors generated from the
// command table's forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/CommandTable.h"
#include "cli/CtlOptions.h"

namespace vantelsor::test {
namespace {

// Parses the connection options followed by `words`.
bool Parse(const std::vector<std::string>& words, ctl::CtlOptions* out, std::string* error) {
    // The connection options always come first. This lets the rows below start at the command word
    // or at an option placed before it.
    std::vector<std::string> args = {"vantelsorctl", "--device",   "127.0.0.9", "--user",
                                     "admin",        "--password", "admin123"};
    args.insert(args.end(), words.begin(), words.end());
    std::vector<const char*> argv;
    // The c_str pointers stay valid because `args` is not changed after they are taken and
    // outlives the call.
    for (const std::string& a : args) argv.push_back(a.c_str());
    return ctl::ParseOptions(static_cast<int>(argv.size()), argv.data(), out, error);
}

// Each row must fail with exactly this text. The rows cover a missing or unknown command, unknown
// options before the command and wrong values. They also cover the argument count of each
// command's form and options that one command's form does not allow.
TEST(CtlOptionsTest, UsageErrorsNameWhatIsWrong) {
    struct Case {
        std::vector<std::string> words;
        std::string error;
    };
    const Case cases[] = {
        {{}, "no command given"},
        {{"dance"}, "unknown command dance"},
        {{"--bogus", "login"}, "unknown option --bogus"},
        {{"login", "now"}, "unexpected argument now"},
        {{"reboot", "--force"}, "unexpected argument --force"},
        {{"login", "--encrypt", "rot13"}, "--encrypt takes none, all, keyboard or mouse"},
        {{"login", "--reply-timeout"}, "--reply-timeout needs a value"},
        {{"keys"}, "keys needs ctrl-alt-del, print-screen, release-all or a COMBO of the usage"},
        {{"keys", "a", "b"},
         "keys takes only ctrl-alt-del, print-screen, release-all or a COMBO of the usage"},
        {{"keys", "alt-f4"},
         "keys takes ctrl-alt-del, print-screen, release-all or a COMBO of the usage, not alt-f4"},
        {{"mouse", "away"}, "mouse takes home, not away"},
        {{"type"}, "type needs one TEXT argument"},
        {{"type", "a", "--layout", "dvorak"},
         "--layout takes us, uk, de, fr, es, it, ch-de, not dvorak"},
        {{"type", "a", "--key-delay", "-1"}, "--key-delay takes milliseconds, 0 to 10000"},
        {{"type", "a", "--layout"}, "--layout needs a value"},
        {{"type", "\xC3\xA9t\xC3\xA9", "--layout", "us"},
         "type: the us layout cannot type \"\xC3\xA9\"; nothing was sent (--layout chooses the "
         "target's layout)"},
        {{"screenshot", "a.png", "b.png"}, "unexpected argument b.png"},
        {{"screenshot", "", "--frames", "2"}, "screenshot needs the name of the PNG file to write"},
        {{"screenshot", "a.png", "--frames", "10001"}, "--frames takes a number from 1 to 10000"},
        {{"users"}, "unknown form of users"},
        {{"users", "rename", "a"}, "unknown form of users"},
        {{"users", "add", "bob"}, "users add takes 2 value(s)"},
        {{"users", "edit", "bob", "--new-name"}, "--new-name needs a value"},
        {{"sleep", "set", "1", "--fps", "5"}, "unknown option --fps for sleep"},
        {{"network", "set", "--yes"}, "unknown option --yes for network"},
        {{"network", "set"}, "network set needs --ip, --mask or --gateway"},
        {{"video", "set"}, "video set needs --fps or --bitrate"},
        {{"log", "--format", "xml"}, "--format takes text, csv or json"},
        {{"log", "clear", "--format", "csv"}, "unknown option --format for log"},
        {{"firmware"}, "firmware takes 1 value(s)"},
    };
    for (const Case& c : cases) {
        // The expected message doubles as the trace label, so a failing row names itself.
        SCOPED_TRACE(c.error);
        ctl::CtlOptions options;
        std::string error;
        EXPECT_FALSE(Parse(c.words, &options, &error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(CtlOptionsTest, WordsBecomeTheCommandsInvocation) {
    ctl::CtlOptions o;
    std::string error;
    ASSERT_TRUE(
        Parse({"users", "edit", "bob", "--new-name", "rob", "--reply-timeout", "500"}, &o, &error))
        << error;
    // The command is matched by identity with the table entry FindCommand returns, not by name.
    ASSERT_EQ(o.command, ctl::FindCommand("users"));
    EXPECT_EQ(o.invocation.action, "edit");
    EXPECT_EQ(o.invocation.values, std::vector<std::string>{"bob"});
    EXPECT_EQ(o.invocation.Option("new-name"), "rob");
    EXPECT_EQ(o.replyTimeoutMs, 500u);  // connection options stand anywhere
    EXPECT_EQ(o.deviceAddress, 0x7F000009u);

    o = ctl::CtlOptions{};
    ASSERT_TRUE(Parse({"type", "-x --y"}, &o, &error)) << error;  // a TEXT may start with a dash
    EXPECT_EQ(o.invocation.values, std::vector<std::string>{"-x --y"});

    o = ctl::CtlOptions{};
    // Options may come before the file name; the name still lands in `values`, and `--frames` sets
    // `frames`.
    ASSERT_TRUE(Parse({"screenshot", "--frames", "3", "shot.png"}, &o, &error)) << error;
    EXPECT_EQ(o.invocation.values, std::vector<std::string>{"shot.png"});
    EXPECT_EQ(o.invocation.frames, 3);

    o = ctl::CtlOptions{};
    // For `log`, `clear` is the action and `--yes` becomes the invocation's flag.
    ASSERT_TRUE(Parse({"log", "clear", "--yes"}, &o, &error)) << error;
    EXPECT_EQ(o.invocation.action, "clear");
    EXPECT_TRUE(o.invocation.yes);

    o = ctl::CtlOptions{};
    ASSERT_TRUE(Parse({"info", "set-name", "device01"}, &o, &error)) << error;
    EXPECT_EQ(o.invocation.action, "set-name");
    EXPECT_EQ(o.invocation.values, std::vector<std::string>{"device01"});
}

// Parses exactly `words` after the program's name.
bool ParseArgs(const std::vector<std::string>& words, ctl::CtlOptions* out, std::string* error) {
    std::vector<const char*> argv = {"vantelsorctl"};
    for (const std::string& a : words) argv.push_back(a.c_str());
    return ctl::ParseOptions(static_cast<int>(argv.size()), argv.data(), out, error);
}

TEST(CtlOptionsTest, ManyDeviceRunsRefuseWhatCannotRunOnMany) {
    const std::vector<std::string> list = {"--devices", "192.0.2.1-4", "--user",
                                           "admin",     "--password",  "admin123"};
    struct Case {
        std::vector<std::string> words;
        std::string error;
    };
    const Case cases[] = {
        {{"take-control"}, "this command is for one --device at a time"},
        {{"users", "edit", "bob", "--new-name", "rob"},
         "this command is for one --device at a time"},
        {{"network", "set", "--ip", "192.0.2.9"}, "this command is for one --device at a time"},
        {{"log", "clear"}, "log clear on many devices needs --yes"},
        {{"screenshot", "shot.png"}, "screenshot on many devices needs {addr} in the file name"},
        {{"info", "--wave", "2"}, "--wave is for firmware and reboot"},
        {{"reboot", "--keep-going"}, "--keep-going goes with --wave"},
        {{"reboot", "--jobs", "0"}, "--jobs takes a number from 1 to 256"},
        {{"reboot", "--jobs", "257"}, "--jobs takes a number from 1 to 256"},
        {{"reboot", "--connect-timeout", "x"},
         "--connect-timeout takes milliseconds, 1 to 3600000"},
        {{"login", "--device", "192.0.2.1"}, "give --device or --devices, one of them"},
        {{"login", "--password-file", "/nonexistent/pw"},
         "give --password or --password-file, not both"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words = list;
        words.insert(words.end(), c.words.begin(), c.words.end());
        ctl::CtlOptions o;
        std::string error;
        // Every row has at least one word, so `c.words[0]` is always present as a label.
        EXPECT_FALSE(ParseArgs(words, &o, &error)) << c.words[0];
        EXPECT_EQ(error, c.error) << c.words[0];
    }
    ctl::CtlOptions o;
    std::string error;
    EXPECT_FALSE(
        ParseArgs({"--devices", "192.0.2.1", "--password", "admin123", "login"}, &o, &error));
    // Without `--user`, the error names the first listed device that lacks a user.
    EXPECT_EQ(error, "--user is needed: the list names no user for 192.0.2.1");
    o = ctl::CtlOptions{};
    EXPECT_FALSE(
        ParseArgs({"--devices", "192.0.2.1", "--user", "abc", "--password", "admin123", "login"},
                  &o, &error));
    // The account rule runs at parse time, on each device's user. It gives the same 4-to-16 length
    // message as for new users, prefixed with the device's address.
    EXPECT_EQ(error, "192.0.2.1: 用户名长度应为4至16字符！");
}

TEST(CtlOptionsTest, ManyDeviceRunTakesItsOptions) {
    ctl::CtlOptions o;
    std::string error;
    ASSERT_TRUE(ParseArgs({"--devices", "192.0.2.1-3,198.51.100.7", "--user", "admin", "--password",
                           "admin123", "--jobs", "4", "--connect-timeout", "250", "firmware",
                           "image.bin", "--wave", "2", "--keep-going", "--json"},
                          &o, &error))
        << error;
    ASSERT_EQ(o.targets.size(), 4u);
    EXPECT_EQ(o.targets[3].address, 0xC6336407u);
    // The single `--user` is applied to each target.
    EXPECT_EQ(o.targets[3].user, "admin");
    EXPECT_EQ(o.jobs, 4u);
    EXPECT_EQ(o.connectTimeoutMs, 250u);
    EXPECT_EQ(o.wave, 2u);
    EXPECT_TRUE(o.keepGoing);
    EXPECT_TRUE(o.invocation.json) << "any command of a many-device run takes --json";
}

// Each table entry must appear at the start of its own usage line, indented by two spaces and
// followed by a space. This way a name that is only part of another word does not count.
TEST(CtlOptionsTest, UsageListsEveryCommandOfTheTable) {
    for (const ctl::CtlCommand& c : ctl::Commands()) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(ctl::Usage().find(std::string("\n  ") + c.name + " "), std::string::npos);
    }
}

}  // namespace
}  // namespace vantelsor::test
