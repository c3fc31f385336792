// Keeps one picture of the stream at its full resolution when asked to: a blitter
// that passes every picture on to the console's own blitter (if any) and copies the
// one it was armed for into a Screenshot.
//
// Threads: Blit and PictureAreaChanged run on the video receive thread; they copy the
// armed picture and never wait. Arm and Wait run on any other thread. The next
// blitter is borrowed and must outlive the grab.
#pragma once

#include <atomic>
#include <mutex>
#include <optional>

#include "net/ManualResetEvent.h"
#include "video/FrameBlitter.h"
#include "video/Screenshot.h"

namespace vantelsor {

class PictureGrab : public FrameBlitter {
  public:
    explicit PictureGrab(FrameBlitter* next = nullptr) : next_(next) {}

    // Keeps the `nth` picture blitted from now on (1: the next one), forgetting any
    // picture kept before.
    void Arm(int nth = 1);
    // The armed picture, once it has come (waiting up to `timeoutMs`); nothing when
    // it did not come in time.
    std::optional<Screenshot> Wait(uint32_t timeoutMs);

    bool Blit(const BitmapHeader& header, const uint8_t* bitmap, const PixelRect& source,
              const PixelRect& destination) override;
    void PictureAreaChanged() override;

  private:
    FrameBlitter* const next_;
    std::atomic<bool> armed_{false};  // read first, so an unarmed grab takes no lock
    std::mutex lock_;
    int countdown_ = 0;  // pictures until the one to keep; 0: not armed
    Screenshot kept_;
    ManualResetEvent done_;
};

}  // namespace vantelsor
