/*
 * Implements the histogram's bucket arithmetic and percentile search, and the counters' latency
 * and snapshot calls, all with relaxed atomics.
 */
#include "video/VideoStatistics.h"

#include <algorithm>

namespace vantelsor {

namespace {
constexpr int64_t kFineNs = 100'000;      // 0.1 ms
constexpr int64_t kCoarseNs = 5'000'000;  // 5 ms
// kFineEndNs is 50 ms, where the fine buckets end and the 5 ms buckets begin.
constexpr int64_t kFineEndNs = kFineNs * LatencyHistogram::kFineBuckets;
}  // namespace

int LatencyHistogram::BucketOf(std::chrono::nanoseconds time) {
    // Negative times fall into bucket 0. 3.25 ms is bucket 32; 72 ms is 500 + 22/5, bucket 504;
    // anything from 1 s on is capped at bucket 690.
    const int64_t ns = std::max<int64_t>(0, time.count());
    if (ns < kFineEndNs) return static_cast<int>(ns / kFineNs);
    const int64_t coarse = (ns - kFineEndNs) / kCoarseNs;
    return kFineBuckets + static_cast<int>(std::min<int64_t>(coarse, kCoarseBuckets));
}

double LatencyHistogram::BucketEndMs(int bucket) {
    if (bucket < kFineBuckets) return (bucket + 1) * 0.1;
    // Bucket 32 ends at 3.3 ms and 504 at 75 ms; both 689 and 690 end at 1000 ms.
    return 50.0 + std::min(bucket - kFineBuckets + 1, kCoarseBuckets) * 5.0;
}

void LatencyHistogram::Add(std::chrono::nanoseconds time) {
    counts_[static_cast<size_t>(BucketOf(time))].fetch_add(1, std::memory_order_relaxed);
}

void LatencyHistogram::Read(Counts* out) const {
    for (size_t i = 0; i < counts_.size(); ++i) {
        (*out)[i] = counts_[i].load(std::memory_order_relaxed);
    }
}

double LatencyHistogram::Percentile(const Counts& counts, double q) {
    uint64_t total = 0;
    for (uint32_t c : counts) total += c;
    if (total == 0) return 0;
    // The smallest bucket end with at least q of the counts at or below it.
    const double wanted = std::clamp(q, 0.0, 1.0) * static_cast<double>(total);
    uint64_t seen = 0;
    for (int i = 0; i < kBuckets; ++i) {
        seen += counts[static_cast<size_t>(i)];
        // seen > 0 skips empty leading buckets when q is 0. With 10 counts in bucket 20 and 90 in
        // bucket 30, q 0.5 wants 50 and stops at bucket 30, giving 3.1 ms.
        if (seen > 0 && static_cast<double>(seen) >= wanted) return BucketEndMs(i);
    }
    return BucketEndMs(kBuckets - 1);
}

void VideoStatistics::CountPicture(Clock::time_point arrival, Clock::time_point decoded) {
    Add(pictures_, 1);
    decodedLatency_.Add(decoded - arrival);
}

void VideoStatistics::CountShown(Clock::time_point arrival, Clock::time_point shown) {
    Add(shown_, 1);
    shownLatency_.Add(shown - arrival);
}

VideoStatistics::Totals VideoStatistics::Read() const {
    const auto get = [](const std::atomic<uint64_t>& c) {
        return c.load(std::memory_order_relaxed);
    };
    // The values follow Totals' member order, which this aggregate initialisation depends on.
    return {get(datagrams_), get(bytes_),    get(rejected_), get(frames_),
            get(givenUp_),   get(pictures_), get(decodeNs_), get(shown_)};
}

}  // namespace vantelsor
