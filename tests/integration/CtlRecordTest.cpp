// vantelsorctl record, the real program, against the simulated device's stream with
// seeded datagram loss: the file holds every frame the recorder wrote, ffmpeg decodes
// all of it, and the frames the device sent are accounted for. A recording whose
// device goes away, or whose program is killed, still plays.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "MediaProbe.h"
#include "RunProcess.h"
#include "ScratchFolder.h"
#include "SimFixture.h"
#include "net/AddressText.h"

namespace vantelsor::test {
namespace {

struct RecordLine {
    unsigned written = 0, givenUp = 0, skipped = 0, dropped = 0;
    bool read = false;
};

RecordLine ReadLine(const std::string& out) {
    RecordLine l;
    const size_t at = out.find(" (");
    int seconds = 0;
    l.read = at != std::string::npos &&
             std::sscanf(out.c_str() + at,
                         " (%u frames in %d s; %u given up on the way, %u skipped until a key "
                         "frame, %u dropped by a slow disk)",
                         &l.written, &seconds, &l.givenUp, &l.skipped, &l.dropped) == 5;
    return l;
}

int64_t SizeOf(const std::string& file) {
    struct stat s {};
    return ::stat(file.c_str(), &s) == 0 ? s.st_size : -1;
}

class CtlRecordTest : public SimFixture {
  protected:
    CtlRecordTest() {
        config.screenWidth = 640;
        config.screenHeight = 480;
        config.keyInterval = 15;
    }

    std::vector<std::string> Arguments(const std::string& file, int seconds) const {
        return {"--device",   AddressText(config.listenAddress),
                "--user",     "admin",
                "--password", "admin123",
                "record",     file,
                "--seconds",  std::to_string(seconds)};
    }

    // The program running on its own, its output thrown away.
    pid_t Spawn(const std::vector<std::string>& args) const {
        const pid_t pid = ::fork();
        if (pid == 0) {
            std::freopen("/dev/null", "w", stdout);
            std::vector<char*> argv{const_cast<char*>(VANTELSORCTL_PATH)};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(VANTELSORCTL_PATH, argv.data());
            ::_exit(127);
        }
        return pid;
    }

    // Waits until the file has grown past `bytes` (some frames are in it).
    static bool WaitForSize(const std::string& file, int64_t bytes) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < end) {
            if (SizeOf(file) > bytes) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    static void ExpectPlayable(const std::string& file) {
        const MediaCounts counts = ProbeVideo(file);
        ASSERT_TRUE(counts.ok) << counts.output;
        EXPECT_GT(counts.packets, 0);
        EXPECT_EQ(counts.frames, counts.packets);
        EXPECT_EQ(DecodeErrors(file), "");
    }

    ScratchFolder folder;
};

TEST_F(CtlRecordTest, TenSecondsWithOnePercentLossDecodeWithoutError) {
    config.videoFaults.loss = 0.01;
    config.faultSeed = 7;
    StartDevice();
    const std::string file = folder.File("loss.mkv");
    const ProcessResult r = RunProcess(VANTELSORCTL_PATH, Arguments(file, 10));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const RecordLine line = ReadLine(r.out);
    ASSERT_TRUE(line.read) << r.out;
    EXPECT_GT(device->Video().Injected().lost, 0u);
    EXPECT_GT(line.givenUp + line.skipped, 0u);
    EXPECT_EQ(line.dropped, 0u);
    // Every frame the device encoded was written, given up on the way or left out for
    // want of a key frame, but for the few still in flight when the stream stopped.
    const uint32_t encoded = device->Video().FramesEncoded();
    const uint32_t counted = line.written + line.givenUp + line.skipped;
    EXPECT_LE(counted, encoded);
    EXPECT_GE(counted + 10, encoded);
    const MediaCounts counts = ProbeVideo(file);
    ASSERT_TRUE(counts.ok) << counts.output;
    EXPECT_EQ(counts.packets, int(line.written));
    EXPECT_EQ(counts.frames, int(line.written));
    EXPECT_EQ(counts.width, 640);
    EXPECT_EQ(counts.height, 480);
    EXPECT_EQ(DecodeErrors(file), "");
}

TEST_F(CtlRecordTest, ARecordingCutShortStillPlays) {
    StartDevice();
    // The device goes away: the program finishes the file when its time is up.
    const std::string lost = folder.File("lost.mkv");
    const pid_t first = Spawn(Arguments(lost, 4));
    ASSERT_TRUE(WaitForSize(lost, 20000));
    device->Stop();
    int status = 0;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ExpectPlayable(lost);

    // The program is killed: the file plays up to its last complete frame.
    StartDevice();
    const std::string killed = folder.File("killed.mkv");
    const pid_t second = Spawn(Arguments(killed, 60));
    ASSERT_TRUE(WaitForSize(killed, 20000));
    ::kill(second, SIGKILL);
    ASSERT_EQ(::waitpid(second, &status, 0), second);
    ExpectPlayable(killed);
}

TEST_F(CtlRecordTest, UsageAndFileErrors) {
    StartDevice();
    struct Case {
        const char* name;
        std::vector<std::string> words;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {"no file", {}, 2, "needs the name"},
        {"no time", {"x.mkv"}, 2, "needs --seconds"},
        {"another container", {"x.avi", "--seconds", "1"}, 2, "(.mkv) or MP4"},
        {"time out of range", {"x.mkv", "--seconds", "0"}, 2, "--seconds takes"},
        {"no such folder", {folder.File("no/x.mkv"), "--seconds", "1"}, 1, "cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"--device",   AddressText(config.listenAddress),
                                         "--user",     "admin",
                                         "--password", "admin123",
                                         "record"};
        args.insert(args.end(), c.words.begin(), c.words.end());
        const auto r = RunProcess(VANTELSORCTL_PATH, args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace vantelsor::test
