// A firmware image the simulated device takes, and writing bytes to a file,
// for the tests of the firmware upgrade.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace vantelsor::test {

// 10000 bytes: the 0xFC mark first, the size (little-endian) in bytes 4 to 7.
inline std::vector<uint8_t> FirmwareImage() {
    std::vector<uint8_t> image(10000, 0x42);
    image[0] = 0xFC;
    image[4] = 10000 & 0xFF;
    image[5] = 10000 >> 8;
    image[6] = image[7] = 0;
    return image;
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

}  // namespace vantelsor::test
