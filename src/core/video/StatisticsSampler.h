// Turns the video path's cumulative counters into what the statistics overlay and
// `vantelsorctl stats` show: rates over the last interval, totals of what was lost,
// and latency percentiles over the last few seconds.
//
// Threads: one reader thread constructs it and calls Sample, about once a second;
// the statistics are borrowed, counted on other threads, and must outlive it.
// Ownership: the snapshots of the last seconds live in the object, allocated once
// with it; a Sample allocates nothing.
#pragma once

#include <array>
#include <cstdint>

#include "video/VideoStatistics.h"

namespace vantelsor {

struct StatisticsSample {
    double seconds = 0;              // since the sampler was made
    double picturesPerSecond = 0;    // decoded
    double shownPerSecond = 0;       // put on screen (0 where nothing paints)
    double kbitPerSecond = 0;        // of every datagram received
    uint64_t datagramsRejected = 0;  // since the sampler was made
    uint64_t framesGivenUp = 0;      // since the sampler was made
    double decodeMs = 0;             // mean decoding time of the frames of the last interval
    // From a frame's last datagram to its picture, over the last kWindowSeconds.
    double latencyP50Ms = 0;
    double latencyP99Ms = 0;
};

class StatisticsSampler {
  public:
    using Clock = VideoStatistics::Clock;
    // Where a picture's latency ends: decoded (nothing paints) or on screen.
    enum class LatencyEnd { kDecoded, kShown };
    static constexpr int kWindowSeconds = 5;

    StatisticsSampler(const VideoStatistics& statistics, LatencyEnd end,
                      Clock::time_point now = Clock::now());

    // Reads the counters at `now` and compares them with the last reading.
    StatisticsSample Sample(Clock::time_point now = Clock::now());

  private:
    struct Snapshot {
        Clock::time_point at;
        VideoStatistics::Totals totals;
        LatencyHistogram::Counts latency{};
    };

    void Take(Snapshot& snapshot, Clock::time_point now) const;
    const Snapshot& Back(int steps) const;

    const VideoStatistics& statistics_;
    const LatencyEnd end_;
    Snapshot first_;
    // The last kWindowSeconds + 1 readings, newest at newest_.
    std::array<Snapshot, kWindowSeconds + 1> ring_;
    int newest_ = 0;
    int taken_ = 1;
    LatencyHistogram::Counts window_{};  // scratch for the percentiles
};

}  // namespace vantelsor
