// The statistics of the video path as the overlay and `vantelsorctl stats` read
// them: counts made on one thread, read once a second on another.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "video/StatisticsSampler.h"
#include "video/VideoStatistics.h"

namespace vantelsor::test {
namespace {

using namespace std::chrono_literals;
using Clock = VideoStatistics::Clock;

TEST(LatencyHistogram, BucketsAndPercentiles) {
    EXPECT_EQ(LatencyHistogram::BucketOf(0ns), 0);
    EXPECT_EQ(LatencyHistogram::BucketOf(-5ms), 0);
    EXPECT_EQ(LatencyHistogram::BucketOf(99us), 0);
    EXPECT_EQ(LatencyHistogram::BucketOf(100us), 1);
    EXPECT_EQ(LatencyHistogram::BucketOf(49999us), 499);
    EXPECT_EQ(LatencyHistogram::BucketOf(50ms), 500);
    EXPECT_EQ(LatencyHistogram::BucketOf(54999us), 500);
    EXPECT_EQ(LatencyHistogram::BucketOf(999ms), LatencyHistogram::kBuckets - 2);
    EXPECT_EQ(LatencyHistogram::BucketOf(1h), LatencyHistogram::kBuckets - 1);
    EXPECT_DOUBLE_EQ(LatencyHistogram::BucketEndMs(0), 0.1);
    EXPECT_DOUBLE_EQ(LatencyHistogram::BucketEndMs(500), 55.0);
    EXPECT_DOUBLE_EQ(LatencyHistogram::BucketEndMs(LatencyHistogram::kBuckets - 1), 1000.0);

    LatencyHistogram h;
    LatencyHistogram::Counts counts{};
    h.Read(&counts);
    EXPECT_EQ(LatencyHistogram::Percentile(counts, 0.5), 0.0);  // nothing counted
    // 98 pictures at 2.05 ms, one at 7 ms, one at 300 ms.
    for (int i = 0; i < 98; ++i) h.Add(2050us);
    h.Add(7ms);
    h.Add(300ms);
    h.Read(&counts);
    EXPECT_NEAR(LatencyHistogram::Percentile(counts, 0.50), 2.1, 1e-9);
    EXPECT_NEAR(LatencyHistogram::Percentile(counts, 0.98), 2.1, 1e-9);
    EXPECT_NEAR(LatencyHistogram::Percentile(counts, 0.99), 7.1, 1e-9);
    EXPECT_NEAR(LatencyHistogram::Percentile(counts, 1.0), 300.0 + 5.0, 1e-9);
}

TEST(StatisticsSampler, RatesPerIntervalTotalsSinceTheStartLatencyOverTheWindow) {
    VideoStatistics stats;
    const Clock::time_point t0{};
    stats.CountDatagram(1000);  // before the sampler: not in its figures
    stats.CountRejected();
    stats.SetGivenUp(4);
    StatisticsSampler sampler(stats, StatisticsSampler::LatencyEnd::kDecoded, t0);

    // One second: 30 pictures from 125 datagrams of 1000 bytes, 2 ms of decoding each.
    for (int i = 0; i < 125; ++i) stats.CountDatagram(1000);
    for (int i = 0; i < 30; ++i) {
        stats.CountFrame(2ms);
        stats.CountPicture(t0, t0 + 3ms);
    }
    stats.CountRejected();
    stats.CountRejected();
    stats.SetGivenUp(7);
    StatisticsSample s = sampler.Sample(t0 + 1s);
    EXPECT_DOUBLE_EQ(s.seconds, 1.0);
    EXPECT_DOUBLE_EQ(s.picturesPerSecond, 30.0);
    EXPECT_DOUBLE_EQ(s.shownPerSecond, 0.0);
    EXPECT_DOUBLE_EQ(s.kbitPerSecond, 1000.0);
    EXPECT_EQ(s.datagramsRejected, 2u);
    EXPECT_EQ(s.framesGivenUp, 3u);
    EXPECT_DOUBLE_EQ(s.decodeMs, 2.0);
    EXPECT_NEAR(s.latencyP50Ms, 3.1, 1e-9);

    // Half a second later, 10 more pictures at 9 ms: the rate is per interval, the
    // latency over every picture of the window.
    for (int i = 0; i < 10; ++i) {
        stats.CountFrame(4ms);
        stats.CountPicture(t0, t0 + 9ms);
    }
    s = sampler.Sample(t0 + 1500ms);
    EXPECT_DOUBLE_EQ(s.picturesPerSecond, 20.0);
    EXPECT_DOUBLE_EQ(s.kbitPerSecond, 0.0);
    EXPECT_DOUBLE_EQ(s.decodeMs, 4.0);
    EXPECT_NEAR(s.latencyP50Ms, 3.1, 1e-9);
    EXPECT_NEAR(s.latencyP99Ms, 9.1, 1e-9);

    // Once the window has moved past them, the early pictures no longer count.
    for (int second = 2; second <= 7; ++second) {
        stats.CountPicture(t0, t0 + 20ms);
        s = sampler.Sample(t0 + std::chrono::seconds(second));
    }
    EXPECT_NEAR(s.latencyP50Ms, 20.1, 1e-9);
    EXPECT_NEAR(s.latencyP99Ms, 20.1, 1e-9);
    EXPECT_DOUBLE_EQ(s.decodeMs, 0.0);  // no frame in the last interval
}

TEST(StatisticsSampler, ShownLatencyEndsOnScreen) {
    VideoStatistics stats;
    const Clock::time_point t0{};
    StatisticsSampler shown(stats, StatisticsSampler::LatencyEnd::kShown, t0);
    StatisticsSampler decoded(stats, StatisticsSampler::LatencyEnd::kDecoded, t0);
    for (int i = 0; i < 4; ++i) {
        stats.CountPicture(t0, t0 + 5ms);
        stats.CountShown(t0, t0 + 12ms);
    }
    const StatisticsSample s = shown.Sample(t0 + 2s);
    EXPECT_DOUBLE_EQ(s.shownPerSecond, 2.0);
    EXPECT_DOUBLE_EQ(s.picturesPerSecond, 2.0);
    EXPECT_NEAR(s.latencyP50Ms, 12.1, 1e-9);
    EXPECT_NEAR(decoded.Sample(t0 + 2s).latencyP50Ms, 5.1, 1e-9);
}

// Counting on one thread while another samples loses no count (ThreadSanitizer
// checks the sharing in its preset).
TEST(StatisticsSampler, CountsFromAnotherThreadAllArrive) {
    VideoStatistics stats;
    StatisticsSampler sampler(stats, StatisticsSampler::LatencyEnd::kDecoded);
    std::thread receiver([&] {
        for (int i = 0; i < 20000; ++i) {
            stats.CountDatagram(100);
            if (i % 10 == 0) stats.CountRejected();
        }
    });
    for (int i = 0; i < 50; ++i) sampler.Sample();
    receiver.join();
    const StatisticsSample s = sampler.Sample();
    EXPECT_EQ(s.datagramsRejected, 2000u);
    EXPECT_EQ(stats.Read().datagrams, 20000u);
    EXPECT_EQ(stats.Read().bytes, 2'000'000u);
}

}  // namespace
}  // namespace vantelsor::test
