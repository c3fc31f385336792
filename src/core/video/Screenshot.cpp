/*
 * Converts a presenter bitmap into top-down RGB bytes and encodes those as PNG with libpng's
 * simplified write API, either into memory or to a file through AtomicFile. A shot made from a
 * null bitmap or a non-positive size stays empty and encodes to nothing.
 */
#include "video/Screenshot.h"

#include <png.h>

#include <cerrno>
#include <cstring>

#include "settings/AtomicFile.h"

namespace vantelsor {

Screenshot Screenshot::FromBitmap(const BitmapHeader& header, const uint8_t* bitmap) {
    Screenshot shot;
    if (bitmap == nullptr || header.width <= 0 || header.height <= 0) return shot;
    shot.width_ = header.width;
    shot.height_ = header.height;
    const size_t width = static_cast<size_t>(header.width);
    shot.rgb_.resize(width * header.height * 3);
    for (int row = 0; row < header.height; ++row) {
        // Output row r reads input row height-1-r, with a stride of exactly width*4 bytes: in a
        // 2-row picture, output row 0 comes from input row 1.
        const uint8_t* in = bitmap + static_cast<size_t>(header.height - 1 - row) * width * 4;
        uint8_t* out = shot.rgb_.data() + static_cast<size_t>(row) * width * 3;
        for (size_t x = 0; x < width; ++x, in += 4, out += 3) {
            // Input order blue, green, red becomes red, green, blue; the fourth input byte is
            // dropped.
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    }
    return shot;
}

std::string Screenshot::EncodePng() const {
    if (empty()) return {};
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width_);
    image.height = static_cast<png_uint_32>(height_);
    image.format = PNG_FORMAT_RGB;
    // The first call measures, the second writes.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb_.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    // size now holds the measured length; the buffer is trimmed afterwards to the length the
    // second call reports.
    std::string bytes(size, '\0');
    const int ok =
        png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb_.data(), 0, nullptr);
    png_image_free(&image);
    if (!ok) return {};
    bytes.resize(size);
    return bytes;
}

int Screenshot::WritePng(const std::string& path) const {
    const std::string png = EncodePng();
    if (png.empty()) return ENODATA;
    return AtomicFile::Write(path, png);
}

}  // namespace vantelsor
