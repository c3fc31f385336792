#include "video/BgraScaler.h"

#include <algorithm>
#include <cstdint>

// VANTELSOR_SCALER_PLAIN builds the plain C++ arithmetic on x86-64 too, so that its
// tests run here.
#if defined(__SSE2__) && !defined(VANTELSOR_SCALER_PLAIN)
#define VANTELSOR_SCALER_SSE2 1
#include <emmintrin.h>
#endif

namespace vantelsor {

namespace {

// Every blend is (a * (256 - w) + b * w + 128) >> 8 on each 8-bit channel; with the
// weights summing to 256 the sum stays below 65,536, so it fits a 16-bit lane. The
// vertical blend leaves its 8-bit results in 16-bit lanes (the row buffer), where
// the horizontal blend reads them without unpacking.
constexpr int kChannels = 4;

inline uint16_t Blend(int a, int b, int w) {
    return static_cast<uint16_t>((a * (256 - w) + b * w + 128) >> 8);
}

// One output pixel from the row buffer, opaque.
inline uint32_t BlendColumn(const uint16_t* row, BgraScaler::Tap tap) {
    const uint16_t* a = row + tap.index * kChannels;
    const int w = tap.weight;
    return 0xFF000000u | Blend(a[0], a[4], w) | Blend(a[1], a[5], w) << 8 |
           static_cast<uint32_t>(Blend(a[2], a[6], w)) << 16;
}

#if defined(VANTELSOR_SCALER_SSE2)

// `count` pixels of two rows blended, weight w of the lower one, into 16-bit lanes.
void BlendRows(const uint8_t* top, const uint8_t* bottom, uint16_t* out, int count, int w) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i wTop = _mm_set1_epi16(static_cast<short>(256 - w));
    const __m128i wBottom = _mm_set1_epi16(static_cast<short>(w));
    const __m128i round = _mm_set1_epi16(128);
    auto blend = [&](__m128i t, __m128i b) {
        const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(t, wTop), _mm_mullo_epi16(b, wBottom));
        return _mm_srli_epi16(_mm_add_epi16(sum, round), 8);
    };
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + i * kChannels));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + i * kChannels));
        __m128i* o = reinterpret_cast<__m128i*>(out + i * kChannels);
        _mm_storeu_si128(o, blend(_mm_unpacklo_epi8(t, zero), _mm_unpacklo_epi8(b, zero)));
        _mm_storeu_si128(o + 1, blend(_mm_unpackhi_epi8(t, zero), _mm_unpackhi_epi8(b, zero)));
    }
    for (int c = i * kChannels; c < count * kChannels; ++c) out[c] = Blend(top[c], bottom[c], w);
}

// One output pixel's pair of neighbours (8 lanes: a, then b) times its weights
// (256 - w four times, then w four times).
inline __m128i Weighted(const uint16_t* row, const BgraScaler::Tap* taps, const uint16_t* weights,
                        int x) {
    const __m128i pair =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + taps[x].index * kChannels));
    const __m128i w = _mm_load_si128(reinterpret_cast<const __m128i*>(weights + x * 8));
    return _mm_mullo_epi16(pair, w);
}

// Two output pixels: each one's halves added, rounded back to 8-bit values in 16-bit lanes.
inline __m128i TwoPixels(const uint16_t* row, const BgraScaler::Tap* taps, const uint16_t* weights,
                         int x) {
    const __m128i p = Weighted(row, taps, weights, x), q = Weighted(row, taps, weights, x + 1);
    const __m128i sum = _mm_add_epi16(_mm_unpacklo_epi64(p, q), _mm_unpackhi_epi64(p, q));
    return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
}

void BlendColumns(const uint16_t* row, const BgraScaler::Tap* taps, const uint16_t* weights,
                  uint32_t* out, int count) {
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        const __m128i four = _mm_packus_epi16(TwoPixels(row, taps, weights, x),
                                              TwoPixels(row, taps, weights, x + 2));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_or_si128(four, opaque));
    }
    for (; x < count; ++x) out[x] = BlendColumn(row, taps[x]);
}

#else

void BlendRows(const uint8_t* top, const uint8_t* bottom, uint16_t* out, int count, int w) {
    for (int c = 0; c < count * kChannels; ++c) out[c] = Blend(top[c], bottom[c], w);
}

void BlendColumns(const uint16_t* row, const BgraScaler::Tap* taps, const uint16_t*, uint32_t* out,
                  int count) {
    for (int x = 0; x < count; ++x) out[x] = BlendColumn(row, taps[x]);
}

#endif

}  // namespace

void BgraScaler::BuildTaps(std::vector<Tap>& taps, int outSize, int sourceSize) {
    taps.resize(static_cast<size_t>(outSize));
    // Pixel centres map to pixel centres: s = (d + 0.5) * sourceSize / outSize - 0.5,
    // in 1/256ths; the last source pixel has no right-hand neighbour.
    for (int d = 0; d < outSize; ++d) {
        const long long s256 = ((2LL * d + 1) * sourceSize * 256) / (2LL * outSize) - 128;
        const long long clamped = std::clamp<long long>(s256, 0, (sourceSize - 1) * 256LL);
        int index = static_cast<int>(clamped >> 8);
        int weight = static_cast<int>(clamped & 255);
        if (index >= sourceSize - 1) {
            index = sourceSize - 1;
            weight = 0;
        }
        taps[static_cast<size_t>(d)] = {index, weight};
    }
}

void BgraScaler::Prepare(const PixelRect& source, int outWidth, int outHeight) {
    const int key[4] = {source.width, source.height, outWidth, outHeight};
    if (std::equal(key, key + 4, builtFor_)) return;
    BuildTaps(columns_, outWidth, source.width);
    BuildTaps(rows_, outHeight, source.height);
    // Eight lanes per column: the left neighbour's weight for each channel, then the right's.
    weights_.assign(static_cast<size_t>(outWidth) * 8 + kWeightAlignment, 0);
    uint16_t* w = AlignedWeights();
    for (int x = 0; x < outWidth; ++x) {
        for (int c = 0; c < kChannels; ++c) {
            w[x * 8 + c] = static_cast<uint16_t>(256 - columns_[static_cast<size_t>(x)].weight);
            w[x * 8 + kChannels + c] =
                static_cast<uint16_t>(columns_[static_cast<size_t>(x)].weight);
        }
    }
    rowBuffer_.assign((static_cast<size_t>(source.width) + 1) * kChannels, 0);
    std::copy(key, key + 4, builtFor_);
}

uint16_t* BgraScaler::AlignedWeights() {
    const auto address = reinterpret_cast<uintptr_t>(weights_.data());
    const size_t skip = (kWeightAlignment - address % kWeightAlignment) % kWeightAlignment;
    return weights_.data() + skip / sizeof(uint16_t);
}

void BgraScaler::Scale(const BitmapHeader& header, const uint8_t* bitmap, const PixelRect& source,
                       uint8_t* out, int outStride, int outWidth, int outHeight) {
    if (source.width <= 0 || source.height <= 0 || outWidth <= 0 || outHeight <= 0) return;
    Prepare(source, outWidth, outHeight);
    const size_t rowBytes = static_cast<size_t>(header.width) * kChannels;
    auto sourceRow = [&](int y) {
        const size_t row = static_cast<size_t>(header.height - 1 - (source.y + y));
        return bitmap + row * rowBytes + static_cast<size_t>(source.x) * kChannels;
    };
    uint16_t* buffer = rowBuffer_.data();
    const uint16_t* weights = AlignedWeights();
    const size_t last = static_cast<size_t>(source.width - 1) * kChannels;
    for (int y = 0; y < outHeight; ++y) {
        const Tap row = rows_[static_cast<size_t>(y)];
        const uint8_t* top = sourceRow(row.index);
        // Weight 0 reads the top row twice: the same pixels, widened.
        BlendRows(top, row.weight ? sourceRow(row.index + 1) : top, buffer, source.width,
                  row.weight);
        std::copy(buffer + last, buffer + last + kChannels, buffer + last + kChannels);
        auto* o = reinterpret_cast<uint32_t*>(out + static_cast<size_t>(y) *
                                                        static_cast<size_t>(outStride));
        BlendColumns(buffer, columns_.data(), weights, o, outWidth);
    }
}

}  // namespace vantelsor
