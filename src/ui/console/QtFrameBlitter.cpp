/*
 * Copies each decoded picture from the video receive thread into a back picture, scaling it or
 * copying rows one to one. It then swaps the back picture into the ready slot under the lock and
 * posts at most one repaint to the user-interface thread. TakeNewest swaps the ready picture out
 * to the painter. Back, ready and the painter's front picture trade places, so their images are
 * reused rather than allocated for every picture.
 */
#include "ui/console/QtFrameBlitter.h"

#include <cstring>

namespace vantelsor::ui {

QtFrameBlitter::QtFrameBlitter(QObject* context, std::function<void()> repaint,
                               std::function<void()> areaChanged)
    : repaint_(
          [this, repaint = std::move(repaint)] {
              // Cleared before painting, so a picture blitted while the painter runs posts a fresh
              // repaint instead of waiting for one that is already running.
              repaintPosted_ = false;
              repaint();
          },
          context),
      areaChanged_(std::move(areaChanged), context) {}

bool QtFrameBlitter::Blit(const BitmapHeader& header, const uint8_t* bitmap,
                          const PixelRect& source, const PixelRect& destination) {
    const int w = source.width, h = source.height;
    // The source must lie inside the bitmap: in a 1024×768 bitmap, a source at x = 1000 with width
    // 100 is refused.
    if (w <= 0 || h <= 0 || source.x < 0 || source.y < 0 || source.x + w > header.width ||
        source.y + h > header.height) {
        return false;
    }
    const int outW = destination.width, outH = destination.height;
    if (outW <= 0 || outH <= 0) return false;
    // Allocated again only when the shown size changes.
    if (back_.image.width() != outW || back_.image.height() != outH) {
        back_.image = QImage(outW, outH, QImage::Format_RGB32);
    }
    // Blue, green, red, unused is Format_RGB32's byte order on a little-endian
    // machine; the source rows run bottom-up.
    if (outW != w || outH != h) {
        scaler_.Scale(header, bitmap, source, back_.image.bits(),
                      static_cast<int>(back_.image.bytesPerLine()), outW, outH);
    } else {
        const size_t rowBytes = static_cast<size_t>(header.width) * 4;
        for (int y = 0; y < h; ++y) {
            // The bitmap is stored bottom-up, so source row 0 of a 768-row bitmap is memory row
            // 767.
            const int row = header.height - 1 - (source.y + y);
            std::memcpy(back_.image.scanLine(y), bitmap + row * rowBytes + source.x * 4,
                        static_cast<size_t>(w) * 4);
        }
    }
    back_.destination = QRect(destination.x, destination.y, destination.width, destination.height);
    back_.blitted = std::chrono::steady_clock::now();
    back_.arrival = arrivalClock_ ? arrivalClock_() : back_.blitted;
    {
        std::lock_guard lock(slotLock_);
        // The back slot takes the ready slot's old picture, and its image is kept when the size
        // matches; a picture never taken is simply overwritten.
        std::swap(back_, ready_);
        fresh_ = true;
    }
    ++blitted_;
    // One repaint request at a time: a slow painter skips pictures.
    if (!repaintPosted_.exchange(true)) repaint_.Post();
    return true;
}

void QtFrameBlitter::PictureAreaChanged() {
    areaChanged_.Post();
}

bool QtFrameBlitter::TakeNewest(ConsolePicture& front) {
    std::lock_guard lock(slotLock_);
    if (!fresh_) return false;
    // The painter's previous picture goes into the ready slot, to be reused by the next Blit;
    // fresh_ stops the same picture from being taken twice.
    std::swap(front, ready_);
    fresh_ = false;
    return true;
}

}  // namespace vantelsor::ui
