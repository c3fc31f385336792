// The waits between reconnect attempts.
#include <gtest/gtest.h>

#include <vector>

#include "session/ReconnectBackoff.h"

namespace vantelsor {
namespace {

// Calls Next n times and returns each wait in order. Every call advances the backoff, so after
// Waits(backoff, 4) attempts() reads 4.
std::vector<uint32_t> Waits(ReconnectBackoff& backoff, int n) {
    std::vector<uint32_t> waits;
    for (int i = 0; i < n; ++i) waits.push_back(backoff.Next());
    return waits;
}

// The expected waits show how timing is read: the first value is the first wait and the second is
// the longest wait.
struct BackoffCase {
    const char* name;
    ReconnectTiming timing;
    std::vector<uint32_t> waits;
};

class ReconnectBackoffTest : public ::testing::TestWithParam<BackoffCase> {};

TEST_P(ReconnectBackoffTest, DoublesUpToTheLongestWait) {
    ReconnectBackoff backoff(GetParam().timing);
    EXPECT_EQ(Waits(backoff, static_cast<int>(GetParam().waits.size())), GetParam().waits);
}

// Worked cases. Default timing goes 1000, 2000, …, 16000, then 30000, because 32000 would pass the
// cap. A first wait of 0 is raised to 1 and doubles from there. 0x80000000 doubled would wrap to 0
// in 32 bits, so the cap 0xFFFFFFFF is returned instead.
INSTANTIATE_TEST_SUITE_P(
    Timings, ReconnectBackoffTest,
    ::testing::Values(BackoffCase{"Product", {}, {1000, 2000, 4000, 8000, 16000, 30000, 30000}},
                      BackoffCase{"LongestNotAPowerOfTwo", {300, 1000, 0}, {300, 600, 1000, 1000}},
                      BackoffCase{"FirstAboveLongest", {500, 100, 0}, {500, 500}},
                      BackoffCase{"ZeroFirstWaitStillWaits", {0, 4, 0}, {1, 2, 4, 4}},
                      BackoffCase{"NoOverflowNearTheTop",
                                  {0x40000000u, 0xFFFFFFFFu, 0},
                                  {0x40000000u, 0x80000000u, 0xFFFFFFFFu, 0xFFFFFFFFu}}),
    [](const auto& c) { return std::string(c.param.name); });

// A default-constructed backoff gives the same waits as the Product case. Reset sets attempts back
// to 0 and restarts the doubling from the first wait.
TEST(ReconnectBackoff, ResetStartsFromTheFirstWaitAgain) {
    ReconnectBackoff backoff;
    Waits(backoff, 4);
    EXPECT_EQ(backoff.attempts(), 4);
    backoff.Reset();
    EXPECT_EQ(backoff.attempts(), 0);
    EXPECT_EQ(Waits(backoff, 3), (std::vector<uint32_t>{1000, 2000, 4000}));
}

}  // namespace
}  // namespace vantelsor
