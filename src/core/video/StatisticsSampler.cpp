/*
 * Keeps a ring of timed snapshots of the counters and one latency histogram. Each Sample takes a
 * new snapshot and compares it three ways: with the newest, for per-second rates and mean decode
 * time; with the first, for loss totals; and with the one up to kWindowSeconds readings back, for
 * latency percentiles. It then stores the snapshot in the ring.
 */
#include "video/StatisticsSampler.h"

#include <algorithm>

namespace vantelsor {

namespace {
double PerSecond(uint64_t now, uint64_t before, double seconds) {
    // A zero or negative interval gives 0 instead of dividing: 120 more pictures over 2.0 s give
    // 60.
    return seconds > 0 ? static_cast<double>(now - before) / seconds : 0;
}
}  // namespace

StatisticsSampler::StatisticsSampler(const VideoStatistics& statistics, LatencyEnd end,
                                     Clock::time_point now)
    : statistics_(statistics), end_(end) {
    Take(first_, now);
    ring_[0] = first_;
}

void StatisticsSampler::Take(Snapshot& snapshot, Clock::time_point now) const {
    snapshot.at = now;
    snapshot.totals = statistics_.Read();
    const LatencyHistogram& latency =
        end_ == LatencyEnd::kShown ? statistics_.shownLatency() : statistics_.decodedLatency();
    latency.Read(&snapshot.latency);
}

const StatisticsSampler::Snapshot& StatisticsSampler::Back(int steps) const {
    const int size = static_cast<int>(ring_.size());
    // Adding size keeps the index non-negative: with newest_ 1 and 6 slots, Back(3) is slot 4.
    return ring_[static_cast<size_t>((newest_ - steps + size) % size)];
}

StatisticsSample StatisticsSampler::Sample(Clock::time_point now) {
    const Snapshot& last = Back(0);
    // The oldest reading still inside the window; read before the ring moves on.
    const Snapshot& oldest = Back(std::min(taken_, kWindowSeconds + 1) - 1);
    Snapshot current;
    Take(current, now);
    for (size_t i = 0; i < window_.size(); ++i) {
        window_[i] = current.latency[i] - oldest.latency[i];
    }

    const VideoStatistics::Totals& t = current.totals;
    const VideoStatistics::Totals& p = last.totals;
    const double seconds = std::chrono::duration<double>(now - last.at).count();
    StatisticsSample s;
    s.seconds = std::chrono::duration<double>(now - first_.at).count();
    s.picturesPerSecond = PerSecond(t.pictures, p.pictures, seconds);
    s.shownPerSecond = PerSecond(t.shown, p.shown, seconds);
    // Bytes become kilobits: 250000 bytes in 1 s give 2000.
    s.kbitPerSecond = PerSecond(t.bytes, p.bytes, seconds) * 8 / 1000;
    s.datagramsRejected = t.rejected - first_.totals.rejected;
    s.framesGivenUp = t.givenUp - first_.totals.givenUp;
    const uint64_t frames = t.frames - p.frames;
    // 150 ms of decoding over 30 frames gives 5 ms; an interval with no frames gives 0.
    s.decodeMs = frames ? static_cast<double>(t.decodeNs - p.decodeNs) / 1e6 / frames : 0;
    s.latencyP50Ms = LatencyHistogram::Percentile(window_, 0.50);
    s.latencyP99Ms = LatencyHistogram::Percentile(window_, 0.99);

    newest_ = (newest_ + 1) % static_cast<int>(ring_.size());
    ring_[static_cast<size_t>(newest_)] = current;
    ++taken_;
    return s;
}

}  // namespace vantelsor
