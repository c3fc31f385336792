// The fit view's scaler: a bottom-up bitmap scaled into a top-down picture of
// another size, filtered, with the picture's orientation and corners kept.
#include <gtest/gtest.h>

#include <vector>

#include "video/BgraScaler.h"

namespace vantelsor::test {
namespace {

// A bottom-up bitmap whose pixel (x, y) (top-down) is f(x, y) in every colour.
template <typename F>
std::vector<uint8_t> Bitmap(int w, int h, F f) {
    std::vector<uint8_t> b(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &b[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
            p[0] = p[1] = p[2] = static_cast<uint8_t>(f(x, y));
            p[3] = 0;
        }
    }
    return b;
}

struct Scaled {
    int w, h;
    std::vector<uint8_t> pixels;
    int At(int x, int y, int c = 0) const { return pixels[(static_cast<size_t>(y) * w + x) * 4 + c]; }
};

Scaled Scale(BgraScaler& s, const std::vector<uint8_t>& bitmap, int w, int h, PixelRect source,
             int outW, int outH) {
    BitmapHeader header;
    header.width = w;
    header.height = h;
    Scaled out{outW, outH, std::vector<uint8_t>(static_cast<size_t>(outW) * outH * 4)};
    s.Scale(header, bitmap.data(), source, out.pixels.data(), outW * 4, outW, outH);
    return out;
}

TEST(BgraScalerTest, HalvingAveragesNeighboursAndKeepsTheOrientation) {
    BgraScaler s;
    // Columns alternate 0 and 200; rows grow downwards, so a flip would show.
    const auto bitmap = Bitmap(8, 8, [](int x, int y) { return (x % 2) * 200 + y; });
    const Scaled half = Scale(s, bitmap, 8, 8, {0, 0, 8, 8}, 4, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // The centre of output pixel (x, y) lies between source pixels 2x, 2x+1 and 2y, 2y+1.
            EXPECT_NEAR(half.At(x, y), 100 + 2 * y + 0.5, 1) << x << "," << y;
            EXPECT_EQ(half.At(x, y, 3), 0xFF);
        }
    }
}

TEST(BgraScalerTest, CornersAndAFlatPictureSurviveAnyScale) {
    BgraScaler s;
    const auto flat = Bitmap(64, 48, [](int, int) { return 77; });
    for (const auto& [w, h] : {std::pair{37, 29}, std::pair{64, 48}, std::pair{100, 75}}) {
        const Scaled out = Scale(s, flat, 64, 48, {0, 0, 64, 48}, w, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) ASSERT_EQ(out.At(x, y), 77) << w << "x" << h;
        }
    }
    // A gradient keeps its ends: the top-left and bottom-right pixels.
    const auto ramp = Bitmap(64, 48, [](int x, int y) { return x + 2 * y; });
    const Scaled up = Scale(s, ramp, 64, 48, {0, 0, 64, 48}, 128, 96);
    EXPECT_EQ(up.At(0, 0), 0);
    EXPECT_EQ(up.At(127, 95), 63 + 2 * 47);
}

TEST(BgraScalerTest, APartOfTheBitmapIsScaledFromItsOwnPixels) {
    BgraScaler s;
    const auto bitmap = Bitmap(100, 100, [](int x, int y) { return x >= 50 && y >= 50 ? 250 : 10; });
    const Scaled part = Scale(s, bitmap, 100, 100, {50, 50, 50, 50}, 20, 20);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) ASSERT_EQ(part.At(x, y), 250);
    }
}

}  // namespace
}  // namespace vantelsor::test
