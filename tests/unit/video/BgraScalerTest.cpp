// The fit view's scaler: a bottom-up bitmap scaled into a top-down picture of
// another size, filtered, with the picture's orientation and corners kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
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
    int At(int x, int y, int c = 0) const {
        return pixels[(static_cast<size_t>(y) * w + x) * 4 + c];
    }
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
    const auto bitmap =
        Bitmap(100, 100, [](int x, int y) { return x >= 50 && y >= 50 ? 250 : 10; });
    const Scaled part = Scale(s, bitmap, 100, 100, {50, 50, 50, 50}, 20, 20);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) ASSERT_EQ(part.At(x, y), 250);
    }
}

// Where output pixel d of `outSize` samples the source, in 1/256ths of a pixel:
// centres on centres, within the source.
double SourcePosition(int d, int outSize, int sourceSize) {
    const double s = (d + 0.5) * sourceSize / outSize - 0.5;
    const double clamped = std::clamp(s, 0.0, sourceSize - 1.0);
    return std::floor(clamped * 256) / 256;
}

// Bilinear filtering in doubles, read straight from the bottom-up bitmap.
double Reference(const std::vector<uint8_t>& bitmap, int w, int h, PixelRect part, int outW,
                 int outH, int x, int y, int c) {
    const double sx = SourcePosition(x, outW, part.width),
                 sy = SourcePosition(y, outH, part.height);
    const int x0 = static_cast<int>(sx), y0 = static_cast<int>(sy);
    const int x1 = std::min(x0 + 1, part.width - 1), y1 = std::min(y0 + 1, part.height - 1);
    auto at = [&](int px, int py) {
        const int bx = part.x + px, by = part.y + py;
        return double(bitmap[(static_cast<size_t>(h - 1 - by) * w + bx) * 4 + c]);
    };
    const double fx = sx - x0, fy = sy - y0;
    const double top = at(x0, y0) * (1 - fx) + at(x1, y0) * fx;
    const double bottom = at(x0, y1) * (1 - fx) + at(x1, y1) * fx;
    return top * (1 - fy) + bottom * fy;
}

struct ScaleCase {
    int w, h;
    PixelRect part;
    int outW, outH;
};

// Noise in every channel, the unused byte included, from a fixed seed: any mix-up
// of channels, rows, columns or orientation, or a read outside the part, shows.
TEST(BgraScalerTest, MatchesBilinearFilteringWithinOneStepOnAnyShape) {
    const ScaleCase cases[] = {
        {37, 23, {0, 0, 37, 23}, 17, 11},       // down, odd sizes
        {5, 3, {0, 0, 5, 3}, 13, 7},            // up
        {1, 1, {0, 0, 1, 1}, 3, 2},             // a single pixel
        {64, 48, {7, 5, 33, 21}, 19, 40},       // a part: down across, up down
        {64, 48, {63, 47, 1, 1}, 5, 5},         // the part is the last pixel of the bitmap
        {3, 100, {0, 0, 3, 100}, 1, 1},         // everything into one pixel
        {128, 102, {0, 0, 128, 102}, 103, 81},  // the 1280 x 1024 -> 1024 x 819 ratio
        {9, 9, {1, 2, 7, 6}, 7, 6},             // same size: a plain copy of the part
    };
    std::mt19937 random(14);
    for (const ScaleCase& k : cases) {
        std::vector<uint8_t> bitmap(static_cast<size_t>(k.w) * k.h * 4);
        for (uint8_t& b : bitmap) b = static_cast<uint8_t>(random());
        BgraScaler s;
        const Scaled out = Scale(s, bitmap, k.w, k.h, k.part, k.outW, k.outH);
        for (int y = 0; y < k.outH; ++y) {
            for (int x = 0; x < k.outW; ++x) {
                for (int c = 0; c < 3; ++c) {
                    const double want =
                        Reference(bitmap, k.w, k.h, k.part, k.outW, k.outH, x, y, c);
                    ASSERT_LE(std::abs(out.At(x, y, c) - want), 1.0)
                        << k.w << "x" << k.h << " part " << k.part.x << "," << k.part.y << " "
                        << k.part.width << "x" << k.part.height << " -> " << k.outW << "x" << k.outH
                        << " at " << x << "," << y << " channel " << c;
                }
                ASSERT_EQ(out.At(x, y, 3), 0xFF);
            }
        }
    }
}

// A destination row longer than the picture (an image's padded lines): the
// padding is never written, and every row starts at its stride.
TEST(BgraScalerTest, WritesOnlyThePictureOfEachPaddedRow) {
    BgraScaler s;
    const auto bitmap = Bitmap(30, 20, [](int x, int y) { return x + 5 * y; });
    BitmapHeader header;
    header.width = 30;
    header.height = 20;
    constexpr int kOutW = 11, kOutH = 7, kStride = 64;
    std::vector<uint8_t> out(static_cast<size_t>(kStride) * kOutH, 0xAB);
    s.Scale(header, bitmap.data(), {0, 0, 30, 20}, out.data(), kStride, kOutW, kOutH);
    for (int y = 0; y < kOutH; ++y) {
        for (int i = kOutW * 4; i < kStride; ++i)
            ASSERT_EQ(out[y * kStride + i], 0xAB) << y << "," << i;
    }
    BgraScaler packed;
    const Scaled rows = Scale(packed, bitmap, 30, 20, {0, 0, 30, 20}, kOutW, kOutH);
    for (int y = 0; y < kOutH; ++y) {
        ASSERT_EQ(0, std::memcmp(&out[static_cast<size_t>(y) * kStride],
                                 &rows.pixels[static_cast<size_t>(y) * kOutW * 4], kOutW * 4))
            << "row " << y;
    }
}

// The tables follow a change of sizes between calls on the same scaler.
TEST(BgraScalerTest, AChangeOfSizeBetweenCallsIsFollowed) {
    BgraScaler s;
    const auto ramp = Bitmap(40, 40, [](int x, int) { return x * 6; });
    const Scaled wide = Scale(s, ramp, 40, 40, {0, 0, 40, 40}, 20, 20);
    const Scaled part = Scale(s, ramp, 40, 40, {20, 0, 20, 40}, 20, 20);
    const Scaled narrow = Scale(s, ramp, 40, 40, {0, 0, 40, 40}, 5, 5);
    EXPECT_EQ(wide.At(19, 10), 39 * 6 - 3);  // between source columns 38 and 39
    EXPECT_EQ(part.At(0, 10), 20 * 6);
    EXPECT_EQ(part.At(19, 10), 39 * 6);
    EXPECT_NEAR(narrow.At(4, 4), 35.5 * 6, 1);  // between columns 35 and 36
}

}  // namespace
}  // namespace vantelsor::test
