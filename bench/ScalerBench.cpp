// The fit-to-window scaler beside the peers, on one thread: a 32-bit picture
// scaled with bilinear filtering into a smaller window (1280 x 1024 into
// 1024 x 819, 1920 x 1080 into 1024 x 576) by BgraScaler, libyuv's ARGBScale
// and swscale; and, for scale, the row copy that the 1:1 view makes of the same
// picture. Items are destination pixels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "video/BgraScaler.h"

extern "C" {
#include <libswscale/swscale.h>
}
#include <libyuv/scale_argb.h>

namespace {

struct Picture {
    int width, height, outWidth, outHeight;
    std::vector<uint8_t> bitmap;  // bottom-up, as the presenter leaves it
    std::vector<uint8_t> out;     // top-down, as the console's image

    explicit Picture(const benchmark::State& state)
        : width(static_cast<int>(state.range(0))),
          height(static_cast<int>(state.range(1))),
          outWidth(static_cast<int>(state.range(2))),
          outHeight(static_cast<int>(state.range(3))),
          bitmap(static_cast<size_t>(width) * height * 4),
          out(static_cast<size_t>(width) * height * 4) {
        // Noise, so no value pattern flatters any path.
        std::mt19937 random(static_cast<unsigned>(width));
        for (uint8_t& b : bitmap) b = static_cast<uint8_t>(random());
    }
    // The bottom row first in memory: the top-down view starts at the last row.
    const uint8_t* topRow() const {
        return bitmap.data() + static_cast<size_t>(height - 1) * width * 4;
    }
};

void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({1280, 1024, 1024, 819})->Args({1920, 1080, 1024, 576})->Unit(benchmark::kMicrosecond);
}

template <typename F>
void Run(benchmark::State& state, F scale) {
    Picture p(state);
    for (auto _ : state) {
        scale(p);
        benchmark::DoNotOptimize(p.out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(p.outWidth) * p.outHeight);
}

void BM_BgraScaler(benchmark::State& state) {
    vantelsor::BgraScaler scaler;
    Run(state, [&](Picture& p) {
        vantelsor::BitmapHeader header;
        header.width = p.width;
        header.height = p.height;
        scaler.Scale(header, p.bitmap.data(), {0, 0, p.width, p.height}, p.out.data(),
                     p.outWidth * 4, p.outWidth, p.outHeight);
    });
}
BENCHMARK(BM_BgraScaler)->Apply(Sizes);

void BM_LibyuvArgbScale(benchmark::State& state) {
    Run(state, [](Picture& p) {
        libyuv::ARGBScale(p.topRow(), -p.width * 4, p.width, p.height, p.out.data(), p.outWidth * 4,
                          p.outWidth, p.outHeight, libyuv::kFilterBilinear);
    });
}
BENCHMARK(BM_LibyuvArgbScale)->Apply(Sizes);

void BM_SwscaleBilinear(benchmark::State& state) {
    SwsContext* context = nullptr;
    Run(state, [&](Picture& p) {
        context = sws_getCachedContext(context, p.width, p.height, AV_PIX_FMT_BGRA, p.outWidth,
                                       p.outHeight, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr,
                                       nullptr);
        const uint8_t* source[1] = {p.topRow()};
        const int sourceStride[1] = {-p.width * 4};
        uint8_t* destination[1] = {p.out.data()};
        const int destinationStride[1] = {p.outWidth * 4};
        sws_scale(context, source, sourceStride, 0, p.height, destination, destinationStride);
    });
    sws_freeContext(context);
}
BENCHMARK(BM_SwscaleBilinear)->Apply(Sizes);

// What the 1:1 view does with the same picture instead: each visible row copied
// once, top-down. Items are still the fitted size's pixels, for comparison per picture.
void BM_OneToOneCopy(benchmark::State& state) {
    Run(state, [](Picture& p) {
        const size_t rowBytes = static_cast<size_t>(p.width) * 4;
        for (int y = 0; y < p.height; ++y) {
            std::memcpy(p.out.data() + y * rowBytes, p.topRow() - y * rowBytes, rowBytes);
        }
    });
}
BENCHMARK(BM_OneToOneCopy)->Apply(Sizes);

}  // namespace
