#include "video/BgraScaler.h"

#include <algorithm>

namespace vantelsor {

void BgraScaler::BuildTaps(std::vector<Tap>& taps, int outSize, int sourceStart, int sourceSize) {
    taps.resize(static_cast<size_t>(outSize));
    // Pixel centres map to pixel centres: s = (d + 0.5) * sourceSize / outSize - 0.5,
    // in 1/256ths; the last source pixel has no right-hand neighbour.
    for (int d = 0; d < outSize; ++d) {
        const long long s256 =
            ((2LL * d + 1) * sourceSize * 256) / (2LL * outSize) - 128;
        const long long clamped = std::clamp<long long>(s256, 0, (sourceSize - 1) * 256LL);
        int index = static_cast<int>(clamped >> 8);
        int weight = static_cast<int>(clamped & 255);
        if (index >= sourceSize - 1) {
            index = sourceSize - 1;
            weight = 0;
        }
        taps[static_cast<size_t>(d)] = {sourceStart + index, weight};
    }
}

void BgraScaler::Scale(const BitmapHeader& header, const uint8_t* bitmap, const PixelRect& source,
                       uint8_t* out, int outStride, int outWidth, int outHeight) {
    const int key[6] = {source.x, source.y, source.width, source.height, outWidth, outHeight};
    if (!std::equal(key, key + 6, builtFor_)) {
        BuildTaps(columns_, outWidth, source.x, source.width);
        BuildTaps(rows_, outHeight, source.y, source.height);
        std::copy(key, key + 6, builtFor_);
    }
    const size_t rowBytes = static_cast<size_t>(header.width) * 4;
    auto sourceRow = [&](int y) { return bitmap + static_cast<size_t>(header.height - 1 - y) * rowBytes; };
    for (int y = 0; y < outHeight; ++y) {
        const Tap row = rows_[static_cast<size_t>(y)];
        const uint8_t* top = sourceRow(row.index);
        const uint8_t* bottom = row.weight ? sourceRow(row.index + 1) : top;
        const int wy = row.weight;
        uint8_t* o = out + static_cast<size_t>(y) * static_cast<size_t>(outStride);
        for (int x = 0; x < outWidth; ++x) {
            const Tap column = columns_[static_cast<size_t>(x)];
            const uint8_t* a = top + column.index * 4;
            const uint8_t* b = bottom + column.index * 4;
            const int step = column.weight ? 4 : 0;
            const int wx = column.weight;
            for (int c = 0; c < 3; ++c) {
                const int upper = a[c] * (256 - wx) + a[c + step] * wx;
                const int lower = b[c] * (256 - wx) + b[c + step] * wx;
                o[x * 4 + c] = static_cast<uint8_t>((upper * (256 - wy) + lower * wy + 32768) >> 16);
            }
            o[x * 4 + 3] = 0xFF;
        }
    }
}

}  // namespace vantelsor
