// Scales part of a 32-bit bottom-up bitmap (blue, green, red, unused) into a
// top-down destination of another size in one pass, with bilinear filtering:
// the fit-to-window view's picture, made while it is copied out of the decoded
// bitmap rather than as a second full-size copy.
//
// Not thread-safe: one per thread (the video receive thread's blitter). The
// tables are kept between calls and rebuilt only when the sizes change, so a
// stream of same-sized pictures allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "video/FrameBlitter.h"

namespace vantelsor {

class BgraScaler {
  public:
    // `source` lies inside the bitmap (header.width x header.height, rows
    // bottom-up); `out` holds outHeight rows of `outStride` bytes, top-down.
    void Scale(const BitmapHeader& header, const uint8_t* bitmap, const PixelRect& source,
               uint8_t* out, int outStride, int outWidth, int outHeight);

  private:
    // Per destination column or row: the first source index and the weight of the
    // next one, 0..256.
    struct Tap {
        int index;
        int weight;
    };
    static void BuildTaps(std::vector<Tap>& taps, int outSize, int sourceStart, int sourceSize);

    std::vector<Tap> columns_;
    std::vector<Tap> rows_;
    int builtFor_[6] = {-1, -1, -1, -1, -1, -1};
};

}  // namespace vantelsor
