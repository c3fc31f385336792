// LibavRecordingSink on real H.264 from the simulated target's encoder, read back by
// ffprobe and ffmpeg: complete files in both containers, a file cut short by a full
// disk or by a recording that never finished, and names that cannot be written.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "FileSizeLimit.h"
#include "MediaProbe.h"
#include "ScratchFolder.h"
#include "sim/TargetScreen.h"
#include "sim/VideoEncoder.h"
#include "video/H264Units.h"
#include "video/LibavRecordingSink.h"

namespace vantelsor::test {
namespace {

constexpr int kWidth = 320, kHeight = 240, kKeyInterval = 10;

// Frames of the simulated desktop, a clock that changes every picture, 40 ms apart.
std::vector<RecordedFrame> EncodedFrames(int count) {
    sim::TargetScreen screen(kWidth, kHeight);
    sim::VideoEncoder encoder(kWidth, kHeight, VideoRate{25, 512}, kKeyInterval);
    EXPECT_TRUE(encoder.ok());
    std::vector<RecordedFrame> frames;
    for (int i = 0; i < count; ++i) {
        sim::SceneState scene;
        scene.clock = "12:00:" + std::to_string(10 + i);
        screen.Render(scene);
        RecordedFrame f;
        encoder.Encode(screen.yuv().data(), i % kKeyInterval == 0, f.bytes);
        f.keyFrame = h264units::IsKeyFrame(f.bytes.data(), f.bytes.size());
        f.arrivalUs = 5'000'000 + int64_t(i) * 40'000;
        f.number = 1000 + i;
        frames.push_back(std::move(f));
    }
    EXPECT_TRUE(frames.front().keyFrame);
    return frames;
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        names.push_back(e.path().filename().string());
    }
    return names;
}

TEST(RecordingFile, BothContainersHoldEveryFrameAndDecodeWithoutError) {
    const auto frames = EncodedFrames(25);
    for (const char* name : {"screen.mkv", "screen.mp4", "SCREEN.MP4"}) {
        SCOPED_TRACE(name);
        ScratchFolder folder;
        const std::string file = folder.File(name);
        int error = -1;
        auto sink = LibavRecordingSink::Create(file, &error);
        ASSERT_TRUE(sink) << error;
        for (const auto& f : frames) ASSERT_EQ(sink->Write(f), 0);
        ASSERT_EQ(sink->Finish(), 0);
        EXPECT_EQ(FilesIn(folder.path().string()), std::vector<std::string>{name});
        const MediaCounts counts = ProbeVideo(file);
        ASSERT_TRUE(counts.ok) << counts.output;
        EXPECT_EQ(counts.packets, 25);
        EXPECT_EQ(counts.frames, 25);
        EXPECT_EQ(counts.width, kWidth);
        EXPECT_EQ(counts.height, kHeight);
        EXPECT_EQ(DecodeErrors(file), "");
        // Stamped with the arrival times: 24 gaps of 40 ms.
        const auto r =
            RunProcess(FFPROBE_PATH, {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                      "packet=pts_time", "-of", "csv=p=0", file});
        EXPECT_NE(r.out.find("0.960"), std::string::npos) << r.out;
    }
}

TEST(RecordingFile, AMatroskaFileCutShortPlaysUpToItsLastCompleteFrame) {
    const auto frames = EncodedFrames(40);
    struct Case {
        const char* name;
        bool fullDisk;
    };
    for (const Case c : {Case{"never finished", false}, Case{"the disk fills", true}}) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        const std::string file = folder.File("cut.mkv");
        int error = 0;
        auto sink = LibavRecordingSink::Create(file, &error);
        ASSERT_TRUE(sink);
        int written = 0;
        if (c.fullDisk) {
            // Room for the header and some frames, not for all of them.
            FileSizeLimit limit(60'000);
            for (const auto& f : frames) {
                error = sink->Write(f);
                if (error != 0) break;
                ++written;
            }
            EXPECT_EQ(error, EFBIG);
            EXPECT_EQ(sink->Finish(), EFBIG);
        } else {
            // Past the first second, which is held back until the rate is known.
            for (int i = 0; i < 33; ++i, ++written) ASSERT_EQ(sink->Write(frames[i]), 0);
        }
        sink.reset();  // unfinished: as a recording whose program ended
        ASSERT_GT(written, 0);
        ASSERT_LT(written, 40);
        const MediaCounts counts = ProbeVideo(file);
        ASSERT_TRUE(counts.ok) << counts.output;
        // A full disk may cut into the frames held back for the first second.
        if (c.fullDisk) {
            EXPECT_GT(counts.packets, 0);
            EXPECT_LE(counts.packets, written);
        } else {
            EXPECT_EQ(counts.packets, written);
        }
        EXPECT_EQ(counts.frames, counts.packets);
        EXPECT_EQ(DecodeErrors(file), "");
    }
}

TEST(RecordingFile, FramesThatArriveTogetherKeepTheirRatesSpacing) {
    // A second at 25 frames a second, then five frames that complete together after a
    // stall, then a frame whose predecessor the device made but never delivered.
    auto frames = EncodedFrames(32);
    for (int i = 25; i < 30; ++i) frames[i].arrivalUs = 5'000'000 + 1'200'000 + i * 100;
    frames[30].arrivalUs = 5'000'000 + 1'250'000;
    frames[30].number += 1;
    frames[31].arrivalUs = 5'000'000 + 1'520'000;
    frames[31].number += 1;
    ScratchFolder folder;
    const std::string file = folder.File("burst.mkv");
    int error = 0;
    auto sink = LibavRecordingSink::Create(file, &error);
    ASSERT_TRUE(sink);
    for (const auto& f : frames) ASSERT_EQ(sink->Write(f), 0);
    ASSERT_EQ(sink->Finish(), 0);
    const auto r =
        RunProcess(FFPROBE_PATH, {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                  "packet=pts", "-of", "csv=p=0", file});
    std::string expected;
    for (int i = 0; i < 25; ++i) expected += std::to_string(40 * i) + "\n";
    // On the 40 ms grid: the stall's frames one period apart from where the first of
    // them arrived, the frame after the lost one two periods on, the last on time.
    for (int ms : {1200, 1240, 1280, 1320, 1360, 1440, 1520}) expected += std::to_string(ms) + "\n";
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(DecodeErrors(file), "");
}

TEST(RecordingFile, AnMp4ThatCannotBeFinishedLeavesNoFile) {
    const auto frames = EncodedFrames(40);
    ScratchFolder folder;
    const std::string file = folder.File("cut.mp4");
    int error = 0;
    auto sink = LibavRecordingSink::Create(file, &error);
    ASSERT_TRUE(sink);
    {
        FileSizeLimit limit(30'000);
        for (const auto& f : frames) {
            if ((error = sink->Write(f)) != 0) break;
        }
        if (error == 0)
            error = sink->Finish();
        else
            EXPECT_EQ(sink->Finish(), error);
    }
    EXPECT_EQ(error, EFBIG);
    EXPECT_TRUE(FilesIn(folder.path().string()).empty());
}

TEST(RecordingFile, NamesThatCannotBeWrittenAndRecordingsWithoutAFrame) {
    ScratchFolder folder;
    int error = 0;
    EXPECT_FALSE(LibavRecordingSink::Create(folder.File("no/such/folder.mkv"), &error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_FALSE(LibavRecordingSink::Create(folder.File("no/such/folder.mp4"), &error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_FALSE(LibavRecordingSink::Create(folder.path().string(), &error));
    EXPECT_EQ(error, EISDIR);
    EXPECT_FALSE(LibavRecordingSink::Create("", &error));
    EXPECT_EQ(error, EINVAL);
    for (const char* name : {"empty.mkv", "empty.mp4"}) {
        auto sink = LibavRecordingSink::Create(folder.File(name), &error);
        ASSERT_TRUE(sink);
        EXPECT_EQ(sink->Finish(), ENODATA);
    }
    EXPECT_TRUE(FilesIn(folder.path().string()).empty());
}

}  // namespace
}  // namespace vantelsor::test
