// vantelsorctl, the real program, against the simulated device.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "RunProcess.h"
#include "ScratchFolder.h"
#include "SimFixture.h"
#include "net/AddressText.h"
#include "protocol/MessageTypes.h"
#include "res/Strings.h"
#include "session/LoginSequence.h"

namespace vantelsor::test {
namespace {

// Fixture that runs the built vantelsorctl executable as a child process against the simulated
// device that SimFixture starts from `config`.
class CtlTest : public SimFixture {
  protected:
    // Builds the command line with the device address taken from `config.listenAddress`, the given
    // credentials and a 2000 ms reply timeout. `extra` options come next and the command goes
    // last, so any test option lands before the command word.
    ProcessResult Ctl(const std::string& command, const std::string& user = "admin",
                      const std::string& password = "admin123",
                      std::vector<std::string> extra = {}) const {
        std::vector<std::string> args = {"--device",        AddressText(config.listenAddress),
                                         "--user",          user,
                                         "--password",      password,
                                         "--reply-timeout", "2000"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(command);
        return RunProcess(VANTELSORCTL_PATH, args);
    }
};

// True when `part` occurs anywhere in `text`; an empty `part` always matches.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(CtlTest, LoginPrintsTheUserTypeAndLogsOutCleanly) {
    StartDevice();
    ProcessResult r = Ctl("login");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Contains(r.out, "administrator")) << r.out;
    EXPECT_TRUE(Contains(r.out, "operation right held")) << r.out;
    // Waits for the second login record, which the device receives after the program exits; the
    // next line checks that this last user-log entry is the logout.
    ASSERT_TRUE(WaitReceived(msg::kLoginRecord, 2));
    EXPECT_EQ(device->UserLog().back().event, login::kEventLogout);
    // A second run as the ordinary user with every channel encrypted must also succeed and report
    // the other user type.
    r = Ctl("login", "user", "user1234", {"--encrypt", "all"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Contains(r.out, "ordinary user")) << r.out;
}

// Each case gives a name, a hook that shapes the device configuration, a password, and the exit
// code and error text the program must produce.
TEST_F(CtlTest, FailuresExitWithTheirCodeAndTheDevicesMessage) {
    struct Case {
        const char* name;
        void (*shape)(sim::SimConfig*);
        const char* password;
        int exitCode;
        const char* message;
    };
    // The cases expect exit code 1 for refusals, 5 for a version mismatch and 3 for a silent
    // device. A status with no message of its own is expected to appear in the text as its
    // hexadecimal value, here 0x07.
    const Case cases[] = {
        {"bad password", [](sim::SimConfig*) {}, "wrongpass", 1, res::kBadUserOrPassword},
        {"slots full", [](sim::SimConfig* c) { c->loginStatus = 0xFC; }, "admin123", 1,
         res::kLoginSlotsFull},
        {"client version higher", [](sim::SimConfig* c) { c->versionStatus = 0xFF; }, "admin123", 5,
         res::kClientVersionHigher},
        {"silent login", [](sim::SimConfig* c) { c->faults.silent = {msg::kLogin}; }, "admin123", 3,
         res::kCommTimeout},
        {"odd refusal", [](sim::SimConfig* c) { c->loginStatus = 0x07; }, "admin123", 1,
         "登录被拒绝（状态0x07）！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole configuration is reset so that one case's shape cannot leak into the next. The
        // reset also clears the listen address, so a fresh one is assigned before the hook runs.
        config = sim::SimConfig{};
        config.listenAddress = TestAddress();
        c.shape(&config);
        StartDevice();
        const ProcessResult r = Ctl("login", "admin", c.password);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(Contains(r.err, c.message)) << r.err;
        // Stops this case's device so the next StartDevice can bring up a freshly shaped one.
        device.reset();
    }
}

TEST_F(CtlTest, ConnectionFailureAndUsageErrors) {
    // Exit code 4 marks a failed connection, which differs from the usage errors below.
    ProcessResult r = Ctl("login");  // no device listens
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_TRUE(Contains(r.err, res::kConnectFailed.text())) << r.err;

    const std::vector<std::vector<std::string>> usage = {
        {},
        {"--device", "127.0.0.1", "--user", "admin", "--password", "admin123"},
        {"--device", "127.0.0.1", "--user", "admin", "--password", "admin123", "dance"},
        {"--device", "192.168.0.300", "--user", "admin", "--password", "admin123", "login"},
        {"--device", "127.0.0.1", "--user", "abc", "--password", "admin123", "login"},
        {"--device", "127.0.0.1", "--user", "admin", "--password", "12345", "login"},
        {"--device", "127.0.0.1", "--user", "admin", "--password", "admin123", "--encrypt", "rot13",
         "login"},
        {"--device", "127.0.0.1", "--user", "admin", "--password", "admin123", "--reply-timeout",
         "-5", "login"},
        {"--device", "127.0.0.1", "--user", "admin", "--password", "admin123", "--bogus", "login"},
        {"--device", "127.0.0.1", "--user", "admin", "--password"},
    };
    for (const auto& args : usage) {
        r = RunProcess(VANTELSORCTL_PATH, args);
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_TRUE(Contains(r.err, "usage:")) << r.err;
    }
    // With no --lang and no settings file, the length check's message comes out in the default
    // language.
    r = RunProcess(VANTELSORCTL_PATH,
                   {"--device", "127.0.0.1", "--user", "abc", "--password", "admin123", "login"});
    EXPECT_TRUE(Contains(r.err, "用户名长度应为4至16字符！")) << r.err;
    r = RunProcess(VANTELSORCTL_PATH,
                   {"--device", "1.2.3.999", "--user", "admin", "--password", "admin123", "login"});
    EXPECT_TRUE(Contains(r.err, res::kInvalidAddress.text())) << r.err;
}

// The messages' language: --lang, else the LANGUAGE setting of --settings FILE,
// else Chinese; the CLI's own lines stay as they are.
TEST_F(CtlTest, MessagesFollowLangThenTheSettingElseChinese) {
    StartDevice();
    ScratchFolder folder;
    const std::string english = folder.File("english.ini"), chinese = folder.File("chinese.ini");
    // Two settings files that differ only in their LANGUAGE value.
    std::ofstream(english) << "[LANGUAGE]\nLANGUAGE=en\n";
    std::ofstream(chinese) << "[LANGUAGE]\nLANGUAGE=zh\n";
    // The fifth case puts --lang after --settings and expects Chinese, so --lang wins over the
    // file whatever the file says.
    const struct {
        std::vector<std::string> extra;
        const char* message;
    } cases[] = {
        {{}, res::kBadUserOrPassword.zh},
        {{"--lang", "en"}, res::kBadUserOrPassword.en},
        {{"--lang", "zh"}, res::kBadUserOrPassword.zh},
        {{"--settings", english}, res::kBadUserOrPassword.en},
        {{"--settings", english, "--lang", "zh"}, res::kBadUserOrPassword.zh},
        {{"--settings", chinese}, res::kBadUserOrPassword.zh},
    };
    for (const auto& c : cases) {
        // Every case uses a wrong password, so each run ends with exit code 1 and the
        // bad-credentials message.
        const ProcessResult r = Ctl("login", "admin", "wrongpass", c.extra);
        SCOPED_TRACE(testing::PrintToString(c.extra) + "\n" + r.err);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(Contains(r.err, c.message));
    }
    // The login checks run in the chosen language too.
    ProcessResult r = Ctl("login", "abc", "admin123", {"--lang", "en"});
    EXPECT_TRUE(Contains(r.err, "The user name must have 4 to 16 characters.")) << r.err;
    r = Ctl("login", "admin", "admin123", {"--lang", "en"});
    EXPECT_TRUE(Contains(r.out, "operation right held")) << r.out;
    // Only zh and en are accepted, and any other value is a usage error.
    r = Ctl("login", "admin", "admin123", {"--lang", "fr"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(Contains(r.err, "--lang takes zh or en")) << r.err;
}

// The device address is read as the login dialog reads it: the shorter dotted
// forms reach the same device.
TEST_F(CtlTest, TheLoginDialogsAddressFormsReachTheDevice) {
    StartDevice();
    const uint32_t a = config.listenAddress;
    char text[3][32];
    std::snprintf(text[0], sizeof text[0], "127.%u.%u", (a >> 16) & 255, a & 0xFFFF);
    std::snprintf(text[1], sizeof text[1], "127.%u", a & 0xFFFFFF);
    std::snprintf(text[2], sizeof text[2], "0x7f.0x%x.0%o.%u", (a >> 16) & 255, (a >> 8) & 255,
                  a & 255);
    for (const char* address : text) {
        SCOPED_TRACE(address);
        const ProcessResult r =
            RunProcess(VANTELSORCTL_PATH,
                       {"--device", address, "--user", "admin", "--password", "admin123", "login"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(Contains(r.out, "administrator")) << r.out;
    }
}

TEST_F(CtlTest, TakeControlMovesTheRightOrReportsItBusy) {
    StartDevice();
    // Someone else logs in first and holds the right while the command runs.
    LoginSequence holder(nullptr);
    // The holder logs in in-process as the ordinary user and must hold the operation right before
    // the program asks for it.
    ASSERT_TRUE(holder.Connect(config.listenAddress));
    Credentials c;
    c.deviceAddress = config.listenAddress;
    c.user = "user";
    c.password = "user1234";
    ASSERT_EQ(holder.Login(c), LoginResult::kAccepted);
    ASSERT_EQ(holder.info()->hasControlRight, 1);

    ProcessResult r = Ctl("take-control");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Contains(r.out, res::kControlRightGranted.text())) << r.out;
    // The previous holder was told (0xAF); the real client acknowledges it.
    holder.Exit();

    // The device is rebuilt with `controlBusy` set, so the same command must now fail with exit
    // code 1 and the busy message.
    device.reset();
    config.controlBusy = true;
    StartDevice();
    r = Ctl("take-control");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(Contains(r.err, res::kControlRightBusy.text())) << r.err;
}

TEST_F(CtlTest, LockStateAndReboot) {
    // 0x05 is expected to read back as NumLock and ScrollLock on with CapsLock off.
    config.lockLeds = 0x05;
    StartDevice();
    ProcessResult r = Ctl("lock-state");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Contains(r.out, "NumLock on, CapsLock off, ScrollLock on")) << r.out;

    // A device that never answers the lock-state query makes the program time out with exit code
    // 3.
    config.faults.silent = {msg::kLockState};
    device.reset();
    StartDevice();
    r = Ctl("lock-state");
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_TRUE(Contains(r.err, res::kCommTimeout.text())) << r.err;

    // The old device is stopped before the fault list is cleared, and StartDevice then builds the
    // new device from the cleaned configuration.
    device.reset();
    config.faults.silent.clear();
    StartDevice();
    r = Ctl("reboot");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // A successful reboot run must put exactly one reboot message on the wire.
    EXPECT_TRUE(WaitReceived(msg::kReboot, 1));
}

}  // namespace
}  // namespace vantelsor::test
