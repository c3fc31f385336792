// Reading an H.264 byte stream (start codes before each unit) without decoding it:
// whether a frame starts a new sequence that decodes on its own, and its parameter
// sets, which a container keeps in its header.
//
// Pure functions over the caller's bytes; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vantelsor::h264units {

// Unit types that matter here.
inline constexpr int kNonIdrSlice = 1;
inline constexpr int kIdrSlice = 5;
inline constexpr int kSequenceParameterSet = 7;
inline constexpr int kPictureParameterSet = 8;

// True when the frame's first slice is an IDR slice: the frame and everything after
// it decode without the frames before it. Reads only up to that first slice.
bool IsKeyFrame(const uint8_t* data, size_t size);

// The frame's sequence and picture parameter sets, each behind a four-byte start
// code, in stream order; empty when it has none.
std::vector<uint8_t> ParameterSets(const uint8_t* data, size_t size);

}  // namespace vantelsor::h264units
