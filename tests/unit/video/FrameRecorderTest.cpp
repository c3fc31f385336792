// FrameRecorder's policy with a sink the test controls: where a recording starts,
// what it leaves out after a gap, what it drops when the writer falls behind, and a
// sink that fails. Frames are small byte streams that only need to tell key frames
// from the others; each carries its frame number so the test sees which were written.
#include <gtest/gtest.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "video/FrameRecorder.h"
#include "video/H264Units.h"

namespace vantelsor::test {
namespace {

// A key frame: parameter sets, then an IDR slice; any other frame: a non-IDR slice.
// The frame number is the slice's last byte.
std::vector<uint8_t> Frame(bool key, uint32_t number) {
    std::vector<uint8_t> f;
    if (key) f = {0, 0, 0, 1, 0x67, 0x42, 0, 0x1E, 0, 0, 0, 1, 0x68, 0xCE, 0x38, 0x80};
    f.insert(f.end(), {0, 0, 1, uint8_t(key ? 0x65 : 0x41), 0x88, uint8_t(number)});
    return f;
}

// Takes every frame it is given, unless the test holds its gate closed: then the
// writer waits inside Write until the test opens it.
class GatedSink : public RecordingSink {
  public:
    struct Shared {
        std::mutex lock;
        std::condition_variable changed;
        bool open = true;
        int entered = 0;  // Write calls begun
        std::vector<uint32_t> numbers;
        std::vector<int64_t> arrivals;
        int finished = 0;
        int failAt = -1;  // the Write call (from 0) that fails with ENOSPC
    };
    explicit GatedSink(Shared* s) : s_(s) {}

    int Write(const RecordedFrame& frame) override {
        std::unique_lock lock(s_->lock);
        const int call = s_->entered++;
        s_->changed.notify_all();
        s_->changed.wait(lock, [&] { return s_->open; });
        if (call == s_->failAt) return ENOSPC;
        s_->numbers.push_back(frame.bytes.back());
        s_->arrivals.push_back(frame.arrivalUs);
        EXPECT_EQ(frame.keyFrame, h264units::IsKeyFrame(frame.bytes.data(), frame.bytes.size()));
        return 0;
    }
    int Finish() override {
        std::lock_guard lock(s_->lock);
        ++s_->finished;
        return 0;
    }

  private:
    Shared* s_;
};

struct Offered {
    bool key;
    uint32_t number;
};

void OfferAll(FrameRecorder& recorder, const std::vector<Offered>& frames) {
    for (const Offered& o : frames) {
        const auto bytes = Frame(o.key, o.number);
        recorder.Offer(bytes.data(), int(bytes.size()), o.number);
    }
}

TEST(FrameRecorder, StartsAtAKeyFrameAndLeavesOutWhatWouldNotDecodeAfterAGap) {
    struct Case {
        const char* name;
        std::vector<Offered> offered;
        std::vector<uint32_t> written;
        uint32_t givenUp, skipped;
    };
    const Case cases[] = {
        {"from the first key frame", {{false, 1}, {false, 2}, {true, 3}, {false, 4}}, {3, 4}, 0, 2},
        {"a gap skips up to the next key frame",
         {{true, 10}, {false, 11}, {false, 13}, {false, 14}, {true, 15}, {false, 16}},
         {10, 11, 15, 16},
         1,
         2},
        {"a gap right before a key frame costs nothing more",
         {{true, 1}, {false, 2}, {true, 6}, {false, 7}},
         {1, 2, 6, 7},
         3,
         0},
        {"frame numbers that wrap are no gap",
         {{true, 0xFFFFFFFE}, {false, 0xFFFFFFFF}, {false, 0}, {false, 1}},
         {0xFE, 0xFF, 0, 1},
         0,
         0},
        {"a device numbering afresh is a gap but loses nothing counted",
         {{true, 500000}, {false, 500001}, {false, 3}, {true, 4}},
         {0x20, 0x21, 4},
         0,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GatedSink::Shared shared;
        FrameRecorder recorder;
        ASSERT_TRUE(recorder.Start(std::make_unique<GatedSink>(&shared)));
        OfferAll(recorder, c.offered);
        EXPECT_EQ(recorder.Stop(), 0);
        std::vector<uint32_t> expected;
        for (uint32_t n : c.written) expected.push_back(n & 0xFF);
        EXPECT_EQ(shared.numbers, expected);
        const auto n = recorder.counters();
        EXPECT_EQ(n.offered, c.offered.size());
        EXPECT_EQ(n.written, c.written.size());
        EXPECT_EQ(n.givenUp, c.givenUp);
        EXPECT_EQ(n.skipped, c.skipped);
        EXPECT_EQ(n.dropped, 0u);
        EXPECT_EQ(shared.finished, 1);
        for (size_t i = 1; i < shared.arrivals.size(); ++i) {
            EXPECT_GE(shared.arrivals[i], shared.arrivals[i - 1]);
        }
    }
}

TEST(FrameRecorder, AWriterThatFallsBehindDropsUpToTheNextKeyFrameAndCountsIt) {
    constexpr size_t kCapacity = 4;
    GatedSink::Shared shared;
    FrameRecorder recorder(kCapacity);
    ASSERT_TRUE(recorder.Start(std::make_unique<GatedSink>(&shared)));
    {
        std::lock_guard lock(shared.lock);
        shared.open = false;
    }
    // Frame 0 reaches the writer, which then waits inside Write.
    OfferAll(recorder, {{true, 0}});
    {
        std::unique_lock lock(shared.lock);
        ASSERT_TRUE(shared.changed.wait_for(lock, std::chrono::seconds(10),
                                            [&] { return shared.entered == 1; }));
    }
    // 1..4 fill the queue; 5 finds it full; 6 and the key frame 7 are dropped with it,
    // since the key frame finds the queue still full.
    OfferAll(recorder,
             {{false, 1}, {false, 2}, {false, 3}, {false, 4}, {false, 5}, {false, 6}, {true, 7}});
    EXPECT_EQ(recorder.counters().dropped, 3u);
    {
        std::lock_guard lock(shared.lock);
        shared.open = true;
        shared.changed.notify_all();
    }
    {
        std::unique_lock lock(shared.lock);
        ASSERT_TRUE(shared.changed.wait_for(lock, std::chrono::seconds(10),
                                            [&] { return shared.entered == 5; }));
    }
    // The queue has room again, but 8 would not decode without 7: dropped too.
    OfferAll(recorder, {{false, 8}, {true, 9}, {false, 10}});
    EXPECT_EQ(recorder.Stop(), 0);
    EXPECT_EQ(shared.numbers, (std::vector<uint32_t>{0, 1, 2, 3, 4, 9, 10}));
    const auto n = recorder.counters();
    EXPECT_EQ(n.dropped, 4u);
    EXPECT_EQ(n.written, 7u);
    EXPECT_EQ(n.skipped, 0u);
    EXPECT_EQ(n.givenUp, 0u);
}

TEST(FrameRecorder, ASinkThatFailsEndsTheRecordingWithItsError) {
    GatedSink::Shared shared;
    shared.failAt = 2;
    std::mutex lock;
    std::vector<int> reported;
    FrameRecorder recorder;
    ASSERT_TRUE(recorder.Start(std::make_unique<GatedSink>(&shared), [&](int error) {
        std::lock_guard l(lock);
        reported.push_back(error);
    }));
    EXPECT_FALSE(recorder.Start(std::make_unique<GatedSink>(&shared)));  // one at a time
    OfferAll(recorder, {{true, 0}, {false, 1}, {false, 2}, {false, 3}, {true, 4}});
    EXPECT_EQ(recorder.Stop(), ENOSPC);
    EXPECT_FALSE(recorder.recording());
    EXPECT_EQ(reported, std::vector<int>{ENOSPC});
    // Nothing is written after the failure, and the sink is finished once all the same.
    EXPECT_EQ(shared.numbers, (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(shared.entered, 3);
    EXPECT_EQ(shared.finished, 1);
    // A recorder that stopped starts again from the next key frame.
    GatedSink::Shared second;
    ASSERT_TRUE(recorder.Start(std::make_unique<GatedSink>(&second)));
    OfferAll(recorder, {{false, 5}, {true, 6}});
    EXPECT_EQ(recorder.Stop(), 0);
    EXPECT_EQ(second.numbers, std::vector<uint32_t>{6});
    EXPECT_EQ(recorder.counters().skipped, 1u);
}

TEST(FrameRecorder, OffersWhileIdleAreIgnored) {
    FrameRecorder recorder;
    const auto key = Frame(true, 1);
    recorder.Offer(key.data(), int(key.size()), 1);
    EXPECT_EQ(recorder.counters().offered, 0u);
    EXPECT_EQ(recorder.Stop(), 0);
}

TEST(H264Units, KeyFramesAndParameterSets) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool key;
        std::vector<uint8_t> sets;
    };
    const Case cases[] = {
        {"parameter sets, SEI, IDR",
         {0, 0, 0, 1, 0x67, 1, 2, 0, 0, 1, 0x68, 3, 0, 0, 1, 0x06, 9, 0, 0, 1, 0x65, 7},
         true,
         {0, 0, 0, 1, 0x67, 1, 2, 0, 0, 0, 1, 0x68, 3}},
        {"a non-IDR slice first", {0, 0, 1, 0x41, 7, 0, 0, 1, 0x65, 7}, false, {}},
        {"parameter sets without a slice",
         {0, 0, 0, 1, 0x67, 1, 0, 0, 0, 1, 0x68, 2},
         false,
         {0, 0, 0, 1, 0x67, 1, 0, 0, 0, 1, 0x68, 2}},
        {"no start code", {0x65, 1, 2, 3}, false, {}},
        {"nothing", {}, false, {}},
        {"a start code at the very end", {0, 0, 1}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(h264units::IsKeyFrame(c.bytes.data(), c.bytes.size()), c.key);
        EXPECT_EQ(h264units::ParameterSets(c.bytes.data(), c.bytes.size()), c.sets);
    }
}

}  // namespace
}  // namespace vantelsor::test
