// vantelsorctl's administration commands, the real program, against the
// simulated device: each success path, each refusal with its exact message and
// exit code, and validation that stops before anything is sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "FirmwareImage.h"
#include "RunProcess.h"
#include "ScratchFolder.h"
#include "SimFixture.h"
#include "net/AddressText.h"
#include "protocol/MessageTypes.h"
#include "res/Strings.h"
#include "sim/FaultPolicy.h"

namespace vantelsor::test {
namespace {

// Runs the real vantelsorctl program as a child process against the simulated device that
// SimFixture starts, then checks its exit code, its standard output and error, and what the device
// holds or received. Ctl puts the device address, the credentials and a reply timeout of 1000 in
// front of every command; Restart replaces the device with one whose configuration a case has
// changed, so that it refuses, fails or stays silent. The cases expect exit code 0 on success, 1
// on a refusal or a failed check, 2 on a usage error and 3 on a timeout. Device state carries over
// between Ctl calls in one test, so the order of calls within a test matters.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class AdminCtlTest : public SimFixture {
  protected:
    // Runs as the admin account unless told otherwise; `input` is passed to RunProcess as the
    // child's standard input, which is how the log clear question is answered.
    ProcessResult Ctl(const std::vector<std::string>& command, const std::string& user = "admin",
                      const std::string& password = "admin123",
                      const std::string& input = {}) const {
        // The connection options come before the command words, so a --json placed first in
        // `command` still follows them.
        std::vector<std::string> args = {"--device",        AddressText(config.listenAddress),
                                         "--user",          user,
                                         "--password",      password,
                                         "--reply-timeout", "1000"};
        args.insert(args.end(), command.begin(), command.end());
        return RunProcess(VANTELSORCTL_PATH, args, input);
    }

    // Restarts the device with a configuration the case shapes.
    void Restart(void (*shape)(sim::SimConfig*)) {
        // The old device is dropped and the configuration goes back to defaults, so nothing a case
        // set earlier carries over. The address is set before `shape` runs, so a shape may still
        // change it.
        device.reset();
        config = sim::SimConfig{};
        config.listenAddress = TestAddress();
        shape(&config);
        StartDevice();
    }
};

TEST_F(AdminCtlTest, InfoAndDeviceName) {
    StartDevice();
    ProcessResult r = Ctl({"info"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The default device answers with this uid, the name "vantelsor" and firmware "1.2"; the JSON
    // read case checks the same values field by field.
    EXPECT_TRUE(Contains(r.out, "VTS2013A00000001")) << r.out;
    EXPECT_TRUE(Contains(r.out, "vantelsor")) << r.out;
    EXPECT_TRUE(Contains(r.out, "1.2")) << r.out;
    // A name of 16 characters is accepted, while the five-character "kvm01" is refused in the
    // validation case below.
    r = Ctl({"info", "set-name", "kvmroom16charsAB"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(device->State().name, "kvmroom16charsAB");
    // Renaming leaves the uid as it was.
    EXPECT_EQ(device->State().uid, identity::PackText("VTS2013A00000001"));
    r = Ctl({"info"}, "user", "user1234");  // every user type may read it
    EXPECT_TRUE(Contains(r.out, "kvmroom16charsAB")) << r.out;
}

TEST_F(AdminCtlTest, ValidationStopsBeforeAnythingIsSent) {
    StartDevice();
    const struct {
        std::vector<std::string> command;
        const char* message;
    } cases[] = {
        {{"info", "set-name", "kvm01"}, "设备名称长度应为6至16字符！"},
        {{"users", "add", "abc", "secret12"}, "用户名长度应为4至16字符！"},
        {{"users", "add", "guest", "12345678901234567"}, "密码长度应为6至16字符！"},
        {{"users", "edit", "user"}, "密码不能为空！"},
        {{"passwd", "--old", "user1234", "--new", "short"}, "密码长度应为6至16字符！"},
        {{"network", "set", "--mask", "255.0.255.0"}, "非法的子网掩码！"},
        {{"network", "set", "--mask", ""}, "子网掩码不能为空！"},
        {{"network", "set", "--ip", ""}, "IP地址不能为空！"},
        {{"network", "set", "--gateway", ""}, "网关不能为空！"},
        {{"video", "set", "--bitrate", "9"}, "码率值应在10至2048之间！"},
        {{"video", "set", "--bitrate", "2049"}, "码率值应在10至2048之间！"},
        {{"sleep", "set", "256"}, "休眠时间为0至255分钟！"},
        {{"firmware", ""}, "请选择固件文件。"},
        {{"firmware", "/nonexistent/image.bin"}, "固件文件错误！"},
    };
    for (const auto& c : cases) {
        // Every command here has at least two words, so command[1] always exists; the firmware
        // case with an empty path still has two.
        SCOPED_TRACE(c.command[0] + " " + c.command[1]);
        const ProcessResult r = Ctl(c.command);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(Contains(r.err, c.message)) << r.err;
    }
    // No open connection and an empty trace show that every check ran in the client, before it
    // connected.
    EXPECT_EQ(device->Status().openConnections, 0);
    EXPECT_TRUE(device->Trace().empty()) << "nothing may reach the device";
}

// A missing subcommand, an unknown one, missing options, an unknown log format and an option from
// another command all exit 2 instead of 1.
TEST_F(AdminCtlTest, UsageErrorsExitWithTwo) {
    StartDevice();
    for (const std::vector<std::string>& command :
         std::vector<std::vector<std::string>>{{"users"},
                                               {"users", "rename", "a"},
                                               {"video", "set"},
                                               {"log", "--format", "xml"},
                                               {"sleep", "set", "1", "--fps", "5"}}) {
        EXPECT_EQ(Ctl(command).exitCode, 2) << command[0];
    }
}

// Each read's --json output is one line, one object, with the documented fields
// carrying what the device holds.
TEST_F(AdminCtlTest, JsonReads) {
    // Bits 0 and 2 are set, and the expected lock-state object below has num_lock and scroll_lock
    // true and caps_lock false.
    config.lockLeds = 0b101;
    StartDevice();
    // These writes give the video and sleep reads values other than the device's defaults, so a
    // reply that ignored the device state would not match.
    ASSERT_EQ(Ctl({"sleep", "set", "37"}).exitCode, 0);
    ASSERT_EQ(Ctl({"video", "set", "--fps", "15", "--bitrate", "300"}).exitCode, 0);
    using nlohmann::json;
    // The expected addresses and ports come from the device's own state, so the case does not
    // depend on the default network values.
    const network::NetworkConfig n = device->State().network;
    const struct {
        std::vector<std::string> command;
        json expected;
    } cases[] = {
        {{"info"}, {{"uid", "VTS2013A00000001"}, {"name", "vantelsor"}, {"firmware", "1.2"}}},
        {{"network", "get"},
         {{"mac", "00-1A-2B-3C-4D-5E"},
          {"ip", AddressText(n.ipAddress)},
          {"mask", AddressText(n.subnetMask)},
          {"gateway", AddressText(n.gateway)},
          {"tcp_port", n.tcpPort},
          {"udp_port", n.udpPort}}},
        {{"video", "get"}, {{"fps", 15}, {"bitrate", 300}}},
        {{"sleep", "get"}, {{"minutes", 37}}},
        {{"lock-state"}, {{"num_lock", true}, {"caps_lock", false}, {"scroll_lock", true}}},
        {{"users", "list"},
         {{"users",
           {{{"name", "admin"}, {"type", "管理员"}, {"administrator", true}},
            {{"name", "user"}, {"type", "普通用户"}, {"administrator", false}}}}}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> command = c.command;
        // --json goes first, as an option for the whole program rather than for the subcommand.
        command.insert(command.begin(), "--json");
        const ProcessResult r = Ctl(command);
        SCOPED_TRACE(c.command[0] + "\n" + r.out);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // Exactly one newline means the whole object was written on a single line ending in a
        // newline.
        ASSERT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << "one line";
        // The comparison is between whole objects, so a missing or extra field fails as well.
        EXPECT_EQ(json::parse(r.out), c.expected);
    }
}

// The log's --json is its --format json, written the same way. Each run adds
// its own login and logout, so the second listing has two records more.
TEST_F(AdminCtlTest, JsonLogIsFormatJson) {
    StartDevice();
    ASSERT_EQ(Ctl({"login"}, "user", "user1234").exitCode, 0);
    const ProcessResult asFormat = Ctl({"log", "--format", "json"});
    const ProcessResult asJson = Ctl({"log", "--json"});
    ASSERT_EQ(asJson.exitCode, 0) << asJson.err;
    // `head` is the format listing without its closing "\n]". The --json listing must start with
    // the same text, and records added later may only follow it.
    const std::string head = asFormat.out.substr(0, asFormat.out.rfind("\n]"));
    EXPECT_EQ(asJson.out.substr(0, head.size()), head) << asJson.out;
    EXPECT_EQ(nlohmann::json::parse(asJson.out).size(),
              nlohmann::json::parse(asFormat.out).size() + 2);
}

// --json where there is nothing to read, or against another --format, is a usage error.
TEST_F(AdminCtlTest, JsonOnlyForReads) {
    // --json with a write command, with reboot, after the subcommand of a write, or together with
    // --format csv is refused, and the message names the option.
    StartDevice();
    for (const std::vector<std::string>& command :
         std::vector<std::vector<std::string>>{{"--json", "reboot"},
                                               {"--json", "users", "add", "guest1", "guestpw1"},
                                               {"video", "set", "--fps", "5", "--json"},
                                               {"log", "clear", "--yes", "--json"},
                                               {"log", "--format", "csv", "--json"}}) {
        const ProcessResult r = Ctl(command);
        EXPECT_EQ(r.exitCode, 2) << command[1];
        EXPECT_TRUE(Contains(r.err, "--json")) << r.err;
    }
    // An empty trace shows that these usage errors are caught before any connection.
    EXPECT_TRUE(device->Trace().empty()) << "nothing may reach the device";
}

TEST_F(AdminCtlTest, AccountsLifecycle) {
    StartDevice();
    ProcessResult r = Ctl({"users", "add", "guest1", "guestpw1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = Ctl({"users", "list"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Contains(r.out, "guest1")) << r.out;
    EXPECT_TRUE(Contains(r.out, "普通用户")) << r.out;
    EXPECT_TRUE(Contains(r.out, "管理员")) << r.out;
    // Adding the same name twice is refused with exit 1.
    r = Ctl({"users", "add", "guest1", "guestpw1"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(Contains(r.err, "用户名已存在！")) << r.err;
    // Another account is changed without its old password.
    r = Ctl({"users", "edit", "guest1", "--new-name", "guest2", "--new-password", "guestpw2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Ctl({"login"}, "guest2", "guestpw2").exitCode, 0);
    // The admin account is the one this command is logged in with, so deleting it is refused.
    r = Ctl({"users", "delete", "admin"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(Contains(r.err, "无法删除登陆用户！")) << r.err;
    r = Ctl({"users", "delete", "guest2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // After guest2 is deleted, only the default admin and user accounts are left.
    EXPECT_EQ(device->State().accounts.size(), 2u);
    // One's own account needs the old password, and the right one.
    r = Ctl({"users", "edit", "admin", "--new-password", "admin456", "--old-password", "wrong12"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(Contains(r.err, "旧密码输入错误！")) << r.err;
    // An ordinary user may not even list the accounts.
    r = Ctl({"users", "list"}, "user", "user1234");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(Contains(r.err, "普通用户无法设置，请联系管理员！")) << r.err;
}

// With account writes failing on the device, adding, editing someone else and changing one's own
// password all report the same message.
TEST_F(AdminCtlTest, AccountWriteFailure) {
    config.accountWriteFails = true;
    StartDevice();
    for (const std::vector<std::string>& command : std::vector<std::vector<std::string>>{
             {"users", "add", "guest1", "guestpw1"},
             {"users", "edit", "user", "--new-password", "newpass1"}}) {
        const ProcessResult r = Ctl(command);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(Contains(r.err, "用户信息无法写入！")) << r.err;
    }
    const ProcessResult r =
        Ctl({"passwd", "--old", "user1234", "--new", "newpass1"}, "user", "user1234");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(Contains(r.err, "用户信息无法写入！")) << r.err;
}

TEST_F(AdminCtlTest, PasswdChangesTheOwnPassword) {
    StartDevice();
    // A wrong old password is refused with exit 1.
    ProcessResult r = Ctl({"passwd", "--old", "wrongpw1", "--new", "newpass1"}, "user", "user1234");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(Contains(r.err, "旧密码输入错误！")) << r.err;
    r = Ctl({"passwd", "--old", "user1234", "--new", "newpass1"}, "user", "user1234");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // After the change, the new password logs in and the old one is refused.
    EXPECT_EQ(Ctl({"login"}, "user", "newpass1").exitCode, 0);
    EXPECT_EQ(Ctl({"login"}, "user", "user1234").exitCode, 1);
}

TEST_F(AdminCtlTest, NetworkReadChangeWrite) {
    StartDevice();
    ProcessResult r = Ctl({"network", "get"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Contains(r.out, "00-1A-2B-3C-4D-5E")) << r.out;
    EXPECT_TRUE(Contains(r.out, "192.168.1.100")) << r.out;
    r = Ctl({"network", "set", "--ip", "10.1.2.3", "--mask", "255.255.0.0"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const network::NetworkConfig n = device->State().network;
    EXPECT_EQ(n.ipAddress, 0x0A010203u);
    EXPECT_EQ(n.subnetMask, 0xFFFF0000u);
    EXPECT_EQ(n.gateway, 0xC0A80101u) << "what is not given stays";
    EXPECT_EQ(n.mac, sim::DeviceState::DefaultNetwork().mac) << "the MAC goes back as read";
    // The device keeps listening where it did.
    EXPECT_EQ(Ctl({"login"}).exitCode, 0);
    r = Ctl({"network", "get"}, "user", "user1234");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(Contains(r.err, "普通用户无法设置，请联系管理员！")) << r.err;
}

TEST_F(AdminCtlTest, VideoSettings) {
    StartDevice();
    // 15 fps and 2048 are accepted; 2048 is the bitrate whose neighbour 2049 fails validation.
    ProcessResult r = Ctl({"video", "set", "--fps", "15", "--bitrate", "2048"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(device->VideoSettings(), (VideoRate{15, 2048}));
    r = Ctl({"video", "set", "--bitrate", "10"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Only the bitrate was given, so the frame rate of 15 set before is kept.
    EXPECT_EQ(device->VideoSettings(), (VideoRate{15, 10})) << "the frame rate stays";
    r = Ctl({"video", "get"});
    EXPECT_TRUE(Contains(r.out, "15 fps")) << r.out;
    // From here on, the device accepts frame rates only up to 20. A frame rate of 25 passes the
    // client's checks, so the refusal with exit 1 comes from the device.
    Restart([](sim::SimConfig* c) { c->maxFrameRate = 20; });
    r = Ctl({"video", "set", "--fps", "25"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(Contains(r.err, "视频设置失败！")) << r.err;
}

TEST_F(AdminCtlTest, SleepTime) {
    StartDevice();
    ProcessResult r = Ctl({"sleep", "set", "30"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = Ctl({"sleep", "get"});
    EXPECT_TRUE(Contains(r.out, "30 minutes")) << r.out;
    // Zero minutes is accepted, and the device holds it as 0.
    r = Ctl({"sleep", "set", "0"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(device->State().sleepMinutes, 0);
    // The device is now set to refuse the sleep time, and the client reports its own message for
    // that.
    Restart([](sim::SimConfig* c) { c->sleepRefused = true; });
    r = Ctl({"sleep", "set", "45"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(Contains(r.err, "设置休眠时间错误！")) << r.err;
}

TEST_F(AdminCtlTest, LogListsClearsAndReportsRefusal) {
    StartDevice();
    ASSERT_EQ(Ctl({"login"}, "user", "user1234").exitCode, 0);
    // Waits for the login run's two records, its login and its logout, so the listings below
    // include both.
    ASSERT_TRUE(WaitReceived(msg::kLoginRecord, 2));
    ProcessResult r = Ctl({"log"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Contains(r.out, "登录")) << r.out;
    EXPECT_TRUE(Contains(r.out, "登出")) << r.out;
    EXPECT_TRUE(Contains(r.out, "user")) << r.out;
    r = Ctl({"log", "--format", "json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.front(), '[');
    EXPECT_TRUE(Contains(r.out, "\"event\": \"登出\"")) << r.out;
    r = Ctl({"log", "--format", "csv"});
    // rfind with position 0 only matches at the start, so this checks that the CSV begins with its
    // header line.
    EXPECT_EQ(r.out.rfind("time,address,user,event\n", 0), 0u) << r.out;
    // Without --yes the question is asked on standard input; anything but yes keeps the log.
    for (const char* answer : {"n\n", "", "yess\n"}) {
        r = Ctl({"log", "clear"}, "admin", "admin123", answer);
        EXPECT_EQ(r.exitCode, 1) << answer;
        EXPECT_TRUE(Contains(r.err, "the log was not cleared")) << r.err;
    }
    // None of the refused clears sent a clear request.
    EXPECT_TRUE(Received(msg::kLogClear).empty());
    r = Ctl({"log", "clear"}, "admin", "admin123", "y\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Received(msg::kLogClear).size(), 1u);
    r = Ctl({"log", "clear", "--yes"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The clearing session's own logout comes after the clear: it is the ninth
    // session's second record.
    ASSERT_TRUE(WaitReceived(msg::kLoginRecord, 18));
    // Only the last session's logout is left, since it came after the clear.
    EXPECT_EQ(device->UserLog().size(), 1u);
    // The device is now set to fail the clear, and the client reports that with exit 1.
    Restart([](sim::SimConfig* c) { c->logClearFails = true; });
    r = Ctl({"log", "clear", "--yes"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(Contains(r.err, "清除日志出错！")) << r.err;
}

// Reads and writes alike are refused for the ordinary user, and the Received checks show that none
// of the matching messages arrived at the device.
TEST_F(AdminCtlTest, OrdinaryUserSetsNothing) {
    StartDevice();
    const std::vector<std::string> commands[] = {
        {"video", "get"},   {"video", "set", "--fps", "10"},
        {"sleep", "get"},   {"sleep", "set", "5"},
        {"users", "list"},  {"users", "delete", "admin"},
        {"network", "get"}, {"network", "set", "--ip", "10.1.2.3"}};
    for (const auto& command : commands) {
        SCOPED_TRACE(command[0] + " " + command[1]);
        const ProcessResult r = Ctl(command, "user", "user1234");
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(Contains(r.err, "普通用户无法设置，请联系管理员！")) << r.err;
    }
    EXPECT_TRUE(Received(msg::kVideoSettings).empty());
    EXPECT_TRUE(Received(msg::kSleepTime).empty());
    EXPECT_TRUE(Received(msg::kUserList).empty());
    EXPECT_TRUE(Received(msg::kUserWrite).empty());
    EXPECT_TRUE(Received(msg::kNetworkSettings).empty());
}

TEST_F(AdminCtlTest, FirmwareUpgradeAndItsFailures) {
    ScratchFolder folder;
    const std::string path = folder.File("image.bin");
    std::vector<uint8_t> image = FirmwareImage();
    WriteBytes(path, image);
    StartDevice();
    ProcessResult r = Ctl({"firmware", path});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Contains(r.out, "固件升级成功！")) << r.out;
    EXPECT_EQ(device->State().firmware, image);
    r = Ctl({"firmware", path}, "user", "user1234");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(Contains(r.err, "普通用户无法设置，请联系管理员！")) << r.err;

    // Each restart makes the upload fail in a different way: the device refuses chunk 1, or
    // acknowledges chunk 0 wrongly, or never answers a firmware block.
    Restart([](sim::SimConfig* c) { c->firmwareRefuseChunk = 1; });
    r = Ctl({"firmware", path});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(Contains(r.err, "固件升级失败！")) << r.err;
    Restart([](sim::SimConfig* c) { c->firmwareWrongAckChunk = 0; });
    r = Ctl({"firmware", path});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(Contains(r.err, "固件升级失败！")) << r.err;
    Restart([](sim::SimConfig* c) { c->faults.silent = {msg::kFirmwareBlock}; });
    r = Ctl({"firmware", path});
    // Silence leads to a timeout with exit 3, not the upgrade-failed message with exit 1.
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_TRUE(Contains(r.err, "通讯超时！")) << r.err;

    // Byte 4 is the image's size field, so the file no longer checks out. The device is still the
    // silent one, yet the exit code is 1 and not 3, which shows that the file is checked before
    // anything is sent.
    image[4] = 0x11;  // the size field no longer matches
    WriteBytes(path, image);
    r = Ctl({"firmware", path});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(Contains(r.err, "固件文件错误！")) << r.err;
}

// A reply the device breaks is reported with a message of the string table: a
// network reply whose kind byte is garbage carries no configuration.
TEST_F(AdminCtlTest, BrokenReplyIsReportedWithTheTablesMessage) {
    config.faults.broken[msg::kNetworkSettings] =
        static_cast<uint8_t>(sim::Breakage::kGarbageAfterType);
    config.faultSeed = 5;
    // The read is the connection's fifth or sixth message (the first heartbeat may
    // come before it): neither place gives the kind byte 1 back by chance.
    std::vector<uint8_t> reply(24, 0);
    reply[0] = msg::kNetworkSettings;
    reply[1] = 1;
    const sim::FaultPolicy policy(config.faultSeed);
    for (int message : {5, 6}) {
        ASSERT_NE(
            policy.ReplyBrokenAs(sim::Breakage::kGarbageAfterType, 1, message, reply, {}).bytes[1],
            1);
    }
    StartDevice();
    const ProcessResult r = Ctl({"network", "get"});
    EXPECT_EQ(r.exitCode, 1);
    // Standard error must be exactly the table's message and one newline, with nothing added.
    EXPECT_EQ(r.err, std::string(res::kNoAnswer.text()) + "\n");
}

TEST_F(AdminCtlTest, SilentDeviceTimesOutWithExitThree) {
    const struct {
        std::vector<std::string> command;
        uint8_t silent;
    } cases[] = {
        {{"info"}, msg::kFirmwareVersion},
        {{"users", "list"}, msg::kUserList},
        {{"network", "get"}, msg::kNetworkSettings},
        {{"video", "get"}, msg::kVideoSettings},
        {{"sleep", "get"}, msg::kSleepTime},
        {{"log"}, msg::kLogRead},
        {{"log", "clear", "--yes"}, msg::kLogClear},
        // The write commands: a read of the same type comes first where the command
        // fills in what it was not given.
        {{"info", "set-name", "kvmroom01"}, msg::kIdentity},
        {{"users", "add", "guest1", "guestpw1"}, msg::kUserWrite},
        {{"users", "delete", "user"}, msg::kUserWrite},
        {{"passwd", "--old", "admin123", "--new", "admin456"}, msg::kUserWrite},
        {{"network", "set", "--ip", "10.1.2.3"}, msg::kNetworkSettings},
        {{"video", "set", "--fps", "10"}, msg::kVideoSettings},
        {{"sleep", "set", "5"}, msg::kSleepTime},
    };
    for (const auto& c : cases) {
        // Some commands here are a single word, so command[1] is only read when it exists.
        SCOPED_TRACE(c.command[0] + (c.command.size() > 1 ? " " + c.command[1] : ""));
        // This resets the device inline instead of calling Restart, because Restart takes a plain
        // function pointer and a lambda capturing c.silent cannot be turned into one.
        device.reset();
        config = sim::SimConfig{};
        config.listenAddress = TestAddress();
        // Only the message type of this case goes unanswered. Write commands that first read what
        // they were not given meet the silence on that read.
        config.faults.silent = {c.silent};
        StartDevice();
        const ProcessResult r = Ctl(c.command);
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_TRUE(Contains(r.err, "通讯超时！")) << r.err;
    }
}

}  // namespace
}  // namespace vantelsor::test
