// The video path allocates its buffers once, for the largest picture: decoding and
// presenting a stream of 1920 x 1200 pictures allocates nothing per picture. This
// binary replaces the global operator new to count every allocation made on the
// thread that runs the path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "protocol/VideoDatagram.h"
#include "sim/TargetScreen.h"
#include "sim/VideoEncoder.h"
#include "video/ConsoleVideo.h"

namespace {
thread_local bool counting = false;
thread_local size_t allocations = 0;

void* Allocate(std::size_t size) {
    if (counting) ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (counting) ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    if (counting) ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace vantelsor::test {
namespace {

namespace vd = videodatagram;

const SessionKey kKey = {0x31, 0x75, 0xB9, 0xFD, 0x20, 0x64, 0xA8, 0xEC};

struct Session : SessionInfo {
    Session() : SessionInfo(0x7F000001, 0) { sessionKey = kKey; }
};

// Remembers where each picture's bitmap was, allocating nothing itself.
class AddressBlitter : public FrameBlitter {
  public:
    bool Blit(const BitmapHeader& header, const uint8_t* bitmap, const PixelRect&,
              const PixelRect&) override {
        ++pictures;
        if (first == nullptr) first = bitmap;
        moved = moved || bitmap != first;
        width = header.width;
        height = header.height;
        return true;
    }
    void PictureAreaChanged() override {}

    int pictures = 0;
    int width = 0;
    int height = 0;
    const uint8_t* first = nullptr;
    bool moved = false;
};

// A changing 1920 x 1200 desktop (clock, text, pointer), a key frame first, cut into
// datagrams before anything is counted.
std::vector<std::vector<uint8_t>> Stream(int pictures) {
    sim::TargetScreen screen(1920, 1200);
    sim::VideoEncoder encoder(1920, 1200, {}, 50);
    std::vector<std::vector<uint8_t>> datagrams;
    std::vector<uint8_t> frame;
    for (int n = 0; n < pictures; ++n) {
        screen.Render(
            {"10:00:0" + std::to_string(n % 10), std::string(n, 'x'), 100 + 40 * n, 900 - 20 * n});
        EXPECT_TRUE(encoder.Encode(screen.yuv().data(), n == 0, frame));
        vd::CutFrame(kKey, static_cast<uint32_t>(n), frame.data(), static_cast<int>(frame.size()),
                     [&](uint8_t* d, int length) { datagrams.emplace_back(d, d + length); });
    }
    return datagrams;
}

TEST(PictureAllocation, NothingIsAllocatedPerPictureAndNoBufferMoves) {
    const auto datagrams = Stream(12);
    Session info;
    AddressBlitter blitter;
    ConsoleVideo video(info, &blitter);
    video.SetClientRect({0, 0, 1920, 1200});
    const uint8_t* picture = video.pictureBuffer();
    std::vector<const uint8_t*> slots;
    for (int i = 0; i < FragmentAssembler::kSlotCount; ++i) {
        slots.push_back(video.assembler().slotBuffer(i));
    }

    // The first picture lets the decoder set itself up for the stream's size.
    size_t next = 0;
    while (blitter.pictures == 0 && next < datagrams.size()) {
        video.OnVideoDatagram(datagrams[next].data(), static_cast<int>(datagrams[next].size()));
        ++next;
    }
    ASSERT_EQ(blitter.pictures, 1);
    counting = true;
    for (; next < datagrams.size(); ++next) {
        video.OnVideoDatagram(datagrams[next].data(), static_cast<int>(datagrams[next].size()));
    }
    counting = false;

    EXPECT_EQ(blitter.pictures, 12);
    EXPECT_EQ(blitter.width, 1920);
    EXPECT_EQ(blitter.height, 1200);
    EXPECT_EQ(allocations, 0u) << "allocations while 11 pictures went through the path";
    EXPECT_FALSE(blitter.moved);
    EXPECT_EQ(video.pictureBuffer(), picture);
    for (int i = 0; i < FragmentAssembler::kSlotCount; ++i) {
        EXPECT_EQ(video.assembler().slotBuffer(i), slots[i]) << "slot " << i;
    }
}

}  // namespace
}  // namespace vantelsor::test
