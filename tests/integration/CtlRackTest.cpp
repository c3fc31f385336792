// vantelsorctl on many simulated devices at once: every many-device command on
// 64 devices, a mix of silent, refusing and unreachable devices each reported
// with its own message, firmware in waves, and the device book and a list file
// as the list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "FirmwareImage.h"
#include "RunProcess.h"
#include "ScratchFolder.h"
#include "SimRack.h"
#include "protocol/MessageTypes.h"
#include "res/Strings.h"
#include "settings/SettingsStore.h"

namespace vantelsor::test {
namespace {

using nlohmann::json;

constexpr size_t kRackSize = 64;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The JSON lines of a --json run, by address.
std::map<std::string, json> Lines(const std::string& out) {
    std::map<std::string, json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        const json j = json::parse(line);
        lines[j.at("address").get<std::string>()] = j;
    }
    return lines;
}

// The table's row of `address`.
std::string Row(const std::string& table, const std::string& address) {
    std::istringstream in(table);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(address + " ", 0) == 0) return line;
    }
    return "no row for " + address + " in\n" + table;
}

class CtlRackTest : public ::testing::Test {
  protected:
    ProcessResult Ctl(const std::string& devices, const std::vector<std::string>& command,
                      const std::vector<std::string>& extra = {}) const {
        std::vector<std::string> args = {"--devices",  devices,    "--user",          "admin",
                                         "--password", "admin123", "--reply-timeout", "2000"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.insert(args.end(), command.begin(), command.end());
        return RunProcess(VANTELSORCTL_PATH, args);
    }

    std::string WriteFirmware() const {
        const std::string path = folder.File("image.bin");
        WriteBytes(path, image);
        return path;
    }

    SimRack rack;
    ScratchFolder folder;
    const std::vector<uint8_t> image = FirmwareImage();
};

// Every command that makes sense for many devices, on 64 of them: each device
// succeeds, in its own JSON line, and each device's state shows the change.
TEST_F(CtlRackTest, EveryCommandOnSixtyFourDevices) {
    // Small screens: 16 devices encode their first pictures at once for the
    // screenshot, and a full-size key frame each under a sanitizer on a busy
    // machine can take longer than the reply time-out.
    ASSERT_TRUE(rack.Start(kRackSize, [](size_t, sim::SimConfig* c) {
        c->screenWidth = 320;
        c->screenHeight = 240;
    }));
    const std::string shot = folder.File("shot-{addr}.png");
    const std::vector<std::vector<std::string>> commands = {
        {"login"},
        {"info"},
        {"users", "list"},
        {"users", "add", "guest1", "guestpw1"},
        {"users", "delete", "guest1"},
        {"network", "get"},
        {"video", "set", "--fps", "15"},
        {"video", "get"},
        {"sleep", "set", "7"},
        {"sleep", "get"},
        {"log"},
        {"log", "clear", "--yes"},
        {"type", "abc"},
        {"keys", "ctrl-alt-del"},
        {"screenshot", shot},
        {"firmware", WriteFirmware()},
    };
    for (const auto& command : commands) {
        const ProcessResult r = Ctl(rack.Range(), command, {"--json"});
        SCOPED_TRACE(command[0] + (command.size() > 1 ? " " + command[1] : "") + "\n" + r.err);
        EXPECT_EQ(r.exitCode, 0);
        const auto lines = Lines(r.out);
        ASSERT_EQ(lines.size(), kRackSize);
        for (const auto& [address, line] : lines) {
            EXPECT_TRUE(line.at("ok").get<bool>()) << line.dump();
            EXPECT_EQ(line.at("exit"), 0) << line.dump();
        }
        EXPECT_TRUE(Contains(r.err, "64 devices: 64 ok")) << r.err;
    }
    for (size_t i = 0; i < kRackSize; ++i) {
        const sim::DeviceState state = rack.Device(i)->State();
        EXPECT_EQ(state.sleepMinutes, 7) << rack.AddressText(i);
        EXPECT_EQ(rack.Device(i)->VideoSettings().frameRate, 15) << rack.AddressText(i);
        EXPECT_EQ(state.accounts.size(), 2u) << rack.AddressText(i);
        EXPECT_EQ(state.firmware, image) << rack.AddressText(i);
        EXPECT_TRUE(std::filesystem::exists(folder.File("shot-" + rack.AddressText(i) + ".png")))
            << rack.AddressText(i);
    }
    // The reads carry their values; the last device's are enough to show it.
    const auto info = Lines(Ctl(rack.Range(), {"info"}, {"--json"}).out);
    EXPECT_EQ(info.at(rack.AddressText(kRackSize - 1)).at("values"),
              json({{"uid", "VTS2013A00000001"}, {"name", "vantelsor"}, {"firmware", "1.2"}}));
    const ProcessResult reboot = Ctl(rack.Range(), {"reboot"});
    EXPECT_EQ(reboot.exitCode, 0) << reboot.out;
    EXPECT_TRUE(Contains(reboot.out, "64 devices: 64 ok")) << reboot.out;
}

// Silent, refusing and unreachable devices among 64: each is reported with the
// system's message and its own exit code, while every other device succeeds.
TEST_F(CtlRackTest, FailingDevicesAreReportedEachWithItsMessage) {
    const size_t silent = 5, slotsFull = 17, absent = 30, badAccount = 41, silentInfo = 63;
    ASSERT_TRUE(rack.Start(kRackSize,
                           [&](size_t i, sim::SimConfig* c) {
                               if (i == silent) c->faults.silent = {msg::kLogin};
                               if (i == slotsFull) c->loginStatus = 0xFC;
                               if (i == badAccount) c->accounts = {{"admin", "other123", 1}};
                               if (i == silentInfo) c->faults.silent = {msg::kFirmwareVersion};
                           },
                           {absent}));
    const struct {
        size_t device;
        int exit;
        const char* message;
    } failures[] = {
        {silent, 3, res::kCommTimeout},     {slotsFull, 1, res::kLoginSlotsFull},
        {absent, 4, res::kConnectFailed},   {badAccount, 1, res::kBadUserOrPassword},
        {silentInfo, 3, res::kCommTimeout},
    };
    const ProcessResult r = Ctl(rack.Range(), {"info"}, {"--json", "--reply-timeout", "1000"});
    EXPECT_EQ(r.exitCode, 1);
    auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), kRackSize) << r.out;
    for (const auto& f : failures) {
        const json line = lines.at(rack.AddressText(f.device));
        EXPECT_FALSE(line.at("ok").get<bool>()) << line.dump();
        EXPECT_EQ(line.at("exit"), f.exit) << line.dump();
        EXPECT_EQ(line.at("error"), f.message) << line.dump();
        lines.erase(rack.AddressText(f.device));
    }
    for (const auto& [address, line] : lines) {
        EXPECT_TRUE(line.at("ok").get<bool>()) << line.dump();
        EXPECT_EQ(line.at("values").at("uid"), "VTS2013A00000001") << line.dump();
    }
    EXPECT_TRUE(Contains(r.err,
                         "64 devices: 59 ok, 5 failed (2 refused or failed, 2 no reply in time, "
                         "1 connection failed)"))
        << r.err;
    // The table says the same, a row per device.
    const ProcessResult table = Ctl(rack.Range(), {"login"}, {"--reply-timeout", "1000"});
    EXPECT_EQ(table.exitCode, 1);
    for (const auto& [device, result, message] :
         {std::tuple{absent, "no connection", res::kConnectFailed},
          std::tuple{slotsFull, "failed", res::kLoginSlotsFull},
          std::tuple{silent, "timeout", res::kCommTimeout}}) {
        const std::string row = Row(table.out, rack.AddressText(device));
        EXPECT_TRUE(Contains(row, std::string("  ") + result + " ")) << row;
        EXPECT_TRUE(Contains(row, std::string("  ") + message.text() + " ")) << row;
    }
    EXPECT_EQ(std::count(table.out.begin(), table.out.end(), '\n'), 1 + 64 + 1) << table.out;
}

// Firmware in waves of 4: the wave with a refusing device is the last one run
// unless --keep-going, which runs every wave.
TEST_F(CtlRackTest, FirmwareWavesStopAtTheFirstFailingWave) {
    const size_t count = 12, refusing = 6;
    const auto shape = [&](size_t i, sim::SimConfig* c) {
        if (i == refusing) c->firmwareRefuseChunk = 1;
    };
    ASSERT_TRUE(rack.Start(count, shape));
    const std::string path = WriteFirmware();
    ProcessResult r = Ctl(rack.Range(), {"firmware", path}, {"--wave", "4", "--json"});
    EXPECT_EQ(r.exitCode, 1);
    auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), count) << r.out;
    for (size_t i = 0; i < count; ++i) {
        const json line = lines.at(rack.AddressText(i));
        SCOPED_TRACE(line.dump());
        EXPECT_EQ(line.at("ok").get<bool>(), i < 8 && i != refusing);
        EXPECT_EQ(rack.Device(i)->State().firmware == image, i < 8 && i != refusing);
        if (i == refusing) {
            EXPECT_EQ(line.at("error"), res::kFirmwareFailed);
        }
        if (i >= 8) {
            EXPECT_TRUE(Contains(line.at("error"), "not run"));
        }
    }
    EXPECT_TRUE(Contains(r.err, "12 devices: 7 ok, 1 failed (1 refused or failed), 4 not run"))
        << r.err;

    SimRack again;
    ASSERT_TRUE(again.Start(count, shape));
    r = Ctl(again.Range(), {"firmware", path}, {"--wave", "4", "--keep-going"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(Contains(r.out, "12 devices: 11 ok, 1 failed")) << r.out;
    for (size_t i = 0; i < count; ++i) {
        EXPECT_EQ(again.Device(i)->State().firmware == image, i != refusing) << i;
    }
}

// The device book of a settings file and a list file, each with a user name
// for some devices: those log in as that user, the rest as --user, all with
// the one password of the run.
TEST_F(CtlRackTest, DeviceBookAndListFileAsTheList) {
    ASSERT_TRUE(rack.Start(4, [](size_t, sim::SimConfig* c) {
        c->accounts = {{"admin", "admin123", 1}, {"user", "admin123", 2}};
    }));
    SettingsStore store;
    store.SetFilePath(folder.File("config.ini"));
    ASSERT_TRUE(store.WriteDeviceBook(
        {{rack.AddressText(0), "rack A", "user"}, {rack.AddressText(2), "rack B", ""}}));
    std::ofstream(folder.File("rack.txt")) << "# the rest\n"
                                           << rack.AddressText(1) << " user\n"
                                           << rack.AddressText(3) << "\n";
    const struct {
        std::string list;
        std::vector<std::string> extra;
        std::vector<std::pair<size_t, std::string>> expected;
    } cases[] = {
        {"@book",
         {"--settings", folder.File("config.ini")},
         {{0, "ordinary user"}, {2, "administrator"}}},
        {"@" + folder.File("rack.txt"), {}, {{1, "ordinary user"}, {3, "administrator"}}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> extra = c.extra;
        extra.push_back("--json");
        const ProcessResult r = Ctl(c.list, {"login"}, extra);
        SCOPED_TRACE(c.list + "\n" + r.out + r.err);
        EXPECT_EQ(r.exitCode, 0);
        const auto lines = Lines(r.out);
        ASSERT_EQ(lines.size(), c.expected.size());
        for (const auto& [device, type] : c.expected) {
            EXPECT_TRUE(Contains(lines.at(rack.AddressText(device)).at("output"), type));
        }
    }
}

}  // namespace
}  // namespace vantelsor::test
