// vantelsorctl's keyboard and mouse commands, the real program against the
// simulated device.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "RunProcess.h"
#include "SimFixture.h"
#include "input/KeyboardLayout.h"
#include "net/AddressText.h"
#include "protocol/MessageTypes.h"
#include "res/Strings.h"

namespace vantelsor::test {
namespace {

// True when part occurs anywhere in text; as with std::string::find, an empty part always counts
// as found.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Runs the real program against the fixture's device with a fixed admin account, and counts the
// runs that reached the device so that each run waits only for its own login records.
class CtlInputTest : public SimFixture {
  protected:
    // Connection options come first, then the global options in extra, then the command words.
    // Exit code 2 is a refusal that sends nothing, so it adds no session. Any other result,
    // including exit 1, adds one session, which is two login records. The third such run, for
    // example, waits for 6.
    ProcessResult Ctl(std::vector<std::string> command, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--device",   AddressText(config.listenAddress),
                                         "--user",     "admin",
                                         "--password", "admin123"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.insert(args.end(), command.begin(), command.end());
        ProcessResult r = RunProcess(VANTELSORCTL_PATH, args);
        // The logout record follows everything the command sent on the same
        // connection: once it is in, so is the rest.
        if (device && r.exitCode != 2) WaitReceived(msg::kLoginRecord, ++sessions * 2);
        return r;
    }

    // The keys of the device's keyboard messages in order, as "0x11 down".
    std::vector<std::string> Keys(uint8_t type) const {
        std::vector<std::string> keys;
        for (const auto& e : Received(type)) {
            // A message without " key " is kept whole, so an unexpected message still shows up in
            // the comparison.
            const size_t at = e.text.find(" key ");
            if (at == std::string::npos) {
                keys.push_back(e.text);
                continue;
            }
            // The offset of 5 skips the five characters of " key ". Only the next two words are
            // kept, so "... key 0x11 down ..." becomes "0x11 down".
            std::istringstream words(e.text.substr(at + 5));
            std::string code, direction;
            words >> code >> direction;
            keys.push_back(code + " " + direction);
        }
        return keys;
    }

    // Runs that reached the current device. Each wait is for twice this number of login records.
    size_t sessions = 0;
};

TEST_F(CtlInputTest, TypedTextIsWhatTheTargetHolds) {
    StartDevice();
    ProcessResult r = Ctl({"type", "Hello, World 123"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(device->TypedText(), "Hello, World 123");
    // Shift only around the capitals and the comma is unshifted: 16 keys, 2 with Shift.
    EXPECT_EQ(Received(msg::kKeyboard).size(), 16u * 2 + 2u * 2);
    // Every one of these 9 characters needs Shift, so each one takes 4 sealed messages. Only
    // sealed messages are counted here, so the first run's plain ones are not included.
    r = Ctl({"type", "~!\"{}|<>?"}, {"--encrypt", "keyboard"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // TypedText keeps everything typed in this test, so the second run's text follows the first's.
    EXPECT_EQ(device->TypedText(), "Hello, World 123~!\"{}|<>?");
    EXPECT_EQ(Received(msg::kKeyboardSealed).size(), 9u * 4);
}

TEST_F(CtlInputTest, CtrlAltDelArrivesAsSixMessagesInOrder) {
    StartDevice();
    ProcessResult r = Ctl({"keys", "ctrl-alt-del"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> expected = {"0x11 down", "0x12 down", "0x2E down",
                                               "0x11 up",   "0x12 up",   "0x2E up"};
    // The three keys are all pressed and then all released in the same order as pressed. The
    // combination test below releases them in reverse.
    EXPECT_EQ(Keys(msg::kKeyboard), expected);
    // An empty report means no key is left held down.
    EXPECT_EQ(device->KeyboardReport(), input::HidReport{});
    r = Ctl({"keys", "print-screen"}, {"--encrypt", "all"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Keys(msg::kKeyboardSealed), (std::vector<std::string>{"0x2C down", "0x2C up"}));
}

TEST_F(CtlInputTest, KeysSendsACombinationAndReleaseAllFromTheTable) {
    StartDevice();
    ProcessResult r = Ctl({"keys", "ctrl+alt+f2"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Keys(msg::kKeyboard), (std::vector<std::string>{"0x11 down", "0x12 down",
                                                              "0x71 down", "0x71 up",
                                                              "0x12 up", "0x11 up"}));
    r = Ctl({"keys", "release-all"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(device->KeyboardReport(), input::HidReport{});
}

// Each layout's every character, typed by the real program on a target that
// reads its keys with the same layout.
TEST_F(CtlInputTest, TypeWithALayoutArrivesExactlyOnATargetOfThatLayout) {
    // Each layout gets its own device.
    for (const input::KeyboardLayout& layout : input::KeyboardLayouts()) {
        SCOPED_TRACE(std::string(layout.name));
        // Resetting config keeps the previous layout's settings out of this device.
        config = sim::SimConfig{};
        config.listenAddress = TestAddress();
        config.keyboardLayout = std::string(layout.name);
        StartDevice();
        // A new device starts with no login records, so the count of sessions starts again.
        sessions = 0;
        const std::string text = input::EncodeUtf8(input::TypableCharacters(layout));
        const ProcessResult r =
            Ctl({"type", text, "--layout", std::string(layout.name), "--key-delay", "0"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(device->TypedText(), text);
        // Stops this layout's device before the next one is started.
        device.reset();
    }
}

TEST_F(CtlInputTest, MouseHomeDrivesThePointerIntoTheCorner) {
    StartDevice();
    ProcessResult r = Ctl({"mouse", "home"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // 1920 x 1200 of homing: 14 diagonal steps of 80, then 10 across and 1 up.
    EXPECT_EQ(Received(msg::kMouse).size(), 25u);
    EXPECT_EQ(device->Pointer().x, 0);
    EXPECT_EQ(device->Pointer().y, 0);
}

// Each case must fail with exit code 2 and a usage text. Ctl does not wait for login records on
// exit 2.
TEST_F(CtlInputTest, UntypableTextAndBadArgumentsAreRefusedBeforeAnythingIsSent) {
    StartDevice();
    struct Case {
        std::vector<std::string> command;
        const char* message;
    };
    const Case cases[] = {
        {{"type", "caf\xC3\xA9"}, "the us layout cannot type \"\xC3\xA9\""},
        {{"type", "bell\a", "--layout", "de"}, "the de layout cannot type U+0007"},
        {{"type"}, "type needs"},
        {{"type", "a", "b"}, "type takes only"},
        {{"keys"}, "keys needs"},
        {{"keys", "alt-f4"}, "not alt-f4"},
        {{"mouse", "away"}, "not away"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const ProcessResult r = Ctl(c.command);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(Contains(r.err, c.message)) << r.err;
        EXPECT_TRUE(Contains(r.err, "usage:")) << r.err;
    }
    EXPECT_TRUE(device->Trace().empty());  // not even a login
}

TEST_F(CtlInputTest, WithoutTheOperationRightNothingIsSent) {
    config.loginStatus = 0x01;  // accepted without the operation right
    StartDevice();
    for (const auto& command : std::vector<std::vector<std::string>>{
             {"type", "abc"}, {"keys", "ctrl-alt-del"}, {"mouse", "home"}}) {
        const ProcessResult r = Ctl(command);
        // Login succeeds but the command is refused, so the exit code is 1 rather than the usage
        // code 2.
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(Contains(r.err, res::kControlRightBusy.zh)) << r.err;
    }
    // Every message the device logged has a type number below kKeyboard's, so none of the three
    // commands got its input through.
    for (const auto& e : device->Trace()) EXPECT_LT(e.type, msg::kKeyboard) << e.text;
}

}  // namespace
}  // namespace vantelsor::test
