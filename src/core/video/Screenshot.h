// One picture of the target at its full resolution, as the console decoded it, and
// its PNG file: what vantelsorctl screenshot writes and the client's 截图 saves or
// copies.
//
// A value; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "video/FrameBlitter.h"

namespace vantelsor {

class Screenshot {
  public:
    Screenshot() = default;
    // From a bitmap as the presenter hands it to a blitter (rows bottom-up, blue,
    // green, red, unused): the whole picture, whatever part of it is on screen.
    static Screenshot FromBitmap(const BitmapHeader& header, const uint8_t* bitmap);

    bool empty() const { return rgb_.empty(); }
    int width() const { return width_; }
    int height() const { return height_; }
    // Rows top-down, three bytes a pixel: red, green, blue.
    const std::vector<uint8_t>& rgb() const { return rgb_; }

    // The PNG file's bytes; empty when it cannot be encoded.
    std::string EncodePng() const;
    // Writes the PNG file in one piece (a temporary beside it, then renamed): a full
    // disk or a refused folder leaves no half-written file. 0 or the errno.
    int WritePng(const std::string& path) const;

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> rgb_;
};

}  // namespace vantelsor
