// vantelsorctl stats, the real program, against the simulated device's stream: a
// line or a JSON object a second, the seeded faults in its counts, usage errors.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "RunProcess.h"
#include "SimFixture.h"
#include "net/AddressText.h"
#include "protocol/MessageTypes.h"

namespace vantelsor::test {
namespace {

// A small 320 x 240 screen keeps each picture cheap to encode and decode.
class CtlStatsTest : public SimFixture {
  protected:
    CtlStatsTest() {
        config.screenWidth = 320;
        config.screenHeight = 240;
    }

    // Unlike the other fixtures, the command word is part of the arguments, so global options such
    // as --json can come before stats.
    ProcessResult Stats(std::vector<std::string> arguments) const {
        std::vector<std::string> args = {"--device",   AddressText(config.listenAddress),
                                         "--user",     "admin",
                                         "--password", "admin123"};
        args.insert(args.end(), arguments.begin(), arguments.end());
        return RunProcess(VANTELSORCTL_PATH, args);
    }

    // Splits on newlines. A final newline does not add an empty last line.
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

TEST_F(CtlStatsTest, JsonPrintsOneObjectASecondWithEveryField) {
    // The fixed seed with 5% damage makes the damaged datagrams the same on every run.
    config.faultSeed = 3;
    config.videoFaults.damage = 0.05;
    StartDevice();
    const auto r = Stats({"--json", "stats", "--seconds", "3"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto lines = Lines(r.out);
    // Three seconds give exactly three objects, one a second.
    ASSERT_EQ(lines.size(), 3u) << r.out;
    uint64_t rejected = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Parsing without exceptions turns a bad line into a discarded value, so the is_object
        // check fails and shows the line instead of throwing.
        const auto o = nlohmann::json::parse(lines[i], nullptr, false);
        ASSERT_TRUE(o.is_object()) << lines[i];
        // The nth object reports n seconds: 1, 2, then 3.
        EXPECT_EQ(o["seconds"], static_cast<double>(i + 1)) << lines[i];
        for (const char* field :
             {"pictures_per_second", "kbit_per_second", "datagrams_rejected", "frames_given_up",
              "decode_ms", "latency_p50_ms", "latency_p99_ms"}) {
            EXPECT_TRUE(o.contains(field) && o[field].is_number()) << field << " in " << lines[i];
        }
        // Totals never go down.
        EXPECT_GE(o["datagrams_rejected"].get<uint64_t>(), rejected) << lines[i];
        rejected = o["datagrams_rejected"].get<uint64_t>();
    }
    const auto last = nlohmann::json::parse(lines.back());
    // By the last second, pictures, bits and latency must all have been measured.
    EXPECT_GT(last["pictures_per_second"].get<double>(), 0) << lines.back();
    EXPECT_GT(last["kbit_per_second"].get<double>(), 0) << lines.back();
    EXPECT_GT(last["latency_p99_ms"].get<double>(), 0) << lines.back();
    // Every datagram it rejected was one the device damaged (it counts a few more it
    // sent before the stream stopped).
    const uint32_t damaged = device->Video().Injected().damaged;
    EXPECT_GT(rejected, 0u) << "seed " << config.faultSeed << " damaged " << damaged;
    EXPECT_LE(rejected, damaged);
    // The stream was stopped and the user logged out.
    EXPECT_TRUE(WaitReceived(msg::kStreamControl, 2));
    EXPECT_TRUE(device->WaitForStatus(
        [](const sim::SimStatus& s) { return s.openConnections == 0; }, 5000));
    EXPECT_EQ(device->Video().StreamCount(), 0);
}

TEST_F(CtlStatsTest, TextPrintsALineASecond) {
    StartDevice();
    const auto r = Stats({"stats", "--seconds", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 2u) << r.out;
    // rfind with a start position of 0 matches only at the start, so each line must begin with its
    // second count.
    EXPECT_EQ(lines[0].rfind("1 s: ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("2 s: ", 0), 0u) << lines[1];
    // Checks only the second line, which has a full second of data behind it.
    for (const char* part : {" pictures/s, ", " kbit/s, ", " datagrams rejected, ",
                             " frames given up, decode ", " ms, latency p50 "}) {
        EXPECT_NE(lines[1].find(part), std::string::npos) << part << " in " << lines[1];
    }
}

TEST_F(CtlStatsTest, BadWordsAreUsageErrors) {
    StartDevice();
    // "2x" is refused as a whole rather than read as 2, and 86401 is one more than the highest
    // value allowed.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"stats", "--seconds", "0"}, "--seconds takes a number from 1 to 86400"},
        {{"stats", "--seconds", "86401"}, "--seconds takes a number from 1 to 86400"},
        {{"stats", "--seconds", "2x"}, "--seconds takes a number from 1 to 86400"},
        {{"stats", "--seconds"}, "--seconds needs a value"},
        {{"stats", "--frames", "2"}, "unknown option --frames for stats"},
        {{"stats", "now"}, "stats takes 0 value(s)"},
    };
    for (const auto& [args, message] : cases) {
        const auto r = Stats(args);
        // The last word of each case names it in the failure message.
        EXPECT_EQ(r.exitCode, 2) << args.back();
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    }
    // Nothing was asked of the device.
    EXPECT_TRUE(Received(msg::kLogin).empty());
}

}  // namespace
}  // namespace vantelsor::test
