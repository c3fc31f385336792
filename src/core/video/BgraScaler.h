// Scales part of a 32-bit bottom-up bitmap (blue, green, red, unused) into a
// top-down destination of another size in one pass, with bilinear filtering:
// the fit-to-window view's picture, made while it is copied out of the decoded
// bitmap rather than as a second full-size copy.
//
// Each output row blends its two source rows into one row buffer (only the
// source part's columns, one 16-bit lane per channel), then blends neighbouring
// pixels of that buffer into the output row, each pass rounding to 8 bits: SSE2
// on x86-64 and the same arithmetic in plain C++ elsewhere, so every processor
// gets the same pixels.
//
// Not thread-safe: one per thread (the video receive thread's blitter). The
// tables and the row buffer are kept between calls and rebuilt only when the
// sizes change, so a stream of same-sized pictures allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "video/FrameBlitter.h"

namespace vantelsor {

class BgraScaler {
  public:
    // `source` lies inside the bitmap (header.width x header.height, rows
    // bottom-up); `out` holds outHeight rows of `outStride` bytes, top-down.
    // The unused byte of every output pixel is 0xFF.
    void Scale(const BitmapHeader& header, const uint8_t* bitmap, const PixelRect& source,
               uint8_t* out, int outStride, int outWidth, int outHeight);

    // Per destination column or row: the first source index and the weight of the
    // next one, 0..256.
    struct Tap {
        int index;
        int weight;
    };

  private:
    static constexpr size_t kWeightAlignment = 16;  // one vector load per column
    static void BuildTaps(std::vector<Tap>& taps, int outSize, int sourceSize);
    void Prepare(const PixelRect& source, int outWidth, int outHeight);
    uint16_t* AlignedWeights();

    std::vector<Tap> columns_;  // indices relative to the source part's left edge
    std::vector<Tap> rows_;     // indices relative to the source part's top edge
    // Per destination column, eight 16-bit lanes: 256 - weight for the four
    // channels of the left neighbour, weight for the right's; 16-byte aligned.
    std::vector<uint16_t> weights_;
    // The current output row's vertical blend, four 16-bit lanes per pixel: the
    // source part's width plus one pixel repeating the last, so a column's
    // right-hand neighbour is always there.
    std::vector<uint16_t> rowBuffer_;
    int builtFor_[4] = {-1, -1, -1, -1};
};

}  // namespace vantelsor
