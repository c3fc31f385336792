// The test-only shortening of the timing constants: which values of the
// environment variable count, and what a divisor does to each constant.
#include <gtest/gtest.h>

#include "session/TestTiming.h"

namespace vantelsor::test {
namespace {

TEST(TestTimingTest, OnlyWholeNumbersFromOneToTheLimitAreDivisors) {
    struct Case {
        const char* value;
        std::optional<uint32_t> divisor;
    } cases[] = {
        {nullptr, 1}, {"1", 1},   {"10", 10},   {"1000", 1000}, {"0", {}},          {"", {}},
        {"1001", {}}, {"-5", {}}, {"10ms", {}}, {" 10", {}},    {"4294967306", {}}, {"0x10", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseTestTimeDivisor(c.value), c.divisor) << (c.value ? c.value : "(unset)");
    }
}

TEST(TestTimingTest, DivisorShortensTheWaitsButNotThePollInterval) {
    const Timing shortened = Shortened(Timing{}, 10);
    EXPECT_EQ(shortened.replyTimeoutMs, 2000u);
    EXPECT_EQ(shortened.logTimeoutMs, 4000u);
    EXPECT_EQ(shortened.heartbeatPeriodMs, 9000u);
    EXPECT_EQ(shortened.heartbeatVerdictMs, 2000u);
    EXPECT_EQ(shortened.stalePictureMs, 3000u);
    EXPECT_EQ(shortened.heartbeatPollMs, kHeartbeatPollMs);
    // One changes nothing; no wait is shortened to nothing.
    const Timing same = Shortened(Timing{}, 1);
    EXPECT_EQ(same.replyTimeoutMs, kReplyTimeoutMs);
    EXPECT_EQ(same.heartbeatPeriodMs, kHeartbeatPeriodMs);
    EXPECT_EQ(Shortened(uint32_t{500}, 1000), 1u);
}

}  // namespace
}  // namespace vantelsor::test
