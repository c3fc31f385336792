// The video path end to end: the simulated device streams its screen over loopback
// UDP, the console's pipeline reassembles, deciphers, decodes and presents it.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "ScratchFolder.h"
#include "SimFixture.h"
#include "VideoSupport.h"
#include "admin/VideoSettings.h"
#include "net/NetSession.h"
#include "protocol/MessageTypes.h"
#include "protocol/StreamControl.h"
#include "session/LoginSequence.h"
#include "sim/FaultPolicy.h"
#include "video/ConsoleVideo.h"
#include "video/StatisticsSampler.h"

namespace vantelsor::test {
namespace {

class VideoStreamTest : public SimFixture {
  protected:
    VideoStreamTest() {
        config.fixedClock = "09:30:00";  // a still picture, so any one can be compared
        config.keyInterval = 10;
    }

    void LogIn(LoginSequence& login, const char* user = "admin",
               const char* password = "admin123") {
        Credentials c;
        c.deviceAddress = config.listenAddress;
        c.user = user;
        c.password = password;
        ASSERT_TRUE(login.Connect(config.listenAddress));
        ASSERT_EQ(login.Login(c), LoginResult::kAccepted);
    }

    // What the seed does to the first fragment of each of the first `frames` frames,
    // which every frame has whatever the encoder makes of the picture.
    sim::VideoFaultCounts FirstFragmentFaults(uint32_t frames) const {
        const sim::FaultPolicy policy(config.faultSeed);
        sim::VideoFaultCounts counts;
        for (uint32_t frame = 0; frame < frames; ++frame) {
            const sim::DatagramFate fate = policy.Datagram(config.videoFaults, frame, 0);
            counts.lost += fate.lost;
            counts.damaged += fate.damaged;
        }
        return counts;
    }

    // Lets the device encode `frames` pictures with its faults, then switches them
    // off: the counts it returns are final.
    sim::VideoFaultCounts FaultyFrames(uint32_t frames) {
        for (int i = 0; i < 1000 && device->Video().FramesEncoded() < frames; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        device->Video().SetFaults({});
        return device->Video().Injected();
    }

    Timing timing;
};

TEST_F(VideoStreamTest, StreamDecodesToTheDevicesPicture) {
    StartDevice();
    LoginSequence login(nullptr, timing);
    LogIn(login);
    RecordingBlitter blitter;
    ConsoleVideo video(*login.info(), &blitter);
    video.SetClientRect({0, 0, 1280, 1024});
    ASSERT_TRUE(video.Start(login.session()));
    EXPECT_TRUE(WaitForMatchingPicture(blitter, 10000)) << "PSNR " << lastPsnr;
    EXPECT_EQ(video.layout().pictureWidth, 1280);
    EXPECT_EQ(video.layout().pictureHeight, 1024);
    EXPECT_EQ(device->Video().StreamCount(), 1);

    // The stop datagram ends the stream; the previous handler is back.
    video.Stop();
    EXPECT_EQ(login.session().videoHandler(), nullptr);
    for (int i = 0; i < 100 && device->Video().StreamCount() != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(device->Video().StreamCount(), 0);
    login.Exit();
}

struct ScreenSize {
    int width;
    int height;
};

std::string SizeName(const ::testing::TestParamInfo<ScreenSize>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

// A device whose screen has the test's size, streaming to a console of the test.
class ScreenSizeTest : public VideoStreamTest, public ::testing::WithParamInterface<ScreenSize> {
  protected:
    void Watch(const std::function<void(ConsoleVideo&, RecordingBlitter&)>& check) {
        config.screenWidth = GetParam().width;
        config.screenHeight = GetParam().height;
        StartDevice();
        LoginSequence login(nullptr, timing);
        LogIn(login);
        RecordingBlitter blitter;
        ConsoleVideo video(*login.info(), &blitter);
        video.SetClientRect({0, 0, 1000, 800});
        ASSERT_TRUE(video.Start(login.session()));
        check(video, blitter);
        video.Stop();
        login.Exit();
    }
};

class LargeScreenTest : public ScreenSizeTest {};

// Screens wider and taller than 1280 x 1024, up to 1920 x 1200, arrive whole: their
// key frames fit a frame's fragments and the client's buffers hold their pictures.
TEST_P(LargeScreenTest, StreamDecodesToTheDevicesPicture) {
    Watch([&](ConsoleVideo& video, RecordingBlitter& blitter) {
        EXPECT_TRUE(WaitForMatchingPicture(blitter, 15000)) << "PSNR " << lastPsnr;
        EXPECT_EQ(video.layout().pictureWidth, GetParam().width);
        EXPECT_EQ(video.layout().pictureHeight, GetParam().height);
        // A window smaller than the picture shows its top-left part, 1:1.
        EXPECT_EQ(blitter.calls().back().source, (PixelRect{0, 0, 1000, 800}));
    });
}

INSTANTIATE_TEST_SUITE_P(UpTo1920By1200, LargeScreenTest,
                         ::testing::Values(ScreenSize{1920, 1080}, ScreenSize{1920, 1200}),
                         SizeName);

class TooLargeScreenTest : public ScreenSizeTest {};

// A picture wider or taller than 1920 x 1200 is refused: its frames are taken and
// decoded, but nothing is drawn and the picture's place in the window stays empty.
TEST_P(TooLargeScreenTest, PicturesAreRefused) {
    Watch([&](ConsoleVideo& video, RecordingBlitter& blitter) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (video.counters().frames < 5 && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_GE(video.counters().frames, 5u);
        EXPECT_EQ(video.counters().pictures, 0u);
        EXPECT_TRUE(blitter.calls().empty());
        EXPECT_EQ(blitter.areaChanges(), 0);
        EXPECT_EQ(video.layout().pictureWidth, 0);
        EXPECT_FALSE(video.pictureShown());
    });
}

// Too many bytes for the picture buffer (the decoder refuses them), and within its
// bytes but too wide for the bitmap (the console refuses them).
INSTANTIATE_TEST_SUITE_P(Beyond1920By1200, TooLargeScreenTest,
                         ::testing::Values(ScreenSize{1922, 1200}, ScreenSize{1920, 1202},
                                           ScreenSize{2048, 1024}),
                         SizeName);

TEST_F(VideoStreamTest, DeviceStreamsOnlyToALoggedInUser) {
    StartDevice();
    LoginSequence login(nullptr, timing);
    LogIn(login);
    RecordingBlitter blitter;
    // Claims a user that is not logged in: the device refuses to stream.
    SessionInfo stranger(config.listenAddress, 0);
    const char name[] = "mallory";
    std::copy(name, name + 7, stranger.userName.begin());
    stranger.userNameLength = 7;
    ConsoleVideo video(stranger, &blitter);
    ASSERT_TRUE(video.Start(login.session()));
    ASSERT_TRUE(WaitReceived(msg::kStreamControl, 1));
    EXPECT_NE(Received(msg::kStreamControl)[0].text.find("refused"), std::string::npos);
    // The refusal is recorded after it was decided: the device streams to nobody and
    // has sent no datagram at all.
    EXPECT_EQ(device->Video().StreamCount(), 0);
    EXPECT_EQ(device->Video().DatagramsSent(), 0u);
    video.Stop();
    EXPECT_TRUE(blitter.calls().empty());
    login.Exit();
}

TEST_F(VideoStreamTest, StreamEndsWithTheControlConnection) {
    StartDevice();
    LoginSequence login(nullptr, timing);
    LogIn(login);
    // A client that asks for the stream and then goes away without the stop datagram.
    const SessionInfo& info = *login.info();
    ASSERT_TRUE(login.session().OpenVideoChannel());
    const auto start =
        streamcontrol::Build(streamcontrol::kStart, info.userName.data(), info.userNameLength);
    login.session().SendDatagram(start.data(), streamcontrol::kSize, config.listenAddress,
                                 msg::kVideoPort);
    ASSERT_TRUE(device->WaitForTrace(
        [](const sim::TraceEntry& e) { return e.text.rfind("A5 start", 0) == 0; }, 5000));
    EXPECT_EQ(device->Video().StreamCount(), 1);
    login.Exit();
    ASSERT_TRUE(device->WaitForStatus(
        [](const sim::SimStatus& s) { return s.openConnections == 0; }, 5000));
    EXPECT_EQ(device->Video().StreamCount(), 0);
}

TEST_F(VideoStreamTest, TheDevicesVideoSettingsDriveTheStream) {
    StartDevice();
    LoginSequence login(nullptr, timing);
    LogIn(login);
    RecordingBlitter blitter;
    ConsoleVideo video(*login.info(), &blitter);
    ASSERT_TRUE(video.Start(login.session()));
    ASSERT_TRUE(blitter.WaitForPictures(1, 10000));
    {
        VideoSettings settings(login.session(), timing);
        VideoRate inForce;
        ASSERT_EQ(settings.Write({10, 256}, &inForce), AdminOutcome::kOk);
    }
    const size_t before = blitter.calls().size();
    for (int i = 0; i < 250 && !(device->Video().RateInUse() == VideoRate{10, 256}); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(device->Video().RateInUse(), (VideoRate{10, 256}));
    // The encoder starts afresh with the new rates: the stream goes on.
    EXPECT_TRUE(blitter.WaitForPictures(before + 2, 10000));
    video.Stop();
    login.Exit();
}

// Waits until the client has taken every datagram the device had sent by `sent` (loopback
// loses none and keeps their order), then returns the client's counters.
ConsoleVideo::Counters CountersOnceCaughtUp(const ConsoleVideo& video, uint32_t sent) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (video.counters().datagrams < sent && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return video.counters();
}

// Damage alone: the client refuses exactly the damaged datagrams the device sent, no
// more (an intact datagram refused) and no fewer (a damaged one taken).
TEST_F(VideoStreamTest, RejectsExactlyTheDamagedDatagrams) {
    config.screenWidth = 320;  // small pictures: a key frame is a handful of datagrams
    config.screenHeight = 240;
    config.faultSeed = 7;
    config.videoFaults.damage = 0.1;
    StartDevice();
    LoginSequence login(nullptr, timing);
    LogIn(login);
    RecordingBlitter blitter;
    ConsoleVideo video(*login.info(), &blitter);
    ASSERT_TRUE(video.Start(login.session()));
    // The seed damages some of the first fragments.
    const uint32_t damagedFirstFragments = FirstFragmentFaults(30).damaged;
    ASSERT_GT(damagedFirstFragments, 0u) << "seed " << config.faultSeed << " damages nothing";
    const sim::VideoFaultCounts injected = FaultyFrames(30);
    ASSERT_GE(device->Video().FramesEncoded(), 30u);
    EXPECT_GE(injected.damaged, damagedFirstFragments);
    EXPECT_EQ(injected.lost + injected.duplicated + injected.reordered, 0u);
    const auto counters = CountersOnceCaughtUp(video, injected.sent);
    EXPECT_GE(counters.datagrams, injected.sent);
    EXPECT_EQ(counters.rejected, injected.damaged);
    EXPECT_EQ(device->Video().InjectedTo(1).damaged, injected.damaged);
    video.Stop();
    login.Exit();
}

// Datagrams broken the ways a hostile device breaks them (cut, padded, garbage
// after the header, repeated, another version byte, a lying payload length,
// withheld): the pipeline takes them all without harm, shows the picture again
// once they stop, and the device's trace notes every one.
TEST_F(VideoStreamTest, SurvivesHostileDatagramsAndTracesEach) {
    config.screenWidth = 640;
    config.screenHeight = 480;
    config.faultSeed = 23;
    config.videoFaults.garbage = 0.1;
    ScratchFolder folder;
    config.tracePath = folder.File("trace.txt");
    StartDevice();
    LoginSequence login(nullptr, timing);
    LogIn(login);
    RecordingBlitter blitter;
    ConsoleVideo video(*login.info(), &blitter);
    ASSERT_TRUE(video.Start(login.session()));
    const sim::VideoFaultCounts injected = FaultyFrames(50);
    ASSERT_GT(injected.broken, 0u) << "seed " << config.faultSeed << " breaks nothing";
    EXPECT_EQ(device->Video().InjectedTo(1).broken, injected.broken);
    EXPECT_TRUE(WaitForMatchingPicture(blitter, 10000)) << "PSNR " << lastPsnr;
    video.Stop();
    login.Exit();
    device->Stop();  // the trace file is complete
    std::ifstream trace(config.tracePath);
    uint32_t noted = 0;
    for (std::string line; std::getline(trace, line);) {
        noted += line.find(" video frame ") != std::string::npos &&
                 line.find("[hostile ") != std::string::npos;
    }
    EXPECT_EQ(noted, injected.broken);
}

TEST_F(VideoStreamTest, SurvivesLossReorderingAndDuplicationAndRecoversAtTheNextKeyFrame) {
    config.screenWidth = 640;  // every datagram must reach the client: keep bursts short
    config.screenHeight = 480;
    config.faultSeed = 11;
    config.videoFaults = {0.05, 0.05, 0.05, 0.02};
    StartDevice();
    LoginSequence login(nullptr, timing);
    LogIn(login);
    RecordingBlitter blitter;
    ConsoleVideo video(*login.info(), &blitter);
    ASSERT_TRUE(video.Start(login.session()));
    // At least this much is lost and damaged.
    const sim::VideoFaultCounts first = FirstFragmentFaults(50);
    const uint32_t lostFirst = first.lost, damagedFirst = first.damaged;
    ASSERT_GT(lostFirst, 0u) << "seed " << config.faultSeed << " loses no first fragment";
    ASSERT_GT(damagedFirst, 0u) << "seed " << config.faultSeed << " damages no first fragment";
    // Fifty pictures' worth of a damaged stream (five key frames): the pipeline keeps
    // taking datagrams, refuses the damaged ones and drops the frames it cannot complete.
    const sim::VideoFaultCounts injected = FaultyFrames(50);
    ASSERT_GE(device->Video().FramesEncoded(), 50u);
    EXPECT_GE(injected.lost, lostFirst);
    EXPECT_GE(injected.damaged, damagedFirst);
    const auto counters = CountersOnceCaughtUp(video, injected.sent);
    EXPECT_GE(counters.datagrams, injected.sent);
    // Every damaged datagram is refused; so may be late copies of frames already gone.
    EXPECT_GE(counters.rejected, injected.damaged);
    EXPECT_LE(counters.rejected, injected.damaged + injected.duplicated + injected.reordered);
    // A frame that lost its first fragment can never complete.
    EXPECT_LE(counters.frames, device->Video().FramesEncoded() - lostFirst);

    EXPECT_TRUE(WaitForMatchingPicture(blitter, 10000)) << "PSNR " << lastPsnr;
    video.Stop();
    login.Exit();
}

// The smallest still screen is one datagram a frame, key frames included: every frame
// the seed loses or damages is a frame the client gives up, and every damaged
// datagram one it rejects.
TEST_F(VideoStreamTest, StatisticsCountTheSeededLossesExactly) {
    config.screenWidth = 16;
    config.screenHeight = 16;
    config.faultSeed = 5;
    config.videoFaults.loss = 0.1;
    config.videoFaults.damage = 0.1;
    StartDevice();
    LoginSequence login(nullptr, timing);
    LogIn(login);
    RecordingBlitter blitter;
    ConsoleVideo video(*login.info(), &blitter);
    StatisticsSampler sampler(video.statistics(), StatisticsSampler::LatencyEnd::kDecoded);
    ASSERT_TRUE(video.Start(login.session()));
    const sim::VideoFaultCounts injected = FaultyFrames(80);
    ASSERT_GT(injected.lost, 0u) << "seed " << config.faultSeed << " loses nothing";
    ASSERT_GT(injected.damaged, 0u) << "seed " << config.faultSeed << " damages nothing";
    // Frames the seed spoils before the first good one open no count: the client
    // cannot know of them.
    const sim::FaultPolicy policy(config.faultSeed);
    uint32_t leading = 0;
    for (;; ++leading) {
        const sim::DatagramFate fate = policy.Datagram(config.videoFaults, leading, 0);
        if (!fate.lost && !fate.damaged) break;
    }
    // One clean frame after the faults closes the last gap. The counters are read
    // once the stream has stopped: while a datagram is being handled its count is
    // already up and its frame's not yet.
    CountersOnceCaughtUp(video, injected.sent + 1);
    video.Stop();
    const auto counters = video.counters();
    ASSERT_EQ(counters.datagrams, counters.frames + counters.rejected)
        << "frames of more than one datagram";
    EXPECT_EQ(counters.rejected, injected.damaged);
    EXPECT_EQ(counters.givenUp, injected.lost + injected.damaged - leading);
    const StatisticsSample sample = sampler.Sample();
    EXPECT_EQ(sample.datagramsRejected, injected.damaged);
    EXPECT_EQ(sample.framesGivenUp, injected.lost + injected.damaged - leading);
    login.Exit();
}

}  // namespace
}  // namespace vantelsor::test
