/*
 * Converts each YUV picture into the one preallocated bitmap according to the fixed video mode,
 * then hands the header and bitmap to the borrowed blitter.
 */
#include "video/FramePresenter.h"

#include "video/ColourConversion.h"

namespace vantelsor {

FramePresenter::FramePresenter(int videoMode, FrameBlitter* blitter)
    : videoMode_(videoMode),
      blitter_(blitter),
      bitmap_(std::make_unique<uint8_t[]>(kBitmapBytes)) {}

bool FramePresenter::Draw(const uint8_t* yuv, int width, int height, const PixelRect& destination,
                          const PixelRect& source) {
    // Keeps the conversion inside the bitmap sized for 1920 x 1200.
    if (width <= 0 || height <= 0 || width > kMaxWidth || height > kMaxHeight) return false;
    header_.width = width;
    header_.height = height;
    // The plane offsets of the packed layouts; both fit in 32 bits at 1920 x 1200.
    const int lumaBytes = width * height;
    if (videoMode_ == kMode420) {
        // Each 4:2:0 chroma plane is a quarter of the luma plane: at 1920 x 1200 the second plane
        // starts at 2,304,000 and the third at 2,880,000.
        ConvertYuv420(yuv, yuv + lumaBytes, yuv + lumaBytes * 5 / 4, bitmap_.get(), width, height);
    } else if (videoMode_ == kMode422) {
        // Each 4:2:2 chroma plane is half the luma plane, so the third starts at 1.5 times its
        // size.
        ConvertYuv422(yuv, yuv + lumaBytes, yuv + lumaBytes * 3 / 2, bitmap_.get(), width, height);
    }
    return blitter_->Blit(header_, bitmap_.get(), source, destination);
}

}  // namespace vantelsor
