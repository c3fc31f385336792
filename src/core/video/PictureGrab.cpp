/*
 * Arm resets the event, forgets the kept picture and starts a countdown. Each Blit while armed
 * counts it down, and the picture that reaches zero is copied, disarms the grab and signals Wait,
 * which returns that copy. Every picture still goes on to the next blitter.
 */
#include "video/PictureGrab.h"

namespace vantelsor {

void PictureGrab::Arm(int nth) {
    std::lock_guard lock(lock_);
    done_.Reset();
    kept_ = Screenshot();
    // An nth below 1 counts as 1, so Arm(0) keeps the next picture.
    countdown_ = nth < 1 ? 1 : nth;
    armed_ = true;
}

std::optional<Screenshot> PictureGrab::Wait(uint32_t timeoutMs) {
    if (done_.Wait(timeoutMs) != kWaitSignalled) return std::nullopt;
    std::lock_guard lock(lock_);
    return kept_;
}

bool PictureGrab::Blit(const BitmapHeader& header, const uint8_t* bitmap, const PixelRect& source,
                       const PixelRect& destination) {
    if (armed_.load()) {
        // Contended only by Arm; the copy happens once per request.
        std::lock_guard lock(lock_);
        if (countdown_ > 0 && --countdown_ == 0) {
            kept_ = Screenshot::FromBitmap(header, bitmap);
            armed_ = false;
            done_.Set();
        }
    }
    return next_ == nullptr || next_->Blit(header, bitmap, source, destination);
}

void PictureGrab::PictureAreaChanged() {
    if (next_ != nullptr) next_->PictureAreaChanged();
}

}  // namespace vantelsor
