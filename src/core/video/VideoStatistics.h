// The counters of the console's video path: what arrived, what was refused or
// given up, how long decoding took and how long a picture took from its frame's
// last datagram to the decoded picture and to the screen. StatisticsSampler reads
// them once a second for the overlay and `vantelsorctl stats`.
//
// Threads: the Count* calls of the receive side run on the video receive thread,
// CountShown on the thread that puts pictures on screen; any thread may Read.
// Every counter is a relaxed atomic written by one thread: a count costs an add,
// never a lock or an allocation. A Read taken while counting goes on may mix
// counts of neighbouring datagrams, which a once-a-second display does not mind.
// Ownership: plain members, nothing allocated; the owner outlives its readers.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>

namespace vantelsor {

// Times in fixed buckets, for percentiles: 0.1 ms wide up to 50 ms, 5 ms wide up to
// 1 s, one bucket for anything longer.
class LatencyHistogram {
  public:
    static constexpr int kFineBuckets = 500;    // 0 .. 50 ms by 0.1 ms
    static constexpr int kCoarseBuckets = 190;  // 50 ms .. 1 s by 5 ms
    static constexpr int kBuckets = kFineBuckets + kCoarseBuckets + 1;
    using Counts = std::array<uint32_t, kBuckets>;

    void Add(std::chrono::nanoseconds time);
    void Read(Counts* out) const;

    static int BucketOf(std::chrono::nanoseconds time);
    // The upper end of a bucket, in milliseconds (the last: 1000).
    static double BucketEndMs(int bucket);
    // The time below which a share q (0..1) of the counts lie, in milliseconds, as
    // the end of the bucket it falls in; 0 when there are no counts.
    static double Percentile(const Counts& counts, double q);

  private:
    std::array<std::atomic<uint32_t>, kBuckets> counts_{};
};

class VideoStatistics {
  public:
    using Clock = std::chrono::steady_clock;

    // Cumulative counts since the stream started.
    struct Totals {
        uint64_t datagrams = 0;
        uint64_t bytes = 0;     // of every datagram received
        uint64_t rejected = 0;  // not video fragments, or of frames already gone
        uint64_t frames = 0;    // complete frames taken from the assembler
        uint64_t givenUp = 0;   // frames never completed, or dropped behind one
        uint64_t pictures = 0;  // pictures decoded and presented
        uint64_t decodeNs = 0;  // time spent decoding the frames taken
        uint64_t shown = 0;     // pictures put on screen
    };

    // Receive thread.
    void CountDatagram(int bytes) {
        Add(datagrams_, 1);
        Add(bytes_, static_cast<uint64_t>(bytes));
    }
    void CountRejected() { Add(rejected_, 1); }
    void SetGivenUp(uint64_t total) { givenUp_.store(total, std::memory_order_relaxed); }
    void CountFrame(std::chrono::nanoseconds decodeTime) {
        Add(frames_, 1);
        Add(decodeNs_, static_cast<uint64_t>(decodeTime.count()));
    }
    // A picture decoded from a frame whose last datagram arrived at `arrival`.
    void CountPicture(Clock::time_point arrival, Clock::time_point decoded);
    // The screen's thread: a picture of that frame is on screen at `shown`.
    void CountShown(Clock::time_point arrival, Clock::time_point shown);

    Totals Read() const;
    const LatencyHistogram& decodedLatency() const { return decodedLatency_; }
    const LatencyHistogram& shownLatency() const { return shownLatency_; }

  private:
    static void Add(std::atomic<uint64_t>& counter, uint64_t n) {
        counter.fetch_add(n, std::memory_order_relaxed);
    }

    std::atomic<uint64_t> datagrams_{0}, bytes_{0}, rejected_{0}, frames_{0}, givenUp_{0},
        pictures_{0}, decodeNs_{0}, shown_{0};
    LatencyHistogram decodedLatency_;
    LatencyHistogram shownLatency_;
};

}  // namespace vantelsor
