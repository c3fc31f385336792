// The simulated device's encoder keeps every picture within one frame's 187
// fragments, key frames of a 1920 x 1200 screen at the highest bit rate included.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "protocol/VideoDatagram.h"
#include "sim/TargetScreen.h"
#include "sim/VideoEncoder.h"

namespace vantelsor::sim {
namespace {

namespace vd = videodatagram;

constexpr size_t kFrameBytes = size_t{vd::kMaxFragments} * vd::kFragmentPayload;  // 261,800
constexpr int kWidth = 1920;
constexpr int kHeight = 1200;

// A picture with no structure for the encoder to exploit: seeded noise in every plane.
std::vector<uint8_t> Noise(uint32_t seed) {
    std::vector<uint8_t> yuv(size_t{kWidth} * kHeight * 3 / 2);
    for (uint8_t& b : yuv) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(seed >> 24);
    }
    return yuv;
}

// The busiest picture the device itself shows: the editor full of text.
std::vector<uint8_t> FullDesktop() {
    TargetScreen screen(kWidth, kHeight);
    std::string text;
    for (int i = 0; i < 6000; ++i) text += static_cast<char>('!' + (i * 7) % 90);
    screen.Render({"23:59:59", text, 1000, 700});
    return screen.yuv();
}

struct Case {
    const char* name;
    std::vector<uint8_t> (*picture)();
};

class EncoderFrameSizeTest : public ::testing::TestWithParam<Case> {};

TEST_P(EncoderFrameSizeTest, KeyFramesAt1920By1200FitOneFrame) {
    // The lowest frame rate with the highest bit rate gives each picture the most bits.
    VideoEncoder encoder(kWidth, kHeight, {5, 2048}, 50);
    ASSERT_TRUE(encoder.ok());
    const std::vector<uint8_t> picture = GetParam().picture();
    std::vector<uint8_t> unit;
    for (int n = 0; n < 6; ++n) {
        // A key frame first and after P-frames.
        ASSERT_TRUE(encoder.Encode(picture.data(), n % 2 == 0, unit));
        ASSERT_FALSE(unit.empty());
        EXPECT_LE(unit.size(), kFrameBytes) << "picture " << n;
    }
}

std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Pictures, EncoderFrameSizeTest,
                         ::testing::Values(Case{"noise", [] { return Noise(7); }},
                                           Case{"desktop", FullDesktop}),
                         CaseName);

}  // namespace
}  // namespace vantelsor::sim
